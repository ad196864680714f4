#pragma once

#include <QTableView>

// The table of one discovery result list: the term over its English meaning, the class as a tinted chip and the
// metrics, with no scroll bars of its own. It is exactly as tall as its rows, so the sheet's one scroll area
// scrolls both lists.
class DiscoveryCandidateTable : public QTableView {
    Q_OBJECT
    Q_DISABLE_COPY(DiscoveryCandidateTable)
public:
    explicit DiscoveryCandidateTable(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
