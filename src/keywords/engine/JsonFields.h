#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Strict readers for decoding store answers: a missing or null optional member is absent, a member of the
// wrong JSON type is a failure (false), never silently absent.
namespace keywords::json {

// A whole number within 64 bits; toInteger gives its default for anything else, so two defaults tell.
inline bool isInteger(const QJsonValue& value)
{
    return value.toInteger(0) == value.toInteger(1);
}

inline bool readOptional(const QJsonObject& object, const QString& key, std::optional<QString>& out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

inline bool readOptional(const QJsonObject& object, const QString& key, std::optional<qint64>& out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!isInteger(value))
        return false;
    out = value.toInteger();
    return true;
}

inline bool readOptional(const QJsonObject& object, const QString& key, std::optional<double>& out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isDouble())
        return false;
    out = value.toDouble();
    return true;
}

} // namespace keywords::json
