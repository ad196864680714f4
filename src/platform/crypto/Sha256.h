#pragma once

#include <QByteArray>

namespace crypto {

// The 32-byte SHA-256 digest of `bytes`.
QByteArray sha256(const QByteArray& bytes);

} // namespace crypto
