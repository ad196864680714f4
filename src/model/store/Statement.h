#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQL statement. Every failure throws StoreError, classified from SQLite's result code.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as in SQLite.
    void bindNull(int index);
    void bind(int index, qint64 value);
    void bind(int index, double value);
    void bind(int index, const QString& value);
    void bind(int index, const QByteArray& value);

    // Runs to the next row: true while there is one, false when done (the statement is then reset). A caller
    // that stops before the end calls reset(), so the statement holds no read transaction open.
    bool step();
    // Ready for another run with new parameters.
    void reset();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    // A text column's stored UTF-8 bytes, without decoding them: valid until the next step or reset, as every
    // column of a row is stored as text and so is never converted in place.
    QByteArrayView utf8(int column) const;
    QByteArray bytes(int column) const;

private:
    void check(int code) const;

    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
    // The UTF-8 of each text parameter bound, by index from 1: SQLite reads it in place until the parameter is
    // bound again or the statement is finalized, which the destructor does before these go.
    std::vector<QByteArray> m_texts;
};
