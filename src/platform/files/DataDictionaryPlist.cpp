#include "platform/files/DataDictionaryPlist.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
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
    return QByteArray(raw, raw ? qsizetype(length) : 0);
}

} // namespace

std::optional<DataDictionary> decode(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &raw);
    const Node root(raw, &plist_free);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return std::nullopt;

    DataDictionary dictionary;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root.get(), &it);
    const std::unique_ptr<void, FreeMalloced> iterator(it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root.get(), it, &key, &value);
        const std::unique_ptr<char, FreeMalloced> ownedKey(key);
        if (!value)
            break;
        std::optional<QByteArray> data = dataValue(value);
        if (!key || !data)
            return std::nullopt;
        dictionary.insert(QString::fromUtf8(key), *data);
    }
    return dictionary;
}

QByteArray encodeBinary(const DataDictionary& dictionary)
{
    const Node root(plist_new_dict(), &plist_free);
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        plist_dict_set_item(root.get(), it.key().toUtf8().constData(),
                            plist_new_data(it.value().constData(), uint64_t(it.value().size())));
    }
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &out, &length);
    QByteArray encoded(out, out ? qsizetype(length) : 0);
    if (out) {
        // The encoding holds secrets; do not leave them in freed memory.
        std::fill(out, out + length, '\0');
        plist_to_bin_free(out);
    }
    return encoded;
}

} // namespace plistfile
