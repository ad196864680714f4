/*
 * Converts between a flat dictionary of named data values and a property list, using libplist for
 * the conversion itself. Decoding first examines the raw bytes in shapeProblem, and libplist gets
 * them only when they show one dictionary with text names and data values. The first mismatch ends
 * decoding with no result and a reason in why, if the caller passed one. Binary and XML can both
 * be read, but only binary is written.
 */
#include "platform/files/DataDictionaryPlist.h"

#include <QXmlStreamReader>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace plistfile {

namespace {

using Node = std::unique_ptr<void, decltype(&plist_free)>;

// libplist hands out malloc'ed copies that the caller frees.
struct FreeMalloced {
    void operator()(void* p) const { std::free(p); }
};

std::optional<QByteArray> dataValue(plist_t node)
{
    if (!node || plist_get_node_type(node) != PLIST_DATA)
        return std::nullopt;
    char* raw = nullptr;
    uint64_t length = 0;
    plist_get_data_val(node, &raw, &length);
    std::unique_ptr<char, FreeMalloced> owned(raw);
    // The bytes are copied before owned frees them. A null pointer gives an empty value, which is
    // still a value, unlike the missing result for a node of another type.
    return QByteArray(raw, raw ? qsizetype(length) : 0);
}

// A big-endian unsigned integer of `width` bytes (1 to 8) at `at`; nothing when it runs past the end.
std::optional<quint64> bigEndian(const QByteArray& bytes, quint64 at, quint64 width)
{
    // The end is tested by subtraction, because at + width could wrap around for a huge offset.
    // With 10 bytes, at 8 and width 4, only 2 remain and the read is refused.
    if (width < 1 || width > 8 || at > quint64(bytes.size()) || width > quint64(bytes.size()) - at)
        return std::nullopt;
    quint64 value = 0;
    for (quint64 i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes[qsizetype(at + i)]);
    return value;
}

// The binary encoding: the trailer, the offset table, then the top object, which must be a dictionary whose
// keys are strings and whose values are data. Nothing is followed further, so nothing nests.
QString binaryShapeProblem(const QByteArray& bytes)
{
    constexpr quint64 kHeader = 8;
    constexpr quint64 kTrailer = 32;
    const quint64 size = quint64(bytes.size());
    if (size < kHeader + kTrailer)
        return QStringLiteral("the binary property list is truncated");
    const quint64 trailer = size - kTrailer;
    const quint64 offsetWidth = quint8(bytes[qsizetype(trailer + 6)]);
    const quint64 refWidth = quint8(bytes[qsizetype(trailer + 7)]);
    // These reads cannot run past the end: the trailer is 32 bytes long and the last field covers
    // its bytes 24 to 31.
    const quint64 objects = *bigEndian(bytes, trailer + 8, 8);
    const quint64 top = *bigEndian(bytes, trailer + 16, 8);
    const quint64 table = *bigEndian(bytes, trailer + 24, 8);
    // The order matters: the width is known to be nonzero before the division, and table to be at
    // most trailer before the subtraction. Dividing avoids an overflow in objects * offsetWidth.
    // With the table at 80, the trailer at 100 and 2-byte offsets, at most 10 objects fit.
    if (offsetWidth < 1 || offsetWidth > 8 || refWidth < 1 || refWidth > 8 || objects == 0 || top >= objects
        || table < kHeader || table > trailer || objects > (trailer - table) / offsetWidth)
        return QStringLiteral("the binary property list's trailer is damaged");

    // The marker byte of object `index`, and where the object starts.
    const auto objectAt = [&](quint64 index) -> std::optional<std::pair<quint8, quint64>> {
        // Callers make sure that index is below objects, so the entry lies inside the offset
        // table. The object itself has to start after the header and before the table.
        const std::optional<quint64> offset = bigEndian(bytes, table + index * offsetWidth, offsetWidth);
        if (!offset || *offset < kHeader || *offset >= table)
            return std::nullopt;
        return std::pair{quint8(bytes[qsizetype(*offset)]), *offset};
    };
    const auto root = objectAt(top);
    if (!root || (root->first >> 4) != 0xD)
        return QStringLiteral("the top level is not a dictionary");
    // The high half of the marker is the kind and the low half the count, so 0xD3 is a dictionary
    // of three entries. A low half of 15 means that the count follows separately.
    quint64 count = root->first & 0x0F;
    quint64 refs = root->second + 1;
    if (count == 0x0F) {
        // A longer count follows as an integer object: marker 0x1n, then 2^n bytes.
        const std::optional<quint64> marker = bigEndian(bytes, refs, 1);
        if (!marker || (*marker >> 4) != 0x1 || (*marker & 0x0F) > 3)
            return QStringLiteral("the dictionary's size is damaged");
        // The bytes DF 10 14 give a width of 1 and a count of 20, and the references start two
        // bytes later. An exponent of at most 3 keeps the width within the 8 bytes bigEndian can
        // read.
        const quint64 width = quint64(1) << (*marker & 0x0F);
        const std::optional<quint64> longCount = bigEndian(bytes, refs + 1, width);
        if (!longCount)
            return QStringLiteral("the dictionary's size is damaged");
        count = *longCount;
        refs += 1 + width;
    }
    // Each entry takes two references, one for its name and one for its value. With refs at 30,
    // the table at 40 and 1-byte references, at most 5 entries fit. The min keeps the subtraction
    // from wrapping when refs is already past the table. This bound also lets the loop below read
    // each reference without a check.
    if (count > (table - std::min(refs, table)) / (2 * refWidth))
        return QStringLiteral("the dictionary runs past its file");
    // The references to all names come first, followed by those to all values, so the first count
    // of them are names.
    for (quint64 i = 0; i < 2 * count; ++i) {
        const quint64 ref = *bigEndian(bytes, refs + i * refWidth, refWidth);
        const auto object = ref < objects ? objectAt(ref) : std::nullopt;
        // A reference that leads nowhere gets 0xFF, which matches no accepted kind and so is
        // refused below.
        const quint8 kind = object ? quint8(object->first >> 4) : 0xFF;
        const bool isKey = i < count;
        // Kind 5 is ASCII text and kind 6 is UTF-16 text; kind 4, tested next, is data.
        if (isKey && kind != 0x5 && kind != 0x6)
            return QStringLiteral("a name in the dictionary is not a text");
        if (!isKey && kind != 0x4)
            return QStringLiteral("a value in the dictionary is not data");
    }
    return {};
}

// The XML encoding: <plist><dict> holding only <key> and <data> elements with text in them. Comments,
// character-data sections and entity references are refused too, so the parser sees exactly what was
// checked.
QString xmlShapeProblem(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    bool sawDictionary = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EndDocument:
            break;
        case QXmlStreamReader::StartElement: {
            ++depth;
            const QStringView name = reader.name();
            // The depth fixes which element may stand where. A second dict is refused, and so is
            // any element inside a key or data, since depth 4 fits no case.
            const bool fits = (depth == 1 && name == QLatin1String("plist"))
                || (depth == 2 && name == QLatin1String("dict") && !sawDictionary)
                || (depth == 3 && (name == QLatin1String("key") || name == QLatin1String("data")));
            if (!fits)
                return QStringLiteral("the file is not a flat dictionary of data");
            sawDictionary = sawDictionary || depth == 2;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            // Outside key and data only white space may appear, such as the indentation between
            // elements.
            if (reader.isCDATA() || (depth < 3 && !reader.isWhitespace()))
                return QStringLiteral("the file is not a flat dictionary of data");
            break;
        case QXmlStreamReader::Invalid:
            return QStringLiteral("the file is not a property list");
        default:
            return QStringLiteral("the file holds comments or instructions a secret store never has");
        }
    }
    return sawDictionary ? QString() : QStringLiteral("the top level is not a dictionary");
}

QString shapeProblem(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QStringLiteral("the file is empty");
    if (bytes.size() > kMaxFileBytes)
        return QStringLiteral("the file is larger than a secret store can be");
    // The full signature has to be tested before the shorter one, which would match it too.
    // Whatever lacks both is checked as XML.
    if (bytes.startsWith("bplist00"))
        return binaryShapeProblem(bytes);
    if (bytes.startsWith("bplist"))
        return QStringLiteral("the binary property list is of an unknown version");
    return xmlShapeProblem(bytes);
}

} // namespace

std::optional<DataDictionary> decode(const QByteArray& bytes, QString* why)
{
    const auto refuse = [why](const QString& reason) -> std::optional<DataDictionary> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // This has to come before plist_from_memory, so that libplist parses only bytes of the
    // expected shape.
    if (const QString problem = shapeProblem(bytes); !problem.isEmpty())
        return refuse(problem);
    plist_t raw = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &raw);
    const Node root(raw, &plist_free);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return refuse(QStringLiteral("the file is not a property list"));

    DataDictionary dictionary;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root.get(), &it);
    // The iterator is allocated by libplist and freed here on each way out, including a refusal
    // inside the loop.
    const std::unique_ptr<void, FreeMalloced> iterator(it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root.get(), it, &key, &value);
        const std::unique_ptr<char, FreeMalloced> ownedKey(key);
        // A null value marks the end of the dictionary. The value still belongs to root, while the
        // key is a copy that has to be freed.
        if (!value)
            break;
        std::optional<QByteArray> data = dataValue(value);
        if (!key || !data)
            return refuse(QStringLiteral("a value in the dictionary is not data"));
        dictionary.insert(QString::fromUtf8(key), *data);
    }
    return dictionary;
}

QByteArray encodeBinary(const DataDictionary& dictionary)
{
    const Node root(plist_new_dict(), &plist_free);
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        // The dictionary node takes over the new data node, so freeing root frees the values as
        // well.
        plist_dict_set_item(root.get(), it.key().toUtf8().constData(),
                            plist_new_data(it.value().constData(), uint64_t(it.value().size())));
    }
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &out, &length);
    // The result is a copy, taken before the library's buffer is wiped and freed. If libplist
    // gives no buffer, the result is empty.
    QByteArray encoded(out, out ? qsizetype(length) : 0);
    if (out) {
        // The encoding holds secrets; do not leave them in freed memory.
        std::fill(out, out + length, '\0');
        plist_to_bin_free(out);
    }
    return encoded;
}

} // namespace plistfile
