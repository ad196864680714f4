#pragma once

#include "app/palette/PaletteItem.h"

#include <QAbstractListModel>

// The palette's rows as a list model, one per result item identified by its index, and the highlighted row.
// A new result replaces the whole list.
class PaletteResultsModel : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY(PaletteResultsModel)
public:
    explicit PaletteResultsModel(QObject* parent = nullptr);

    void setResults(PaletteResults results);
    const PaletteResults& results() const { return m_results; }
    const PaletteItem& item(int row) const { return m_results.items.at(row); }

    // May be out of range (0 on an empty list); only a row in range is drawn highlighted.
    int highlight() const { return m_highlight; }
    void setHighlight(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    PaletteResults m_results;
    int m_highlight = 0;
};
