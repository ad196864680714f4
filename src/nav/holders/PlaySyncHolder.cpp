/*
 * Builds the Play pull service. The token service and the Play client are given the same http
 * client over the shared network.
 */
#include "nav/holders/PlaySyncHolder.h"

#include "clients/google/PlayTokenService.h"
#include "clients/play/PlayClient.h"
#include "platform/http/SharedNetwork.h"

void PlaySyncHolder::ensureService(ModelContext& context)
{
    ensureWith([&context] {
        const http::Client http(http::sharedNetwork());
        return std::make_shared<PlaySyncService>(context, PlayClient(http, std::make_shared<PlayTokenService>(http)));
    });
}
