#pragma once

#include "nav/holders/PublishedHolder.h"
#include "sync/pull/SyncService.h"

class ModelContext;

// A view's App Store Connect pull service, built by the holder on first need.
class SyncHolder : public PublishedHolder<SyncService> {
public:
    explicit SyncHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}

    // Builds the service only while the holder is empty: an App Store Connect client on the shared network,
    // reading the stored credentials at each request, and the same network for the icon look-ups.
    void ensureService(ModelContext& context);
};
