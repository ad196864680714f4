/*
 * Builds the Play locale creation service. One http client is passed to both the token service and
 * the Play client.
 */
#include "nav/holders/PlayLocaleCreationHolder.h"

#include "clients/google/PlayTokenService.h"
#include "platform/http/SharedNetwork.h"

void PlayLocaleCreationHolder::ensureService(ModelContext& context)
{
    ensureWith([&context] {
        const http::Client http(http::sharedNetwork());
        return std::make_shared<PlayLocaleCreationService>(
            context, PlayClient(http, std::make_shared<PlayTokenService>(http)));
    });
}
