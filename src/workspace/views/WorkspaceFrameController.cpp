#include "workspace/views/WorkspaceFrameController.h"

#include "model/FieldSet.h"
#include "model/ModelContext.h"
#include "model/Query.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/Shortcuts.h"
#include "nav/holders/PlaySyncHolder.h"
#include "nav/holders/PushHolder.h"
#include "nav/holders/SyncHolder.h"
#include "platform/text/Text.h"
#include "sync/PushCheck.h"
#include "sync/push/PushService.h"
#include "workspace/FrameCounts.h"
#include "workspace/RefreshControl.h"
#include "workspace/VersionCreation.h"
#include "workspace/views/FrameText.h"
#include "workspace/views/PushFlow.h"
#include "workspace/views/VersionPicker.h"

#include <QPointer>

namespace {

// The locale fields the counts read: every text, its baseline, the link to the app, the mark of a push whose answer
// never came and that of a removal taken in part.
FieldSet listingFields()
{
    static const FieldSet fields = [] {
        FieldSet made = fieldsOf<Localization>({"app", "unconfirmedPushAt", "partlyRemovedAt"});
        for (ListingField field : listingfield::allCases())
            made |= listingfield::textAndBaseline(field);
        return made;
    }();
    return fields;
}

FieldSet headerFields()
{
    return fieldsOf<AppRecord>({"name", "bundleId", "storefrontRaw", "editableVersionId", "editableVersionString",
                                "editableVersionState", "editablePlatform", "unconfirmedVersionAt"});
}

// The frame builds these sheets itself, so they are there whatever the window registers.
QSet<FrameSheet> ownSheets()
{
    return {FrameSheet::createVersion, FrameSheet::platformCapabilities};
}

} // namespace

WorkspaceFrameController::WorkspaceFrameController(ModelContext& context, AppNavigationModel& nav, QObject* parent)
    : WorkspaceFrameController(context, nav, Timings{}, parent)
{
}

WorkspaceFrameController::WorkspaceFrameController(ModelContext& context, AppNavigationModel& nav, Timings timings,
                                               QObject* parent)
    : WorkspaceFrame(parent)
    , m_context(context)
    , m_nav(nav)
    , m_pushHolder(new PushHolder(this))
    , m_syncHolder(new SyncHolder(this))
    , m_playSyncHolder(new PlaySyncHolder(this))
    , m_versions(new VersionPicker(*m_syncHolder, this))
    , m_pushFlow(new PushFlow(context, *m_pushHolder, timings.pushNotice, this))
    , m_creation(new VersionCreation(
          context, [holder = QPointer<SyncHolder>(m_syncHolder)] { return holder ? holder->sharedService() : nullptr; },
          this))
{
    m_bundleIdCopiedTimer.setSingleShot(true);
    m_bundleIdCopiedTimer.setInterval(timings.bundleIdCopied);
    connect(&m_bundleIdCopiedTimer, &QTimer::timeout, this, [this] {
        m_bundleIdCopied = false;
        emit bundleIdCopiedChanged();
    });
    m_availableSheets = ownSheets();

    connect(m_syncHolder, &SyncHolder::changed, this, &WorkspaceFrameController::followPulls);
    connect(m_playSyncHolder, &PlaySyncHolder::changed, this, &WorkspaceFrameController::followPulls);
    connect(m_pushHolder, &PushHolder::changed, this, [this] {
        recountOverview();
        emit pushChanged();
    });
    connect(m_pushFlow, &PushFlow::changed, this, [this](const QString& appAscId) {
        forgetEndedPush(appAscId);
        if (!isShown(appAscId))
            return;
        recountOverview();
        emit pushChanged();
    });
    connect(m_pushFlow, &PushFlow::noticeChanged, this, &WorkspaceFrameController::countsChanged);
    connect(m_creation, &VersionCreation::changed, this, [this](const QString& appAscId) {
        if (isShown(appAscId))
            emit createVersionChanged();
    });
    connect(m_creation, &VersionCreation::created, this, [this](const QString& appAscId) {
        if (isShown(appAscId))
            emit sheetDismissRequested(FrameSheet::createVersion);
    });
    // The push that asked for a new version has its answer now; its failure no longer locks the version.
    connect(m_creation, &VersionCreation::pulled, this, [this](const QString& appAscId) {
        if (AppRecord* app = m_context.fetchFirst<AppRecord>(field("ascId") == appAscId))
            m_pushFlow->dismissError(app);
    });
    connect(&m_nav, &AppNavigationModel::pendingIntentChanged, this, [this] {
        if (m_onScreen)
            handleIntent(m_nav.pendingIntent());
    });
    // A push of the shown app by anyone disables the controls that would push it; a check of it changes what the
    // push bar and banner say of a push not confirmed.
    const auto ofShownApp = [this](const QString& appAscId) {
        forgetEndedPush(appAscId);
        if (isShown(appAscId))
            emit pushChanged();
    };
    connect(&PushRuns::shared(), &PushRuns::changed, this, ofShownApp);
    connect(&PushCheckEvents::shared(), &PushCheckEvents::changed, this, ofShownApp);
}

WorkspaceFrameController::~WorkspaceFrameController() = default;

void WorkspaceFrameController::setApp(AppRecord* app)
{
    if (app == m_app)
        return;
    m_app = app;
    m_pushFlow->setApp(app);
    m_versions->setApp(app);
    watchApp();
    recountDirtyLocales();
    emit appChanged();
}

void WorkspaceFrameController::watchApp()
{
    delete m_appWatch;
    delete m_listingWatch;
    m_appWatch = nullptr;
    m_listingWatch = nullptr;
    if (!m_app || m_app->isDeleted())
        return;
    m_appWatch = new RecordWatch(*m_app, headerFields(), this);
    connect(m_appWatch, &RecordWatch::changed, this, [this](const QList<RecordChange>& changes) {
        recountOverview();
        emit appFieldsChanged();
        // A creation not confirmed, or settled: the banner says so, and nothing offers another until it settles.
        static const FieldSet marked = fieldsOf<AppRecord>({"unconfirmedVersionAt"});
        for (const RecordChange& change : changes) {
            if (change.touches(marked)) {
                emit createVersionChanged();
                emit pushChanged();
                break;
            }
        }
    });
    m_listingWatch = new RecordWatch(*m_app, Localization::kType, listingFields(), this);
    connect(m_listingWatch, &RecordWatch::changed, this, [this](const QList<RecordChange>& changes) {
        recountDirtyLocales();
        emit listingChanged();
        // A push of the shown app has just gone unanswered (by this frame, a locale card or another window): the
        // pull that learns what the store made of it starts now, not at the next start of the program.
        static const FieldSet marked = fieldsOf<Localization>({"unconfirmedPushAt"});
        for (const RecordChange& change : changes) {
            const auto* localization = static_cast<const Localization*>(change.record);
            if (change.touches(marked) && !change.isDeleted() && localization->awaitsPushCheck()) {
                checkUnconfirmedPush();
                break;
            }
        }
    });
}

void WorkspaceFrameController::appeared()
{
    m_onScreen = true;
    ensureServices();
    recountDirtyLocales();
    if (m_app && !m_app->isDeleted() && !hasLocalizations() && !isPulling()) {
        m_askedPulls.remove(m_app->ascId());
        refresh();
    }
    handleIntent(m_nav.pendingIntent());
}

void WorkspaceFrameController::disappeared()
{
    m_onScreen = false;
}

void WorkspaceFrameController::ensureServices()
{
    m_pushHolder->ensureService(m_context);
    m_syncHolder->ensureService(m_context);
    m_playSyncHolder->ensureService(m_context);
    if (!m_servicesConnected) {
        m_servicesConnected = true;
        m_pushFlow->serviceInstalled();
    }
}

void WorkspaceFrameController::handleIntent(const std::optional<AppIntent>& intent)
{
    using Kind = AppIntent::Kind;
    if (!intent || !m_app)
        return;
    switch (intent->kind()) {
    case Kind::scanKeyword:
    case Kind::openCountryScan:
    case Kind::openKeywordDensity:
    case Kind::exportKeywordsCSV:
    case Kind::syncFromASC:
        return;  // the tracked-keywords screen's and the root view's
    default:
        break;
    }
    if (intent->appId() != m_app)
        return;  // waits for the frame of its app
    if (intent->kind() == Kind::scanAllKeywords) {
        // Left pending for the tracked-keywords screen that Research shows.
        m_nav.setActiveView(AppView::research);
        return;
    }
    m_nav.setPendingIntent(std::nullopt);
    if (!AppIntent::appliesTo(intent->kind(), m_app->storefront()))
        return;
    switch (intent->kind()) {
    case Kind::addLocale: presentSheet(FrameSheet::addLocale); break;
    case Kind::openLint: presentSheet(FrameSheet::lint); break;
    case Kind::openCompetitors: presentSheet(FrameSheet::competitors); break;
    case Kind::openCompareLocales: presentSheet(FrameSheet::compare); break;
    case Kind::openSnapshots: presentSheet(FrameSheet::snapshots); break;
    case Kind::openBulkURLs: presentSheet(FrameSheet::bulkURLs); break;
    case Kind::openActivityLog: presentSheet(FrameSheet::activityLog); break;
    case Kind::reviewAndPush: startPushFlow(); break;
    case Kind::createVersion: presentSheet(FrameSheet::createVersion); break;
    default: break;
    }
}

void WorkspaceFrameController::startPushFlow()
{
    if (!m_app || m_app->isDeleted())
        return;
    // Asked for by its shortcut or the menu, a push that would only wait for the one under way says so rather than
    // doing nothing; the push bar shows the one that runs.
    if (isPushRunning(m_app)) {
        if (!m_pushUnderWay.contains(m_app->ascId())) {
            m_pushUnderWay.insert(m_app->ascId());
            emit pushChanged();
        }
        return;
    }
    // The count kept for the header may not have seen the last edit yet.
    if (recountDirtyLocales() <= 0) {
        // Every change is in a push the store never answered, or in a locale half removed: the shortcut says so where
        // a push's outcome shows, rather than doing nothing.
        if ((m_checkingCount > 0 || m_partlyRemovedCount > 0) && !m_nothingToPush.contains(m_app->ascId())) {
            m_nothingToPush.insert(m_app->ascId());
            emit pushChanged();
        }
        return;
    }
    m_nothingToPush.remove(m_app->ascId());
    if (m_app->storefront() == Storefront::playStore)
        startRetryPush();
    else if (isVersionLocked())
        presentSheet(FrameSheet::createVersion);
    else
        openPrePushReview();
}

void WorkspaceFrameController::openPrePushReview()
{
    presentSheet(FrameSheet::prePushReview);
}

void WorkspaceFrameController::confirmPrePushReview(const PushPlan& plan)
{
    m_pushFlow->startPush(m_app, plan);
}

QCoro::Task<> WorkspaceFrameController::pushApp(std::optional<PushPlan> plan)
{
    co_await m_pushFlow->push(m_app, std::move(plan));
}

void WorkspaceFrameController::startRetryPush()
{
    m_pushFlow->startPush(m_app, std::nullopt);
}

QCoro::Task<> WorkspaceFrameController::refresh()
{
    AppRecord* app = m_app;
    if (!app || app->isDeleted() || m_pulls.contains(app))
        co_return;
    const bool play = app->storefront() == Storefront::playStore;
    // A full pull of App Store Connect already pulls this app.
    if (!play && m_creation->isFullPulling())
        co_return;
    const QPointer<WorkspaceFrameController> self(this);
    m_pulls.insert(app);
    if (play) {
        if (const std::shared_ptr<PlaySyncService> service = m_playSyncHolder->sharedService())
            co_await service->sync(app);
    } else if (const std::shared_ptr<SyncService> service = m_syncHolder->sharedService()) {
        co_await service->refreshApp(app);
    }
    if (self)
        m_pulls.remove(app);
}

void WorkspaceFrameController::startRefresh()
{
    if (m_app)
        m_askedPulls.insert(m_app->ascId(), m_app->storefront());
    refresh();
}

void WorkspaceFrameController::followPulls()
{
    // A pull asked for is the person's until it ends well or its failure is dismissed.
    for (auto asked = m_askedPulls.begin(); asked != m_askedPulls.end();) {
        const std::optional<SyncService::Phase> phase = pullPhaseOf(asked.key(), asked.value());
        if (refreshcontrol::isPulling(phase) || (phase && std::holds_alternative<SyncService::Error>(*phase)))
            ++asked;
        else
            asked = m_askedPulls.erase(asked);
    }
    emit pullChanged();
}

QCoro::Task<> WorkspaceFrameController::checkUnconfirmedPush()
{
    AppRecord* app = m_app;
    if (!app || app->isDeleted() || m_pulls.contains(app) || pushcheck::isChecking(app))
        co_return;
    ensureServices();
    const QPointer<WorkspaceFrameController> self(this);
    m_pulls.insert(app);
    m_askedPulls.remove(app->ascId());
    co_await pushcheck::check(app, m_syncHolder->sharedService(), m_playSyncHolder->sharedService());
    if (self)
        m_pulls.remove(app);
}

bool WorkspaceFrameController::isPulling() const
{
    return refreshcontrol::isPulling(pullPhase());
}

bool WorkspaceFrameController::startCreateVersion(const QString& text, std::shared_ptr<WorkStop> stop)
{
    return m_creation->start(m_app, text, std::move(stop));
}

bool WorkspaceFrameController::isCreatingVersion() const
{
    return m_creation->isCreating(m_app);
}

std::optional<QString> WorkspaceFrameController::createVersionError() const
{
    return m_creation->error(m_app);
}

std::optional<QString> WorkspaceFrameController::createVersionUnconfirmed() const
{
    return m_creation->unconfirmed(m_app);
}

void WorkspaceFrameController::dismissCreateVersionError()
{
    m_creation->dismissError(m_app);
}

void WorkspaceFrameController::presentSheet(FrameSheet sheet)
{
    if (m_shownSheets.contains(sheet))
        return;
    m_shownSheets.insert(sheet);
    emit sheetRequested(sheet);
}

void WorkspaceFrameController::sheetClosed(FrameSheet sheet)
{
    m_shownSheets.remove(sheet);
}

void WorkspaceFrameController::setAvailableSheets(const QSet<FrameSheet>& sheets)
{
    const QSet<FrameSheet> available = QSet<FrameSheet>(sheets).unite(ownSheets());
    if (available == m_availableSheets)
        return;
    m_availableSheets = available;
    emit availableSheetsChanged();
}

std::optional<PushPhase> WorkspaceFrameController::pushPhase() const
{
    return m_pushFlow->phase(m_app);
}

std::optional<SyncService::Phase> WorkspaceFrameController::pullPhase() const
{
    return pullPhaseOf(m_app ? m_app->ascId() : QString(), m_app ? m_app->storefront() : Storefront::appStore);
}

std::optional<SyncService::Phase> WorkspaceFrameController::pullPhaseOf(const QString& appId, Storefront store) const
{
    if (store == Storefront::playStore) {
        const PlaySyncService* play = m_playSyncHolder->service();
        if (!play)
            return std::nullopt;
        // Its steps are a subset of the App Store Connect pull's.
        return std::visit([](const auto& step) { return SyncService::Phase(step); }, play->phaseOf(appId));
    }
    const SyncService* sync = m_syncHolder->service();
    if (!sync)
        return std::nullopt;
    // Without an app, only a full pull has anything to show.
    return sync->phaseOf(appId);
}

void WorkspaceFrameController::dismissPullError()
{
    if (!m_app)
        return;
    if (m_app->storefront() == Storefront::playStore) {
        if (PlaySyncService* play = m_playSyncHolder->service())
            play->dismissError(m_app->ascId());
    } else if (SyncService* sync = m_syncHolder->service()) {
        sync->dismissError(m_app->ascId());
    }
}

void WorkspaceFrameController::dismissPushError()
{
    if (!m_app)
        return;
    if (m_nothingToPush.remove(m_app->ascId()) | m_pushUnderWay.remove(m_app->ascId()))
        emit pushChanged();
    m_pushFlow->dismissError(m_app);
}

bool WorkspaceFrameController::isPushRunning(const AppRecord* app) const
{
    // This frame's push, which may still wait for another's to end, or another window's.
    return app && (m_pushFlow->isPushing(app) || PushService::isPushing(app));
}

void WorkspaceFrameController::forgetEndedPush(const QString& appAscId)
{
    // The word that a push runs is over once none does.
    if (m_pushUnderWay.contains(appAscId)
        && !isPushRunning(m_context.fetchFirst<AppRecord>(field("ascId") == appAscId)))
        m_pushUnderWay.remove(appAscId);
}

bool WorkspaceFrameController::isVersionLocked() const
{
    return m_app && (m_pushFlow->needsNewVersion(m_app) || !m_app->isMetadataEditable());
}

bool WorkspaceFrameController::hasLocalizations() const
{
    return m_app && !m_app->localizations().isEmpty();
}

int WorkspaceFrameController::recountDirtyLocales()
{
    const int dirty = m_app ? framecounts::dirtyLocales(*m_app) : 0;
    const int checking = m_app ? framecounts::awaitingCheck(*m_app) : 0;
    const int partlyRemoved = m_app ? int(framecounts::partlyRemoved(*m_app).size()) : 0;
    const bool changed = dirty != m_dirtyCount || checking != m_checkingCount || partlyRemoved != m_partlyRemovedCount;
    m_dirtyCount = dirty;
    m_checkingCount = checking;
    m_partlyRemovedCount = partlyRemoved;
    // Settled or removed, or something to push now: the word that there was nothing is over.
    if (m_app && ((checking == 0 && partlyRemoved == 0) || dirty > 0))
        m_nothingToPush.remove(m_app->ascId());
    if (!recountOverview() && changed)
        emit countsChanged();
    return dirty;
}

bool WorkspaceFrameController::recountOverview()
{
    const int count = m_app ? framecounts::overviewActionable(*m_app, isVersionLocked(), m_dirtyCount) : 0;
    if (count == m_overviewActionable)
        return false;
    m_overviewActionable = count;
    emit countsChanged();
    return true;
}

int WorkspaceFrameController::pushJustSucceededCount() const
{
    return m_pushFlow->justPushed();
}

bool WorkspaceFrameController::isShown(const QString& appAscId) const
{
    return m_app && m_app->ascId() == appAscId;
}

void WorkspaceFrameController::noteBundleIdCopied()
{
    m_bundleIdCopiedTimer.start();
    if (m_bundleIdCopied)
        return;
    m_bundleIdCopied = true;
    emit bundleIdCopiedChanged();
}

pushbar::State WorkspaceFrameController::pushBar() const
{
    pushbar::Inputs in;
    in.store = m_app ? m_app->storefront() : Storefront::appStore;
    in.phase = pushPhase();
    in.dirtyCount = m_dirtyCount;
    in.checkingCount = m_checkingCount;
    in.checkingKinds = m_app && m_checkingCount > 0 ? pushcheck::awaited(*m_app) : pushcheck::Awaited::push;
    in.partlyRemovedCount = m_partlyRemovedCount;
    in.justPushed = m_pushFlow->justPushed();
    in.hasLocalizations = hasLocalizations();
    in.versionLocked = isVersionLocked();
    in.reviewAvailable = isSheetAvailable(FrameSheet::prePushReview);
    in.pushShortcut = shortcuts::label(shortcuts::pushToASC());
    in.pushRunning = PushService::isPushing(m_app);
    in.checkNextStep = m_app ? pushcheck::nextStep(*m_app) : QString();
    in.versionUnconfirmed = createVersionUnconfirmed().value_or(QString());
    return pushbar::state(in);
}

refreshcontrol::State WorkspaceFrameController::refreshControl(bool compact) const
{
    refreshcontrol::Inputs in;
    in.phase = pullPhase();
    in.store = m_app ? m_app->storefront() : Storefront::appStore;
    in.compact = compact;
    in.hidden = m_nav.activeView() == AppView::performance;
    in.shortcut = shortcuts::label(shortcuts::refresh());
    return refreshcontrol::state(in);
}

std::optional<frametext::Banner> WorkspaceFrameController::pullBanner() const
{
    const std::optional<SyncService::Phase> phase = pullPhase();
    const auto* error = phase ? std::get_if<SyncService::Error>(&*phase) : nullptr;
    if (!error)
        return std::nullopt;
    frametext::Banner banner = frametext::pullFailure(m_app ? m_app->storefront() : Storefront::appStore, error->text);
    // A pull the frame started by itself (or one started elsewhere) fails without a word from the person, who may be
    // typing: its failure lies over the workspace.
    banner.floats = !m_app || !m_askedPulls.contains(m_app->ascId());
    return banner;
}

std::optional<frametext::Banner> WorkspaceFrameController::pushBanner() const
{
    if (m_app && m_pushUnderWay.contains(m_app->ascId()) && isPushRunning(m_app))
        return frametext::pushUnderWay(m_app->storefront());
    if (m_app && m_nothingToPush.contains(m_app->ascId())) {
        const QString store = storefront::consoleName(m_app->storefront());
        if (m_checkingCount <= 0) {
            const QStringList halfRemoved = framecounts::partlyRemoved(*m_app);
            return frametext::nothingToPushRemovedInPart(
                pushcheck::nothingToPushRemovedInPart(store, text::joinCodes(halfRemoved), halfRemoved.size() > 1));
        }
        return frametext::nothingToPushUntilChecked(
            pushcheck::nothingToPushUntilKnown(pushcheck::awaited(*m_app), store,
                                               text::joinCodes(pushcheck::awaitingLocales(*m_app)),
                                               pushcheck::nextStep(*m_app)));
    }
    const std::optional<PushPhase> phase = pushPhase();
    const auto* error = phase ? std::get_if<PushPhase::Error>(&*phase) : nullptr;
    if (!error)
        return std::nullopt;
    // Once a pull has settled what the store made of it, the activity log tells the outcome; the push bar and the
    // locales show where they stand. Until then the banner says what is done to find out, or why it could not be.
    if (error->unconfirmed) {
        if (m_checkingCount <= 0 || !m_app)
            return std::nullopt;
        return frametext::pushUnconfirmed(error->message + u' ' + pushcheck::nextStep(*m_app));
    }
    frametext::Banner banner = frametext::pushFailure(error->message, error->needsNewVersion);
    banner.retryEnabled = !PushService::isPushing(m_app);
    // A creation not confirmed may have made the new version: another could make a second one.
    if (m_app && m_app->awaitsVersionCheck())
        banner.offersNewVersion = false;
    return banner;
}

void WorkspaceFrameController::selectWorkspace(AppView view)
{
    m_nav.setActiveView(view);
}

bool WorkspaceFrameController::isBusy() const
{
    return !m_pulls.isEmpty() || m_pushFlow->isBusy() || m_creation->isBusy() || m_versions->isFetching()
        || m_versions->isPinning();
}
