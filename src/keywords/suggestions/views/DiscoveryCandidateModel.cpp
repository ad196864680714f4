#include "keywords/suggestions/views/DiscoveryCandidateModel.h"

#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/engine/WeeklySearches.h"
#include "ui/theme/ColorRole.h"
#include "ui/widgets/PlainToolTip.h"

#include <algorithm>
#include <cmath>


DiscoveryCandidateModel::DiscoveryCandidateModel(const QSet<QString>& selection, QObject* parent)
    : QAbstractTableModel(parent), m_selection(selection)
{
}

void DiscoveryCandidateModel::follow(const QList<AIDiscoveredCandidate>& candidates)
{
    if (candidates.size() < m_followed) {
        beginResetModel();
        m_rows.clear();
        m_followed = 0;
        endResetModel();
    }
    for (; m_followed < candidates.size(); ++m_followed) {
        const AIDiscoveredCandidate& arriving = candidates[m_followed];
        const auto place = std::upper_bound(m_rows.cbegin(), m_rows.cend(), arriving.ratio(),
                                            [](double ratio, const AIDiscoveredCandidate& c) { return ratio > c.ratio(); });
        const int row = int(place - m_rows.cbegin());
        beginInsertRows({}, row, row);
        m_rows.insert(row, arriving);
        endInsertRows();
    }
}

void DiscoveryCandidateModel::selectionChanged()
{
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, title), index(rowCount() - 1, title), {Qt::CheckStateRole});
}

QStringList DiscoveryCandidateModel::terms() const
{
    QStringList terms;
    for (const AIDiscoveredCandidate& c : m_rows)
        terms << c.term;
    return terms;
}

int DiscoveryCandidateModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DiscoveryCandidateModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant DiscoveryCandidateModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const AIDiscoveredCandidate& c = m_rows[index.row()];
    const auto column = Column(index.column());
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case title: return c.term;
        case target: return {};
        case weekly: return keywords::weeklySearchesLabel(c.popularity);
        case popularity: return tr("pop %1").arg(qint64(std::round(c.popularity)));
        case difficulty: return tr("diff %1").arg(qint64(std::round(c.difficulty)));
        case ratio: return QStringLiteral("×") + QString::asprintf("%.2f", c.ratio());
        case rank: return c.rank ? QStringLiteral("#%1").arg(*c.rank) : QStringLiteral("—");
        case kColumnCount: break;
        }
        return {};
    case Qt::CheckStateRole:
        return column == title ? QVariant(m_selection.contains(c.term) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::ForegroundRole:
        if (column == ratio)
            return colors::color(keywords::ratioColor(c.ratio()));
        if (column == rank && !c.rank)
            return colors::color(ColorRole::Tertiary);
        if (column == weekly || column == popularity || column == difficulty || column == rank)
            return colors::color(ColorRole::Secondary);
        return {};
    case Qt::TextAlignmentRole:
        return column == title ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ToolTipRole:
        if (column == weekly)
            return tr("Estimated weekly App Store searches in this storefront, derived from the popularity score. "
                      "Rough order-of-magnitude, not measured.");
        if (column == ratio)
            return tr("Popularity ÷ difficulty. Higher = better opportunity. Results are sorted by this ratio.");
        // The column cuts a long term short; the tooltip holds it whole.
        if (column == title)
            return plainToolTip(c.term);
        return {};
    // The class is a chip the delegate paints, with no text of the model's: a screen reader reads its label.
    case Qt::AccessibleTextRole:
        return column == target ? QVariant(keywords::targetFace(c.target).label) : QVariant();
    case MeaningRole: return c.englishMeaning ? QVariant(*c.englishMeaning) : QVariant();
    case TargetRole: return int(c.target);
    default: return {};
    }
}

bool DiscoveryCandidateModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != title || role != Qt::CheckStateRole)
        return false;
    emit toggled(m_rows[index.row()].term, value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags DiscoveryCandidateModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return index.column() == title ? base | Qt::ItemIsUserCheckable : base;
}
