#pragma once

#include "nav/holders/PublishedHolder.h"
#include "sync/pull/PlaySyncService.h"

class ModelContext;

// A view's Google Play pull service, built by the holder on first need.
class PlaySyncHolder : public PublishedHolder<PlaySyncService> {
public:
    explicit PlaySyncHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}

    // Builds the service (a Google token service and Play client on the shared network, reading the stored
    // service account at each token request) only while the holder is empty.
    void ensureService(ModelContext& context);
};
