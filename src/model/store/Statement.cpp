#include "model/store/Statement.h"

#include "model/store/Database.h"

#include <sqlite3.h>

#include <QStringEncoder>

Statement::Statement(sqlite3* db, const QString& sql)
    : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    check(sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
}

void Statement::bind(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
}

void Statement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value));
}

void Statement::bind(int index, const QString& value)
{
    // Encoded into a buffer this statement keeps for the parameter, and bound without SQLite taking a copy: a
    // snapshot binds hundreds of kilobytes, and a fresh buffer for each bind and SQLite's copy of it cost more
    // than the encoding. The buffer is rewritten only by the next bind of the same parameter, which replaces the
    // binding that points into it.
    if (index < 1)
        check(SQLITE_RANGE);
    if (m_texts.size() < std::size_t(index))
        m_texts.resize(std::size_t(index));
    QByteArray& utf8 = m_texts[std::size_t(index) - 1];
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    utf8.resize(encoder.requiredSpace(value.size()));
    const char* end = encoder.appendToBuffer(utf8.data(), value);
    utf8.truncate(end - utf8.constData());
    // A lone surrogate half is stored as toUtf8 has always spelt it, not as the encoder's replacement character.
    if (encoder.hasError())
        utf8 = value.toUtf8();
    check(sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_STATIC,
                              SQLITE_UTF8));
}

void Statement::bind(int index, const QByteArray& value)
{
    // A null QByteArray would bind SQL null; an empty byte string must stay empty bytes.
    static const char kEmpty = 0;
    check(sqlite3_bind_blob64(m_stmt, index, value.isEmpty() ? &kEmpty : value.constData(),
                              sqlite3_uint64(value.size()), SQLITE_TRANSIENT));
}

bool Statement::step()
{
    const int code = sqlite3_step(m_stmt);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE) {
        // Finished statements let go of their read transaction at once, not when next reused.
        sqlite3_reset(m_stmt);
        return false;
    }
    sqlite3_reset(m_stmt);
    Database::raise(m_db, code);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

QString Statement::text(int column) const
{
    return QString::fromUtf8(utf8(column));
}

QByteArrayView Statement::utf8(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_stmt, column));
}

QByteArray Statement::bytes(int column) const
{
    const void* data = sqlite3_column_blob(m_stmt, column);
    const int size = sqlite3_column_bytes(m_stmt, column);
    return QByteArray(static_cast<const char*>(data), size);
}

void Statement::check(int code) const
{
    if (code != SQLITE_OK)
        Database::raise(m_db, code);
}
