#pragma once

#include "nav/holders/PublishedHolder.h"
#include "previews/PanelAIJobs.h"

class ModelContext;

// The previews workspace's model jobs and the screenshot AI service under them, built on first need. Its
// `changed` follows the service's phase, the last failure and the caption job.
class PanelAIHolder : public PublishedHolder<PanelAIJobs> {
public:
    explicit PanelAIHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}

    // Builds the jobs only while the holder is empty: their service has an OpenRouter client on the shared
    // network that reads the stored key at each request.
    void ensureJobs(ModelContext& context);
};
