#include "workspace/views/WorkspaceFrameController.h"

#include "clients/asc/ASCClient.h"
#include "model/Query.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/store/Database.h"
#include "nav/AppNavigationModel.h"
#include "nav/holders/PlaySyncHolder.h"
#include "nav/holders/PushHolder.h"
#include "nav/holders/SyncHolder.h"
#include "review/PrePushReview.h"
#include "platform/http/SharedNetwork.h"
#include "platform/system/WorkStop.h"
#include "support/FakeStoresTest.h"
#include "support/RequestsSent.h"
#include "support/Wait.h"
#include "sync/PushCheck.h"
#include "workspace/views/PushFlow.h"
#include "workspace/VersionCreation.h"
#include "workspace/views/VersionPicker.h"

#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

const QString kPackage = QStringLiteral("com.example.garden");

class WorkspaceFrameControllerTest : public testsupport::FakeStoresTest {
protected:
    void TearDown() override
    {
        if (frame) {
            EXPECT_TRUE(waitUntil([&] { return !frame->isBusy(); }));
        }
        EXPECT_TRUE(waitUntil(sharedNetworkIdle));
        frame.reset();
        FakeStoresTest::TearDown();
    }

    WorkspaceFrameController& open(AppRecord* app, WorkspaceFrameController::Timings timings = {})
    {
        frame = std::make_unique<WorkspaceFrameController>(ctx(), nav, timings);
        frame->setApp(app);
        frame->appeared();
        return *frame;
    }

    // An App Store app as a full pull leaves it, one version in `versionState` and a locale per code.
    // The program's clients find the keys in the secret store unless `storeKeys` is false.
    AppRecord* pulledAscApp(const QStringList& locales,
                            const QString& versionState = QStringLiteral("PREPARE_FOR_SUBMISSION"),
                            bool storeKeys = true)
    {
        if (storeKeys)
            storeAscCredentials();
        ascId = listAscApp(QStringLiteral("Atlas"), locales, versionState);
        pullAscApps();
        AppRecord* app = ctx().fetchFirst<AppRecord>(field("ascId") == ascId);
        EXPECT_TRUE(app);
        return app;
    }

    // Lists an app in App Store Connect with one version in `versionState` and a locale per code; its id.
    QString listAscApp(const QString& name, const QStringList& locales, const QString& versionState)
    {
        const QString id = asc.addApp(name, "com.example." + name.toLower());
        const QString info = asc.addAppInfo(id);
        versionId = asc.addVersion(id, QStringLiteral("1.0"), versionState);
        for (const QString& locale : locales) {
            asc.addAppInfoLocalization(info, locale, QJsonObject{{"name", name + " " + locale}});
            asc.addVersionLocalization(versionId, locale, QJsonObject{{"description", "About " + name}});
        }
        return id;
    }

    // A full pull, as the program's first one leaves the store.
    void pullAscApps()
    {
        auto client = std::make_unique<ASCClient>(http::sharedNetwork(),
                                                  [] { return fake::FakeAppStoreConnect::credentials(); });
        const auto pull = std::make_shared<SyncService>(ctx(), std::move(client), http::sharedNetwork());
        testsupport::run(pull->syncAll());
        asc.clearRequests();
    }

    // A Google Play app registered in the store but never pulled, listed on Google Play with these languages.
    AppRecord* playApp(const QStringList& languages)
    {
        storePlayCredentials();
        QList<QJsonObject> listings;
        for (const QString& language : languages)
            listings << fake::FakeGoogle::listing(language, "Garden " + language, QStringLiteral("Plan and plant."));
        google.addApp(kPackage, listings);
        return ctx().insert(std::make_unique<AppRecord>(kPackage, kPackage, QStringLiteral("Garden"),
                                                        QStringLiteral("en-US"), std::nullopt, std::nullopt,
                                                        Storefront::playStore, kPackage,
                                                        QDateTime::currentDateTimeUtc()));
    }

    static void edit(AppRecord* app, int count, ListingField field = ListingField::title)
    {
        for (int i = 0; i < count; ++i)
            app->localizations()[i]->setText(field, QStringLiteral("Edited %1").arg(i));
    }

    bool settled() const { return !frame->isBusy(); }

    // An app named `name` whose only version is on sale, pulled and shown in the frame at rest; none when it is not.
    AppRecord* openOnSaleApp(const QString& name)
    {
        const QString appId = listAscApp(name, {QStringLiteral("en-US")}, QStringLiteral("READY_FOR_SALE"));
        pullAscApps();
        AppRecord* app = ctx().fetchFirst<AppRecord>(field("ascId") == appId);
        if (!app)
            return nullptr;
        if (!frame)
            open(app);
        frame->setApp(app);
        return waitUntil([&] { return settled(); }) ? app : nullptr;
    }

    // What the file holds of the app's new version under way, read through a connection of its own: "sent <version>",
    // with ", unconfirmed" once its answer never came; "nothing" without one.
    QString versionOnDisk(const QString& appId)
    {
        Database db(container().storePath(), Database::Access::readOnly);
        Statement& row = db.statement(
            QStringLiteral("SELECT versionSentString, versionSentAt, unconfirmedVersionAt FROM AppRecord WHERE ascId = ?"));
        row.bind(1, appId);
        QString shown = QStringLiteral("no row");
        if (row.step()) {
            QStringList parts;
            if (!row.isNull(1))
                parts << QStringLiteral("sent ") + row.text(0);
            if (!row.isNull(2))
                parts << QStringLiteral("unconfirmed");
            shown = parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QStringLiteral(", "));
        }
        row.reset();
        return shown;
    }

    QStringList versionEvents(const QString& appId)
    {
        QStringList logged;
        for (const ActivityEvent* e : ctx().fetch<ActivityEvent>(field("typeRaw") == QStringLiteral("versionCreate")
                                                                      && field("appAscId") == appId,
                                                                  {ascending("timestamp")}))
            logged << e->summary() + QStringLiteral(" | ") + e->severityRaw();
        return logged;
    }
    static bool isDone(const std::optional<PushPhase>& phase)
    {
        return phase && std::holds_alternative<PushPhase::Done>(*phase);
    }

    AppNavigationModel nav;
    std::unique_ptr<WorkspaceFrameController> frame;
    QString ascId;
    QString versionId;
};

TEST_F(WorkspaceFrameControllerTest, TheFirstAppearancePullsANeverPulledAppOnce)
{
    AppRecord* garden = playApp({QStringLiteral("en-US"), QStringLiteral("de-DE")});
    open(garden);
    frame->appeared();  // shown again while the first pull runs
    frame->startRefresh();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(garden->localizations().size(), 2);
    EXPECT_EQ(frame->cachedDirtyCount(), 0);
    QStringList listingReads;
    for (const fake::RecordedRequest& request : google.apiRequests()) {
        if (request.path.endsWith(QStringLiteral("/listings")))
            listingReads << request.path;
    }
    EXPECT_EQ(listingReads.size(), 1);

    // Pulled once, shown again: nothing to pull.
    frame->disappeared();
    frame->appeared();
    EXPECT_FALSE(frame->isBusy());
    EXPECT_TRUE(frame->pushHolder().hasService() && frame->syncHolder().hasService()
                && frame->playSyncHolder().hasService());
}

TEST_F(WorkspaceFrameControllerTest, AGooglePlayPullShowsItsProgressAndFailureInThePullPhase)
{
    AppRecord* garden = ctx().insert(std::make_unique<AppRecord>(
        kPackage, kPackage, QStringLiteral("Garden"), QStringLiteral("en-US"), std::nullopt, std::nullopt,
        Storefront::playStore, kPackage, QDateTime::currentDateTimeUtc()));
    storePlayCredentials();  // but Google Play does not know the package
    frame = std::make_unique<WorkspaceFrameController>(ctx(), nav);
    frame->setApp(garden);
    QStringList seen;
    frame->appeared();
    QObject::connect(frame->playSyncHolder().service(), &PlaySyncService::phaseChanged, frame.get(), [&] {
        seen << (frame->isPulling() ? QStringLiteral("pulling") : QStringLiteral("not pulling"));
    });
    frame->startRefresh();  // the appearance's pull runs: no second one
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(seen, QStringList{"not pulling"});  // its first step came before the test listened
    ASSERT_TRUE(frame->pullPhase());
    ASSERT_TRUE(std::holds_alternative<SyncService::Error>(*frame->pullPhase()));

    frame->dismissPullError();
    EXPECT_TRUE(std::holds_alternative<SyncService::Idle>(*frame->pullPhase()));
    seen.clear();
    frame->startRefresh();
    EXPECT_TRUE(frame->isPulling());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(seen, (QStringList{"pulling", "not pulling"}));
}

TEST_F(WorkspaceFrameControllerTest, IntentsForThisAppAreTakenOthersWait)
{
    using Kind = AppIntent::Kind;
    AppRecord* atlas = pulledAscApp({QStringLiteral("en-US")});
    AppRecord* other = ctx().insert(std::make_unique<AppRecord>(
        QStringLiteral("other"), QStringLiteral("com.example.other"), QStringLiteral("Other"), QStringLiteral("en-US"),
        std::nullopt, std::nullopt, Storefront::appStore, std::nullopt, QDateTime::currentDateTimeUtc()));
    open(atlas);
    const struct {
        AppIntent intent;
        std::optional<FrameSheet> sheet;  // shown afterwards
        bool staysPending;
        AppView view;
    } cases[] = {
        {AppIntent::forApp(Kind::addLocale, atlas), FrameSheet::addLocale, false, AppView::overview},
        {AppIntent::forApp(Kind::openLint, atlas), FrameSheet::lint, false, AppView::overview},
        {AppIntent::forApp(Kind::openCompetitors, atlas), FrameSheet::competitors, false, AppView::overview},
        {AppIntent::forApp(Kind::openCompareLocales, atlas), FrameSheet::compare, false, AppView::overview},
        {AppIntent::forApp(Kind::openSnapshots, atlas), FrameSheet::snapshots, false, AppView::overview},
        {AppIntent::forApp(Kind::openBulkURLs, atlas), FrameSheet::bulkURLs, false, AppView::overview},
        {AppIntent::forApp(Kind::openActivityLog, atlas), FrameSheet::activityLog, false, AppView::overview},
        {AppIntent::forApp(Kind::createVersion, atlas), FrameSheet::createVersion, false, AppView::overview},
        {AppIntent::forApp(Kind::reviewAndPush, atlas), std::nullopt, false, AppView::overview},  // nothing to push
        {AppIntent::forApp(Kind::scanAllKeywords, atlas), std::nullopt, true, AppView::research},
        {AppIntent::forApp(Kind::openLint, other), std::nullopt, true, AppView::overview},
        {AppIntent::forApp(Kind::openCountryScan, atlas), std::nullopt, true, AppView::overview},
        {AppIntent::syncFromASC(), std::nullopt, true, AppView::overview},
    };
    for (const auto& c : cases) {
        const int label = int(c.intent.kind());
        nav.setActiveView(AppView::overview);
        nav.setPendingIntent(c.intent);
        EXPECT_EQ(nav.pendingIntent().has_value(), c.staysPending) << label;
        EXPECT_EQ(nav.activeView(), c.view) << label;
        for (FrameSheet sheet : {FrameSheet::addLocale, FrameSheet::lint, FrameSheet::competitors,
                                 FrameSheet::compare, FrameSheet::snapshots, FrameSheet::bulkURLs,
                                 FrameSheet::activityLog, FrameSheet::createVersion, FrameSheet::prePushReview}) {
            EXPECT_EQ(frame->isSheetShown(sheet), c.sheet == sheet) << label << " sheet " << int(sheet);
            frame->sheetClosed(sheet);
        }
        nav.setPendingIntent(std::nullopt);
    }

    // Stored while the frame was off screen: taken when it comes back.
    frame->disappeared();
    nav.setPendingIntent(AppIntent::forApp(Kind::openSnapshots, atlas));
    EXPECT_FALSE(frame->isSheetShown(FrameSheet::snapshots));
    frame->appeared();
    EXPECT_TRUE(frame->isSheetShown(FrameSheet::snapshots));
    EXPECT_FALSE(nav.pendingIntent());
}

TEST_F(WorkspaceFrameControllerTest, AppStoreOnlyIntentsAreTakenButOpenNothingForAGooglePlayApp)
{
    AppRecord* garden = playApp({QStringLiteral("en-US")});
    open(garden);
    for (AppIntent::Kind kind : {AppIntent::Kind::openCompetitors, AppIntent::Kind::openBulkURLs}) {
        nav.setPendingIntent(AppIntent::forApp(kind, garden));
        EXPECT_FALSE(nav.pendingIntent());
    }
    EXPECT_FALSE(frame->isSheetShown(FrameSheet::competitors));
    EXPECT_FALSE(frame->isSheetShown(FrameSheet::bulkURLs));
}

TEST_F(WorkspaceFrameControllerTest, ThePushFlowByStoreAndVersion)
{
    // Nothing unpushed: nothing at all.
    AppRecord* atlas = pulledAscApp({QStringLiteral("en-US"), QStringLiteral("de-DE")});
    open(atlas);
    frame->startPushFlow();
    EXPECT_FALSE(frame->isSheetShown(FrameSheet::prePushReview));
    EXPECT_FALSE(frame->isSheetShown(FrameSheet::createVersion));

    // An edit of this very turn counts, although the header's count has not seen it yet.
    edit(atlas, 1);
    EXPECT_EQ(frame->cachedDirtyCount(), 0);
    frame->startPushFlow();
    EXPECT_TRUE(frame->isSheetShown(FrameSheet::prePushReview));
    EXPECT_EQ(frame->cachedDirtyCount(), 1);
    EXPECT_TRUE(asc.requests("PATCH").isEmpty());  // the review sends, not the flow
    frame->sheetClosed(FrameSheet::prePushReview);

    // A locked version asks for a new one instead.
    atlas->setEditableVersionState(QStringLiteral("READY_FOR_SALE"));
    frame->startPushFlow();
    EXPECT_TRUE(frame->isSheetShown(FrameSheet::createVersion));
    EXPECT_FALSE(frame->isSheetShown(FrameSheet::prePushReview));
}

TEST_F(WorkspaceFrameControllerTest, TheConfirmedReviewPushesWhatItShowed)
{
    AppRecord* atlas = pulledAscApp({QStringLiteral("en-US"), QStringLiteral("de-DE")});
    open(atlas);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    edit(atlas, 1);
    const PushPlan plan = PrePushReview(*atlas).plan();
    atlas->localizations()[1]->setText(ListingField::promoText, QStringLiteral("Typed after the review"));

    frame->confirmPrePushReview(plan);
    ASSERT_TRUE(waitUntil([&] { return settled() && isDone(frame->pushPhase()); }));
    EXPECT_EQ(std::get<PushPhase::Done>(*frame->pushPhase()).count, 1);
    ASSERT_EQ(asc.requests("PATCH").size(), 1);
    EXPECT_TRUE(atlas->localizations()[1]->isPromoTextDirty());
    EXPECT_FALSE(atlas->localizations()[0]->isDirty());
}

TEST_F(WorkspaceFrameControllerTest, AGooglePlayAppIsPushedAtOnceOncePerRun)
{
    AppRecord* garden = playApp({QStringLiteral("en-US"), QStringLiteral("de-DE")});
    open(garden);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    edit(garden, 2);
    nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::reviewAndPush, garden));
    EXPECT_FALSE(nav.pendingIntent());
    frame->startPushFlow();  // the same push runs: nothing more
    frame->startRetryPush();
    EXPECT_FALSE(frame->isSheetShown(FrameSheet::prePushReview));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(google.commits(), 1);
    ASSERT_TRUE(isDone(frame->pushPhase()));
    EXPECT_EQ(std::get<PushPhase::Done>(*frame->pushPhase()).count, 2);
    EXPECT_EQ(frame->pushJustSucceededCount(), 2);
}

TEST_F(WorkspaceFrameControllerTest, ThePushNoticeLastsItsTimeAndEndsWithTheApp)
{
    AppRecord* atlas = pulledAscApp({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
    EXPECT_EQ(WorkspaceFrameController::Timings{}.pushNotice, 3500ms);  // what the program waits
    WorkspaceFrameController::Timings timings;
    timings.pushNotice = 200ms;
    open(atlas, timings);
    edit(atlas, 3, ListingField::appDescription);
    frame->startRetryPush();
    ASSERT_TRUE(waitUntil([&] { return isDone(frame->pushPhase()); }));
    EXPECT_EQ(frame->pushJustSucceededCount(), 3);
    ASSERT_TRUE(waitUntil([&] { return frame->pushJustSucceededCount() == 0; }));

    // A later success shows its own count; showing another app ends the notice at once.
    edit(atlas, 2, ListingField::promoText);
    frame->startRetryPush();
    ASSERT_TRUE(waitUntil([&] { return frame->pushJustSucceededCount() == 2; }));
    frame->setApp(nullptr);
    EXPECT_EQ(frame->pushJustSucceededCount(), 0);

    // A push with nothing to send leaves the count alone.
    frame->setApp(atlas);
    frame->startRetryPush();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(std::get<PushPhase::Done>(*frame->pushPhase()).count, 0);
    EXPECT_EQ(frame->pushJustSucceededCount(), 0);
}

TEST_F(WorkspaceFrameControllerTest, ANewVersionIsCreatedTrimmedLoggedAndPulledAndUnlocksThePush)
{
    AppRecord* atlas = pulledAscApp({QStringLiteral("en-US")}, QStringLiteral("READY_FOR_SALE"));
    open(atlas);
    EXPECT_TRUE(frame->isVersionLocked());
    // The store refuses the edit of a live version: the push asks for a new version.
    edit(atlas, 1, ListingField::appDescription);
    frame->startRetryPush();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    ASSERT_TRUE(frame->pushPhase() && std::holds_alternative<PushPhase::Error>(*frame->pushPhase()));
    EXPECT_TRUE(std::get<PushPhase::Error>(*frame->pushPhase()).needsNewVersion);

    frame->presentSheet(FrameSheet::createVersion);
    QSignalSpy dismissed(frame.get(), &WorkspaceFrameController::sheetDismissRequested);
    asc.clearRequests();
    EXPECT_FALSE(frame->startCreateVersion(QStringLiteral(" \t ")));  // blank: nothing, not even a request
    EXPECT_TRUE(frame->startCreateVersion(QStringLiteral(" 2.1 ")));
    EXPECT_TRUE(frame->isCreatingVersion());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));

    const QList<fake::RecordedRequest> posts = asc.requests("POST", QStringLiteral("/v1/appStoreVersions"));
    ASSERT_EQ(posts.size(), 1);
    const QJsonObject data = posts[0].json().object().value("data").toObject();
    EXPECT_EQ(data.value("attributes").toObject().value("versionString").toString(), "2.1");
    EXPECT_EQ(data.value("attributes").toObject().value("platform").toString(), "IOS");
    ASSERT_EQ(dismissed.size(), 1);
    EXPECT_EQ(dismissed[0][0].value<FrameSheet>(), FrameSheet::createVersion);
    const ActivityEvent* event = ctx().fetchFirst<ActivityEvent>(field("typeRaw") == QStringLiteral("versionCreate"));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->summary(), "Created version 2.1 on ASC");
    EXPECT_EQ(event->appAscId(), ascId);
    EXPECT_EQ(asc.requests("GET", QStringLiteral("/v1/apps")).size(), 1);  // a full pull followed

    // The pull chose the new, editable version, and the push failure no longer locks it.
    EXPECT_EQ(atlas->editableVersionString(), "2.1");
    EXPECT_FALSE(frame->isVersionLocked());
    EXPECT_TRUE(std::holds_alternative<PushPhase::Idle>(*frame->pushPhase()));
    EXPECT_FALSE(frame->isCreatingVersion());
    EXPECT_FALSE(frame->createVersionError());
}

TEST_F(WorkspaceFrameControllerTest, AFailedCreationSaysWhyAndTheNextOneClearsIt)
{
    AppRecord* atlas = pulledAscApp({QStringLiteral("en-US")}, QStringLiteral("PREPARE_FOR_SUBMISSION"), false);
    open(atlas);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    frame->presentSheet(FrameSheet::createVersion);
    QSignalSpy dismissed(frame.get(), &WorkspaceFrameController::sheetDismissRequested);
    frame->startCreateVersion(QStringLiteral("2.0"));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(frame->createVersionError(),
              "Couldn't create version: App Store Connect credentials missing. Add them in Settings.");
    EXPECT_TRUE(dismissed.isEmpty());
    EXPECT_TRUE(frame->isSheetShown(FrameSheet::createVersion));

    // A version string the store refuses.
    storeAscCredentials();
    asc.answerNth(1, "POST", QStringLiteral("/v1/appStoreVersions"),
                  fake::FakeAppStoreConnect::errorReply(409, "ENTITY_ERROR.ATTRIBUTE.INVALID", "An attribute value is "
                                                        "invalid.", "The version string is not valid."));
    frame->startCreateVersion(QStringLiteral("x"));
    EXPECT_FALSE(frame->createVersionError());  // cleared as the creation starts
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    ASSERT_TRUE(frame->createVersionError());
    EXPECT_TRUE(frame->createVersionError()->startsWith("Couldn't create version: HTTP 409: "));
}

TEST_F(WorkspaceFrameControllerTest, TheVersionsListNewestFirstErrorsOverAnOldListAndUsePins)
{
    AppRecord* atlas = pulledAscApp({QStringLiteral("en-US")});
    const QString undated = asc.addVersion(ascId, QStringLiteral("0.9"), QStringLiteral("READY_FOR_SALE"));
    asc.setAttributes(undated, QJsonObject{{"createdDate", QJsonValue::Null}});
    const QString newer = asc.addVersion(ascId, QStringLiteral("1.1"), QStringLiteral("PREPARE_FOR_SUBMISSION"));
    open(atlas);
    VersionPicker& versions = frame->versions();
    versions.openMenu();
    EXPECT_TRUE(versions.isMenuShown());
    EXPECT_TRUE(versions.isFetching());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    QStringList listed;
    for (const ASCAppStoreVersion& v : versions.versions())
        listed << v.versionString;
    EXPECT_EQ(listed, (QStringList{"1.1", "1.0", "0.9"}));

    // Opened again: the list is there, nothing is asked.
    versions.closeMenu();
    asc.clearRequests();
    versions.openMenu();
    EXPECT_FALSE(versions.isFetching());
    EXPECT_TRUE(asc.requests().isEmpty());

    // A failed re-fetch shows its error over the list it keeps.
    asc.answerNth(1, fake::Reply::text(500, "down"));
    versions.startLoad();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    ASSERT_TRUE(versions.fetchError());
    EXPECT_EQ(*versions.fetchError(), "HTTP 500: down");
    EXPECT_EQ(versions.versions().size(), 3);

    // "Use" closes the popover at once and makes the version the edited one.
    versions.use(versions.versions().first());
    EXPECT_FALSE(versions.isMenuShown());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(atlas->editableVersionId(), newer);
    EXPECT_EQ(atlas->editableVersionString(), "1.1");

    // Another app's versions are no choice for the next one.
    frame->setApp(nullptr);
    EXPECT_TRUE(versions.versions().isEmpty());
}

TEST_F(WorkspaceFrameControllerTest, ARefreshAskedForWhileItRunsDoesNothing)
{
    AppRecord* atlas = pulledAscApp({QStringLiteral("en-US")});
    open(atlas);
    frame->startRefresh();
    frame->startRefresh();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(asc.requests("GET", QStringLiteral("/v1/apps/[^/]+/appInfos")).size(), 1);
    ASSERT_TRUE(frame->pullPhase());
    EXPECT_TRUE(std::holds_alternative<SyncService::Done>(*frame->pullPhase()));
}

TEST_F(WorkspaceFrameControllerTest, TheCountsFollowTheLocalesAndTheLock)
{
    AppRecord* atlas = pulledAscApp({QStringLiteral("en-US"), QStringLiteral("de-DE")});
    open(atlas);
    EXPECT_EQ(frame->cachedDirtyCount(), 0);
    EXPECT_EQ(frame->cachedOverviewActionable(), 0);
    QSignalSpy counts(frame.get(), &WorkspaceFrameController::countsChanged);
    edit(atlas, 2);
    ASSERT_TRUE(waitUntil([&] { return frame->cachedDirtyCount() == 2; }));
    // Unpushed changes, and what's new is blank while there is something to push.
    EXPECT_EQ(frame->cachedOverviewActionable(), 2);
    atlas->localizations()[1]->setTitle(QString());
    atlas->setEditableVersionState(QStringLiteral("IN_REVIEW"));
    ASSERT_TRUE(waitUntil([&] { return frame->cachedOverviewActionable() == 4; }));
    EXPECT_FALSE(counts.isEmpty());
}

TEST_F(WorkspaceFrameControllerTest, OneAppsOutcomesNeverShowOnAnother)
{
    storeAscCredentials();
    const QString atlasId = listAscApp(QStringLiteral("Atlas"), {QStringLiteral("en-US")}, "READY_FOR_SALE");
    const QString birchId = listAscApp(QStringLiteral("Birch"), {QStringLiteral("en-US")}, "PREPARE_FOR_SUBMISSION");
    pullAscApps();
    AppRecord* atlas = ctx().fetchFirst<AppRecord>(field("ascId") == atlasId);
    AppRecord* birch = ctx().fetchFirst<AppRecord>(field("ascId") == birchId);
    ASSERT_TRUE(atlas && birch);
    open(atlas);

    // Atlas: a push the store refuses for its live version, a failed refresh and a failed creation.
    edit(atlas, 1, ListingField::appDescription);
    frame->startRetryPush();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    asc.answerNth(1, fake::Reply::text(500, "down"));
    frame->startRefresh();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    asc.answerNth(1, "POST", QStringLiteral("/v1/appStoreVersions"),
                  fake::FakeAppStoreConnect::errorReply(409, "ENTITY_ERROR.ATTRIBUTE.INVALID",
                                                        "An attribute value is invalid.", "Not a version string."));
    frame->startCreateVersion(QStringLiteral("x"));
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    ASSERT_TRUE(frame->pushBanner() && frame->pushBanner()->offersNewVersion);
    ASSERT_TRUE(frame->pullBanner());
    ASSERT_TRUE(frame->createVersionError());

    // Birch shows none of it: unlocked, no banner, and its push command opens the review.
    frame->setApp(birch);
    EXPECT_FALSE(frame->isVersionLocked());
    EXPECT_FALSE(frame->pushBanner());
    EXPECT_FALSE(frame->pullBanner());
    EXPECT_FALSE(frame->createVersionError());
    EXPECT_TRUE(std::holds_alternative<PushPhase::Idle>(*frame->pushPhase()));
    edit(birch, 1);
    nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::reviewAndPush, birch));
    EXPECT_TRUE(frame->isSheetShown(FrameSheet::prePushReview));
    EXPECT_FALSE(frame->isSheetShown(FrameSheet::createVersion));
    frame->confirmPrePushReview(PrePushReview(*birch).plan());
    ASSERT_TRUE(waitUntil([&] { return settled() && isDone(frame->pushPhase()); }));
    EXPECT_EQ(frame->pushJustSucceededCount(), 1);

    // Birch's success hides nothing of Atlas's, and its notice stays with Birch.
    frame->setApp(atlas);
    EXPECT_TRUE(frame->isVersionLocked());
    ASSERT_TRUE(frame->pushBanner());
    EXPECT_TRUE(frame->pushBanner()->offersNewVersion);
    EXPECT_TRUE(frame->pullBanner());
    EXPECT_TRUE(frame->createVersionError());
    EXPECT_EQ(frame->pushJustSucceededCount(), 0);
    // A dismissal is Atlas's alone.
    frame->dismissPullError();
    EXPECT_FALSE(frame->pullBanner());
}

TEST_F(WorkspaceFrameControllerTest, AReviewConfirmedDuringAPushOfTheAppWaitsAndThenSendsWhatItShowed)
{
    AppRecord* atlas = pulledAscApp({QStringLiteral("en-US")});
    open(atlas);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    // The push under way is this frame's own retry, or one of another window (a card's Push in another editor).
    PushHolder otherWindow;
    otherWindow.ensureService(ctx());
    const std::function<void()> pushesUnderWay[] = {
        [&] { frame->startRetryPush(); },
        [&] { otherWindow.service()->push(atlas); },
    };
    int round = 0;
    for (const auto& startPush : pushesUnderWay) {
        ++round;
        asc.clearRequests();
        edit(atlas, 1, round == 1 ? ListingField::title : ListingField::subtitle);
        const PushPlan plan = PrePushReview(*atlas).plan();
        // The store takes its time with the push under way, then refuses it.
        asc.answerNth(1, "PATCH", QStringLiteral(".*"),
                      fake::FakeAppStoreConnect::errorReply(409, "STATE_ERROR", "Busy.", "Try again.").heldBack());
        startPush();
        ASSERT_TRUE(waitUntil([&] { return asc.requests("PATCH").size() == 1; })) << round;

        frame->confirmPrePushReview(plan);
        // Not dropped: the app reads as being pushed, and nothing more goes out until the first push has ended.
        EXPECT_TRUE(std::holds_alternative<PushPhase::Running>(*frame->pushPhase())) << round;
        EXPECT_TRUE(frame->isBusy()) << round;
        asc.server().releaseHeld();  // the refusal of the push under way
        ASSERT_TRUE(waitUntil([&] { return settled() && asc.requests("PATCH").size() == 2; })) << round;
        ASSERT_TRUE(isDone(frame->pushPhase())) << round;
        EXPECT_EQ(std::get<PushPhase::Done>(*frame->pushPhase()).count, 1) << round;
        EXPECT_FALSE(atlas->localizations()[0]->isDirty()) << round;
        const QJsonObject sent = asc.requests("PATCH")[1].json().object()["data"].toObject()["attributes"].toObject();
        EXPECT_EQ(sent[round == 1 ? "name" : "subtitle"].toString(), "Edited 0") << round;
    }
}

TEST_F(WorkspaceFrameControllerTest, ASecondCreateDuringTheFullPullWaitsItsTurnAndIsAnswered)
{
    AppRecord* atlas = pulledAscApp({QStringLiteral("en-US")}, QStringLiteral("READY_FOR_SALE"));
    open(atlas);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    frame->presentSheet(FrameSheet::createVersion);
    std::optional<bool> second;
    bool creatingWhenAsked = false;  // read at once: the wait below may already see both creations end
    QObject::connect(frame->syncHolder().service(), &SyncService::phaseChanged, frame.get(), [&] {
        if (!second && std::holds_alternative<SyncService::ListingApps>(frame->syncHolder().service()->phase())) {
            second = frame->startCreateVersion(QStringLiteral("2.2"));
            creatingWhenAsked = frame->isCreatingVersion();
        }
    });
    ASSERT_TRUE(frame->startCreateVersion(QStringLiteral("2.1")));
    ASSERT_TRUE(waitUntil([&] { return second.has_value(); }));
    EXPECT_TRUE(*second);
    EXPECT_TRUE(creatingWhenAsked);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));

    // Both were sent, in turn; the store's answer to the second is shown where it was asked.
    const QList<fake::RecordedRequest> posts = asc.requests("POST", QStringLiteral("/v1/appStoreVersions"));
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[1].json().object()["data"].toObject()["attributes"].toObject()["versionString"].toString(), "2.2");
    EXPECT_EQ(atlas->editableVersionString(), "2.1");
    ASSERT_TRUE(frame->createVersionError());
    EXPECT_TRUE(frame->createVersionError()->startsWith("Couldn't create version: "));
    EXPECT_FALSE(frame->isCreatingVersion());
}

// Each creation is on disk before its request goes out, so that a program killed before the answer leaves it for the
// next start; the answer clears it, a refusal as a success. A store that cannot record it sends nothing and says why.
TEST_F(WorkspaceFrameControllerTest, ACreationIsOnDiskWhileItsRequestIsOutAndItsAnswerClearsIt)
{
    const struct {
        const char* how;
        std::function<void()> arrange;
        qsizetype posts;
        const char* error;  // how the frame's failure starts; "" for none
    } cases[] = {
        {"made", [] {}, 1, ""},
        {"refused",
         [this] {
             asc.answerNth(1, "POST", QStringLiteral("^/v1/appStoreVersions$"),
                             fake::FakeAppStoreConnect::errorReply(409, "ENTITY_ERROR.ATTRIBUTE.INVALID",
                                                                   "An attribute value is invalid.", "Not valid."));
         },
         1, "Couldn't create version: HTTP 409: "},
        {"not recorded",
         [this] {
             exec(QStringLiteral("CREATE TEMP TRIGGER refuseVersionUnderWay BEFORE UPDATE OF versionSentAt ON "
                                   "AppRecord WHEN NEW.versionSentAt IS NOT NULL BEGIN SELECT RAISE(ABORT, 'disk "
                                   "is full'); END"));
         },
         0, "Couldn't create version: "},
    };
    storeAscCredentials();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        AppRecord* app = openOnSaleApp(QString::fromLatin1(c.how).remove(u' '));
        ASSERT_TRUE(app);
        const QString appId = app->ascId();
        c.arrange();
        QStringList whileOut;
        const QMetaObject::Connection watch = QObject::connect(
            &asc.server(), &fake::FakeHttpServer::requestReceived, frame.get(), [&](const fake::RecordedRequest& r) {
                if (r.method == "POST")
                    whileOut << versionOnDisk(appId);
            });

        ASSERT_TRUE(frame->startCreateVersion(QStringLiteral("2.1")));
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        QObject::disconnect(watch);

        EXPECT_EQ(asc.requests("POST", QStringLiteral("^/v1/appStoreVersions$")).size(), c.posts);
        EXPECT_EQ(whileOut, c.posts ? QStringList{QStringLiteral("sent 2.1")} : QStringList());
        EXPECT_EQ(versionOnDisk(appId), QStringLiteral("nothing"));
        EXPECT_FALSE(app->versionSentAt().has_value());
        EXPECT_FALSE(frame->createVersionUnconfirmed());
        const QString error = frame->createVersionError().value_or(QString());
        EXPECT_TRUE(QByteArray(c.error).isEmpty() ? error.isEmpty() : error.startsWith(QString::fromUtf8(c.error)))
            << error.toStdString();
        if (QByteArray(c.how) == "not recorded") {
            EXPECT_TRUE(error.contains(QStringLiteral("disk is full"))) << error.toStdString();
            exec(QStringLiteral("DROP TRIGGER refuseVersionUnderWay"));
        }
        asc.clearRequests();
    }
}

// A creation whose request went out and got no answer (here its stop would not wait for it) may have made the version:
// it is logged and kept on disk as not confirmed, and the app is pulled at once. A pull that finds the version settles
// it as made. One that does not find it so soon after says only "not yet": the frame says it is not confirmed and no
// other creation is sent meanwhile, and the program's own later pull, once the wait has passed, settles it as made or
// not made; a version not made is the creation's failure, said where it was asked.
TEST_F(WorkspaceFrameControllerTest, ACreationWhoseAnswerNeverCameIsSettledByAPullOnceThePullCanTell)
{
    const QString notConfirmed = QStringLiteral("Creation of version 2.1 not confirmed | warning");
    const QString notYet = QStringLiteral("App Store Connect had not made version 2.1 yet | info");
    const struct {
        const char* how;
        bool madeAtOnce;
        bool madeLater;
        QStringList logged;
        std::optional<QString> error;
    } cases[] = {
        {"made at once", true, false,
         {notConfirmed, QStringLiteral("App Store Connect had made version 2.1 | info")}, std::nullopt},
        {"made later", false, true,
         {notConfirmed, notYet, QStringLiteral("App Store Connect had made version 2.1 | info")}, std::nullopt},
        {"not made", false, false,
         {notConfirmed, notYet, QStringLiteral("App Store Connect had not made version 2.1 | warning")},
         QStringLiteral("App Store Connect's answer to the creation of version 2.1 never came, and the pull that "
                        "checked did not find the version: it was not made. Create it again if it is still wanted.")},
    };
    storeAscCredentials();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        AppRecord* app = openOnSaleApp(QString::fromLatin1(c.how).remove(u' '));
        ASSERT_TRUE(app);
        const QString appId = app->ascId();
        frame->presentSheet(FrameSheet::createVersion);
        QSignalSpy dismissed(frame.get(), &WorkspaceFrameController::sheetDismissRequested);
        const auto stop = std::make_shared<WorkStop>();
        asc.answerNth(1, "POST", QStringLiteral("^/v1/appStoreVersions$"), fake::Reply::hangs());
        const QMetaObject::Connection watch = QObject::connect(
            &asc.server(), &fake::FakeHttpServer::requestReceived, stop.get(), [&](const fake::RecordedRequest& r) {
                if (r.method != "POST")
                    return;
                if (c.madeAtOnce)
                    asc.addVersion(appId, QStringLiteral("2.1"));
                // As if it had gone out almost the whole wait ago, so that the program's later pull comes soon.
                const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(
                    -std::chrono::seconds(pushcheck::kSettleAfter - 6s).count());
                app->setVersionSentAt(at);
                stop->stop();
            });
        testsupport::onceOutAndReceived(http::sharedNetwork(), asc.server(), "POST",
                                        QStringLiteral("^/v1/appStoreVersions$"), stop.get(),
                                        [stop] { stop->stopWaiting(); });
        ASSERT_TRUE(frame->startCreateVersion(QStringLiteral("2.1"), stop));
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        QObject::disconnect(watch);

        if (!c.madeAtOnce) {
            // Not found yet: not confirmed, on disk and on screen, and no second creation goes out.
            EXPECT_EQ(versionEvents(appId), (QStringList{notConfirmed, notYet}));
            EXPECT_EQ(versionOnDisk(appId), QStringLiteral("sent 2.1, unconfirmed"));
            EXPECT_FALSE(frame->createVersionError());
            const QString shown = frame->createVersionUnconfirmed().value_or(QString());
            EXPECT_EQ(shown, QStringLiteral("App Store Connect's answer to the creation of version 2.1 never came, so "
                                            "whether it made it is not known yet. The last pull did not find the "
                                            "version yet, and App Store Connect may make it a little later; Quorvix "
                                            "pulls the app again 5 minutes after the request to find out."));
            edit(app, 1);
            frame->recountDirtyLocales();
            EXPECT_EQ(frame->pushBar().kind, pushbar::State::Kind::createVersion);
            EXPECT_FALSE(frame->pushBar().enabled);
            EXPECT_TRUE(frame->startCreateVersion(QStringLiteral("2.1")));
            ASSERT_TRUE(waitUntil([&] { return settled(); }));
            EXPECT_EQ(frame->createVersionError(), shown);
            EXPECT_EQ(asc.requests("POST", QStringLiteral("^/v1/appStoreVersions$")).size(), 1);
            frame->dismissCreateVersionError();
            if (c.madeLater)
                asc.addVersion(appId, QStringLiteral("2.1"));
            EXPECT_TRUE(testsupport::waitFor("the program's own later pull", [&] { return !app->awaitsVersionCheck(); },
                                             [&] { return versionEvents(appId).join(u'\n'); }));
        }
        EXPECT_EQ(versionEvents(appId), c.logged);
        EXPECT_EQ(versionOnDisk(appId), QStringLiteral("nothing"));
        EXPECT_FALSE(frame->createVersionUnconfirmed());
        EXPECT_EQ(frame->createVersionError(), c.error);
        const bool made = c.madeAtOnce || c.madeLater;
        EXPECT_EQ(app->editableVersionString(), made ? "2.1" : "1.0");
        EXPECT_EQ(dismissed.size(), made ? 1 : 0);
        EXPECT_EQ(asc.requests("POST", QStringLiteral("^/v1/appStoreVersions$")).size(), 1);
        asc.clearRequests();
        frame->dismissCreateVersionError();
        frame->sheetClosed(FrameSheet::createVersion);
    }
}

} // namespace
