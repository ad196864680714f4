#pragma once

#include "platform/system/UserFacingError.h"

#include <QByteArray>
#include <QByteArrayView>

namespace revenue {

// Why a gzip file could not be read. Its text is the case's own name, the way the revenue sync records it.
class GunzipError : public UserFacingError {
public:
    enum class Kind { invalidData, decompressionFailed };
    explicit GunzipError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString description() const override;
    bool operator==(const GunzipError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

namespace gunzip {

// The bytes one gzip member (RFC 1952) compresses. The header's optional fields are skipped unread, the
// trailer is not checked, and whatever follows the member's deflate stream is ignored. Throws GunzipError:
// `invalidData` when the bytes are not a gzip member with at least one body byte, `decompressionFailed` when the
// body is not a whole deflate stream, decodes to nothing or to more than compression::kInflateLimit bytes.
QByteArray decompress(QByteArrayView data);

} // namespace gunzip

} // namespace revenue
