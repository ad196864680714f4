#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Strict readers for JSON that comes from outside: store answers, key files, payloads we stored ourselves.
// A member that is missing or null is absent; a member of another JSON type is a failure, never quietly
// absent, so a changed answer shows up as an error instead of as missing data. Callers turn a failure into
// their own error and words.
namespace json {

// A JSON number without a fraction that fits in 64 bits.
bool isInteger(const QJsonValue& value);

// True when the member is absent (`out` left empty) or of the wanted type (`out` filled); false when it holds
// anything else. An integer is a number as isInteger says; a double is any number.
bool readOptional(const QJsonObject& object, const QString& key, std::optional<QString>& out);
bool readOptional(const QJsonObject& object, const QString& key, std::optional<qint64>& out);
bool readOptional(const QJsonObject& object, const QString& key, std::optional<double>& out);
bool readOptional(const QJsonObject& object, const QString& key, std::optional<QJsonObject>& out);
bool readOptional(const QJsonObject& object, const QString& key, std::optional<QJsonArray>& out);

} // namespace json
