#include "sync/PushCheck.h"

#include "model/ModelContext.h"
#include "model/Query.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/records/Storefront.h"
#include "platform/system/Log.h"
#include "platform/system/QuitWindDown.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/PushCheckLogWords.h"
#include "sync/PushCheckState.h"
#include "sync/PushSettle.h"
#include "sync/RemovalSettle.h"
#include "sync/VersionSettle.h"
#include "sync/pull/PlaySyncService.h"
#include "sync/pull/SyncService.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <variant>

namespace pushcheck {

namespace {

// Kept by the model context the apps belong to, and gone with it; found by its name.
class CheckStates : public QObject {
public:
    explicit CheckStates(QObject* parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("pushCheckStates"));
    }
    QHash<QString, CheckState> apps;
};

QString storeOf(const AppRecord& app)
{
    return storefront::consoleName(app.storefront());
}

// Where the kind of change is kept beside the texts it sends (no listing field has this name).
const QLatin1String kChangeKey("change");

QString changeName(Change change)
{
    switch (change) {
    case Change::push: return {};
    case Change::creation: return QStringLiteral("creation");
    case Change::removal: return QStringLiteral("removal");
    }
    return {};
}

ActivityType activityOf(Change change)
{
    switch (change) {
    case Change::push: return ActivityType::push;
    case Change::creation: return ActivityType::localeCreate;
    case Change::removal: return ActivityType::localeDelete;
    }
    return ActivityType::push;
}

// The failure a check's pull left in its service, if it failed.
template <typename Phase> std::optional<QString> failureOf(const Phase& phase)
{
    if (const auto* error = std::get_if<pullphase::Error>(&phase))
        return error->text;
    return std::nullopt;
}

} // namespace

CheckState& stateOf(const AppRecord& app)
{
    // A record outside any context has no check to know of.
    static CheckState none;
    ModelContext* context = app.context();
    if (!context) {
        none = CheckState{};
        return none;
    }
    auto* states = static_cast<CheckStates*>(
        context->findChild<QObject*>(QStringLiteral("pushCheckStates"), Qt::FindDirectChildrenOnly));
    if (!states)
        states = new CheckStates(context);
    return states->apps[app.ascId()];
}

void announce(const QString& appAscId)
{
    emit PushCheckEvents::shared().changed(appAscId);
}

std::optional<QDateTime> sentAt(const Localization& localization)
{
    return localization.pushSentAt() ? localization.pushSentAt() : localization.unconfirmedPushAt();
}

bool tooSoon(const std::optional<QDateTime>& at, const QDateTime& readFrom)
{
    return at && readFrom < at->addSecs(std::chrono::seconds(kSettleAfter).count());
}

QJsonObject storedSending(const Localization& localization)
{
    return localization.pushSentTexts() ? QJsonDocument::fromJson(localization.pushSentTexts()->toUtf8()).object()
                                        : QJsonObject();
}

void storeSending(Localization& localization, QJsonObject stored, Change change, const QDateTime& at)
{
    if (change != Change::push)
        stored.insert(kChangeKey, changeName(change));
    localization.setPushSentTexts(QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
    localization.setPushSentAt(at);
    if (const AppRecord* app = localization.app())
        stateOf(*app).sending.insert(localization.locale());
}

namespace {

// The change's answer came, it never left, or it is given up: this program has it out no more.
void dropSending(const Localization& localization)
{
    if (const AppRecord* app = localization.app())
        stateOf(*app).sending.remove(localization.locale());
}

} // namespace

Change changeOf(const Localization& localization)
{
    const QString name = storedSending(localization).value(kChangeKey).toString();
    for (Change change : {Change::creation, Change::removal}) {
        if (name == changeName(change))
            return change;
    }
    return Change::push;
}

void clearSending(Localization& localization)
{
    localization.setPushSentAt(std::nullopt);
    localization.setPushSentTexts(std::nullopt);
    dropSending(localization);
}

void markUnconfirmed(Localization& localization)
{
    // From when it went out: that is what the time a pull may settle it is counted from.
    localization.setUnconfirmedPushAt(localization.pushSentAt().value_or(QDateTime::currentDateTimeUtc()));
    dropSending(localization);
}

void recoverCutOff(ModelContext& context)
{
    QMap<std::pair<AppRecord*, Change>, QStringList> marked;
    for (Localization* localization : context.fetch<Localization>(field("pushSentAt") != std::nullopt)) {
        AppRecord* app = localization->app();
        // A change this program has out now, whichever window sent it, is under way, not cut off; one whose answer
        // came and whose save is still pending is settled.
        if (!localization->pushSentAt() || localization->awaitsPushCheck() || !app || app->isDeleted()
            || stateOf(*app).sending.contains(localization->locale()))
            continue;
        markUnconfirmed(*localization);
        marked[{app, changeOf(*localization)}].append(localization->locale());
    }
    const bool versionsCutOff = recoverCutOffVersions(context);
    if (marked.isEmpty()) {
        if (versionsCutOff)
            activitylog::save(context, kCheckComponent);
        return;
    }
    for (auto it = marked.cbegin(); it != marked.cend(); ++it) {
        const auto [app, change] = it.key();
        const QString codes = text::joinCodes(it.value());
        const LogText words = cutOff(change, codes, it.value().size() > 1, storeOf(*app));
        activitylog::add(context, activityOf(change), words.kind, app->ascId(), words.summary, words.detail,
                         ActivitySeverity::warning);
    }
    activitylog::save(context, kCheckComponent);
}

bool awaitsCheck(const AppRecord& app)
{
    if (app.awaitsVersionCheck())
        return true;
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

Awaited awaited(const AppRecord& app)
{
    QList<Change> changes;
    for (const Localization* localization : app.localizations()) {
        if (!localization->isDeleted() && localization->awaitsPushCheck())
            changes.append(changeOf(*localization));
    }
    return awaitedOf(changes);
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

Finding judge(const Localization& merged, const QDateTime& readFrom)
{
    return changeOf(merged) == Change::removal ? judgeRemoval(merged, readFrom) : judgeTexts(merged, readFrom);
}

namespace {

// A half-done removal is not forever: what App Store Connect lists of the locale now says whether it is still half
// removed, made whole again there (and so pushable again), or gone there too, which finishes the removal here as the
// removal itself would have. Only App Store Connect locales have halves.
void settleHalfRemoved(ModelContext& context, AppRecord& app)
{
    if (app.storefront() != Storefront::appStore)
        return;
    QList<Localization*> gone;
    for (Localization* localization : app.localizations()) {
        if (localization->isDeleted() || localization->awaitsPushCheck() || !localization->isPartlyRemoved())
            continue;
        switch (judgeHalfRemoved(*localization)) {
        case HalfRemoval::stillPart: break;
        case HalfRemoval::whole: localization->setPartlyRemovedAt(std::nullopt); break;
        // A pull that read no version of the app cannot tell that the version half is gone.
        case HalfRemoval::gone:
            if (app.editableVersionId())
                gone.append(localization);
            break;
        }
    }
    for (Localization* localization : std::as_const(gone)) {
        const LogText words = removalFinishedAtStore(localization->locale(), app.name(), storeOf(app));
        activitylog::add(context, ActivityType::localeDelete, words.kind, app.ascId(), words.summary, words.detail,
                         ActivitySeverity::warning);
        context.remove(localization);
    }
}

} // namespace

void settle(ModelContext& context, AppRecord& app, const QDateTime& readFrom, const QStringList& versions)
{
    QMap<std::pair<Change, Finding>, QStringList> found;
    bool notYet = false;
    QList<Localization*> removed;
    for (Localization* localization : app.localizations()) {
        if (localization->isDeleted() || !localization->awaitsPushCheck())
            continue;
        const Finding finding = judge(*localization, readFrom);
        const Change change = changeOf(*localization);
        found[{change, finding}].append(localization->locale());
        if (finding == Finding::notYet) {
            notYet = true;
            continue;
        }
        if (change == Change::removal && settleRemoval(*localization, finding)) {
            removed.append(localization);
            continue;
        }
        // The merge has moved every baseline to what the store holds: a text still unlike its baseline is one the
        // store does not have (or one typed since the push), and is unpushed again.
        localization->setUnconfirmedPushAt(std::nullopt);
        clearSending(*localization);
    }
    for (Localization* localization : std::as_const(removed))
        context.remove(localization);
    settleHalfRemoved(context, app);
    const VersionSettling version = settleVersion(context, app, readFrom, versions);
    CheckState& state = stateOf(app);
    const bool wasNotYet = state.notYet;
    const bool wasVersionNotYet = state.versionNotYet;
    const bool hadFailure = state.failure.has_value();
    state.notYet = notYet;
    state.versionNotYet = version.notYet;
    state.failure.reset();
    if (wasNotYet != state.notYet || wasVersionNotYet != state.versionNotYet || hadFailure)
        announce(app.ascId());
    if (version.settled)
        emit PushCheckEvents::shared().versionSettled(app.ascId(), version.settled->first, version.settled->second);

    const QString store = storeOf(app);
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        const auto [change, finding] = it.key();
        const LogText words = settled(change, finding, store, text::joinCodes(it.value()), it.value().size() > 1);
        const bool fine = finding == Finding::took || finding == Finding::notYet;
        activitylog::add(context, activityOf(change), words.kind, app.ascId(), words.summary, words.detail,
                         fine ? ActivitySeverity::info : ActivitySeverity::warning);
    }
}

QCoro::Task<> check(AppRecord* app, std::shared_ptr<SyncService> sync, std::shared_ptr<PlaySyncService> play)
{
    if (!app || app->isDeleted() || !awaitsCheck(*app) || QuitWindDown::isWindingDown())
        co_return;
    const QString key = app->ascId();
    if (stateOf(*app).checking)
        co_return;
    stateOf(*app).checking = true;
    announce(key);
    // The record lives as long as its context, which the services that pull it need too.
    const auto done = qScopeGuard([app, key] {
        stateOf(*app).checking = false;
        announce(key);
    });
    const bool onPlay = app->storefront() == Storefront::playStore;
    std::optional<QString> failure;
    if (onPlay && play) {
        co_await play->sync(app);
        failure = failureOf(play->phaseOf(key));
    } else if (!onPlay && sync) {
        co_await sync->refreshApp(app);
        failure = failureOf(sync->phaseOf(key));
    } else {
        failure = noCredentials(storefront::consoleName(onPlay ? Storefront::playStore : Storefront::appStore));
    }
    if (app->isDeleted() || !awaitsCheck(*app))
        co_return;
    if (failure) {
        diag::log(kCheckComponent, QStringLiteral("the check of app %1 could not pull it").arg(key));
        stateOf(*app).failure = failure;
        co_return;
    }
    checkLater(app, sync, play);
}

bool isChecking(const AppRecord* app)
{
    return app && stateOf(*app).checking;
}

std::optional<QString> checkFailure(const AppRecord& app)
{
    return stateOf(app).failure;
}

QString versionNextStep(const AppRecord& app)
{
    const CheckState& state = stateOf(app);
    if (state.failure)
        return couldNotPull(*state.failure);
    return state.versionNotYet ? versionPullsAgainLater() : pullsToFindOut();
}

std::optional<QString> versionAwaiting(const AppRecord& app)
{
    if (app.isDeleted() || !app.awaitsVersionCheck())
        return std::nullopt;
    const QString version = app.versionSentString().value_or(QString());
    if (const std::optional<QString>& failure = stateOf(app).failure)
        return versionNotKnown(version, *failure);
    return versionUnconfirmed(version, versionNextStep(app));
}

QString nextStep(const AppRecord& app)
{
    const CheckState& state = stateOf(app);
    if (state.failure)
        return couldNotPull(*state.failure);
    return state.notYet ? pullsAgainLater(awaited(app)) : pullsToFindOut();
}

void checkLater(AppRecord* app, const std::shared_ptr<SyncService>& sync, const std::shared_ptr<PlaySyncService>& play)
{
    if (!app || app->isDeleted() || !(stateOf(*app).notYet || stateOf(*app).versionNotYet))
        return;
    QObject* owner = app->storefront() == Storefront::playStore ? static_cast<QObject*>(play.get())
                                                                 : static_cast<QObject*>(sync.get());
    // Asked for already, by this pull's check or an earlier pull: that one settles whatever is left then.
    if (!owner || (stateOf(*app).later && stateOf(*app).later->isActive()))
        return;
    // Once every marked locale's change has been out long enough that the pull can settle it.
    QDateTime settles = QDateTime::currentDateTimeUtc();
    for (const Localization* localization : app->localizations()) {
        const std::optional<QDateTime> at = localization->isDeleted() || !localization->awaitsPushCheck()
            ? std::nullopt
            : sentAt(*localization);
        if (at)
            settles = std::max(settles, at->addSecs(std::chrono::seconds(kSettleAfter).count()));
    }
    if (const std::optional<QDateTime> at = app->awaitsVersionCheck() ? versionSentAt(*app) : std::nullopt)
        settles = std::max(settles, at->addSecs(std::chrono::seconds(kSettleAfter).count()));
    const qint64 wait = QDateTime::currentDateTimeUtc().msecsTo(settles);
    const std::weak_ptr<SyncService> weakSync = sync;
    const std::weak_ptr<PlaySyncService> weakPlay = play;
    // Owned by the service that pulled: a program or a window that has let it go asks nothing more of it. The app's
    // record outlives every service of its context.
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, app, weakSync, weakPlay] {
        timer->deleteLater();
        check(app, weakSync.lock(), weakPlay.lock());
    });
    timer->start(std::chrono::milliseconds(std::max<qint64>(wait, 0) + 1000));
    stateOf(*app).later = timer;
}

} // namespace pushcheck

PushCheckEvents& PushCheckEvents::shared()
{
    static PushCheckEvents events;
    return events;
}
