#include "releases/ReleasesRules.h"
#include "releases/VersionTimeline.h"

#include "sync/SyncFixture.h"

#include "clients/asc/ASCError.h"

namespace {

using namespace synctest;

QStringList versionStrings(const QList<ASCAppStoreVersion>& versions)
{
    QStringList out;
    for (const ASCAppStoreVersion& v : versions)
        out << v.versionString;
    return out;
}

class VersionTimelineTest : public SyncServiceTest {
protected:
    // Alpha, pulled, with versions made on 1 March (editable, the seed's), 5 May (live) and 3 April.
    void SetUp() override
    {
        // The base class comes first, because asc and service are used right after it.
        SyncServiceTest::SetUp();
        alpha = seed("Alpha", "com.example.alpha", {"en-US", "de-DE"});
        asc.setAttributes(alpha.version, {{"createdDate", "2026-03-01T10:00:00Z"}});
        // The live version has the latest date but a lower number than the seed's 1.0, so ordering
        // by date and ordering by number give different lists.
        live = asc.addVersion(alpha.id, "0.9", "READY_FOR_SALE", "IOS", "2026-05-05T10:00:00Z");
        asc.addVersionLocalization(live, "en-US", {{"description", "Live text"}, {"whatsNew", "Live notes"}});
        april = asc.addVersion(alpha.id, "0.8", "DEVELOPER_REJECTED", "IOS", "2026-04-03T10:00:00Z");
        // The sync has to follow the seeding: it creates the local record that app() looks up on
        // the next line.
        run(service->syncAll());
        row = app(alpha.id);
        timeline = std::make_unique<VersionTimeline>(row);
        timeline->setService(service);
    }

    SeededApp alpha;
    QString live;
    QString april;
    AppRecord* row = nullptr;
    // Held by pointer so that a test can destroy the timeline while one of its coroutines is still
    // pending.
    std::unique_ptr<VersionTimeline> timeline;
};

TEST_F(VersionTimelineTest, ListsNewestFirstAndSwitchingPinsAndMergesTheVersion)
{
    run(timeline->load());
    EXPECT_EQ(versionStrings(timeline->versions()), (QStringList{"0.9", "0.8", "1.0"}));
    EXPECT_EQ(timeline->error(), std::nullopt);
    const QString before = row->editableVersionId().value_or(QString());
    // Makes sure that the sync chose another version, otherwise the switch below would prove
    // nothing.
    EXPECT_NE(before, live);

    run(timeline->pin(live));

    EXPECT_EQ(row->editableVersionId(), live);
    EXPECT_EQ(timeline->pinningVersionId(), std::nullopt);
    EXPECT_EQ(timeline->error(), std::nullopt);
    EXPECT_EQ(releases::statusHeader(*row).versionText, "0.9");
    // Switching to a live version is allowed, and it leaves the app locked for editing.
    EXPECT_TRUE(releases::statusHeader(*row).locked);
    EXPECT_EQ(row->localization(QStringLiteral("en-US"))->appDescription(), "Live text");
    EXPECT_EQ(row->localization(QStringLiteral("en-US"))->whatsNew(), "Live notes");
    // The merged "Live notes" are what makes en-US ready.
    EXPECT_TRUE(releases::readySet(*row).contains(QStringLiteral("en-US")));
    // pin() saves its own work, leaving nothing pending in the context.
    EXPECT_FALSE(ctx().hasChanges());
}

TEST_F(VersionTimelineTest, ASwitchToAVersionGoneFromTheStoreShowsWhy)
{
    run(timeline->load());
    const std::optional<QString> edited = row->editableVersionId();
    // Removed only after the load, so the timeline still lists april and the switch fails at the
    // store, not at a local check.
    asc.remove(april);

    run(timeline->pin(april));

    EXPECT_EQ(timeline->error(), QStringLiteral("That version is no longer in ASC. Refresh and try again."));
    EXPECT_EQ(row->editableVersionId(), edited);
    EXPECT_EQ(timeline->pinningVersionId(), std::nullopt);
    EXPECT_TRUE(timeline->canSwitch());

    // The next fetch starts clean.
    run(timeline->load());
    EXPECT_EQ(timeline->error(), std::nullopt);
    EXPECT_EQ(versionStrings(timeline->versions()), (QStringList{"0.9", "1.0"}));
}

TEST_F(VersionTimelineTest, ASwitchWhoseSaveFailsIsReportedNotSilent)
{
    run(timeline->load());
    // The chosen version is kept on the AppRecord row, so refusing updates of that table makes the
    // save of the switch fail.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON AppRecord BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

    run(timeline->pin(live));

    ASSERT_TRUE(timeline->error().has_value());
    EXPECT_FALSE(timeline->error()->isEmpty());
}

TEST_F(VersionTimelineTest, OneSwitchAtATime)
{
    run(timeline->load());
    // A QCoro task starts running when it is called, up to its first suspension. The pinning id is
    // therefore set already, before run() is reached.
    QCoro::Task<> first = timeline->pin(live);
    EXPECT_EQ(timeline->pinningVersionId(), live);
    EXPECT_FALSE(timeline->canSwitch());
    run(timeline->pin(april));  // refused while the first runs
    EXPECT_EQ(timeline->pinningVersionId(), live);
    // Finishing the first switch must still end on live, which shows that the refused call left no
    // trace.
    run(std::move(first));
    EXPECT_EQ(row->editableVersionId(), live);
}

TEST_F(VersionTimelineTest, WithoutCredentialsTheClientsTextShowsAndTheListStaysEmpty)
{
    // A service whose credentials callback returns nothing takes the place of the fixture's, so
    // the client has to give up with its own message.
    auto bare = std::make_shared<SyncService>(
        ctx(), std::make_unique<ASCClient>(&network, [] { return std::optional<ASCCredentials>(); }), &network);
    timeline->setService(bare);

    run(timeline->load());

    EXPECT_EQ(timeline->error(), QStringLiteral("App Store Connect credentials missing. Add them in Settings."));
    EXPECT_TRUE(timeline->versions().isEmpty());
    EXPECT_FALSE(timeline->isFetching());
}

TEST_F(VersionTimelineTest, AFailedRefreshKeepsTheList)
{
    run(timeline->load());
    // The 503 is set up after a good load, so there are 3 versions to lose when the second one
    // fails.
    asc.answerNth(1, fake::Reply::json(503, QByteArray("{}")));
    run(timeline->load());
    EXPECT_EQ(timeline->error(), ASCError::http(503, "{}").description());
    EXPECT_EQ(timeline->versions().size(), 3);
}

TEST_F(VersionTimelineTest, ARunOutlivesItsTimeline)
{
    QCoro::Task<> load = timeline->load();
    // The load is still suspended here, so its remaining steps run after the timeline has been
    // destroyed.
    timeline.reset();
    run(std::move(load));  // finishes without touching the gone timeline
    SUCCEED();
}

} // namespace
