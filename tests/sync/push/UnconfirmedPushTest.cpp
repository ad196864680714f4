// A push whose answer never came (here: a slow network, the client giving up before the store answered) is neither
// pushed nor failed: the store may have taken it. Its locale waits for a pull, across a restart, and the pull
// settles it as the store has it: clean when the store took the texts, unpushed again when it did not.
#include "sync/PushCheck.h"
#include "sync/PushServiceFixture.h"
#include "sync/pull/PlaySyncService.h"
#include "sync/pull/SyncService.h"

#include <QNetworkReply>

namespace {

using namespace pushtest;
using namespace std::chrono_literals;

struct Unanswered {
    const char* name;
    bool play;
    bool applied;  // the store took the change before its answer was lost
};

class UnconfirmedPushTest : public PushServiceTest {
protected:
    void TearDown() override
    {
        // A Google Play pull throws its edit away in the background; let that finish first.
        EXPECT_TRUE(testsupport::waitUntil([this] { return network.findChildren<QNetworkReply*>().isEmpty(); }));
        PushServiceTest::TearDown();
    }

    // Clients that give up on a request without a whole answer after 300 ms, as they would after the transfer
    // timeout on a slow network.
    std::shared_ptr<PushService> impatientService()
    {
        ASCClient asc = ascClient();
        asc.setHttpLimits({300ms, http::kApiAnswerLimit});
        const http::Client http(&network, {300ms, http::kApiAnswerLimit});
        return std::make_shared<PushService>(ctx(), asc,
                                             PlayClient(http, std::make_shared<PlayTokenService>(http), quickRetries()));
    }

    // What the program does about waiting locales when it starts: a pull of each app that has one.
    void checkAsAtStart()
    {
        const auto sync = std::make_shared<SyncService>(ctx(), std::make_unique<ASCClient>(ascClient()), &network);
        const auto play = std::make_shared<PlaySyncService>(ctx(), playClient());
        for (AppRecord* app : pushcheck::appsAwaitingCheck(ctx()))
            run(pushcheck::check(app, sync, play));
    }

    QStringList pushEvents()
    {
        QStringList lines;
        for (const ActivityEvent* e : ctx().fetch<ActivityEvent>({}, {ascending("timestamp")})) {
            if (e->typeRaw() == QLatin1String("push"))
                lines << e->summary() + QStringLiteral(" | ") + e->severityRaw();
        }
        return lines;
    }
};

class UnansweredPushTest : public UnconfirmedPushTest, public ::testing::WithParamInterface<Unanswered> {};

TEST_P(UnansweredPushTest, TheLocaleWaitsAcrossARestartForThePullThatFindsWhatTheStoreHolds)
{
    const Unanswered& c = GetParam();
    AppRecord* app = nullptr;
    Localization* loc = nullptr;
    if (c.play) {
        app = addPlayApp();
        loc = app->localizations().first();
        ctx().save();
        loc->setTitle(QStringLiteral("Atlas Pro"));
        // The edit's third request is its commit: the answer that never comes in time.
        if (c.applied)
            google.delayNth(3, 1500ms);
        else
            google.answerNth(3, Reply::hangs());
    } else {
        app = addAscApp();
        loc = addEditedAscLocales(app, {QStringLiteral("de-DE")}).first();
        if (c.applied)
            asc.server().setLatency(1500ms);
        else
            asc.answerNth(1, "PATCH", QStringLiteral(".*"), Reply::hangs());
    }
    const QString code = loc->locale();
    const QString pushed = loc->title();
    const QString before = loc->baseline(ListingField::title);
    const std::shared_ptr<PushService> impatient = impatientService();

    run(impatient->push(app));

    const auto* error = std::get_if<PushPhase::Error>(&impatient->phase());
    ASSERT_TRUE(error) << describe(impatient->phase()).toStdString();
    EXPECT_TRUE(error->unconfirmed);
    EXPECT_TRUE(error->message.contains(QStringLiteral("never came"))) << error->message.toStdString();
    EXPECT_TRUE(loc->awaitsPushCheck());
    EXPECT_FALSE(loc->isUnpushed());
    EXPECT_EQ(loc->title(), pushed);
    EXPECT_EQ(loc->baseline(ListingField::title), before);
    EXPECT_EQ(pushEvents(), QStringList{(c.play ? QStringLiteral("Push to Google Play not confirmed")
                                                : QStringLiteral("Push of de-DE not confirmed"))
                                        + QStringLiteral(" | warning")});

    asc.server().setLatency(0ms);
    reopen();
    AppRecord* restarted = ctx().fetchFirst<AppRecord>();
    ASSERT_TRUE(restarted);
    EXPECT_EQ(pushcheck::appsAwaitingCheck(ctx()), QList<AppRecord*>{restarted});
    Localization* waiting = locale(restarted, code);
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(waiting->isUnpushed());

    checkAsAtStart();

    EXPECT_FALSE(waiting->awaitsPushCheck());
    EXPECT_EQ(waiting->title(), pushed);
    EXPECT_EQ(waiting->baseline(ListingField::title), c.applied ? pushed : before);
    EXPECT_EQ(waiting->isUnpushed(), !c.applied);
    const QString store = c.play ? QStringLiteral("Google Play") : QStringLiteral("App Store Connect");
    ASSERT_FALSE(pushEvents().isEmpty());
    EXPECT_EQ(pushEvents().last(),
              c.applied ? store + QStringLiteral(" had taken the push of ") + code + QStringLiteral(" | info")
                        : store + QStringLiteral(" had not taken all of the push of ") + code
                      + QStringLiteral(" | warning"));
    reopen();
    EXPECT_TRUE(pushcheck::appsAwaitingCheck(ctx()).isEmpty());
    EXPECT_EQ(locale(ctx().fetchFirst<AppRecord>(), code)->isUnpushed(), !c.applied);
}

INSTANTIATE_TEST_SUITE_P(BothStores, UnansweredPushTest,
                         ::testing::Values(Unanswered{"AppStoreTookIt", false, true},
                                           Unanswered{"AppStoreLostIt", false, false},
                                           Unanswered{"GooglePlayTookIt", true, true},
                                           Unanswered{"GooglePlayLostIt", true, false}),
                         [](const ::testing::TestParamInfo<Unanswered>& info) { return std::string(info.param.name); });

// Only the commit publishes an edit: an update whose answer never came inside an edit that is then deleted changed
// nothing anyone sees, so the push failed, plainly, and the locale stays unpushed.
TEST_F(UnconfirmedPushTest, AGooglePlayUpdateWithoutAnswerIsAFailureNotAnUnconfirmedPush)
{
    AppRecord* app = addPlayApp();
    Localization* loc = app->localizations().first();
    ctx().save();
    loc->setTitle(QStringLiteral("Atlas Pro"));
    google.delayNth(2, 1500ms);
    const std::shared_ptr<PushService> impatient = impatientService();

    run(impatient->push(app));

    const auto* error = std::get_if<PushPhase::Error>(&impatient->phase());
    ASSERT_TRUE(error) << describe(impatient->phase()).toStdString();
    EXPECT_FALSE(error->unconfirmed);
    EXPECT_TRUE(error->message.startsWith(QStringLiteral("Google Play push failed: Network: The request timed out")))
        << error->message.toStdString();
    EXPECT_EQ(google.commits(), 0);
    EXPECT_FALSE(loc->awaitsPushCheck());
    EXPECT_TRUE(loc->isUnpushed());
}

// A locale that waits is never sent before a pull has settled it: asked for by name it is refused, saying why, and a
// push of the whole app passes it over and sends the others.
TEST_F(UnconfirmedPushTest, AWaitingLocaleIsRefusedByNameAndPassedOverInAWholeAppPush)
{
    AppRecord* app = addAscApp();
    const QList<Localization*> locales = addEditedAscLocales(app, {QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
    Localization* german = locales[0];
    german->setUnconfirmedPushAt(QDateTime::currentDateTimeUtc());
    ctx().save();

    run(service->pushLocale(german));

    EXPECT_EQ(service->phase(),
              PushPhase(PushPhase::Error{QStringLiteral("Nothing was sent: App Store Connect never answered the last "
                                                        "push of de-DE, so what it holds is not known yet. Refresh the "
                                                        "app to find out, then push what is still unpushed."),
                                         false}));
    EXPECT_TRUE(asc.requests("PATCH").isEmpty());

    run(service->push(app));

    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1})) << asc.refusals().join('\n').toStdString();
    const QList<RecordedRequest> patches = asc.requests("PATCH");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(sentAttributes(patches[0]).value(QLatin1String("name")).toString(), QStringLiteral("fr-FR neu"));
    EXPECT_TRUE(german->awaitsPushCheck());
    EXPECT_EQ(german->title(), QStringLiteral("de-DE neu"));
    EXPECT_FALSE(locales[1]->isDirty());
}

} // namespace
