#pragma once

#include "platform/system/UserFacingError.h"

#include <QByteArray>
#include <QByteArrayView>

namespace revenue {

// The most bytes one report may decode to, a whole ZIP archive's CSV members together included. The largest real
// daily report is far below; the bound keeps a hostile or broken file from taking the machine's memory.
constexpr qsizetype kReportDecodeLimit = qsizetype(512) << 20;

// Why a gzip file could not be read. Its text is the case's own name, the way the revenue sync records it.
class GunzipError : public UserFacingError {
public:
    enum class Kind { invalidData, decompressionFailed, tooLarge };
    explicit GunzipError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    QString description() const override;
    bool operator==(const GunzipError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

namespace gunzip {

// The bytes one gzip member (RFC 1952) compresses, decoded into one buffer that grows geometrically and is handed
// on as it is. The header's optional fields are skipped unread, and whatever follows the member's trailer is
// ignored. Throws GunzipError: `invalidData` when the bytes are not a gzip member with at least one body byte or
// when the trailer's CRC-32 or size do not match what was decoded, `decompressionFailed` when the body is not a
// whole deflate stream or decodes to nothing, `tooLarge` when it decodes to more than `limit` bytes.
QByteArray decompress(QByteArrayView data, qsizetype limit = kReportDecodeLimit);

} // namespace gunzip

} // namespace revenue
