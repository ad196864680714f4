/*
 * Writes a context's pending records to the database in one transaction and moves them to the
 * saved state once it has committed. Each row passes through writeRow, which stores large bytes in
 * the side table first and then binds the fields. Changes made to memory on the way, new pks and
 * new references, each push a step onto m_undo, which a failure plays back. The pending lists and
 * dirty marks are cleared by settle after COMMIT, so a failed save leaves them complete for
 * another try.
 */
#include "model/store/SaveTransaction.h"

#include "model/FieldVisitor.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/store/Database.h"
#include "model/store/RowCodec.h"
#include "model/store/TableSchema.h"
#include "platform/crypto/Sha256.h"

namespace {

// Remembers the last external field visited, so it serves types with one such field. The pointer
// leads into the record itself and is good as long as the record lives.
class ExternalFinder final : public FieldVisitor {
public:
    ExternalBytes* found = nullptr;
    void field(const char*, QString&) override {}
    void field(const char*, std::optional<QString>&) override {}
    void field(const char*, qint64&) override {}
    void field(const char*, std::optional<qint64>&) override {}
    void field(const char*, double&) override {}
    void field(const char*, std::optional<double>&) override {}
    void field(const char*, bool&) override {}
    void field(const char*, QDateTime&) override {}
    void field(const char*, std::optional<QDateTime>&) override {}
    void field(const char*, QStringList&) override {}
    void field(const char*, QUuid&) override {}
    void external(const char*, ExternalBytes& v) override { found = &v; }
};

// Spares other types a walk over their fields. A type that gains an external field must be added
// here, or its bytes are neither written nor released.
bool hasExternal(RecordType type)
{
    return type == RecordType::PreviewSlot;
}

} // namespace

ExternalBytes* externalBytesOf(Record& record)
{
    if (!hasExternal(record.type()))
        return nullptr;
    ExternalFinder finder;
    record.visitFields(finder);
    return finder.found;
}

void SaveTransaction::run(const std::function<void(Database&)>& first)
{
    try {
        // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
        // halfway through the writes.
        m_db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            if (first)
                first(m_db);
            writeAll();
            m_db.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                m_db.exec(QStringLiteral("ROLLBACK"));
            } catch (const StoreError&) {
                // A failed COMMIT may already have ended the transaction; nothing more to undo on disk.
            }
            // Newest first, so a value changed twice ends at what it was before the first change.
            for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
                (*it)();
            throw;
        }
    } catch (const StoreError& e) {
        // A damaged file fails every later save as well: whoever owns it must hear of it, not only this caller.
        if (e.kind() == StoreError::Kind::Unreadable)
            m_db.reportDamage(e.description());
        throw;
    }
    settle();
}

void SaveTransaction::writeAll()
{
    for (int i = kRecordTypeCount - 1; i >= 0; --i) {
        const RecordType type = recordTypeAt(i);
        for (Record* r : m_context.state(type).deleted) {
            // The reference is given back while the record still tells which side-table row it
            // used; deleting the record's row does not touch the count by itself.
            if (ExternalBytes* ext = externalBytesOf(*r); ext && ext->ref)
                releaseExternal(ext->ref);
            Statement& s = m_db.statement(TableSchema::of(type).deleteSql());
            s.bind(1, r->m_pk);
            s.step();
        }
    }
    // An insert gives its record the pk that the rows it owns bind as their link, so owners must
    // be written before them.
    for (int i = 0; i < kRecordTypeCount; ++i) {
        for (Record* r : m_context.state(recordTypeAt(i)).inserted)
            writeRow(r, true);
    }
    // Updates come last because a changed record may have moved to an owner that received its pk
    // in the loop above.
    for (int i = 0; i < kRecordTypeCount; ++i) {
        for (Record* r : m_context.state(recordTypeAt(i)).changed)
            writeRow(r, false);
    }
}

void SaveTransaction::writeRow(Record* record, bool insert)
{
    // Must precede bindFields, which binds the reference that this call may replace.
    if (ExternalBytes* ext = externalBytesOf(*record))
        writeExternal(*ext);
    const TableSchema& schema = TableSchema::of(record->type());
    const FieldSet fields = insert ? FieldSet::all() : m_context.state(record->type()).changedFields.value(record);
    if (fields.isEmpty())
        return;
    Statement& s = m_db.statement(insert ? schema.insertSql() : schema.updateSql(fields));
    int next = rowcodec::bindFields(*record, s, 1, fields);
    // The link follows the fields and pk comes last. An update of two fields and the link binds
    // the fields to 1 and 2, the link to 3 and pk to 4.
    if (schema.hasLink() && fields.contains(schema.linkIndex())) {
        const Record* owner = record->m_owner;
        if (owner && owner->m_pk != 0)
            s.bind(next++, owner->m_pk);
        else
            s.bindNull(next++);
    }
    if (!insert)
        s.bind(next, record->m_pk);
    s.step();
    if (insert) {
        // Read straight after the insert, before another one replaces the id. A pk of 0 marks a
        // record without a row, which is what the undo step restores.
        record->m_pk = m_db.lastInsertId();
        m_undo.push_back([record] { record->m_pk = 0; });
    }
}

void SaveTransaction::writeExternal(ExternalBytes& ext)
{
    if (!ext.dirty)
        return;
    const qint64 previous = ext.ref;
    // The new bytes are held before the old are released. If both are the same hashed row with one
    // user, its count goes from 1 to 2 and back to 1; the other order would drop the row and
    // insert it again.
    const qint64 written = ext.bytes ? holdExternal(*ext.bytes) : 0;
    if (previous)
        releaseExternal(previous);
    ext.ref = written;
    m_undo.push_back([&ext, previous] { ext.ref = previous; });
}

qint64 SaveTransaction::holdExternal(const QByteArray& bytes)
{
    const QByteArray hash = crypto::sha256(bytes);
    // Rows without a hash never match, since SQL equality with null is not true; their bytes are
    // stored again when another record brings them.
    Statement& find = m_db.statement(
        QStringLiteral("SELECT pk FROM ExternalData WHERE hash = ? AND length(bytes) = ? LIMIT 1"));
    find.bind(1, hash);
    find.bind(2, qint64(bytes.size()));
    const qint64 found = find.step() ? find.integer(0) : 0;
    // The step stopped on a row, so the statement would stay open for reading; the pk has already
    // been copied out.
    find.reset();
    if (found) {
        Statement& count = m_db.statement(QStringLiteral("UPDATE ExternalData SET refs = refs + 1 WHERE pk = ?"));
        count.bind(1, found);
        count.step();
        return found;
    }
    Statement& add = m_db.statement(QStringLiteral("INSERT INTO ExternalData (bytes, hash, refs) VALUES (?, ?, 1)"));
    add.bind(1, bytes);
    add.bind(2, hash);
    add.step();
    return m_db.lastInsertId();
}

// A row with two users drops to 1 and stays; with one user it drops to 0 and the second statement
// removes it.
void SaveTransaction::releaseExternal(qint64 ref)
{
    Statement& count = m_db.statement(QStringLiteral("UPDATE ExternalData SET refs = refs - 1 WHERE pk = ?"));
    count.bind(1, ref);
    count.step();
    Statement& drop = m_db.statement(QStringLiteral("DELETE FROM ExternalData WHERE pk = ? AND refs <= 0"));
    drop.bind(1, ref);
    drop.step();
}

// Touches memory alone. New records enter byPk here because their pk is final only once the
// transaction has committed.
void SaveTransaction::settle()
{
    for (int i = 0; i < kRecordTypeCount; ++i) {
        auto& state = m_context.state(recordTypeAt(i));
        for (Record* r : state.deleted)
            state.byPk.remove(r->m_pk);
        for (Record* r : state.inserted) {
            r->m_state = Record::State::Saved;
            state.byPk.insert(r->m_pk, r);
        }
        for (Record* r : state.changed)
            r->m_state = Record::State::Saved;
        for (QList<Record*>* list : {&state.inserted, &state.changed}) {
            for (Record* r : *list) {
                if (ExternalBytes* ext = externalBytesOf(*r))
                    ext->dirty = false;
            }
        }
        state.deleted.clear();
        state.inserted.clear();
        state.changed.clear();
        state.changedFields.clear();
    }
}
