/*
 * Runs the sync service against a fake App Store Connect server and checks the phases it reports,
 * the rows it stores and the activity events it logs. A test seeds apps and versions on the
 * server, and a first syncAll creates the local rows that refreshApp, pinVersion and fetchVersions
 * then take. Server state is changed between runs, or even during one, to see which version is
 * chosen and which ids survive. The later tests cover the gate that makes pulls wait for each
 * other, a save that fails, and a run whose service is released early.
 */
#include "sync/SyncFixture.h"

#include "clients/asc/ASCError.h"
#include "model/Query.h"
#include "support/QStringPrinter.h"
#include "sync/PushCheck.h"

#include <QDateTime>
#include <QStringList>

namespace {

using namespace synctest;

// Compared as part of a whole phase text, so it has to match the service's message character for
// character.
const QString kGoneVersionText = QStringLiteral("That version is no longer in ASC. Refresh and try again.");

TEST_F(SyncServiceTest, APinWinsWhileListedAndThePullFallsBackWhenItIsGone)
{
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US", "de-DE"});
    const QString live = asc.addVersion(alpha.id, "0.9", "READY_FOR_SALE", "IOS", "2023-05-01T10:00:00Z");
    // The live version gets English text only, so pinning it leaves de-DE without a counterpart
    // there.
    const QString liveEn = asc.addVersionLocalization(live, "en-US", {{"description", "Live text"}});
    run(service->syncAll());
    AppRecord* row = app(alpha.id);
    // These pointers are kept across the following runs, so the checks also rely on pulls updating
    // the existing rows instead of replacing them.
    Localization* en = locale(row, "en-US");
    Localization* de = locale(row, "de-DE");
    // Without a pin the seeded version 1.0 is chosen over the live 0.9, so the change after
    // pinning can only come from the pin.
    ASSERT_EQ(row->editableVersionId(), alpha.version);
    phases.clear();

    run(service->pinVersion(live, row));

    EXPECT_EQ(phases, (QStringList{"0/1 Alpha", "done"}));
    EXPECT_EQ(row->pinnedVersionId(), live);
    EXPECT_EQ(row->editableVersionId(), live);
    EXPECT_EQ(row->editableVersionString(), "0.9");
    EXPECT_EQ(row->editableVersionState(), "READY_FOR_SALE");
    EXPECT_EQ(en->appDescription(), "Live text");
    EXPECT_EQ(en->ascVersionLocalizationId(), liveEn);
    // The pinned version has no German text: the id of the previous version's must not stay, or a push would
    // write German into the version the user just left.
    EXPECT_EQ(de->ascVersionLocalizationId(), std::nullopt);
    EXPECT_EQ(de->ascInfoLocalizationId(), alpha.infoTexts["de-DE"]);
    // The single event is the one from the syncAll at the start.
    EXPECT_EQ(events().size(), 1);  // the pin writes no event
    EXPECT_FALSE(ctx().hasChanges());

    run(service->syncAll());  // a later pull keeps the pin while it is listed
    EXPECT_EQ(row->editableVersionId(), live);
    EXPECT_EQ(de->ascVersionLocalizationId(), std::nullopt);

    asc.remove(live);
    run(service->syncAll());  // gone: the state-ordered choice again, the pin stays recorded
    EXPECT_EQ(row->editableVersionId(), alpha.version);
    EXPECT_EQ(row->editableVersionString(), "1.0");
    EXPECT_EQ(row->pinnedVersionId(), live);
    // Going back to 1.0 finds the German text there again, so the id that the pin had dropped
    // returns.
    EXPECT_EQ(de->ascVersionLocalizationId(), alpha.versionTexts["de-DE"]);

    phases.clear();
    // Pinning a version that the store no longer lists starts a normal run and then ends in an
    // error. The choice made by the last pull stays, and nothing is left unsaved.
    run(service->pinVersion(live, row));
    EXPECT_EQ(phases, (QStringList{"0/1 Alpha", "error: " + kGoneVersionText}));
    EXPECT_EQ(row->editableVersionId(), alpha.version);
    EXPECT_FALSE(ctx().hasChanges());
}

// A new version whose creation's answer never came is made when the pull finds it among the app's versions, also
// while the app edits another one it pinned: "not made" would have Create offered again, and a second version asked for.
TEST_F(SyncServiceTest, ANewVersionIsFoundMadeWhileAnotherIsPinned)
{
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US"});
    const QString live = asc.addVersion(alpha.id, "0.9", "READY_FOR_SALE", "IOS", "2023-05-01T10:00:00Z");
    run(service->syncAll());
    AppRecord* row = app(alpha.id);
    run(service->pinVersion(live, row));
    // The setup only means something if the app edits 0.9 here; otherwise 2.1 could be found
    // simply by being the edited version.
    ASSERT_EQ(row->editableVersionString(), "0.9");
    // Asked for long enough ago that a pull not finding it would call it not made.
    pushcheck::noteCreatingVersion(*row, QStringLiteral("2.1"), QDateTime::currentDateTimeUtc().addSecs(-3600));
    pushcheck::markVersionUnconfirmed(*row);
    ctx().save();
    // The server does have the version, as if the request had arrived and only its answer had been
    // lost.
    asc.addVersion(alpha.id, "2.1", "PREPARE_FOR_SUBMISSION", "IOS", "2025-05-01T10:00:00Z");

    run(service->refreshApp(row));

    EXPECT_FALSE(row->awaitsVersionCheck());
    EXPECT_EQ(row->versionSentString(), std::nullopt);
    EXPECT_EQ(row->editableVersionString(), "0.9");  // the pin holds
    QStringList logged;
    // Filtered by type, since the pulls log events of their own.
    for (const ActivityEvent* e : ctx().fetch<ActivityEvent>(field("typeRaw") == QStringLiteral("versionCreate")))
        logged << e->summary();
    EXPECT_EQ(logged, QStringList{QStringLiteral("App Store Connect had made version 2.1")});
}

TEST_F(SyncServiceTest, ANewlyChosenVersionDropsTheIdsOfLocalesItLacks)
{
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US", "de-DE"});
    run(service->syncAll());
    // Takes the seeded version out of editing, so the next pull has to choose the new 1.1, which
    // gets English text only.
    asc.setAttributes(alpha.version, {{"appStoreState", "READY_FOR_SALE"}});
    const QString next = asc.addVersion(alpha.id, "1.1");
    const QString nextEn = asc.addVersionLocalization(next, "en-US", versionTexts("Alpha", "en-US"));

    run(service->refreshApp(app(alpha.id)));

    Localization* de = locale(app(alpha.id), "de-DE");
    EXPECT_EQ(app(alpha.id)->editableVersionId(), next);
    EXPECT_EQ(locale(app(alpha.id), "en-US")->ascVersionLocalizationId(), nextEn);
    EXPECT_EQ(de->ascVersionLocalizationId(), std::nullopt);
    EXPECT_EQ(de->ascInfoLocalizationId(), alpha.infoTexts["de-DE"]);
    EXPECT_EQ(de->appDescription(), "About Alpha de-DE");  // its texts stay for the push to create it
}

TEST_F(SyncServiceTest, RefreshAndVersionListLeaveGooglePlayAppsAndPassErrorsOn)
{
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US"});
    run(service->syncAll());
    AppRecord* play = addPlayApp("com.example.play");
    // Drops what the first sync recorded, so the empty lists below speak for the Google Play
    // refresh alone.
    asc.clearRequests();
    phases.clear();

    run(service->refreshApp(play));
    EXPECT_TRUE(phases.isEmpty());
    EXPECT_TRUE(asc.requests().isEmpty());
    // Still just the event of the first sync: a refresh of a Google Play app ends without a phase,
    // a request or an event.
    EXPECT_EQ(events().size(), 1);

    const QList<ASCAppStoreVersion> versions = run(service->fetchVersions(app(alpha.id)));
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(versions[0].id, alpha.version);
    // The count starts from now, so this answers the very next request with a 503.
    asc.answerNth(1, fake::Reply::json(503, QByteArray("{}")));
    // The version list hands the error to its caller and reports no phase. The refresh further
    // down meets the same 503 but returns normally, showing it as an error phase and a logged
    // event.
    EXPECT_THROW(run(service->fetchVersions(app(alpha.id))), ASCError);
    EXPECT_TRUE(phases.isEmpty());

    asc.answerNth(1, fake::Reply::json(503, QByteArray("{}")));
    run(service->refreshApp(app(alpha.id)));
    const QString text = ASCError::http(503, "{}").description();
    EXPECT_EQ(phases, (QStringList{"0/1 Alpha", "error: " + text}));
    EXPECT_EQ(events().last(), "Refresh failed for Alpha | " + text + " | error | " + alpha.id);
}

TEST_F(SyncServiceTest, AnAppDeletedWhileItsRequestsAreInFlightIsLeftAlone)
{
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US"});
    const SeededApp beta = seed("Beta", "com.example.beta", {"en-US"});
    // The handler below reads this by reference at each request, so the test can switch the
    // deletion off and on between runs.
    bool deleteAlpha = true;
    QObject::connect(&asc.server(), &fake::FakeHttpServer::requestReceived, service.get(),
                     [&](const fake::RecordedRequest& r) {
                         // Fires when the request for Alpha's versions reaches the server. By then
                         // the app row exists and the answer is still to come, so the pull resumes
                         // with its app gone.
                         if (deleteAlpha && r.path.endsWith(alpha.id + "/appStoreVersions"))
                             ctx().remove(app(alpha.id));
                     });

    run(service->syncAll());  // Alpha vanishes mid-pull; Beta is pulled
    EXPECT_EQ(phases.last(), "done");
    EXPECT_EQ(app(alpha.id), nullptr);
    // The one row is Beta's: the resumed pull must not store texts for an app that was deleted
    // under it.
    EXPECT_EQ(storedRows("Localization"), 1);
    EXPECT_EQ(locale(app(beta.id), "en-US")->title(), "Beta en-US");

    deleteAlpha = false;
    run(service->syncAll());  // listed again: back, then deleted during its refresh
    AppRecord* again = app(alpha.id);
    ASSERT_NE(again, nullptr);
    deleteAlpha = true;
    run(service->refreshApp(again));
    // In a full sync a vanished app is skipped and the run still ends in "done". A refresh has no
    // other app to go on with, so it reports this error.
    const QString text = SyncService::tr("The app was removed while it was being pulled.");
    EXPECT_EQ(phases.last(), "error: " + text);
    EXPECT_EQ(events().last(), "Refresh failed for Alpha | " + text + " | error | " + alpha.id);
    EXPECT_TRUE(again->isDeleted());
}

TEST_F(SyncServiceTest, PullsWaitForTheRunningOneEvenAcrossServices)
{
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US"});
    seed("Beta", "com.example.beta", {"en-US"});
    run(service->syncAll());
    // A second service on the same context. The gate belongs to the context and the storefront,
    // not to the service, so runs of both have to queue together.
    auto other = makeService();
    QStringList timeline;
    QObject::connect(service.get(), &SyncService::phaseChanged, service.get(),
                     [&] { timeline.append("A " + phaseText(service->phase())); });
    QObject::connect(other.get(), &SyncService::phaseChanged, other.get(),
                     [&] { timeline.append("B " + phaseText(other->phase())); });
    asc.answerNth(1, fake::Reply::json(500, QByteArray("{}")));  // the first run fails; the gate opens anyway

    // The four runs are started without waiting for any of them, so the last three find the gate
    // taken. The task objects are kept in variables so that they can be asked for completion
    // below.
    QCoro::Task<> first = service->syncAll();
    QCoro::Task<> second = other->refreshApp(app(alpha.id));
    QCoro::Task<> third = service->syncAll();
    QCoro::Task<> fourth = other->pinVersion(alpha.version, app(alpha.id));
    ASSERT_TRUE(testsupport::waitUntil([&] { return fourth.isReady(); }));
    // Waiting for the fourth is enough when the gate lets runs through in the order they asked;
    // this confirms that no earlier one was left behind.
    ASSERT_TRUE(first.isReady() && second.isReady() && third.isReady());

    const QString failed = "A error: " + ASCError::http(500, "{}").description();
    // No line of one run falls between those of another, and the order is that of the calls. The
    // second full sync counts two apps, hence 0/2, 1/2 and 2/2, while a refresh or pin shows 0/1.
    EXPECT_EQ(timeline, (QStringList{"A apps", failed, "B 0/1 Alpha", "B done", "A apps", "A 0/2 Alpha", "A 1/2 Beta",
                                     "A 2/2", "A done", "B 0/1 Alpha", "B done"}));
    // mid(1) skips the event of the opening sync, and mid(9) cuts "A error: " off the phase text.
    // Four runs give three events because a pin logs none.
    EXPECT_EQ(events().mid(1), (QStringList{"Sync failed | " + failed.mid(9) + " | error | ",
                                            "Refreshed Alpha from ASC |  | info | " + alpha.id,
                                            "Synced 2 apps from ASC |  | info | "}));
    EXPECT_FALSE(RunGate::pulls(ctx(), Storefront::appStore).isBusy());
}

TEST_F(SyncServiceTest, AFailedSaveFailsThePullAndKeepsItsChangesForTheNextSave)
{
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US"});
    // Makes SQLite refuse each new Localization row, so the requests succeed and the failure comes
    // from the save.
    exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Localization BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    run(service->syncAll());

    // Going by the order of a full run these are apps, 0/1 Alpha, 1/1 and the error, so the
    // failure shows after the app itself was handled.
    ASSERT_EQ(phases.size(), 4);
    EXPECT_TRUE(phases.last().startsWith("error: ")) << phases.last().toStdString();
    EXPECT_EQ(service->lastSyncedAt(), std::nullopt);
    EXPECT_TRUE(ctx().hasChanges());  // the event's own save failed too, and that failure is ignored
    exec("DROP TRIGGER refuse");
    ctx().save();
    // Makes the checks below read what was stored, not the objects the failed run left in memory.
    reopen();
    // mid(7) cuts "error: " off the phase, leaving the message that the event holds as its detail.
    EXPECT_EQ(events(), QStringList{"Sync failed | " + phases.last().mid(7) + " | error | "});
    EXPECT_EQ(locale(app(alpha.id), "en-US")->title(), "Alpha en-US");
}

TEST_F(SyncServiceTest, ARunOutlivesTheLastOwnerOfItsService)
{
    seed("Alpha", "com.example.alpha", {"en-US"});
    // Cuts the connections to the service's signals, so no slot runs for the service once the
    // pointer below has been emptied.
    QObject::disconnect(service.get(), nullptr, nullptr, nullptr);
    QCoro::Task<> pull = service->syncAll();
    // The pull is still waiting for answers at this point. The run has to keep what it needs alive
    // by itself, and the event logged at the end shows that it finished instead of stopping
    // halfway.
    service.reset();
    ASSERT_TRUE(testsupport::waitUntil([&] { return pull.isReady(); }));
    EXPECT_EQ(events(), QStringList{"Synced 1 app from ASC |  | info | "});
}

} // namespace
