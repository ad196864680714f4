/*
 * Supplies the build step of the discovery service. ensureWith runs the lambda within the call, if
 * at all, so it can capture the context by reference.
 */
#include "nav/holders/AIDiscoveryHolder.h"

#include "ai/core/AIService.h"
#include "clients/itunes/ITunesSearchProvider.h"
#include "platform/http/SharedNetwork.h"

void AIDiscoveryHolder::ensureService(ModelContext& context)
{
    ensureWith([&context] {
        return std::make_shared<AIKeywordDiscoveryService>(
            std::make_shared<AIService>(OpenRouterClient(http::sharedNetwork()), context),
            std::make_unique<keywords::ITunesSearchProvider>(http::sharedNetwork(), 200));
    });
}
