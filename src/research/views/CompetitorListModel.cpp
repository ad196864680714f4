#include "research/views/CompetitorListModel.h"

#include "ui/widgets/PlainToolTip.h"

#include <QStringList>

using competitors::CompetitorEntry;

void CompetitorListModel::setEntries(QList<CompetitorEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

QVariant CompetitorListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const CompetitorEntry& entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return entry.name;
    case Qt::AccessibleTextRole:
        return entry.appearances == 1 ? tr("%1, %2 appearance").arg(entry.name, QString::number(entry.appearances))
                                      : tr("%1, %2 appearances").arg(entry.name, QString::number(entry.appearances));
    // The row cuts each of its lines short: the tooltip holds them whole, the name over its developer and the
    // terms it is listed under.
    case Qt::ToolTipRole: {
        QStringList lines{entry.name};
        if (entry.artistName)
            lines.append(*entry.artistName);
        if (!entry.keywordTerms.isEmpty())
            lines.append(competitors::competitorTermsSummary(entry.keywordTerms));
        return plainToolTip(lines.join(u'\n'));
    }
    default: return {};
    }
}
