#pragma once

#include "keywords/engine/KeywordScanService.h"
#include "nav/holders/PublishedHolder.h"

class AppRecord;
class ModelContext;

// A view's keyword scan service for one app. The service is the app's one service in its model context, shared
// by every holder of that app and kept until the context closes: a screen built again while a scan runs (or
// after it ended) shows that run, never an idle service whose scans the app's scan slot would make wait.
class ScanHolder : public PublishedHolder<KeywordScanService> {
public:
    explicit ScanHolder(QObject* parent = nullptr) : PublishedHolder(parent) {}

    // Installs the app's service, building it on first need (an iTunes search provider on the shared network,
    // 200 results a search); does nothing while the holder has one.
    void ensureService(ModelContext& context, const AppRecord& app);
    // The service's phase; idle while there is none.
    KeywordScanPhase phase() const { return hasService() ? service()->phase() : KeywordScanPhase(KeywordScanPhase::Idle{}); }
    bool isRunning() const { return hasService() && service()->isRunning(); }

    // Runs of the service, each started at once; the run keeps the service alive, and the service checks the
    // app and keywords again after each wait. Without a service they do nothing.
    void startScan(QList<Keyword*> keywords, AppRecord* app);
    void startScanAll(AppRecord* app);
    void startRetryFailed(AppRecord* app);
};
