#include "model/store/Checkpointer.h"

#include "platform/system/Log.h"

#include <QFile>

#include <sqlite3.h>

namespace {

void logFailure(sqlite3* db, int code)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    diag::log(QStringLiteral("Store"), QStringLiteral("checkpoint failed: %1").arg(message));
}

// Passive: it never waits for a reader or a writer. Busy (another checkpoint runs) and locked (the connection is
// still reading) leave the pages to the next one.
void checkpoint(sqlite3* db)
{
    const int code = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (code != SQLITE_OK && (code & 0xff) != SQLITE_BUSY && (code & 0xff) != SQLITE_LOCKED)
        logFailure(db, code);
}

} // namespace

Checkpointer::Checkpointer(const QString& path)
    : m_path(path)
{
}

Checkpointer::~Checkpointer()
{
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void Checkpointer::request()
{
    {
        const std::lock_guard lock(m_mutex);
        m_wanted = true;
    }
    // Started on the first request: most starts of the program read and write too little to need a checkpoint
    // before they close, and a thread made and joined at each start would only delay the start and the end.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_wake.notify_one();
}

void Checkpointer::run()
{
    sqlite3* db = nullptr;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_wanted || m_stopping; });
            if (m_stopping)
                break;
            m_wanted = false;
        }
        if (!db) {
            const QByteArray name = QFile::encodeName(m_path);
            if (const int code = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                                 nullptr);
                code != SQLITE_OK) {
                logFailure(db, code);
                sqlite3_close(db);
                db = nullptr;
                continue;
            }
            // The main connection, closing last, takes the final checkpoint; this one leaves the log alone.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            // A connection learns that the file keeps a write-ahead log only once it has read it.
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        }
        const std::lock_guard checkpointing(m_checkpointing);
        checkpoint(db);
    }
    sqlite3_close(db);
}

void Checkpointer::catchUp(sqlite3* db)
{
    // Waits for this thread's checkpoint rather than giving up on it: that one copies no more than the log held
    // when it began, and a catch-up skipped would leave the log to grow by another save.
    const std::lock_guard checkpointing(m_checkpointing);
    checkpoint(db);
}
