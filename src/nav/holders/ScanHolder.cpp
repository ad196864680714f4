/*
 * Gives the views of an app one common scan service and starts its runs. ensureService looks the
 * app up in a map attached to the model context, creating map and service as needed, and installs
 * the result here. The start methods then launch coroutines on the held service without waiting
 * for them to end.
 */
#include "nav/holders/ScanHolder.h"

#include "clients/itunes/ITunesSearchProvider.h"
#include "model/ModelContext.h"
#include "platform/http/SharedNetwork.h"

#include <QHash>

namespace {

constexpr qint64 kSearchLimit = 200;

// The services of one model context, one per app. A child of the context, so the services go with it and never
// outlive the records they write.
class ScanServices : public QObject {
public:
    // servicesOf finds this object by its name, so no other direct child of the context may use
    // the same one.
    explicit ScanServices(ModelContext& context) : QObject(&context) { setObjectName(name()); }
    static QString name() { return QStringLiteral("keywordScanServices"); }

    QHash<const AppRecord*, std::shared_ptr<KeywordScanService>> byApp;
};

ScanServices& servicesOf(ModelContext& context)
{
    auto* found = context.findChild<QObject*>(ScanServices::name(), Qt::FindDirectChildrenOnly);
    // The cast rests on the object name alone; nothing checks the type.
    return found ? *static_cast<ScanServices*>(found) : *new ScanServices(context);
}

} // namespace

void ScanHolder::ensureService(ModelContext& context, const AppRecord& app)
{
    ensureWith([&context, &app] {
        // A reference into the hash, so the assignment below also stores the service for the app's
        // next holder.
        std::shared_ptr<KeywordScanService>& service = servicesOf(context).byApp[&app];
        if (!service)
            service = std::make_shared<KeywordScanService>(
                std::make_unique<keywords::ITunesSearchProvider>(http::sharedNetwork(), kSearchLimit), context);
        return service;
    });
}

void ScanHolder::startScan(QList<Keyword*> keywords, AppRecord* app)
{
    if (!hasService())
        return;
    // The service is a parameter, not a capture: a coroutine keeps its parameters in its own
    // frame, while captures would go with the temporary lambda at the end of this statement.
    [](std::shared_ptr<KeywordScanService> service, QList<Keyword*> keywords, AppRecord* app) -> QCoro::Task<> {
        co_await service->scan(std::move(keywords), app);
    }(sharedService(), std::move(keywords), app);
}

void ScanHolder::startScanAll(AppRecord* app)
{
    if (!hasService())
        return;
    [](std::shared_ptr<KeywordScanService> service, AppRecord* app) -> QCoro::Task<> {
        co_await service->scanAll(app);
    }(sharedService(), app);
}

void ScanHolder::startRetryFailed(AppRecord* app)
{
    if (!hasService())
        return;
    [](std::shared_ptr<KeywordScanService> service, AppRecord* app) -> QCoro::Task<> {
        co_await service->retryFailed(app);
    }(sharedService(), app);
}
