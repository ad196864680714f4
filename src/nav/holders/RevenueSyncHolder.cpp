/*
 * Builds the revenue pull service once; a clock passed while one is held is ignored.
 */
#include "nav/holders/RevenueSyncHolder.h"

#include "platform/http/SharedNetwork.h"

void RevenueSyncHolder::ensureService(ModelContext& context, RevenueSyncService::Clock clock)
{
    ensureWith([&context, &clock] {
        return std::make_shared<RevenueSyncService>(context, http::sharedNetwork(), std::move(clock));
    });
}
