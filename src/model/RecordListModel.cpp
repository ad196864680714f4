/*
 * Keeps a flat, sorted and filtered list of one type's records in step with the context. The
 * constructor reads and sorts the records; after that each announced batch of changes goes through
 * apply(), which removes rows, sorts again if needed, inserts rows and then reports the rows to
 * redraw. That order matters, because insertion searches a list that must already be sorted. A map
 * from record to row is shared by these steps and rebuilt on the first lookup after the rows
 * change.
 */
#include "model/RecordListModel.h"

#include "model/ModelContext.h"
#include "model/Record.h"

#include <algorithm>
#include <utility>

RecordListModel::RecordListModel(ModelContext& context, Options options, QObject* parent)
    : QAbstractListModel(parent)
    , m_context(context)
    , m_options(std::move(options))
{
    for (Record* record : m_context.fetchRecords(m_options.type, {}, {}, -1)) {
        if (admits(*record))
            m_records.append(record);
    }
    std::stable_sort(m_records.begin(), m_records.end(),
                     [this](const Record* a, const Record* b) { return inOrder(*a, *b); });
    connect(&m_context, &ModelContext::recordsChanged, this, &RecordListModel::apply);
}

void RecordListModel::setFilter(Filter filter)
{
    // Replaced first, because admits() reads it both for the rows that leave and for the records
    // that enter.
    m_options.filter = std::move(filter);
    QList<Record*> leaving;
    for (Record* record : std::as_const(m_records)) {
        if (!admits(*record))
            leaving.append(record);
    }
    removeRecords(leaving);
    QList<Record*> entering;
    // Taken after the removal, so the map is rebuilt for the rows that stayed.
    const QHash<const Record*, int>& rows = rowIndex();
    for (Record* record : m_context.fetchRecords(m_options.type, {}, {}, -1)) {
        if (!rows.contains(record) && admits(*record))
            entering.append(record);
    }
    insertRecords(std::move(entering));
}

void RecordListModel::followRelated(RecordType type, FieldSet fields, RowsOf rowsOf)
{
    // Takes effect from the next batch of changes. rowsOf may return null or unlisted records, as
    // apply() skips both.
    m_related.append(Related{type, fields, std::move(rowsOf)});
}

int RecordListModel::rowOf(const Record* record) const
{
    // Gives -1 for a record that is not listed, which callers use to skip it.
    return rowIndex().value(record, -1);
}

int RecordListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row of this flat list, and rows have no children.
    return parent.isValid() ? 0 : int(m_records.size());
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    // The record travels as an integer holding its address, so the reader must cast it back to a
    // Record pointer.
    if (role == RecordRole && index.isValid() && index.row() < m_records.size())
        return QVariant::fromValue(reinterpret_cast<quintptr>(m_records[index.row()]));
    return {};
}

// An override can return false to suppress the redraw of a row. The field set is empty when only a
// related record changed.
bool RecordListModel::rowNeedsUpdate(Record&, FieldSet)
{
    return true;
}

// Called after the row is gone, so rowOf() already gives -1 for the record, which may be deleted
// or merely filtered out.
void RecordListModel::rowLeft(Record&) {}

void RecordListModel::apply(const ModelChanges& changes)
{
    QList<Record*> leaving;
    QList<Record*> entering;
    QList<Record*> changedRows;              // listed, staying; their order may have moved
    QHash<Record*, FieldSet> updates;        // listed rows to show again, with their own changed shown fields
    // These are the rows as they stood before this batch; the lookups after removeRecords() go
    // through rowOf() instead.
    const QHash<const Record*, int>& rows = rowIndex();
    for (const RecordChange& c : changes.ofType(m_options.type)) {
        Record* record = c.record;
        const bool listed = rows.contains(record);
        if (c.isDeleted()) {
            if (listed)
                leaving.append(record);
            continue;
        }
        const bool admitted = admits(*record);
        // Covers new records as well as old ones whose change now lets them through the filter.
        if (!listed) {
            if (admitted)
                entering.append(record);
            continue;
        }
        if (!admitted) {
            leaving.append(record);
            continue;
        }
        // Inserted yet already listed: the model was made in the turn of the insertion and read the record
        // then; a change later in that turn is folded into the insertion, so the whole row is shown again.
        const FieldSet shown = c.isInserted() ? m_options.shownFields : (c.fields & m_options.shownFields);
        // Noted even when no shown field changed, since the order may depend on a field that is
        // not shown.
        changedRows.append(record);
        if (!shown.isEmpty())
            updates[record] |= shown;
    }
    for (const Related& related : std::as_const(m_related)) {
        if (!changes.types().contains(related.type))
            continue;
        for (const RecordChange& c : changes.ofType(related.type)) {
            if (!c.touches(related.fields))
                continue;
            for (Record* record : related.rowsOf(c)) {
                if (record && rows.contains(record))
                    updates[record];  // shown again for what it derives, not for a field of its own
            }
        }
    }

    // Rows leave first, so isInPlace() compares the changed rows only with neighbours that stay.
    removeRecords(leaving);
    const bool moved = std::any_of(changedRows.cbegin(), changedRows.cend(), [this](const Record* record) {
        const int row = rowOf(record);
        return row >= 0 && !isInPlace(row);
    });
    if (moved)
        resort();
    insertRecords(std::move(entering));

    // Asked in row order, so what a subclass does in between happens in a predictable order.
    QList<std::pair<int, Record*>> asked;
    for (auto it = updates.cbegin(); it != updates.cend(); ++it) {
        // A related change may have named a row that was removed above; it has no number now and
        // is dropped.
        if (const int row = rowOf(it.key()); row >= 0)
            asked.append({row, it.key()});
    }
    std::sort(asked.begin(), asked.end());
    QList<int> shownAgain;
    for (const auto& [row, record] : asked) {
        // The row numbers were taken before this loop, so an override must not add, remove or move
        // rows.
        if (rowNeedsUpdate(*record, updates.value(record)))
            shownAgain.append(row);
    }
    for (qsizetype i = 0; i < shownAgain.size();) {
        qsizetype j = i + 1;
        // Neighbouring rows share one signal: rows 2, 3 and 6 are announced as 2 to 3 and then 6.
        while (j < shownAgain.size() && shownAgain[j] == shownAgain[j - 1] + 1)
            ++j;
        emit dataChanged(index(shownAgain[i]), index(shownAgain[j - 1]));
        i = j;
    }
}

bool RecordListModel::admits(const Record& record) const
{
    // Deletion is tested first, so the filter is never asked about a deleted record.
    return !record.isDeleted() && (!m_options.filter || m_options.filter(record));
}

bool RecordListModel::inOrder(const Record& a, const Record& b) const
{
    // Asked both ways to detect a tie, which identity order then settles, so equal sort values
    // still have one fixed place.
    if (m_options.lessThan) {
        if (m_options.lessThan(a, b))
            return true;
        if (m_options.lessThan(b, a))
            return false;
    }
    return ModelContext::isBefore(a, b);
}

// Checking both neighbours of each changed row is enough: unchanged rows keep their order among
// themselves, so any break must touch a changed one.
bool RecordListModel::isInPlace(int row) const
{
    const Record& record = *m_records[row];
    return (row == 0 || inOrder(*m_records[row - 1], record))
        && (row + 1 == m_records.size() || inOrder(record, *m_records[row + 1]));
}

void RecordListModel::removeRecords(const QList<Record*>& leaving)
{
    if (leaving.isEmpty())
        return;
    QList<int> rows;
    for (const Record* record : leaving) {
        if (const int row = rowOf(record); row >= 0)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // A record given twice yields its row twice, and the repeat would make the loop remove a
    // second row.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the bottom up, so the rows still to go keep their numbers.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i + 1;
        // Rows 7, 5 and 4 go as 7 alone, then as the block 4 to 5.
        while (j < rows.size() && rows[j] == rows[j - 1] - 1)
            ++j;
        const int first = rows[j - 1];
        const int last = rows[i];
        beginRemoveRows({}, first, last);
        // Copied before the removal, because rowLeft() needs the records once they are out of the
        // list.
        const QList<Record*> gone = m_records.mid(first, last - first + 1);
        m_records.remove(first, last - first + 1);
        // Cleared before the end signal, as a listener may look up rows while handling it.
        m_rowsValid = false;
        endRemoveRows();
        for (Record* record : gone)
            rowLeft(*record);
        i = j;
    }
}

void RecordListModel::insertRecords(QList<Record*> entering)
{
    if (entering.isEmpty())
        return;
    const auto before = [this](const Record* a, const Record* b) { return inOrder(*a, *b); };
    std::sort(entering.begin(), entering.end(), before);
    // Records that land next to each other enter as one block.
    for (qsizetype i = 0; i < entering.size();) {
        // Searched again for each block, since the blocks already inserted have shifted the rows.
        const auto at = std::lower_bound(m_records.cbegin(), m_records.cend(), entering[i], before);
        const int row = int(at - m_records.cbegin());
        qsizetype j = i + 1;
        // With 10 and 20 listed and 12, 15 and 25 entering, 12 lands at row 1 and 15 joins it
        // because it precedes 20; 25 then enters alone at row 4.
        while (j < entering.size() && (row == m_records.size() || before(entering[j], m_records[row])))
            ++j;
        beginInsertRows({}, row, row + int(j - i) - 1);
        for (qsizetype k = i; k < j; ++k)
            m_records.insert(row + (k - i), entering[k]);
        m_rowsValid = false;
        endInsertRows();
        i = j;
    }
}

void RecordListModel::resort()
{
    // Emitted before the persistent indexes are read, as listeners may create some in response.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList from = persistentIndexList();
    QList<const Record*> held;
    held.reserve(from.size());
    // Remembers which record each index pointed to, so that selections and the like follow their
    // record to its new row.
    for (const QModelIndex& index : from)
        held.append(m_records.value(index.row()));
    std::stable_sort(m_records.begin(), m_records.end(),
                     [this](const Record* a, const Record* b) { return inOrder(*a, *b); });
    m_rowsValid = false;
    QModelIndexList to;
    to.reserve(from.size());
    for (const Record* record : held)
        to.append(index(rowOf(record)));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

const QHash<const Record*, int>& RecordListModel::rowIndex() const
{
    // Rebuilt only when asked for, so several changes in a row cost one pass. Code that alters
    // m_records must clear m_rowsValid, or lookups return old rows.
    if (!m_rowsValid) {
        m_rows.clear();
        m_rows.reserve(m_records.size());
        for (int i = 0; i < m_records.size(); ++i)
            m_rows.insert(m_records[i], i);
        m_rowsValid = true;
    }
    return m_rows;
}
