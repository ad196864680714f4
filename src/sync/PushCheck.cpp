#include "sync/PushCheck.h"

#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/records/Storefront.h"
#include "platform/system/QuitWindDown.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/pull/PlaySyncService.h"
#include "sync/pull/SyncService.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QSet>

#include <optional>

namespace pushcheck {

namespace {

struct CheckText {
    Q_DECLARE_TR_FUNCTIONS(PushCheck)
};

// The apps being checked, by key: a second check of one while the first waits for its pull would pull it twice.
QSet<QString>& appsBeingChecked()
{
    static QSet<QString> apps;
    return apps;
}

} // namespace

bool awaitsCheck(const AppRecord& app)
{
    for (const Localization* localization : app.localizations()) {
        if (!localization->isDeleted() && localization->awaitsPushCheck())
            return true;
    }
    return false;
}

QStringList awaitingLocales(const AppRecord& app)
{
    QStringList locales;
    for (const Localization* localization : app.localizations()) {
        if (!localization->isDeleted() && localization->awaitsPushCheck())
            locales.append(localization->locale());
    }
    return locales;
}

QList<AppRecord*> appsAwaitingCheck(ModelContext& context)
{
    QList<AppRecord*> apps;
    for (AppRecord* app : context.fetch<AppRecord>()) {
        if (awaitsCheck(*app))
            apps.append(app);
    }
    return apps;
}

void settle(ModelContext& context, AppRecord& app)
{
    QStringList took;
    QStringList lacks;
    for (Localization* localization : app.localizations()) {
        if (localization->isDeleted() || !localization->awaitsPushCheck())
            continue;
        // The merge has moved every baseline to what the store holds: a text still unlike its baseline is one the
        // store does not have (or one typed since the push), and is unpushed again.
        (localization->isDirty() ? lacks : took).append(localization->locale());
        localization->setUnconfirmedPushAt(std::nullopt);
    }
    const QString store = storefront::consoleName(app.storefront());
    if (!took.isEmpty()) {
        activitylog::add(context, ActivityType::push, app.ascId(),
                         CheckText::tr("%1 had taken the push of %2").arg(store, text::joinCodes(took)),
                         CheckText::tr("Its answer never came; the pull that checked found the pushed texts there."),
                         ActivitySeverity::info);
    }
    if (!lacks.isEmpty()) {
        activitylog::add(context, ActivityType::push, app.ascId(),
                         CheckText::tr("%1 had not taken all of the push of %2").arg(store, text::joinCodes(lacks)),
                         CheckText::tr("Its answer never came, and the pull that checked found texts other than "
                                       "the pushed ones; those edits are unpushed again."),
                         ActivitySeverity::warning);
    }
}

QCoro::Task<> check(AppRecord* app, std::shared_ptr<SyncService> sync, std::shared_ptr<PlaySyncService> play)
{
    if (!app || app->isDeleted() || !awaitsCheck(*app) || QuitWindDown::isWindingDown())
        co_return;
    const QString key = app->ascId();
    if (appsBeingChecked().contains(key))
        co_return;
    appsBeingChecked().insert(key);
    const auto done = qScopeGuard([key] { appsBeingChecked().remove(key); });
    if (app->storefront() == Storefront::playStore) {
        if (play)
            co_await play->sync(app);
    } else if (sync) {
        co_await sync->refreshApp(app);
    }
}

bool isChecking(const AppRecord* app)
{
    return app && appsBeingChecked().contains(app->ascId());
}

} // namespace pushcheck
