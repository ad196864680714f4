#include "revenue/formats/Gunzip.h"

#include "platform/compression/RawInflate.h"

#include <zlib.h>

#include <algorithm>

namespace revenue {

QString GunzipError::description() const
{
    switch (m_kind) {
    case Kind::invalidData: return QStringLiteral("invalidData");
    case Kind::decompressionFailed: return QStringLiteral("decompressionFailed");
    case Kind::tooLarge: return QStringLiteral("tooLarge: a report may decode to at most %1 MiB").arg(kReportDecodeLimit >> 20);
    }
    return {};
}

namespace gunzip {

namespace {

constexpr quint8 kHeaderCrc = 0x02;
constexpr quint8 kExtra = 0x04;
constexpr quint8 kName = 0x08;
constexpr quint8 kComment = 0x10;
constexpr qsizetype kTrailer = 8;
// Deflate cannot compress better than about 1032 to 1.
constexpr qsizetype kDeflateRatio = 1032;

[[noreturn]] void fail(GunzipError::Kind kind)
{
    throw GunzipError(kind);
}

// Past the zero byte that ends a name or comment starting at `pos`; an unterminated one is not a member.
qsizetype skipZeroTerminated(QByteArrayView data, qsizetype pos)
{
    const qsizetype zero = pos < data.size() ? data.indexOf('\0', pos) : -1;
    if (zero < 0)
        fail(GunzipError::Kind::invalidData);
    return zero + 1;
}

quint32 le32(QByteArrayView data, qsizetype at)
{
    return quint32(quint8(data[at])) | quint32(quint8(data[at + 1])) << 8 | quint32(quint8(data[at + 2])) << 16
        | quint32(quint8(data[at + 3])) << 24;
}

} // namespace

QByteArray decompress(QByteArrayView data, qsizetype limit)
{
    if (data.size() < 19)
        fail(GunzipError::Kind::invalidData);
    if (quint8(data[0]) != 0x1F || quint8(data[1]) != 0x8B)
        fail(GunzipError::Kind::invalidData);
    const quint8 flags = quint8(data[3]);
    qsizetype end = 10;
    if (flags & kExtra)
        end = 12 + (qsizetype(quint8(data[10])) | qsizetype(quint8(data[11])) << 8);
    if (flags & kName)
        end = skipZeroTerminated(data, end);
    if (flags & kComment)
        end = skipZeroTerminated(data, end);
    if (flags & kHeaderCrc)
        end += 2;
    if (end + kTrailer >= data.size())
        fail(GunzipError::Kind::invalidData);

    // The trailer's size (modulo 2^32) only sizes the first buffer; it is not trusted past what deflate can reach.
    const QByteArrayView body = data.sliced(end, data.size() - kTrailer - end);
    const qsizetype trailerSize = qsizetype(le32(data, data.size() - 4));
    compression::Inflated inflated
        = compression::inflateRaw(body, std::min({trailerSize, body.size() * kDeflateRatio, limit}), limit);
    if (inflated.status == compression::Inflated::Status::tooLarge)
        fail(GunzipError::Kind::tooLarge);
    // A cut stream would read as a shorter report, and the sync would pass that day for good.
    if (inflated.status != compression::Inflated::Status::complete || inflated.bytes.isEmpty())
        fail(GunzipError::Kind::decompressionFailed);
    // The trailer follows the deflate stream's own end, wherever that is.
    const qsizetype trailer = end + inflated.consumed;
    if (trailer + kTrailer > data.size())
        fail(GunzipError::Kind::invalidData);
    const quint32 crc = quint32(crc32_z(0, reinterpret_cast<const Bytef*>(inflated.bytes.constData()),
                                        size_t(inflated.bytes.size())));
    if (crc != le32(data, trailer) || quint32(inflated.bytes.size()) != le32(data, trailer + 4))
        fail(GunzipError::Kind::invalidData);
    return std::move(inflated.bytes);
}

} // namespace gunzip

} // namespace revenue
