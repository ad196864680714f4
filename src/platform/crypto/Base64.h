#pragma once

#include <QByteArray>

#include <optional>

namespace crypto {

// Base64URL without padding (RFC 4648 section 5), as JSON Web Tokens use it.
QByteArray base64UrlEncode(const QByteArray& bytes);

// Standard Base64 with padding and nothing else: no white space, no line breaks, no missing "=".
// Gives nothing for any other text.
std::optional<QByteArray> base64DecodeStrict(const QByteArray& text);

} // namespace crypto
