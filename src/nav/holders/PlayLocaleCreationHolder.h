#pragma once

#include "locales/PlayLocaleCreationService.h"
#include "nav/holders/PublishedHolder.h"

class ModelContext;

// The Google Play add-locale sheet's creation service, built by the holder on first need.
class PlayLocaleCreationHolder : public PublishedHolder<PlayLocaleCreationService> {
public:
    explicit PlayLocaleCreationHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}

    // Builds the service (a Google token service and Play client on the shared network, reading the stored
    // service account at each token request, and its own AI service) only while the holder is empty.
    void ensureService(ModelContext& context);
};
