#pragma once

#include "platform/compression/RawInflate.h"
#include "revenue/formats/Gunzip.h"
#include "platform/system/UserFacingError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace revenue {

// Why a ZIP archive could not be read. Its text is the case's own name ("malformed",
// "unsupportedCompression(12)"), the way the revenue sync records it.
class ZipError : public UserFacingError {
public:
    enum class Kind { unsupportedCompression, malformed, invalidData, tooLarge };
    static ZipError malformed() { return ZipError(Kind::malformed, 0); }
    // An entry whose bytes do not match the directory's CRC-32.
    static ZipError invalidData() { return ZipError(Kind::invalidData, 0); }
    // The archive's CSV members decode to more than kReportDecodeLimit together.
    static ZipError tooLarge() { return ZipError(Kind::tooLarge, 0); }
    static ZipError unsupportedCompression(quint16 method) { return ZipError(Kind::unsupportedCompression, method); }
    Kind kind() const { return m_kind; }
    quint16 method() const { return m_method; }
    QString description() const override;
    bool operator==(const ZipError& other) const { return m_kind == other.m_kind && m_method == other.m_method; }

private:
    ZipError(Kind kind, quint16 method) : m_kind(kind), m_method(method) {}
    Kind m_kind;
    quint16 m_method;
};

// A ZIP archive held in memory, read through its classic end record and central directory only: ZIP64 records,
// encryption, data descriptors, extra fields and comments are never interpreted. Entries are stored (0) or
// deflated (8), and what they decode to must match the directory's CRC-32. Every offset and length is checked
// against the archive: nothing is read past its end, and no two entries may share bytes.
namespace zip {

struct Entry {
    QString name;  // UTF-8; empty when the bytes are not valid UTF-8
    quint16 compressionMethod = 0;
    quint32 compressedSize = 0;
    quint32 uncompressedSize = 0;
    quint32 localHeaderOffset = 0;
    quint32 crc32 = 0;
};

// The central directory's entries in order. Throws ZipError::malformed.
QList<Entry> entries(QByteArrayView archive);
// One entry's bytes. A deflated entry is decoded to its stream's end, whatever size the directory gives.
// Throws ZipError: `malformed` (a header or data range outside the archive, a stream that is cut, corrupt,
// empty or larger than `limit`), `tooLarge` past `limit` when `limit` is below compression::kInflateLimit,
// `invalidData` when the bytes' CRC-32 is not the directory's, `unsupportedCompression` for other methods.
QByteArray extract(const Entry& entry, QByteArrayView archive, qsizetype limit = compression::kInflateLimit);
// Hands `member` the bytes of each entry whose name ends in ".csv" (any case), in directory order, one at a
// time: an entry's bytes are dropped before the next is decoded. One byte-order mark is taken off. Before any
// entry is decoded, every entry's local header and data are checked to lie inside the archive without sharing a
// byte with another's (`malformed`); the members together may decode to at most `limit` bytes (`tooLarge`). The first error of extract() or these is thrown.
void forEachCsv(QByteArrayView archive, const std::function<void(QByteArray member)>& member,
                qsizetype limit = kReportDecodeLimit);
// The texts of forEachCsv()'s members; an entry that is not valid UTF-8 gives the empty text.
QStringList csvTexts(QByteArrayView archive);

} // namespace zip

} // namespace revenue
