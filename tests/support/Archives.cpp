/*
 * Builds gzip and ZIP bytes in memory for tests, and can write headers or trailers that disagree
 * with the data they carry. Both formats write their little-endian numbers through the same two
 * helpers and get compressed bodies from one raw deflate routine. The ZIP writer grows the entries
 * and the central directory side by side, then joins them and closes with the end record.
 */
#include "support/Archives.h"

#include <zlib.h>

#include <stdexcept>

namespace archives {

namespace {

void put16(QByteArray& out, quint16 v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

// Low half first, so 0x12345678 is written as 78 56 34 12.
void put32(QByteArray& out, quint32 v)
{
    put16(out, quint16(v & 0xFFFF));
    put16(out, quint16(v >> 16));
}

quint32 crcOf(const QByteArray& data)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

} // namespace

QByteArray rawDeflate(const QByteArray& data, int level)
{
    z_stream z{};
    // Negative window bits leave out zlib's own header and trailer, since gzip and ZIP each bring
    // their own framing.
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // The bound covers the worst case, so a single deflate call with Z_FINISH can end the stream;
    // the surplus is cut off afterwards.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.truncate(qsizetype(z.total_out));
    // Released before the result is checked, so that the throw below does not leak the stream's
    // state.
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("deflate did not finish");
    return out;
}

QByteArray gzip(const QByteArray& data, const GzipOptions& options)
{
    QByteArray out;
    quint8 flags = 0;
    if (options.headerCrc)
        flags |= 0x02;
    if (options.extra)
        flags |= 0x04;
    if (options.name)
        flags |= 0x08;
    if (options.comment)
        flags |= 0x10;
    out.append('\x1F').append('\x8B').append(char(options.method)).append(char(flags));
    put32(out, 0);  // MTIME
    out.append('\0').append('\x03');
    // Readers find the optional fields by their order alone: extra, name, comment, header CRC.
    // Only the extra field has a length in front; name and comment end at their zero byte.
    if (options.extra) {
        put16(out, quint16(options.extra->size()));
        out.append(*options.extra);
    }
    if (options.name)
        out.append(*options.name).append('\0');
    if (options.comment)
        out.append(*options.comment).append('\0');
    if (options.headerCrc)
        put16(out, 0xBEEF);
    out.append(rawDeflate(data));
    put32(out, options.wrongCrc ? ~crcOf(data) : crcOf(data));
    // With wrongCrc, 5 bytes of data are declared as 12.
    put32(out, options.wrongCrc ? quint32(data.size() + 7) : quint32(data.size()));
    return out;
}

QByteArray zip(const QList<ZipEntry>& entries, const QByteArray& comment)
{
    QByteArray out;
    QByteArray directory;
    for (const ZipEntry& e : entries) {
        // Raw bytes win over the method, yet the CRC below is still taken from the entry's data.
        const QByteArray stored = e.rawData ? *e.rawData : e.method == 8 ? rawDeflate(e.data) : e.data;
        // Taken before the local header is appended, because the directory entry must point at
        // that header's first byte.
        const quint32 offset = quint32(out.size());
        const quint32 size = e.uncompressedSize.value_or(quint32(e.data.size()));
        out.append("PK\x03\x04", 4);
        put16(out, 20);
        put16(out, 0);
        put16(out, e.method);
        put32(out, 0);  // time and date
        put32(out, crcOf(e.data));
        put32(out, quint32(stored.size()));
        put32(out, size);
        put16(out, quint16(e.name.size()));
        put16(out, 0);
        out.append(e.name).append(stored);

        directory.append("PK\x01\x02", 4);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, e.method);
        put32(directory, 0);
        put32(directory, crcOf(e.data));
        put32(directory, quint32(stored.size()));
        put32(directory, size);
        put16(directory, quint16(e.name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory.append(e.name);
    }
    const quint32 directoryOffset = quint32(out.size());
    out.append(directory);
    out.append("PK\x05\x06", 4);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, directoryOffset);
    put16(out, quint16(comment.size()));
    out.append(comment);
    return out;
}

} // namespace archives
