#include "revenue/formats/Zip.h"

#include "platform/compression/RawInflate.h"
#include "platform/text/Text.h"
#include "revenue/formats/Gunzip.h"

#include <QStringDecoder>

#include <zlib.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace revenue {

QString ZipError::description() const
{
    switch (m_kind) {
    case Kind::unsupportedCompression: return QStringLiteral("unsupportedCompression(%1)").arg(m_method);
    case Kind::malformed: return QStringLiteral("malformed");
    case Kind::invalidData: return QStringLiteral("invalidData");
    case Kind::tooLarge:
        return QStringLiteral("tooLarge: an archive's reports may decode to at most %1 MiB").arg(kReportDecodeLimit >> 20);
    }
    return {};
}

namespace zip {

namespace {

constexpr qint64 kEndRecord = 22;
constexpr qint64 kLongestComment = 65535;
constexpr qint64 kDirectoryHeader = 46;
constexpr qint64 kLocalHeader = 30;
// Deflate cannot compress better than about 1032 to 1, so a larger size in the directory is a lie that must
// not decide how much memory is taken up front.
constexpr qint64 kZipDeflateRatio = 1032;

quint16 u16(QByteArrayView d, qint64 at)
{
    return quint16(quint8(d[at]) | quint8(d[at + 1]) << 8);
}

quint32 u32(QByteArrayView d, qint64 at)
{
    return quint32(quint8(d[at])) | quint32(quint8(d[at + 1])) << 8 | quint32(quint8(d[at + 2])) << 16
        | quint32(quint8(d[at + 3])) << 24;
}

bool signatureAt(QByteArrayView d, qint64 at, char third, char fourth)
{
    return d[at] == 'P' && d[at + 1] == 'K' && d[at + 2] == third && d[at + 3] == fourth;
}

} // namespace

QList<Entry> entries(QByteArrayView archive)
{
    const qint64 size = archive.size();
    if (size < kEndRecord)
        throw ZipError::malformed();
    qint64 end = -1;
    for (qint64 p = size - kEndRecord; p >= std::max<qint64>(0, size - kEndRecord - kLongestComment); --p) {
        if (signatureAt(archive, p, '\x05', '\x06')) {
            end = p;
            break;
        }
    }
    if (end < 0)
        throw ZipError::malformed();
    const int total = u16(archive, end + 10);
    QList<Entry> found;
    if (total == 0)
        return found;
    qint64 q = u32(archive, end + 16);
    found.reserve(total);
    for (int i = 0; i < total; ++i) {
        if (q + kDirectoryHeader > size || !signatureAt(archive, q, '\x01', '\x02'))
            throw ZipError::malformed();
        Entry entry;
        entry.compressionMethod = u16(archive, q + 10);
        entry.crc32 = u32(archive, q + 16);
        entry.compressedSize = u32(archive, q + 20);
        entry.uncompressedSize = u32(archive, q + 24);
        const qint64 n = u16(archive, q + 28);
        const qint64 m = u16(archive, q + 30);
        const qint64 k = u16(archive, q + 32);
        entry.localHeaderOffset = u32(archive, q + 42);
        if (q + kDirectoryHeader + n > size)
            throw ZipError::malformed();
        entry.name = text::strictUtf8(archive.sliced(q + kDirectoryHeader, n).toByteArray()).value_or(QString());
        found.append(std::move(entry));
        q += kDirectoryHeader + n + m + k;
    }
    return found;
}

namespace {

// Where an entry's local header starts and its data ends; throws `malformed` when either lies outside.
std::pair<qint64, qint64> span(const Entry& entry, QByteArrayView archive)
{
    const qint64 size = archive.size();
    const qint64 local = entry.localHeaderOffset;
    if (local + kLocalHeader > size || !signatureAt(archive, local, '\x03', '\x04'))
        throw ZipError::malformed();
    const qint64 start = local + kLocalHeader + u16(archive, local + 26) + u16(archive, local + 28);
    if (start + qint64(entry.compressedSize) > size)
        throw ZipError::malformed();
    return {local, start + qint64(entry.compressedSize)};
}

// Entries that share bytes would let a small archive decode the same data many times over.
void refuseOverlaps(const QList<Entry>& all, QByteArrayView archive)
{
    std::vector<std::pair<qint64, qint64>> spans;
    spans.reserve(size_t(all.size()));
    for (const Entry& entry : all)
        spans.push_back(span(entry, archive));
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first < spans[i - 1].second)
            throw ZipError::malformed();
    }
}

bool isCsv(const Entry& entry)
{
    return entry.name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

} // namespace

QByteArray extract(const Entry& entry, QByteArrayView archive, qsizetype limit)
{
    const auto [local, end] = span(entry, archive);
    const qint64 length = entry.compressedSize;
    const QByteArrayView data = archive.sliced(end - length, length);
    QByteArray bytes;
    switch (entry.compressionMethod) {
    case 0:
        if (length > limit)
            throw limit < compression::kInflateLimit ? ZipError::tooLarge() : ZipError::malformed();
        bytes = data.toByteArray();
        break;
    case 8: {
        const qint64 hint = std::min<qint64>({qint64(entry.uncompressedSize), length * kZipDeflateRatio, limit});
        compression::Inflated inflated = compression::inflateRaw(data, hint, limit);
        if (inflated.status == compression::Inflated::Status::tooLarge && limit < compression::kInflateLimit)
            throw ZipError::tooLarge();
        if (inflated.status != compression::Inflated::Status::complete || inflated.bytes.isEmpty())
            throw ZipError::malformed();
        bytes = std::move(inflated.bytes);
        break;
    }
    default: throw ZipError::unsupportedCompression(entry.compressionMethod);
    }
    if (quint32(crc32_z(0, reinterpret_cast<const Bytef*>(bytes.constData()), size_t(bytes.size()))) != entry.crc32)
        throw ZipError::invalidData();
    return bytes;
}

void forEachCsv(QByteArrayView archive, const std::function<void(QByteArray member)>& member, qsizetype limit)
{
    const QList<Entry> all = entries(archive);
    refuseOverlaps(all, archive);
    qsizetype budget = limit;
    for (const Entry& entry : all) {
        if (!isCsv(entry))
            continue;
        QByteArray bytes = extract(entry, archive, budget);
        budget -= bytes.size();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        member(std::move(bytes));
    }
}

QStringList csvTexts(QByteArrayView archive)
{
    QStringList texts;
    forEachCsv(archive, [&texts](const QByteArray& bytes) {
        // Exactly one byte-order mark is taken off; the decoder must not take off a second.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QString text = decoder.decode(bytes);
        texts.append(decoder.hasError() ? QString() : std::move(text));
    });
    return texts;
}

} // namespace zip

} // namespace revenue
