#include "app/palette/views/PaletteResultsModel.h"

#include "app/palette/PaletteText.h"
#include "platform/text/Text.h"

PaletteResultsModel::PaletteResultsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

void PaletteResultsModel::setResults(PaletteResults results)
{
    beginResetModel();
    m_results = std::move(results);
    endResetModel();
}

void PaletteResultsModel::setHighlight(int row)
{
    if (row == m_highlight)
        return;
    const int before = m_highlight;
    m_highlight = row;
    for (const int changed : {before, row}) {
        if (changed >= 0 && changed < rowCount())
            emit dataChanged(index(changed), index(changed));
    }
}

int PaletteResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_results.items.size());
}

QVariant PaletteResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PaletteItem& row = item(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole:
        // A row's cells are read through Qt's item interfaces, not the widgets' ones that drop the isolates that
        // set an app's name apart on screen: a voice would read them out.
        return text::withoutIsolates(row.subtitle.isEmpty() ? row.title : tr("%1, %2").arg(row.title, row.subtitle));
    case Qt::AccessibleDescriptionRole: {
        const QString kind = palettetext::kindBadge(row.kind).help;
        return row.shortcut ? tr("%1 %2").arg(kind, palettetext::shortcutAccessibleName(*row.shortcut)) : kind;
    }
    default:
        return {};
    }
}
