#pragma once

#include "ai/core/AIService.h"
#include "nav/holders/PublishedHolder.h"

class ModelContext;

// A view's AI service, built by the holder on first need.
class AIHolder : public PublishedHolder<AIService> {
public:
    explicit AIHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}

    // Builds the service only while the holder is empty: an OpenRouter client on the shared network that reads
    // the stored key at each request.
    void ensureService(ModelContext& context);
};
