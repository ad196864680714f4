/*
 * Builds an AI service over the shared network when none is held.
 */
#include "nav/holders/AIHolder.h"

#include "platform/http/SharedNetwork.h"

void AIHolder::ensureService(ModelContext& context)
{
    ensureWith([&context] { return std::make_shared<AIService>(OpenRouterClient(http::sharedNetwork()), context); });
}
