#pragma once

#include "nav/holders/PublishedHolder.h"
#include "sync/pull/SyncService.h"

// A view's App Store Connect pull service; the owning view builds the service and installs it.
class SyncHolder : public PublishedHolder<SyncService> {
public:
    explicit SyncHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}
};
