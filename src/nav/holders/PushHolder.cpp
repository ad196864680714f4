/*
 * Builds one push service with the clients of both stores, so a view needs no separate holder for
 * each store.
 */
#include "nav/holders/PushHolder.h"

#include "clients/google/PlayTokenService.h"
#include "platform/http/SharedNetwork.h"

void PushHolder::ensureService(ModelContext& context)
{
    ensureWith([&context] {
        const http::Client http(http::sharedNetwork());
        return std::make_shared<PushService>(context, ASCClient(http::sharedNetwork()),
                                             PlayClient(http, std::make_shared<PlayTokenService>(http)));
    });
}
