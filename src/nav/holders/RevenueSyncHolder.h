#pragma once

#include "nav/holders/PublishedHolder.h"
#include "revenue/RevenueSyncService.h"

class ModelContext;

// The Revenue workspace's pull service, built by the holder the first time the workspace comes on screen.
class RevenueSyncHolder : public PublishedHolder<RevenueSyncService> {
public:
    explicit RevenueSyncHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}

    // Builds the service (both providers on the shared network, reading the secret store at each request)
    // only while the holder is empty; `clock` as RevenueSyncService takes it.
    void ensureService(ModelContext& context, RevenueSyncService::Clock clock = {});
};
