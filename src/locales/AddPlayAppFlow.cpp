#include "locales/AddPlayAppFlow.h"

#include "clients/google/PlayTokenService.h"
#include "clients/play/PlayClient.h"
#include "clients/secrets/KeychainStore.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "platform/http/SharedNetwork.h"
#include "platform/system/Log.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"
#include "settings/BusyFlag.h"
#include "sync/ActivityLog.h"
#include "sync/FailureText.h"
#include "sync/pull/PlaySyncService.h"

#include <QDateTime>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <exception>
#include <functional>
#include <memory>
#include <variant>

namespace {

const QString kAddPlayAppComponent = QStringLiteral("AddPlayApp");

} // namespace

AddPlayAppFlow::AddPlayAppFlow(ModelContext& context, QNetworkAccessManager* network)
    : m_context(context)
    , m_network(network ? network : http::sharedNetwork())
{
}

AddPlayAppFlow::~AddPlayAppFlow() = default;

bool AddPlayAppFlow::hasServiceAccount()
{
    return KeychainStore::shared().contains(KeychainStore::Key::playServiceAccountJSON);
}

bool AddPlayAppFlow::canAdd(const AddPlayAppInput& input) const
{
    const QString packageName = input.trimmed().packageName;
    return !m_isWorking && !packageName.isEmpty() && !addplayapp::packageNameProblem(packageName) &&
           !addplayapp::displayNameProblem(input.displayName) && hasServiceAccount();
}

bool AddPlayAppFlow::isRegistered(const QString& packageName)
{
    try {
        // Unsaved inserts count too, so a retry after a failed save is refused like any second add.
        return !m_context.fetch<AppRecord>(field("ascId") == packageName).isEmpty();
    } catch (const StoreError&) {
        // A look-up that fails must not block the add; the unique index still refuses a real duplicate.
        return false;
    }
}

QCoro::Task<> AddPlayAppFlow::addApp(AddPlayAppInput typed, std::shared_ptr<WorkStop> stop)
{
    const AddPlayAppInput input = typed.trimmed();
    const QString packageName = input.packageName;
    if (m_isWorking || packageName.isEmpty())
        co_return;
    const std::shared_ptr<AddPlayAppFlow> keepAlive = weak_from_this().lock();
    const QPointer<AddPlayAppFlow> self(this);
    const BusyFlag busy(this, [this](bool on) { setWorking(on); });
    setError(std::nullopt);
    // Checked before any request: the name goes into the address of every call.
    if (const std::optional<QString> problem = addplayapp::packageNameProblem(packageName)) {
        setError(problem);
        co_return;
    }
    if (isRegistered(packageName)) {
        setError(tr("A Play app with this package name is already registered."));
        co_return;
    }

    const http::Client http(m_network);
    PlayClient client = PlayClient(http, std::make_shared<PlayTokenService>(http)).withStop(stop);
    std::exception_ptr failure;
    try {
        // An edit that opens is the proof of access; it is deleted again before this goes on.
        co_await client.checkAccess(packageName);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Stopped, or the program is ending: the check was cut short, and an app added now would have no listings (its
    // pull is refused). The add ends as if it had never been asked for.
    if (QuitWindDown::isWindingDown(stop))
        co_return;
    if (failure) {
        const QString why = failuretext::of(failure, tr("an unexpected error"));
        setError(tr("Couldn't verify access to %1: %2").arg(packageName, why));
        co_return;
    }

    // The first pull reads the listings before anything is recorded; the app, its listings and the log of both are
    // saved at once. So the app shows nowhere before the sheet has added it, and a stop, a quit or a program killed
    // during the pull leaves nothing half added behind. The token from the access check is reused.
    const auto pull = std::make_shared<PlaySyncService>(m_context, client);
    // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    std::function<AppRecord*()> make = [this, input, packageName] {
        return m_context.insert(std::make_unique<AppRecord>(
            packageName, packageName, input.nameOrPackage(), input.localeOrDefault(), std::nullopt, std::nullopt,
            Storefront::playStore, packageName, QDateTime::currentDateTimeUtc()));
    };
    AppRecord* app = co_await pull->syncNewApp(packageName, std::move(make));
    if (!self)
        co_return;
    if (!app) {
        diag::log(kAddPlayAppComponent,
                  QStringLiteral("the add of %1 ended before its first pull had read the listings; nothing was kept")
                      .arg(packageName));
        // Refused or failed, as an access check can be: an app added now would have no listings. Said, not added.
        const PlaySyncService::Phase read = pull->phaseOf(packageName);
        if (const auto* error = std::get_if<PlaySyncService::Error>(&read))
            setError(tr("Couldn't read the listings of %1: %2").arg(packageName, error->text));
        co_return;
    }
    activitylog::add(m_context, ActivityType::sync, app->ascId(), tr("Added Google Play app %1").arg(app->name()),
                     QString(), ActivitySeverity::info);
    try {
        m_context.save();
    } catch (...) {
        setError(tr("Couldn't save: %1").arg(failuretext::of(std::current_exception(), tr("an unexpected error"))));
        co_return;
    }
    diag::log(kAddPlayAppComponent, QStringLiteral("added %1 with %2 locales")
                                        .arg(packageName)
                                        .arg(app->localizations().size()));
    // The store tells its watchers of the new app on the loop's next turn. Whoever hears `created` selects the app,
    // which the app list must hold by then: the app is handed over once the store has told of it.
    co_await qCoro(&m_context, &ModelContext::recordsChanged);
    // A record outlives its deletion as long as its context does.
    if (self && !app->isDeleted())
        emit created(app);
}

void AddPlayAppFlow::setError(const std::optional<QString>& error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit changed();
}

void AddPlayAppFlow::setWorking(bool working)
{
    if (m_isWorking == working)
        return;
    m_isWorking = working;
    emit changed();
}
