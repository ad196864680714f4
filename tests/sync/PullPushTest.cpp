/*
 * Runs a pull and a push of the same app against local fake servers, for four kinds of pull and
 * both starting orders. The fixture listens to the phase signals of both pulling services and the
 * push service and writes starts and ends into one timeline. The test holds back the answer to the
 * pull's read of the texts to make the two runs meet, then checks the timeline, the local text,
 * what the server received and what the reopened store holds.
 */
#include "support/FakeItunes.h"
#include "sync/PushServiceFixture.h"
#include "sync/pull/PlaySyncService.h"
#include "sync/pull/SyncService.h"

#include <QNetworkReply>

#include <gtest/gtest.h>

namespace {

using namespace pushtest;
using namespace std::chrono_literals;

enum class Pull { allApps, oneApp, versionPin, googlePlay };

struct Case {
    Pull pull;
    bool pushFirst;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    // Indexed by the enum's value, so the order must follow Pull. Case{Pull::versionPin, true}
    // becomes PushThenPullOfVersionPin.
    const char* pulls[] = {"AllApps", "OneApp", "VersionPin", "GooglePlay"};
    return std::string(info.param.pushFirst ? "PushThenPullOf" : "PullThenPushOf") + pulls[int(info.param.pull)];
}

// The end of a pull, or nothing while it has not ended.
template <typename Phase>
QString pullEnd(const Phase& phase)
{
    if (std::holds_alternative<pullphase::Done>(phase))
        return QStringLiteral("pull done");
    if (const auto* error = std::get_if<pullphase::Error>(&phase))
        return QStringLiteral("pull error: ") + error->text;
    // Any other phase gives an empty string, which note() drops, so a pull's progress stays out of
    // the timeline.
    return {};
}

// A pull and a push of one app, the pull by any of the pulling services, on one store and model context.
class PullPushTest : public PushServiceTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        // The base comes first: the services below are built from its context, clients and
        // network, and its push service is connected to.
        PushServiceTest::SetUp();
        // The environment belongs to the whole process, so TearDown unsets it again.
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        sync = std::make_shared<SyncService>(ctx(), std::make_unique<ASCClient>(ascClient()), &network);
        play = std::make_shared<PlaySyncService>(ctx(), playClient());
        QObject::connect(sync.get(), &SyncService::phaseChanged, sync.get(), [this] { note(pullEnd(sync->phase())); });
        QObject::connect(play.get(), &PlaySyncService::phaseChanged, play.get(),
                         [this] { note(pullEnd(play->phase())); });
        QObject::connect(service.get(), &PushService::phaseChanged, service.get(), [this] {
            const auto* running = std::get_if<PushPhase::Running>(&service->phase());
            // Running with done above 0 is mere progress and adds no line. Any phase other than
            // Running is noted as "push " and its description, such as "push done(1)".
            if (running && running->done == 0)
                note(QStringLiteral("push starts"));
            else if (!running)
                note("push " + describe(service->phase()));
        });
    }

    void TearDown() override
    {
        // A Google Play pull throws its edit away in the background; let that finish first.
        EXPECT_TRUE(testsupport::waitUntil([this] { return network.findChildren<QNetworkReply*>().isEmpty(); }));
        // Both services were built on the base fixture's context, so they go before its TearDown
        // runs.
        sync.reset();
        play.reset();
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        PushServiceTest::TearDown();
    }

    void note(const QString& line)
    {
        if (!line.isEmpty())
            timeline.append(line);
    }

    QCoro::Task<> pull(AppRecord* app)
    {
        switch (GetParam().pull) {
        case Pull::allApps: return sync->syncAll();
        case Pull::oneApp: return sync->refreshApp(app);
        case Pull::versionPin: return sync->pinVersion(versionId, app);
        case Pull::googlePlay: return play->sync(app);
        }
        // The four cases above all return; this line only gives the function a result for a value
        // outside the enum.
        return sync->syncAll();
    }

    fake::FakeItunes itunes;
    std::shared_ptr<SyncService> sync;
    std::shared_ptr<PlaySyncService> play;
    QStringList timeline;
    // Set by the server's request handler, and waited on by the test when the pull goes first.
    bool readAsked = false;
};

// The pull's read of the app's texts is answered late, with what the store held when it was asked; a push
// that ran meanwhile and a pull merging that older answer afterwards would put the old text back, clean.
TEST_P(PullPushTest, ThePushedTextStaysAndIsClean)
{
    const bool googlePlay = GetParam().pull == Pull::googlePlay;
    AppRecord* app = googlePlay ? addPlayApp() : addAscApp();
    Localization* loc = googlePlay ? app->localizations().first() : addAscLocale(app, QStringLiteral("en-US"));
    // Dereferenced only in the App Store branch near the end, to find the resource on the fake
    // server.
    const std::optional<QString> versionLocId = loc->ascVersionLocalizationId();
    // Known from an earlier pull, so the full pull's turn on the app ends with its texts, not an icon look-up.
    app->setIconURL(QStringLiteral("https://example.com/icon.png"));
    app->setItunesTrackId(6440000001);
    ctx().save();
    const QString edited = QStringLiteral("maps,hiking,trails");
    const ListingField field = googlePlay ? ListingField::title : ListingField::keywords;
    // Made after the save, so the edit isn't part of what the test itself saved before the two
    // runs.
    loc->setText(field, edited);

    fake::FakeHttpServer& server = googlePlay ? google.server() : asc.server();
    const QString readPath = googlePlay ? QStringLiteral("/listings") : QStringLiteral("/appStoreVersionLocalizations");
    QObject::connect(&server, &fake::FakeHttpServer::requestReceived, &server,
                     [this, &server, readPath](const RecordedRequest& r) {
                         const bool read = r.method == "GET" && r.path.endsWith(readPath);
                         readAsked = readAsked || read;
                         // Set anew on each request, so the 200 ms fall on the read of the texts
                         // and the push's own requests go back to no delay.
                         server.setLatency(read ? 200ms : 0ms);
                     });

    // Declared ahead of the branch so that both tasks can be waited for after it, whichever
    // started first.
    QCoro::Task<> pushing;
    QCoro::Task<> pulling;
    // With the push first, the pull is started right behind it, with no wait between. With the
    // pull first, the push is held until the server has seen the read, so it starts while that
    // answer is still outstanding.
    if (GetParam().pushFirst) {
        pushing = service->push(app);
        pulling = pull(app);
    } else {
        pulling = pull(app);
        ASSERT_TRUE(testsupport::waitUntil([&] { return readAsked; }));
        pushing = service->push(app);
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return pushing.isReady() && pulling.isReady(); }));

    const QStringList pullThenPush{"pull done", "push starts", "push done(1)"};
    // In both orders the run that started first has to end before the other's line appears;
    // overlapping runs would mix the lines. The pull adds only its end, as its start isn't noted.
    const QStringList pushThenPull{"push starts", "push done(1)", "pull done"};
    EXPECT_EQ(timeline, GetParam().pushFirst ? pushThenPull : pullThenPush);
    EXPECT_EQ(loc->text(field), edited);
    EXPECT_FALSE(loc->isDirty());
    if (googlePlay)
        EXPECT_EQ(google.publishedListings(kPackage).value(0).value("title").toString(), edited);
    else
        EXPECT_EQ(asc.resource(*versionLocId)->text("keywords"), edited);
    reopen();
    // Fetched anew rather than read through loc, so the check covers the stored record and not the
    // object edited above.
    EXPECT_EQ(ctx().fetchFirst<Localization>()->text(field), edited);
    EXPECT_FALSE(ctx().fetchFirst<Localization>()->isDirty());
}

INSTANTIATE_TEST_SUITE_P(EveryPull, PullPushTest,
                         ::testing::Values(Case{Pull::allApps, false}, Case{Pull::oneApp, false},
                                           Case{Pull::versionPin, false}, Case{Pull::googlePlay, false},
                                           Case{Pull::allApps, true}, Case{Pull::oneApp, true},
                                           Case{Pull::versionPin, true}, Case{Pull::googlePlay, true}),
                         caseName);

} // namespace
