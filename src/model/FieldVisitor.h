#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// Bytes kept outside the record's own row (a screenshot file, say) and read only when asked for. `ref` names
// the side-table row that holds them on disk (0: none stored); `bytes` holds them once read or set.
struct ExternalBytes {
    qint64 ref = 0;
    std::optional<QByteArray> bytes;
    bool loaded = true;   // false while stored bytes have not been read yet
    bool dirty = false;   // set bytes that the next save writes
};

// A record walks its stored fields in schema order through one of these; the store uses it to lay out tables,
// bind and read rows, and evaluate fetch predicates, so a record declares its fields exactly once.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void field(const char* name, QString& value) = 0;
    virtual void field(const char* name, std::optional<QString>& value) = 0;
    virtual void field(const char* name, qint64& value) = 0;
    virtual void field(const char* name, std::optional<qint64>& value) = 0;
    virtual void field(const char* name, double& value) = 0;
    virtual void field(const char* name, std::optional<double>& value) = 0;
    virtual void field(const char* name, bool& value) = 0;
    virtual void field(const char* name, QDateTime& value) = 0;
    virtual void field(const char* name, std::optional<QDateTime>& value) = 0;
    virtual void field(const char* name, QStringList& value) = 0;
    virtual void field(const char* name, QUuid& value) = 0;
    virtual void external(const char* name, ExternalBytes& value) = 0;
};
