#include "model/store/StoreSchema.h"

#include "model/StoreError.h"
#include "model/store/Database.h"
#include "model/store/TableSchema.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>

namespace storeschema {

namespace {

// Unique values are guarded by unique indexes; the others serve the fetches of records read on demand and
// the lookups of what an app or a keyword owns.
const char* const kIndexes[] = {
    "CREATE UNIQUE INDEX AppRecord_ascId ON AppRecord (ascId)",
    "CREATE UNIQUE INDEX PreviewSlot_id ON PreviewSlot (id)",
    "CREATE UNIQUE INDEX RevenueSyncCursor_compositeKey ON RevenueSyncCursor (compositeKey)",
    "CREATE INDEX Localization_app ON Localization (app)",
    "CREATE INDEX Keyword_app ON Keyword (app)",
    "CREATE INDEX GlossaryTerm_app ON GlossaryTerm (app)",
    "CREATE INDEX KeywordRank_keyword ON KeywordRank (keyword, scannedAt)",
    "CREATE INDEX KeywordMetrics_keyword ON KeywordMetrics (keyword)",
    "CREATE INDEX AISuggestion_promptHash ON AISuggestion (promptHash)",
    "CREATE INDEX ActivityEvent_appAscId ON ActivityEvent (appAscId, timestamp)",
    "CREATE INDEX ActivityEvent_timestamp ON ActivityEvent (timestamp)",
    "CREATE INDEX ActivityEvent_kind ON ActivityEvent (kindRaw, timestamp)",
    "CREATE INDEX RevenueDay_app ON RevenueDay (appKey, sourceRaw, date)",
    "CREATE INDEX SubscriptionEventDay_app ON SubscriptionEventDay (appKey, sourceRaw, date)",
};

// The fields added since the first schema, each with the version that brought it. A store of an earlier version
// has the tables of its version: every column but those added after it.
// A step that changes no record's table (the side table of large bytes) names no table.
struct Step {
    int version;
    const char* table;
    const char* column;
    const char* sql;
};
const char* const kExternalHashIndex = "CREATE INDEX ExternalData_hash ON ExternalData (hash)";
const Step kSteps[] = {
    {2, "AppRecord", "sku", "ALTER TABLE AppRecord ADD COLUMN \"sku\" TEXT"},
    // Shared bytes: rows of earlier stores keep no hash, so each stays its own record's, counted once.
    {2, nullptr, nullptr, "ALTER TABLE ExternalData ADD COLUMN hash BLOB"},
    {2, nullptr, nullptr, "ALTER TABLE ExternalData ADD COLUMN refs INTEGER NOT NULL DEFAULT 1"},
    {2, nullptr, nullptr, kExternalHashIndex},
    // What run wrote an event. The pulls of App Store Connect logged before it are named by their summaries, which
    // every earlier version wrote in English (none loaded a translation), so the wording identifies them exactly.
    {3, "ActivityEvent", "kindRaw", "ALTER TABLE ActivityEvent ADD COLUMN \"kindRaw\" TEXT NOT NULL DEFAULT ''"},
    {3, nullptr, nullptr,
     "UPDATE ActivityEvent SET kindRaw = 'ascFullPull' WHERE typeRaw = 'sync' AND appAscId = '' AND "
     "((severityRaw = 'info' AND summary GLOB 'Synced * from ASC') OR (severityRaw = 'error' AND summary = 'Sync failed'))"},
    {3, nullptr, nullptr,
     "UPDATE ActivityEvent SET kindRaw = 'ascAppRefresh' WHERE typeRaw = 'sync' AND appAscId <> '' AND "
     "((severityRaw = 'info' AND summary GLOB 'Refreshed * from ASC') OR "
     "(severityRaw = 'error' AND summary GLOB 'Refresh failed for *'))"},
    {3, nullptr, nullptr, "CREATE INDEX ActivityEvent_kind ON ActivityEvent (kindRaw, timestamp)"},
    // A push whose answer never came; no locale of an earlier store awaits one.
    {4, "Localization", "unconfirmedPushAt", "ALTER TABLE Localization ADD COLUMN \"unconfirmedPushAt\" INTEGER"},
    // A push under way, saved before its request goes out; no locale of an earlier store has one.
    {5, "Localization", "pushSentAt", "ALTER TABLE Localization ADD COLUMN \"pushSentAt\" INTEGER"},
    {5, "Localization", "pushSentTexts", "ALTER TABLE Localization ADD COLUMN \"pushSentTexts\" TEXT"},
    // A new App Store version under way, saved before its request goes out, and one whose answer never came; no app
    // of an earlier store has either.
    {6, "AppRecord", "versionSentString", "ALTER TABLE AppRecord ADD COLUMN \"versionSentString\" TEXT"},
    {6, "AppRecord", "versionSentAt", "ALTER TABLE AppRecord ADD COLUMN \"versionSentAt\" INTEGER"},
    {6, "AppRecord", "unconfirmedVersionAt", "ALTER TABLE AppRecord ADD COLUMN \"unconfirmedVersionAt\" INTEGER"},
    // A removal that App Store Connect took for one half of a locale; no locale of an earlier store is marked so.
    {7, "Localization", "partlyRemovedAt", "ALTER TABLE Localization ADD COLUMN \"partlyRemovedAt\" INTEGER"},
};

bool addedAfter(int version, const QString& table, const QString& column)
{
    for (const Step& step : kSteps) {
        if (step.version > version && step.table && table == QLatin1String(step.table)
            && column == QLatin1String(step.column))
            return true;
    }
    return false;
}

struct SchemaText {
    Q_DECLARE_TR_FUNCTIONS(StoreSchema)
};

qint64 scalar(Database& db, const QString& sql)
{
    Statement& s = db.statement(sql);
    const qint64 value = s.step() ? s.integer(0) : 0;
    s.reset();
    return value;
}

// Runs `steps` in one transaction: a store is laid out or brought up to date whole, or left as it was.
template <typename Steps>
void inTransaction(Database& db, Steps steps)
{
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        steps();
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            db.exec(QStringLiteral("ROLLBACK"));
        } catch (const StoreError&) {
        }
        throw;
    }
}

void create(Database& db)
{
    inTransaction(db, [&] {
        for (int i = 0; i < kRecordTypeCount; ++i)
            db.exec(TableSchema::of(recordTypeAt(i)).createSql());
        // Large byte fields live here, read only when a record is asked for them. Records with equal bytes share
        // one row (found by the bytes' SHA-256), which counts its records: a screenshot copied into forty locales
        // is stored once.
        db.exec(QStringLiteral("CREATE TABLE ExternalData (pk INTEGER PRIMARY KEY, bytes BLOB NOT NULL, hash BLOB, "
                               "refs INTEGER NOT NULL DEFAULT 1)"));
        db.exec(QString::fromLatin1(kExternalHashIndex));
        db.exec(QStringLiteral("CREATE TABLE StoreMetadata (key TEXT PRIMARY KEY, value TEXT NOT NULL)"));
        for (const char* sql : kIndexes)
            db.exec(QString::fromUtf8(sql));
        db.exec(QStringLiteral("INSERT INTO StoreMetadata (key, value) VALUES ('schemaVersion', '%1')")
                    .arg(QString::fromLatin1(kSchemaVersion)));
        db.exec(QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kUserVersion));
    });
}

void upgrade(Database& db, int storedVersion)
{
    inTransaction(db, [&] {
        for (const Step& step : kSteps) {
            if (step.version > storedVersion)
                db.exec(QString::fromUtf8(step.sql));
        }
        db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kUserVersion));
    });
}

// A table that lacks a field of its version, or has others, is not this schema. The order of the columns is not
// looked at: a field added later is appended to a table of an earlier store, after its owner link, while a new store
// lays it out before the link, and every statement names its columns.
void checkTables(Database& db, int storedVersion)
{
    Statement& version = db.statement(QStringLiteral("SELECT value FROM StoreMetadata WHERE key = 'schemaVersion'"));
    const QString stored = version.step() ? version.text(0) : QString();
    version.reset();
    if (stored != QString::fromLatin1(kSchemaVersion))
        throw StoreError(StoreError::Kind::Incompatible,
                         SchemaText::tr("The store was written with another schema version."));
    for (int i = 0; i < kRecordTypeCount; ++i) {
        const TableSchema& schema = TableSchema::of(recordTypeAt(i));
        QStringList expected{QStringLiteral("pk")};
        for (const Column& c : schema.columns()) {
            if (!addedAfter(storedVersion, schema.table(), c.name))
                expected.append(c.name);
        }
        QStringList found;
        Statement& info = db.statement(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(schema.table()));
        while (info.step())
            found.append(info.text(0));
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        if (found != expected) {
            throw StoreError(StoreError::Kind::Incompatible,
                             SchemaText::tr("The store's table %1 does not have the fields this version expects.")
                                 .arg(schema.table()));
        }
    }
}

} // namespace

bool check(Database& db)
{
    // The first reads of the header: a file that is not a database fails here, before anything is written.
    const qint64 applicationId = scalar(db, QStringLiteral("PRAGMA application_id"));
    const qint64 userVersion = scalar(db, QStringLiteral("PRAGMA user_version"));
    const qint64 objects = scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    const bool empty = applicationId == 0 && userVersion == 0 && objects == 0;
    if (!empty && applicationId != kApplicationId)
        throw StoreError(StoreError::Kind::Incompatible,
                         SchemaText::tr("The file is a database, but not a Quorvix store."));
    if (!empty && userVersion > kUserVersion)
        throw StoreError(StoreError::Kind::Newer, SchemaText::tr("The store was made by a newer version of "
                                                                 "Quorvix, which this version can't read."));
    if (!empty && userVersion < 1)
        throw StoreError(StoreError::Kind::Incompatible, SchemaText::tr("The store was written with another schema version."));
    if (!empty)
        checkTables(db, int(userVersion));
    return empty;
}

void checkIntegrity(Database& db)
{
    Statement& s = db.statement(QStringLiteral("PRAGMA quick_check(1)"));
    const QString verdict = s.step() ? s.text(0) : QString();
    s.reset();
    if (verdict != QLatin1String("ok"))
        throw StoreError(StoreError::Kind::Unreadable, SchemaText::tr("The store is damaged: %1").arg(verdict));
}

void prepare(Database& db)
{
    const bool empty = check(db);
    db.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    db.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // With a write-ahead log, NORMAL keeps every committed transaction across a crash of the program.
    db.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    if (empty) {
        create(db);
        return;
    }
    const qint64 stored = scalar(db, QStringLiteral("PRAGMA user_version"));
    if (stored < kUserVersion)
        upgrade(db, int(stored));
}

} // namespace storeschema
