#pragma once

#include "ai/core/AIKeywordDiscoveryService.h"
#include "nav/holders/PublishedHolder.h"

class ModelContext;

// The AI keyword discovery sheet's service, built by the holder on first need.
class AIDiscoveryHolder : public PublishedHolder<AIKeywordDiscoveryService> {
public:
    explicit AIDiscoveryHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}

    // Builds the service only while the holder is empty: its own AI service (an OpenRouter client on the shared
    // network that reads the stored key at each request) and an iTunes search provider of 200 results a search.
    void ensureService(ModelContext& context);
};
