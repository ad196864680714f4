#pragma once

#include "keywords/engine/KeywordSuggestionBatchService.h"
#include "nav/holders/PublishedHolder.h"

// The suggestion batch sheet's service, built by the holder on first need.
class SuggestionBatchHolder : public PublishedHolder<KeywordSuggestionBatchService> {
public:
    explicit SuggestionBatchHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}

    // Builds the service only while the holder is empty, over an iTunes search provider on the shared network
    // with 200 results a search.
    void ensureService();
};
