#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// A property list whose root is a dictionary of text → data, the secret store's file format.
namespace plistfile {

using DataDictionary = QMap<QString, QByteArray>;

// Files larger than this are not read: a secret store holds a few keys.
constexpr qsizetype kMaxFileBytes = 1024 * 1024;

// Reads any property-list encoding (binary or XML) of that exact shape; anything else, a dictionary with
// a value that is not data among it, gives nothing and, when `why` is given, says why there. The shape is
// checked by a flat scan before the parser sees the bytes, so no file can lead it into deep recursion.
std::optional<DataDictionary> decode(const QByteArray& bytes, QString* why = nullptr);

// The binary encoding ("bplist00").
QByteArray encodeBinary(const DataDictionary& dictionary);

} // namespace plistfile
