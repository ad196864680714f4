#pragma once

#include "platform/system/UserFacingError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace revenue {

// Why a ZIP archive could not be read. Its text is the case's own name ("malformed",
// "unsupportedCompression(12)"), the way the revenue sync records it.
class ZipError : public UserFacingError {
public:
    enum class Kind { unsupportedCompression, malformed };
    static ZipError malformed() { return ZipError(Kind::malformed, 0); }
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
// encryption, data descriptors, CRCs, extra fields and comments are never interpreted. Entries are stored (0) or
// deflated (8). Every offset and length is checked against the archive: nothing is read past its end.
namespace zip {

struct Entry {
    QString name;  // UTF-8; empty when the bytes are not valid UTF-8
    quint16 compressionMethod = 0;
    quint32 compressedSize = 0;
    quint32 uncompressedSize = 0;
    quint32 localHeaderOffset = 0;
};

// The central directory's entries in order. Throws ZipError::malformed.
QList<Entry> entries(QByteArrayView archive);
// One entry's bytes. A deflated entry is decoded to its stream's end, whatever size the directory gives.
// Throws ZipError: `malformed` (a header or data range outside the archive, a stream that is cut, corrupt,
// empty or larger than compression::kInflateLimit), `unsupportedCompression` for other methods.
QByteArray extract(const Entry& entry, QByteArrayView archive);
// The texts of the entries whose names end in ".csv" (any case), in directory order, one byte-order mark taken
// off; an entry that is not valid UTF-8 gives the empty text. The first error of the two above is thrown.
QStringList csvTexts(QByteArrayView archive);

} // namespace zip

} // namespace revenue
