/*
 * Each readOptional overload passes its type test and its conversion to one shared template, which
 * decides between absent, wrong type and filled. The conversion runs only after the test has
 * passed, so Qt's silent default values never stand in for a real one.
 */
#include "platform/json/Json.h"

#include <functional>

namespace json {

namespace {

bool isAbsent(const QJsonValue& value)
{
    return value.isUndefined() || value.isNull();
}

// The output is assigned only on success; when the member is absent or of another type it keeps
// what it held, so callers pass an empty optional.
template <typename T, typename Accepts, typename Convert>
bool read(const QJsonObject& object, const QString& key, std::optional<T>& out, Accepts accepts, Convert convert)
{
    const QJsonValue value = object.value(key);
    if (isAbsent(value))
        return true;
    // std::invoke lets the test be either a QJsonValue member function or a free function such as
    // isInteger.
    if (!std::invoke(accepts, value))
        return false;
    out = convert(value);
    return true;
}

} // namespace

// The number 7 gives 7 both times and passes; 7.5 or the string "7" gives 0 and then 1 and fails.
bool isInteger(const QJsonValue& value)
{
    // toInteger gives its default for anything that is not such a number, so two different defaults tell.
    return value.toInteger(0) == value.toInteger(1);
}

bool readOptional(const QJsonObject& object, const QString& key, std::optional<QString>& out)
{
    return read(object, key, out, &QJsonValue::isString, [](const QJsonValue& v) { return v.toString(); });
}

bool readOptional(const QJsonObject& object, const QString& key, std::optional<qint64>& out)
{
    return read(object, key, out, isInteger, [](const QJsonValue& v) { return v.toInteger(); });
}

bool readOptional(const QJsonObject& object, const QString& key, std::optional<double>& out)
{
    return read(object, key, out, &QJsonValue::isDouble, [](const QJsonValue& v) { return v.toDouble(); });
}

bool readOptional(const QJsonObject& object, const QString& key, std::optional<QJsonObject>& out)
{
    return read(object, key, out, &QJsonValue::isObject, [](const QJsonValue& v) { return v.toObject(); });
}

bool readOptional(const QJsonObject& object, const QString& key, std::optional<QJsonArray>& out)
{
    return read(object, key, out, &QJsonValue::isArray, [](const QJsonValue& v) { return v.toArray(); });
}

} // namespace json
