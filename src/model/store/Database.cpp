#include "model/store/Database.h"

#include "model/StoreError.h"
#include "model/store/Checkpointer.h"

#include <QFile>

#include <sqlite3.h>

namespace {

// How long a statement waits for another connection before it gives up as busy.
constexpr int kBusyTimeoutMs = 2000;
// Log pages after which a checkpoint is asked for: SQLite's own default for its automatic checkpoints.
constexpr int kCheckpointPages = 1000;
// Log pages past which the save that grew the log checkpoints it itself: saves back to back outrun the background
// checkpoint, and the log only starts over once a checkpoint has copied all of it.
constexpr int kCatchUpPages = 4 * kCheckpointPages;
// Bytes a log that starts over keeps on disk: what grew it past this is given back. Above what the log reaches
// before a save catches up, so that a long burst of saves writes over the file it has rather than cutting it back
// and growing it again (each new block of it a new allocation on disk) at every restart.
constexpr int kLogSizeLimit = 24 << 20;
// With a thousand pages to spare for saves made while the background checkpoint finishes, at SQLite's default page
// size, which the store keeps.
static_assert(kLogSizeLimit >= (kCatchUpPages + kCheckpointPages) * 4096);

StoreError::Kind kindOf(int code)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return StoreError::Kind::Unreadable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreError::Kind::Busy;
    default:
        return StoreError::Kind::Failed;
    }
}

} // namespace

Database::Database(const QString& path, Access access)
    : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    const int flags = access == Access::readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int code = sqlite3_open_v2(name.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(code));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError(kindOf(code), message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    if (access == Access::readOnly)
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

Database::~Database()
{
    m_checkpointer.reset();
    m_statements.clear();
    sqlite3_close(m_db);
}

void Database::checkpointInBackground()
{
    if (m_checkpointer)
        return;
    m_checkpointer = std::make_unique<Checkpointer>(m_path);
    exec(QStringLiteral("PRAGMA journal_size_limit = %1").arg(kLogSizeLimit));
    // Takes the place of SQLite's automatic checkpoints, which are a hook of the same kind.
    sqlite3_wal_hook(m_db, &Database::onCommit, this);
}

int Database::onCommit(void* self, sqlite3* db, const char*, int pages)
{
    Checkpointer& checkpointer = *static_cast<Database*>(self)->m_checkpointer;
    if (pages >= kCatchUpPages)
        checkpointer.catchUp(db);
    else if (pages >= kCheckpointPages)
        checkpointer.request();
    return SQLITE_OK;
}

void Database::exec(const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const int code = sqlite3_exec(m_db, utf8.constData(), nullptr, nullptr, nullptr);
    if (code != SQLITE_OK)
        raise(m_db, code);
}

Statement& Database::statement(const QString& sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end())
        it = m_statements.insert(sql, std::make_shared<Statement>(m_db, sql));
    (*it)->reset();
    return **it;
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

bool Database::isReadOnly() const
{
    return sqlite3_db_readonly(m_db, "main") == 1;
}

void Database::reportDamage(const QString& description)
{
    if (m_damageReported)
        return;
    m_damageReported = true;
    if (m_onDamage)
        m_onDamage(description);
}

void Database::raise(sqlite3* db, int code)
{
    QString message = QString::fromUtf8(sqlite3_errstr(code));
    if (db && sqlite3_extended_errcode(db) == code)
        message = QString::fromUtf8(sqlite3_errmsg(db));
    throw StoreError(kindOf(code), message);
}
