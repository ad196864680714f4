/*
 * Builds the pull service on first need and hands it sole ownership of its App Store Connect
 * client.
 */
#include "nav/holders/SyncHolder.h"

#include "clients/asc/ASCClient.h"
#include "platform/http/SharedNetwork.h"

void SyncHolder::ensureService(ModelContext& context)
{
    ensureWith([&context] {
        return std::make_shared<SyncService>(context, std::make_unique<ASCClient>(http::sharedNetwork()),
                                             http::sharedNetwork());
    });
}
