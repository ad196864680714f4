#pragma once

#include "markets/LocaleRailSnapshot.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

// The rows the rail shows: snapshots already sorted and filtered by the workspace, and which of them is
// chosen. A new list of other locales (a filter, a locale added) replaces the rows at once; a list of the same
// locales moves and redraws only the rows that differ, as a locale's row follows its texts while others keep
// theirs. A new choice only asks the rows to show again.
class LocaleRailListModel : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleRailListModel)
public:
    explicit LocaleRailListModel(QObject* parent = nullptr);

    void setRows(const QList<LocaleRailSnapshot>& rows);
    void setSelected(const std::optional<QString>& locale);

    const LocaleRailSnapshot& at(int row) const { return m_rows.at(row); }
    bool isSelected(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<LocaleRailSnapshot> m_rows;
    std::optional<QString> m_selected;
};
