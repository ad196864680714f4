#include "revenue/formats/Gunzip.h"

#include "platform/compression/RawInflate.h"

#include <algorithm>

namespace revenue {

QString GunzipError::description() const
{
    return m_kind == Kind::invalidData ? QStringLiteral("invalidData") : QStringLiteral("decompressionFailed");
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

} // namespace

QByteArray decompress(QByteArrayView data)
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
    const qsizetype trailerSize = qsizetype(quint8(data[data.size() - 4])) | qsizetype(quint8(data[data.size() - 3])) << 8
        | qsizetype(quint8(data[data.size() - 2])) << 16 | qsizetype(quint8(data[data.size() - 1])) << 24;
    const compression::Inflated inflated
        = compression::inflateRaw(body, std::min(trailerSize, body.size() * kDeflateRatio));
    // A cut stream would read as a shorter report, and the sync would pass that day for good.
    if (inflated.status != compression::Inflated::Status::complete || inflated.bytes.isEmpty())
        fail(GunzipError::Kind::decompressionFailed);
    return inflated.bytes;
}

} // namespace gunzip

} // namespace revenue
