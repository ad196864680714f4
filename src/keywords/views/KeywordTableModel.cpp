/*
 * Feeds a table view from two lists: m_rows holds the rows handed in, and m_order holds positions
 * in m_rows for the rows now listed, in display order. A visible row number goes through m_order
 * to reach its data, and rowCount counts m_order alone. Setting or removing rows empties m_order,
 * so the table stays blank until arrange runs again. data picks a text helper by role, while notes
 * and tags come live from the Keyword object, unless it is null or deleted. Rows are matched to
 * keywords by pointer.
 */
#include "keywords/views/KeywordTableModel.h"

#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/engine/TargetLabel.h"
#include "keywords/engine/WeeklySearches.h"
#include "model/records/Keyword.h"
#include "platform/text/RelativeDate.h"
#include "platform/text/ShownText.h"
#include "ui/theme/Symbols.h"

#include <cmath>

using keywords::KeywordRow;

namespace {

// Rounds to a whole number, so 41.6 reads "42"; a missing value gives a dash, which keeps it apart
// from a real 0.
QString metricText(std::optional<double> value)
{
    return value ? QString::number(qRound(*value)) : QStringLiteral("—");
}

// Two fixed decimals: 1.5 reads "×1.50".
QString ratioText(std::optional<double> ratio)
{
    return ratio ? QStringLiteral("×%1").arg(*ratio, 0, 'f', 2) : QStringLiteral("—");
}

// Shared by the cell, its tooltip and its spoken text, so the three name the same apps: the first
// four, in the order the row holds them.
QStringList topAppNames(const KeywordRow& row)
{
    QStringList names;
    for (const TopAppSnapshot& app : row.topApps()) {
        if (names.size() == 4)
            break;
        names.append(app.name);
    }
    return names;
}

} // namespace

KeywordTableModel::KeywordTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Drops the old order with the old rows, since its positions would point at other rows or past the
// end. Nothing is listed until the caller runs arrange.
void KeywordTableModel::setRows(QList<KeywordRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_order.clear();
    endResetModel();
}

// listOrder answers with positions in m_rows. An unchanged order sends no signal at all, so
// changed row contents have to be announced by replaceRow, updateRows or redraw.
void KeywordTableModel::arrange(const keywords::KeywordFilter& filter, keywords::SortMode mode)
{
    QList<qsizetype> order = keywords::listOrder(m_rows, filter, mode);
    // (Two empty lists are compared by size: Qt 6.4 hands memcmp their null data.)
    if (order.size() == m_order.size() && (order.isEmpty() || order == m_order))
        return;
    // The view keeps its selection by keyword, so a plain reset is enough for a new order.
    beginResetModel();
    // Swapped inside the reset because rowCount and rowAt read m_order.
    m_order = std::move(order);
    endResetModel();
}

// An added row goes to the end, which leaves the positions in m_order right, and needs no signal
// because it isn't listed until the next arrange. A replaced row keeps its position and is redrawn
// if visible, even when its new values would sort or filter differently.
void KeywordTableModel::replaceRow(KeywordRow row)
{
    const qsizetype at = indexOf(row.keyword);
    if (at < 0) {
        m_rows.append(std::move(row));
        return;
    }
    m_rows[at] = std::move(row);
    // Read from the list, because row has been moved from.
    redraw(m_rows[at].keyword);
}

// Calls update on hidden rows too, then announces one block over the visible cells, naming no role
// so that views refresh them all. The positions in m_order hold because no row moves. update must
// not add or remove rows through this model, as the loop walks m_rows itself.
void KeywordTableModel::updateRows(const std::function<void(KeywordRow&)>& update)
{
    for (KeywordRow& row : m_rows)
        update(row);
    if (!m_order.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_order.size()) - 1, kColumnCount - 1));
}

void KeywordTableModel::redrawScanTimes()
{
    if (!m_order.isEmpty())
        emit dataChanged(index(0, lastScan), index(int(m_order.size()) - 1, lastScan), {Qt::DisplayRole});
}

// Removal shifts the later positions down by one: without row 2, the old row 3 sits at 2. m_order
// is emptied rather than corrected, so the caller has to arrange again to show the rest. An
// unknown keyword causes no reset.
void KeywordTableModel::removeRow(const Keyword* keyword)
{
    const qsizetype at = indexOf(keyword);
    if (at < 0)
        return;
    beginResetModel();
    m_rows.removeAt(at);
    m_order.clear();
    endResetModel();
}

void KeywordTableModel::redraw(const Keyword* keyword)
{
    const int visible = visibleRowOf(keyword);
    if (visible >= 0)
        emit dataChanged(index(visible, 0), index(visible, kColumnCount - 1));
}

// Compares pointers only, so the keyword itself isn't read. The result is a view row, whereas
// indexOf answers with a position in m_rows; the two can differ once rows are sorted or filtered.
int KeywordTableModel::visibleRowOf(const Keyword* keyword) const
{
    for (int i = 0; i < m_order.size(); ++i) {
        if (m_rows[m_order[i]].keyword == keyword)
            return i;
    }
    return -1;
}

qsizetype KeywordTableModel::indexOf(const Keyword* keyword) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].keyword == keyword)
            return i;
    }
    return -1;
}

int KeywordTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int KeywordTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant KeywordTableModel::data(const QModelIndex& index, int role) const
{
    // rowAt does no bounds check, so an index past the listed rows is stopped here.
    if (!index.isValid() || index.row() >= m_order.size())
        return {};
    const KeywordRow& row = rowAt(index.row());
    const auto column = Column(index.column());
    switch (role) {
    case Qt::DisplayRole: return cellText(row, column);
    // The note's field edits the whole note, however little of it the row shows.
    case Qt::EditRole: return column == notes ? currentNote(row) : cellText(row, column);
    case Qt::ToolTipRole: return cellToolTip(row, column);
    case Qt::AccessibleTextRole: return cellAccessibleText(row, column);
    case Qt::DecorationRole:
        if (column != keyword)
            return {};
        return row.isFavorite ? symbols::icon(QStringLiteral("heart.fill"), ColorRole::Pink)
                              : symbols::icon(QStringLiteral("heart"), ColorRole::Secondary);
    case Qt::AccessibleDescriptionRole: {
        // The tag chips are painted, so a screen reader hears them through the keyword cell.
        if (column != keyword)
            return {};
        // Goes through TagsRole to share its check for a null or deleted keyword.
        const QStringList tags = data(index, TagsRole).toStringList();
        return tags.isEmpty() ? tr("No tags") : tr("Tags: %1").arg(tags.join(QStringLiteral(", ")));
    }
    case FavoriteRole: return row.isFavorite;
    case TrackedInMetadataRole: return row.trackedInMetadata;
    // Tags are edited in the row itself, so they are read from the keyword as it is now.
    case TagsRole: return row.keyword && !row.keyword->isDeleted() ? row.keyword->tags() : QStringList();
    case FavoriteLabelRole:
        return row.isFavorite ? tr("Unfavorite %1").arg(text::shownName(row.term))
                              : tr("Favorite %1").arg(text::shownName(row.term));
    default: return {};
    }
}

Qt::ItemFlags KeywordTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == notes)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Writes the note straight into the keyword, not into the row, since currentNote reads it from
// there. Text equal to the present note counts as accepted, but skips the write and the signal.
bool KeywordTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != notes || index.row() >= m_order.size())
        return false;
    // From here on this local hides the column of the same name.
    Keyword* keyword = rowAt(index.row()).keyword;
    if (!keyword || keyword->isDeleted())
        return false;
    const QString text = value.toString();
    if (keyword->notes() == text)
        return true;
    keyword->setNotes(text);
    emit dataChanged(index, index);
    return true;
}

QVariant KeywordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (Column(section)) {
    case tier: return tr("Tier");
    case keyword: return tr("Keyword");
    case notes: return tr("Notes");
    case country: return tr("Country · locales");
    case popularity: return tr("Popularity");
    case difficulty: return tr("Difficulty");
    case rank: return tr("Rank");
    case topApps: return tr("Top apps");
    case lastScan: return tr("Last scan");
    case actions: return tr("Actions");
    case kColumnCount: break;
    }
    return {};
}

QString KeywordTableModel::currentNote(const KeywordRow& row)
{
    // The note edits the keyword itself, so it reads the keyword as it is now.
    return row.keyword && !row.keyword->isDeleted() ? row.keyword->notes() : QString();
}

QString KeywordTableModel::cellText(const KeywordRow& row, Column column)
{
    switch (column) {
    case tier: return targetLabel(row.target);
    // A term is shown by its first part: the store may hold one far longer than any row could lay out.
    case keyword: return text::shownName(row.term);
    // A note is shown by its first part: it may run to any length (a paste), and the row lays out each change.
    case notes: return text::shownName(currentNote(row));
    // Country "us" with locales "en-US" and "es-MX" reads "US  en-US, es-MX"; without locales only
    // the code is shown.
    case country: {
        const QString code = row.country.toUpper();
        return row.localesForStorefront.isEmpty() ? code
                                                  : tr("%1  %2").arg(code, row.localesForStorefront.join(QStringLiteral(", ")));
    }
    case popularity:
        return tr("%1 · %2").arg(metricText(row.popularity), keywords::weeklySearchesLabel(row.popularity));
    case difficulty: return tr("%1 · %2").arg(metricText(row.difficulty), ratioText(row.popDiffRatio));
    case rank:
        if (row.latestRankPosition)
            return QStringLiteral("#%1").arg(*row.latestRankPosition);
        // A missing position reads "not top 200" when hasLatestRank is set and a dash when it
        // isn't; the spoken text makes the same split.
        return row.hasLatestRank ? tr("not top 200") : QStringLiteral("—");
    case topApps: {
        const QStringList names = topAppNames(row);
        return names.isEmpty() ? QStringLiteral("—") : names.join(QStringLiteral(", "));
    }
    case lastScan: return row.latestRankAt ? reldate::abbreviated(*row.latestRankAt) : tr("never");
    // Named rather than put under a default, so a compiler that checks enum switches can report a
    // newly added column here.
    case actions:
    case kColumnCount: break;
    }
    return {};
}

QString KeywordTableModel::cellToolTip(const KeywordRow& row, Column column)
{
    switch (column) {
    case tier: return keywords::tierToolTip(row.target);
    case keyword:
        return row.trackedInMetadata ? tr("Already in your App Store keyword field for this country's locale")
                                     : QString();
    case country:
        return row.localesIncluded.isEmpty() ? QString()
                                             : tr("In the keyword field of %1").arg(row.localesIncluded.join(QStringLiteral(", ")));
    case popularity:
        return tr("Heuristic 0–100 for demand (top number) + a rough estimated weekly-search volume (bottom). Apple "
                  "doesn't publish per-keyword download counts; the search estimate is a log-curve approximation of "
                  "popularity, not a measurement.");
    case difficulty:
        return tr("Heuristic 0–100 for competition. Below: popularity ÷ difficulty (higher = better opportunity; "
                  "matches the ratio shown in AI keyword discovery).");
    case topApps: return topAppNames(row).join(QStringLiteral(", "));
    case notes:
    case rank:
    case lastScan:
    case actions:
    case kColumnCount: break;
    }
    return {};
}

// Words what the cell shows by ring, chip or button; columns without a case here, such as keyword,
// notes and last scan, fall back to cellText.
QString KeywordTableModel::cellAccessibleText(const KeywordRow& row, Column column)
{
    switch (column) {
    case tier: return keywords::tierAccessibleLabel(row.target);
    // The rings speak their score and band, then the line below them.
    case popularity:
        return tr("%1; %2").arg(keywords::MetricRingFace{row.popularity, true}.label(),
                                keywords::weeklySearchesLabel(row.popularity));
    case difficulty:
        return tr("%1; %2").arg(keywords::MetricRingFace{row.difficulty, false}.label(), ratioText(row.popDiffRatio));
    case rank:
        if (const std::optional<qint64> p = row.latestRankPosition) {
            // The bounds are exclusive: 10 is still top 10, 11 to 50 say top 50, and 51 gives the
            // bare rank.
            if (*p < 11)
                return tr("Rank #%1 — in top 10").arg(*p);
            if (*p < 51)
                return tr("Rank #%1 — in top 50").arg(*p);
            return tr("Rank #%1").arg(*p);
        }
        return row.hasLatestRank ? tr("Not in App Store top 200") : tr("Not scanned yet");
    case topApps: {
        const QStringList names = topAppNames(row);
        return names.isEmpty() ? tr("No top-ranking apps recorded") : tr("Top apps: %1").arg(names.join(QStringLiteral(", ")));
    }
    case country: {
        // The chips speak as they hover: each locale and whether its keyword field has the term.
        const keywords::LocaleChipsFace chips = keywords::localeChipsFace(row.localesForStorefront, row.localesIncluded);
        QStringList said;
        for (const keywords::LocaleChipFace& chip : chips.chips)
            said.append(chip.toolTip);
        if (!chips.moreToolTip.isEmpty())
            said.append(chips.moreToolTip);
        if (chips.isEmpty())
            said.append(chips.emptyToolTip);
        return tr("%1: %2").arg(row.country.toUpper(), said.join(QStringLiteral("; ")));
    }
    // One arg call fills all three %1 places with the term.
    case actions: return tr("Inspect %1, scan %1 now or remove %1").arg(text::shownName(row.term));
    default: return cellText(row, column);
    }
}
