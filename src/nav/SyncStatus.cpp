#include "nav/SyncStatus.h"

namespace syncstatus {

SyncStatus of(const SyncService::Phase& phase)
{
    if (std::holds_alternative<SyncService::ListingApps>(phase))
        return SyncStatus::listingApps();
    if (const auto* running = std::get_if<SyncService::Running>(&phase))
        return SyncStatus::running(running->done, running->total);
    if (std::holds_alternative<SyncService::Done>(phase))
        return SyncStatus::finished();
    if (const auto* error = std::get_if<SyncService::Error>(&phase))
        return SyncStatus::error(error->text);
    return SyncStatus::idle();
}

} // namespace syncstatus
