/*
 * Answers questions about a record type from a name table and from switches: its table name,
 * whether it is resident, its owner and its unique field. ownerFieldOf() builds on ownerTypeOf(),
 * so which types have an owner is decided in one place.
 */
#include "model/RecordType.h"

namespace {

// Indexed by the enum's value, so the order must match RecordType exactly; a name left out would
// shift the later ones and leave a null pointer at the end.
constexpr const char* kNames[kRecordTypeCount] = {
    "AppRecord",     "Localization",     "Keyword",     "KeywordRank", "KeywordMetrics",
    "AISuggestion",  "AppSettings",      "GlossaryTerm", "ActivityEvent", "MetadataSnapshot",
    "PreviewSlot",   "RevenueDay",       "SubscriptionEventDay", "RevenueSyncCursor",
};

} // namespace

const char* recordTypeName(RecordType type)
{
    return kNames[indexOf(type)];
}

bool isResident(RecordType type)
{
    switch (type) {
    case RecordType::KeywordRank:
    case RecordType::AISuggestion:
    case RecordType::ActivityEvent:
    case RecordType::RevenueDay:
    case RecordType::SubscriptionEventDay:
        return false;
    // A type not listed above counts as resident.
    default:
        return true;
    }
}

std::optional<RecordType> ownerTypeOf(RecordType type)
{
    switch (type) {
    case RecordType::Localization:
    case RecordType::Keyword:
    case RecordType::GlossaryTerm:
        return RecordType::AppRecord;
    case RecordType::KeywordRank:
    case RecordType::KeywordMetrics:
        return RecordType::Keyword;
    default:
        return std::nullopt;
    }
}

const char* ownerFieldOf(RecordType type)
{
    const auto owner = ownerTypeOf(type);
    if (!owner)
        return nullptr;
    // Keyword is the only other owner ownerTypeOf() gives; a third owner type would need its own
    // name here.
    return *owner == RecordType::AppRecord ? "app" : "keyword";
}

const char* uniqueFieldOf(RecordType type)
{
    switch (type) {
    case RecordType::AppRecord: return "ascId";
    case RecordType::PreviewSlot: return "id";
    case RecordType::RevenueSyncCursor: return "compositeKey";
    default: return nullptr;
    }
}
