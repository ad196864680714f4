#pragma once

class Database;

// The layout of the store file and the marks that say it is ours: the application id and schema version in
// the SQLite header, and the schema version text in the StoreMetadata table.
namespace storeschema {

inline constexpr int kApplicationId = 0x51525658;  // "QRVX"
// Counts the schema's steps: a store written at an earlier one is brought up to this one when opened.
inline constexpr int kUserVersion = 7;
inline constexpr const char* kSchemaVersion = "1.0.0";

// Sets up a freshly opened connection (WAL journal, foreign keys) and either lays out an empty file or checks
// that the file is a store of this schema or of an earlier step, which it then brings up to this one in one
// transaction, keeping every row. Throws StoreError: Unreadable or Incompatible when the file is not
// our store, Busy when another connection holds it, Failed for anything else.
void prepare(Database& db);

// The checks of `prepare` alone, which write nothing (a read-only connection will do): throws as `prepare`
// does when the file is not a store of this schema or of an earlier step; true when the file is empty.
bool check(Database& db);

// SQLite's quick check of every page: throws StoreError Unreadable, naming the first fault, when the file is
// damaged. It reads the whole file, so callers keep it to files small enough to read at once.
void checkIntegrity(Database& db);

} // namespace storeschema
