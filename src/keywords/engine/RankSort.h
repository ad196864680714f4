#pragma once

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace keywordrank {

// Where an item goes in a ranked list: `rank` first (the higher word more significant, smaller first), then,
// among items of one rank that all have one, `sub` (smaller first). `sub` must agree with the caller's own
// comparison: of two items of one rank, the one with the smaller `sub` is the one it puts first.
struct SortKey {
    quint64 rankHigh = 0;
    quint64 rankLow = 0;
    std::optional<quint64> sub;
};

namespace detail {
// The `less` of a sort by ranks alone: items of one rank keep their order, which the radix sort already gives.
struct KeepOrder {
    template <typename T>
    bool operator()(const T&, const T&) const { return false; }
};
} // namespace detail

// Sorts `items` by their keys, and items the keys do not tell apart by `less`; stable. Keyword lists are
// ranked by favourite, class and popularity, where real estimates tie often: a radix sort puts the ranks in
// place without a comparison, the runs of one rank are ordered by number where they can be, and only what
// the numbers leave tied meets `less`.
template <typename T, typename KeyOf, typename Less>
void sortByRank(QList<T>& items, KeyOf keyOf, Less less)
{
    struct Entry {
        quint64 rankHigh;
        quint64 rankLow;
        quint64 sub;
        qsizetype position;  // in `items`, which also keeps ties in their first order
        bool hasSub;
    };
    const QList<T>& source = items;
    const auto count = std::size_t(source.size());
    std::vector<Entry> entries;
    entries.reserve(count);
    for (qsizetype i = 0; i < source.size(); ++i) {
        const SortKey key = keyOf(source[i]);
        entries.push_back({key.rankHigh, key.rankLow, key.sub.value_or(0), i, key.sub.has_value()});
    }

    // Least significant byte first; each pass keeps the order of the passes before among equal bytes, and a
    // byte every item shares is skipped.
    std::vector<Entry> spare(count);
    const auto radixPass = [&](auto byteOf) {
        std::array<std::size_t, 256> buckets{};
        for (const Entry& entry : entries)
            ++buckets[byteOf(entry)];
        if (std::find(buckets.cbegin(), buckets.cend(), count) != buckets.cend())
            return;
        std::size_t start = 0;
        for (std::size_t& bucket : buckets)
            start += std::exchange(bucket, start);
        for (const Entry& entry : entries)
            spare[buckets[byteOf(entry)]++] = entry;
        entries.swap(spare);
    };
    for (int shift = 0; shift < 64; shift += 8)
        radixPass([shift](const Entry& e) { return (e.rankLow >> shift) & 0xFF; });
    for (int shift = 0; shift < 64; shift += 8)
        radixPass([shift](const Entry& e) { return (e.rankHigh >> shift) & 0xFF; });

    if constexpr (!std::is_same_v<Less, detail::KeepOrder>) {
        const auto byLess = [&source, &less](const Entry& a, const Entry& b) {
            return less(source[a.position], source[b.position]);
        };
        const auto sameRank = [](const Entry& a, const Entry& b) {
            return a.rankHigh == b.rankHigh && a.rankLow == b.rankLow;
        };
        for (auto run = entries.begin(); run != entries.end();) {
            const auto end = std::find_if(run, entries.end(), [&](const Entry& e) { return !sameRank(e, *run); });
            if (std::all_of(run, end, [](const Entry& e) { return e.hasSub; })) {
                std::sort(run, end, [](const Entry& a, const Entry& b) {
                    return a.sub != b.sub ? a.sub < b.sub : a.position < b.position;
                });
                for (auto tie = run; tie != end;) {
                    const auto tieEnd =
                        std::find_if(tie, end, [sub = tie->sub](const Entry& e) { return e.sub != sub; });
                    if (tieEnd - tie > 1)
                        std::stable_sort(tie, tieEnd, byLess);
                    tie = tieEnd;
                }
            } else if (end - run > 1) {
                std::stable_sort(run, end, byLess);
            }
            run = end;
        }
    }

    QList<T> sorted;
    sorted.reserve(items.size());
    for (const Entry& entry : entries)
        sorted.append(std::move(items[entry.position]));
    items = std::move(sorted);
}

// Sorts `items` by their ranks alone (`sub` unread); items of one rank keep their order.
template <typename T, typename KeyOf>
void sortByRank(QList<T>& items, KeyOf keyOf)
{
    sortByRank(items, keyOf, detail::KeepOrder());
}

} // namespace keywordrank
