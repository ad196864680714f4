#include "revenue/RevenueApp.h"

#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/RevenueSyncCursor.h"

#include <QCoreApplication>

namespace revenueapp {

RevenueSource source(const AppRecord& app)
{
    return app.storefront() == Storefront::playStore ? RevenueSource::playStore : RevenueSource::appStore;
}

QString appKey(const AppRecord& app)
{
    if (source(app) == RevenueSource::playStore)
        return app.packageName().value_or(app.ascId());
    return app.ascId();
}

QString compositeKey(const AppRecord& app)
{
    return RevenueSyncCursor::compositeKeyFor(source(app), appKey(app));
}

QString storeName(RevenueSource source)
{
    return source == RevenueSource::playStore ? QCoreApplication::translate("RevenueApp", "Google Play")
                                              : QCoreApplication::translate("RevenueApp", "App Store");
}

bool needsSetup(const AppSettings* settings, const AppRecord& app)
{
    if (!settings)
        return true;
    const std::optional<QString>& value =
        source(app) == RevenueSource::playStore ? settings->playEarningsBucket() : settings->appleVendorNumber();
    return !value || value->isEmpty();
}

RevenueSyncCursor* cursor(ModelContext& context, const AppRecord& app)
{
    try {
        return context.fetchFirst<RevenueSyncCursor>(field("compositeKey") == compositeKey(app));
    } catch (const StoreError&) {
        return nullptr;
    }
}

bool autoSyncDue(bool needsSetup, const RevenueSyncCursor* cursor, const QDateTime& now)
{
    if (needsSetup)
        return false;
    if (!cursor || !cursor->lastSyncAttemptAt())
        return true;
    return cursor->lastSyncAttemptAt()->secsTo(now) >= kAutoSyncIntervalSeconds;
}

} // namespace revenueapp
