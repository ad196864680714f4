/*
 * Builds the suggestion service from a search provider alone; unlike its sibling holders, it needs
 * no model context.
 */
#include "nav/holders/SuggestionBatchHolder.h"

#include "clients/itunes/ITunesSearchProvider.h"
#include "platform/http/SharedNetwork.h"

void SuggestionBatchHolder::ensureService()
{
    ensureWith([] {
        return std::make_shared<KeywordSuggestionBatchService>(
            std::make_unique<keywords::ITunesSearchProvider>(http::sharedNetwork(), 200));
    });
}
