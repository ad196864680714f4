#pragma once

#include <QtGlobal>

#include <optional>

// The fourteen kinds of stored record, in schema order. The order matters: owners come before what they own,
// so inserts run in this order and deletes in the reverse one.
enum class RecordType : quint8 {
    AppRecord,
    Localization,
    Keyword,
    KeywordRank,
    KeywordMetrics,
    AISuggestion,
    AppSettings,
    GlossaryTerm,
    ActivityEvent,
    MetadataSnapshot,
    PreviewSlot,
    RevenueDay,
    SubscriptionEventDay,
    RevenueSyncCursor,
};

inline constexpr int kRecordTypeCount = 14;

inline constexpr int indexOf(RecordType type) { return static_cast<int>(type); }
inline constexpr RecordType recordTypeAt(int index) { return static_cast<RecordType>(index); }

// The table name, which is the type's name.
const char* recordTypeName(RecordType type);

// Whether every record of the type is read when the store opens. The others (scan history, revenue rows, AI
// suggestions, activity events) grow without bound and are read only when fetched.
bool isResident(RecordType type);

// The type a record of `type` links to as its owner (an app or a keyword), and the name of that link field.
std::optional<RecordType> ownerTypeOf(RecordType type);
const char* ownerFieldOf(RecordType type);

// The field no two records of the type may share (an app's "ascId"); null for a type without one.
const char* uniqueFieldOf(RecordType type);

// A small set of record types; the model context's change notification carries one.
class RecordTypes {
public:
    constexpr RecordTypes() = default;
    constexpr RecordTypes(RecordType type) : m_bits(1u << indexOf(type)) {}

    constexpr bool contains(RecordType type) const { return (m_bits & (1u << indexOf(type))) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr void insert(RecordType type) { m_bits |= 1u << indexOf(type); }
    constexpr bool operator==(const RecordTypes&) const = default;

private:
    quint32 m_bits = 0;
};
