#pragma once

#include "model/RecordType.h"

class Database;
class ModelContext;
class Record;
class Statement;

// Turns stored rows into the context's records, keeping one object per row: a row whose record is already
// loaded gives that object back untouched, so unsaved changes in memory always win over the disk.
class RecordLoader {
public:
    explicit RecordLoader(ModelContext& context) : m_context(context) {}

    // Reads every record of the types that live in memory, owners before what they own.
    void loadResident(Database& db);
    // The record for the current row of a "SELECT pk, <columns>" statement over `type`'s table.
    Record* materialize(RecordType type, const Statement& row);

private:
    ModelContext& m_context;
};
