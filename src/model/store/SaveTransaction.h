#pragma once

#include <QByteArray>

#include <functional>
#include <vector>

class Database;
class ModelContext;
class Record;
struct ExternalBytes;

// Writes everything a context holds pending in one transaction: deletes (owned records first), inserts (owners
// first), then updates. On failure it rolls back and puts every in-memory mark it made back (row ids of new
// records, references to side-table bytes), so all changes stay pending; then it rethrows.
class SaveTransaction {
public:
    SaveTransaction(ModelContext& context, Database& db) : m_context(context), m_db(db) {}
    // `first` writes within the same transaction before the pending changes; what it throws rolls back all.
    void run(const std::function<void(Database&)>& first = {});

private:
    void writeAll();
    void writeRow(Record* record, bool insert);
    void writeExternal(ExternalBytes& bytes);
    // Side-table rows are shared by every record with the same bytes and counted: hold finds or adds the row,
    // release drops it with its last record.
    qint64 holdExternal(const QByteArray& bytes);
    void releaseExternal(qint64 ref);
    void settle();

    ModelContext& m_context;
    Database& m_db;
    std::vector<std::function<void()>> m_undo;
};

// The side-table bytes of a record, or null for types that have none.
ExternalBytes* externalBytesOf(Record& record);
