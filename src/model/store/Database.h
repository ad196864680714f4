#pragma once

#include "model/store/Statement.h"

#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;

// One connection to the store file, with its prepared statements kept for reuse. Every failure throws
// StoreError whose kind says whether the file is unreadable, busy or failed otherwise.
class Database {
public:
    explicit Database(const QString& path);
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

    // Throws the StoreError for a SQLite result code, with the connection's message.
    [[noreturn]] static void raise(sqlite3* db, int code);

private:
    QString m_path;
    sqlite3* m_db = nullptr;
    QHash<QString, std::shared_ptr<Statement>> m_statements;
};
