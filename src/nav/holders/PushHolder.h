#pragma once

#include "nav/holders/PublishedHolder.h"
#include "sync/push/PushService.h"

class ModelContext;

// A view's push service, built by the holder on first need.
class PushHolder : public PublishedHolder<PushService> {
public:
    explicit PushHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}

    // Builds the service only while the holder is empty: an App Store Connect client and a Google token
    // service and Play client on the shared network, reading the stored credentials at each request.
    void ensureService(ModelContext& context);
    // The service's phase; idle while there is none.
    PushPhase phase() const { return hasService() ? service()->phase() : PushPhase(PushPhase::Idle{}); }
};
