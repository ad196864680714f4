#include "model/records/RecordFactory.h"

#include "model/records/AISuggestion.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/GlossaryTerm.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "model/records/MetadataSnapshot.h"
#include "model/records/PreviewSlot.h"
#include "model/records/RevenueDay.h"
#include "model/records/RevenueSyncCursor.h"
#include "model/records/SubscriptionEventDay.h"

std::unique_ptr<Record> makeRecord(RecordType type)
{
    switch (type) {
    case RecordType::AppRecord: return std::make_unique<AppRecord>();
    case RecordType::Localization: return std::make_unique<Localization>();
    case RecordType::Keyword: return std::make_unique<Keyword>();
    case RecordType::KeywordRank: return std::make_unique<KeywordRank>();
    case RecordType::KeywordMetrics: return std::make_unique<KeywordMetrics>();
    case RecordType::AISuggestion: return std::make_unique<AISuggestion>();
    case RecordType::AppSettings: return std::make_unique<AppSettings>();
    case RecordType::GlossaryTerm: return std::make_unique<GlossaryTerm>();
    case RecordType::ActivityEvent: return std::make_unique<ActivityEvent>();
    case RecordType::MetadataSnapshot: return std::make_unique<MetadataSnapshot>();
    case RecordType::PreviewSlot: return std::make_unique<PreviewSlot>();
    case RecordType::RevenueDay: return std::make_unique<RevenueDay>();
    case RecordType::SubscriptionEventDay: return std::make_unique<SubscriptionEventDay>();
    case RecordType::RevenueSyncCursor: return std::make_unique<RevenueSyncCursor>();
    }
    return nullptr;
}
