#include "model/ModelContext.h"

#include "model/StoreError.h"
#include "model/store/Database.h"
#include "model/store/FetchQuery.h"
#include "model/store/RecordLoader.h"
#include "model/store/SaveTransaction.h"
#include "model/store/TableSchema.h"
#include "platform/system/Log.h"

#include <QMetaObject>

#include <limits>
#include <stdexcept>

ModelContext::ModelContext(Database& database, QObject* parent)
    : QObject(parent)
    , m_db(database)
{
    RecordLoader(*this).loadResident(m_db);
}

ModelContext::~ModelContext() = default;

Record* ModelContext::own(std::unique_ptr<Record> record)
{
    record->m_sequence = m_nextSequence++;
    m_owned.push_back(std::move(record));
    return m_owned.back().get();
}

void ModelContext::adopt(std::unique_ptr<Record> record)
{
    if (!record)
        throw std::invalid_argument("nothing to insert");
    if (record->m_context)
        throw std::logic_error("the record is already in a model context");
    const QString key = record->uniqueKey();
    if (!key.isNull())
        ensureUnique(record.get(), key);
    Record* raw = own(std::move(record));
    raw->m_context = this;
    raw->m_state = Record::State::Inserted;
    TypeState& st = state(raw->type());
    st.inserted.append(raw);
    if (isResident(raw->type()))
        st.live.append(raw);
    noteChange(raw->type());
}

void ModelContext::remove(Record* record)
{
    if (!record || record->isDeleted())
        return;
    if (record->m_context != this)
        throw std::logic_error("the record belongs to another model context");
    const RecordType type = record->type();
    TypeState& st = state(type);
    const Record::State previous = record->m_state;
    record->m_state = Record::State::Deleted;
    if (previous == Record::State::Inserted)
        st.inserted.removeOne(record);
    else
        st.deleted.append(record);
    if (previous == Record::State::Changed)
        st.changed.removeOne(record);
    if (isResident(type))
        st.live.removeOne(record);
    for (Record* owned : record->ownedRecords())
        remove(owned);
    if (record->m_owner)
        record->m_owner->detachChild(record);
    noteChange(type);
}

void ModelContext::recordChanged(Record* record)
{
    if (record->m_state == Record::State::Deleted)
        return;
    if (record->m_state == Record::State::Saved) {
        record->m_state = Record::State::Changed;
        state(record->type()).changed.append(record);
    }
    noteChange(record->type());
}

void ModelContext::ensureUnique(const Record* record, const QString& value) const
{
    for (const Record* other : state(record->type()).live) {
        if (other == record || other->uniqueKey() != value)
            continue;
        switch (record->type()) {
        case RecordType::AppRecord:
            throw StoreError(StoreError::Kind::Duplicate, tr("An app with the id %1 is already in the store.").arg(value));
        case RecordType::PreviewSlot:
            throw StoreError(StoreError::Kind::Duplicate,
                             tr("A screenshot panel with the id %1 is already in the store.").arg(value));
        default:
            throw StoreError(StoreError::Kind::Duplicate,
                             tr("Revenue sync state for %1 is already in the store.").arg(value));
        }
    }
}

void ModelContext::noteChange(RecordType type)
{
    m_pendingNotice.insert(type);
    if (m_noticeQueued)
        return;
    m_noticeQueued = true;
    QMetaObject::invokeMethod(this, &ModelContext::emitChanged, Qt::QueuedConnection);
}

void ModelContext::emitChanged()
{
    m_noticeQueued = false;
    const RecordTypes types = m_pendingNotice;
    m_pendingNotice = {};
    if (!types.isEmpty())
        emit changed(types);
}

QList<Record*> ModelContext::fetchRecords(RecordType type, const Predicate& where, const QList<SortKey>& sortBy,
                                          qsizetype limit)
{
    const FetchQuery query(TableSchema::of(type), where, sortBy);
    const TypeState& st = state(type);
    QList<Record*> found;
    if (isResident(type)) {
        for (Record* r : st.live) {
            if (query.matches(*r))
                found.append(r);
        }
    } else {
        if (query.canMatchStoredRows()) {
            // Rows whose records hold unsaved changes are judged in memory below, so ask for enough extra rows
            // to make up for those that drop out.
            const qsizetype rows = limit < 0 ? -1 : limit + st.changed.size() + st.deleted.size();
            try {
                Statement& s = m_db.statement(query.sql(rows));
                query.bind(s);
                RecordLoader loader(*this);
                while (s.step()) {
                    Record* r = loader.materialize(type, s);
                    if (r->m_state == Record::State::Saved)
                        found.append(r);
                }
            } catch (const StoreError& e) {
                throw StoreError(e.kind(), tr("Couldn't read the store: %1").arg(e.description()));
            }
        }
        for (const QList<Record*>* pending : {&st.changed, &st.inserted}) {
            for (Record* r : *pending) {
                if (query.matches(*r))
                    found.append(r);
            }
        }
    }
    // Identity is the last key: saved records by row id, then unsaved ones in order of insertion.
    query.sort(found, [](const Record* a, const Record* b) {
        constexpr qint64 unsaved = std::numeric_limits<qint64>::max();
        const qint64 ka = a->m_pk ? a->m_pk : unsaved;
        const qint64 kb = b->m_pk ? b->m_pk : unsaved;
        return ka != kb ? ka < kb : a->m_sequence < b->m_sequence;
    });
    if (limit >= 0 && found.size() > limit)
        found.resize(limit);
    return found;
}

void ModelContext::save()
{
    if (!hasChanges())
        return;
    try {
        SaveTransaction(*this, m_db).run();
    } catch (const StoreError& e) {
        diag::log(QStringLiteral("Store"), QStringLiteral("save failed: %1").arg(e.description()));
        throw StoreError(e.kind(), tr("Couldn't save your changes: %1").arg(e.description()));
    }
}

bool ModelContext::hasChanges() const
{
    for (const TypeState& st : m_types) {
        if (!st.inserted.isEmpty() || !st.changed.isEmpty() || !st.deleted.isEmpty())
            return true;
    }
    return false;
}

qsizetype ModelContext::residentCount(RecordType type) const
{
    qsizetype count = 0;
    for (const auto& r : m_owned)
        count += r->type() == type ? 1 : 0;
    return count;
}

QByteArray ModelContext::readExternal(qint64 ref)
{
    Statement& s = m_db.statement(QStringLiteral("SELECT bytes FROM ExternalData WHERE pk = ?"));
    s.bind(1, ref);
    const QByteArray bytes = s.step() ? s.bytes(0) : QByteArray();
    s.reset();
    return bytes;
}
