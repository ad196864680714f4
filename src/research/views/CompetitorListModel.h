#pragma once

#include "research/Competitors.h"

#include <QAbstractListModel>

// The competitor list as an item model: one row per entry, the entry kept whole for the row's painter.
class CompetitorListModel : public QAbstractListModel {
    Q_OBJECT
    Q_DISABLE_COPY(CompetitorListModel)
public:
    explicit CompetitorListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

    void setEntries(QList<competitors::CompetitorEntry> entries);
    const competitors::CompetitorEntry& entryAt(int row) const { return m_entries.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<competitors::CompetitorEntry> m_entries;
};
