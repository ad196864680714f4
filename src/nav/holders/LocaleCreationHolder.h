#pragma once

#include "locales/LocaleCreationService.h"
#include "nav/holders/PublishedHolder.h"

class ModelContext;

// The App Store add-locale sheet's creation service, built by the holder on first need.
class LocaleCreationHolder : public PublishedHolder<LocaleCreationService> {
public:
    explicit LocaleCreationHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}

    // Builds the service (an App Store Connect client on the shared network with the stored credentials, and
    // its own AI service) only while the holder is empty.
    void ensureService(ModelContext& context);
};
