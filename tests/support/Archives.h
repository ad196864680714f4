#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Report files built in tests: raw deflate, gzip members and ZIP archives, made with zlib so that the readers
// are judged against an encoder they do not share.
namespace archives {

QByteArray rawDeflate(const QByteArray& data, int level = 6);

struct GzipOptions {
    std::optional<QByteArray> extra = std::nullopt;    // FEXTRA
    std::optional<QByteArray> name = std::nullopt;     // FNAME, terminated
    std::optional<QByteArray> comment = std::nullopt;  // FCOMMENT, terminated
    bool headerCrc = false;             // FHCRC (two bytes, not checked by readers)
    quint8 method = 8;
    bool wrongCrc = false;              // a trailer whose CRC-32 and ISIZE are wrong
};
QByteArray gzip(const QByteArray& data, const GzipOptions& options = {});

struct ZipEntry {
    ZipEntry(QByteArray name, QByteArray data, quint16 method = 8, std::optional<quint32> uncompressedSize = {},
             std::optional<QByteArray> rawData = {})
        : name(std::move(name)), data(std::move(data)), method(method), uncompressedSize(uncompressedSize),
          rawData(std::move(rawData))
    {
    }

    QByteArray name;
    QByteArray data;       // uncompressed
    quint16 method = 8;    // 0 stored, 8 deflated; any other number stores the bytes under that method
    std::optional<quint32> uncompressedSize;  // what the directory claims; the real size when unset
    std::optional<QByteArray> rawData;        // the entry's bytes as written, instead of compressing `data`
};
// A ZIP archive with the entries in order and an end record carrying `comment`.
QByteArray zip(const QList<ZipEntry>& entries, const QByteArray& comment = {});

} // namespace archives
