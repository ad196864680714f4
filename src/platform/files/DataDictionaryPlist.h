#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

// A property list whose root is a dictionary of text → data, the secret store's file format.
namespace plistfile {

using DataDictionary = QMap<QString, QByteArray>;

// Reads any property-list encoding (binary or XML) of that exact shape; anything else, a dictionary with
// a value that is not data among it, gives nothing.
std::optional<DataDictionary> decode(const QByteArray& bytes);

// The binary encoding ("bplist00").
QByteArray encodeBinary(const DataDictionary& dictionary);

} // namespace plistfile
