#pragma once

#include "model/store/Statement.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class Checkpointer;
struct sqlite3;

// One connection to the store file, with its prepared statements kept for reuse. Every failure throws
// StoreError whose kind says whether the file is unreadable, busy or failed otherwise.
class Database {
public:
    // `readOnly` opens an existing file only to look at it: nothing is created or written, and closing never
    // checkpoints a write-ahead log into the file, so the file and its log stay the bytes they were.
    enum class Access { readWrite, readOnly };

    explicit Database(const QString& path, Access access = Access::readWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return m_db; }
    QString path() const { return m_path; }

    // Runs one or more statements that return no rows.
    void exec(const QString& sql);
    // The statement for `sql`, prepared on first use and reset for this one.
    Statement& statement(const QString& sql);
    qint64 lastInsertId() const;
    // SQLite opened the file for reading only (it may not be written, though it exists).
    bool isReadOnly() const;
    // From now on the write-ahead log is copied into the file by a Checkpointer on its own thread, once it has
    // grown to the size SQLite itself would checkpoint at, instead of by the save that made it grow. Only when
    // saves outrun that thread and the log grows several times past that size does a save copy it itself, so the
    // log stays bounded. For a connection in WAL mode.
    void checkpointInBackground();

    // Called once, on the first damage reported: the owner records it and tells the user.
    void setDamageHandler(std::function<void(const QString& description)> handler) { m_onDamage = std::move(handler); }
    // A read or a write found the file damaged (SQLite's "malformed" or "not a database").
    void reportDamage(const QString& description);

    // Throws the StoreError for a SQLite result code, with the connection's message.
    [[noreturn]] static void raise(sqlite3* db, int code);

private:
    static int onCommit(void* self, sqlite3* db, const char* name, int pages);

    QString m_path;
    sqlite3* m_db = nullptr;
    std::unique_ptr<Checkpointer> m_checkpointer;  // stopped before the connection closes, which checkpoints last
    QHash<QString, std::shared_ptr<Statement>> m_statements;
    std::function<void(const QString&)> m_onDamage;
    bool m_damageReported = false;
};
