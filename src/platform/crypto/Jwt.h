#pragma once

#include <QByteArray>
#include <QJsonObject>

// Building blocks shared by the JSON Web Tokens the program signs (App Store Connect ES256, Google RS256).
namespace jwt {

// Compact JSON: members in ascending key order, no white space, integral numbers as plain integers and
// "/" written as "\/". Values may be strings, numbers, booleans or null.
QByteArray compactJson(const QJsonObject& object);

// base64url(compactJson(object)): one dot-separated part of a token.
QByteArray encodeSegment(const QJsonObject& object);

// Whole seconds since the Unix epoch, the fraction dropped toward zero (never rounded).
qint64 wholeSeconds(double secondsSinceEpoch);

} // namespace jwt
