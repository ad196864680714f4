// The program is told to end, every way a user or the desktop ends it, while the store has a change of the user's and
// its answer is still on the way: the ending waits no longer than its patience, and the program ends not knowing
// what the store did. The next start shows the locale as not known
// rather than unpushed and pulls the app by itself: the locale is clean when the store had taken the change, and still
// not known when the store holds the old text so soon after the push.
#include "app/OneAppProgramTest.h"
#include "app/WaysOfEnding.h"
#include "clients/secrets/KeychainStore.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/Localization.h"
#include "platform/system/QuitWindDown.h"
#include "sync/PushCheck.h"
#include "support/FakeGoogle.h"
#include "support/NetworkIdle.h"
#include "support/Wait.h"
#include "ui/widgets/CountPill.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

using namespace std::chrono_literals;

namespace {

using testsupport::waitFor;

const QString kTidesPackage = QStringLiteral("com.example.tides");
const QString kBefore = QStringLiteral("Tide Tables");
const QString kPushed = QStringLiteral("Tide Tables Pro");

struct CutOff {
    const char* name;
    bool play;
    bool applied;  // the store took the change; its answer comes after the quit stopped waiting, else never
};

void PrintTo(const CutOff& cut, std::ostream* os)
{
    *os << cut.name;
}

class UnconfirmedPushAtQuitTest : public OneAppProgramTest,
                                  public ::testing::WithParamInterface<std::tuple<CutOff, waysofending::Way>> {
protected:
    static const CutOff& cut() { return std::get<0>(GetParam()); }
    static const waysofending::Way& way() { return std::get<1>(GetParam()); }

    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    }
    void TearDown() override
    {
        // The start-up pull's last request (the edit it read through is deleted behind it) is answered before the
        // program goes, or its waits are left half-way.
        if (quorvix) {
            EXPECT_TRUE(testsupport::waitUntil(testsupport::sharedNetworkIdle));
        }
        quorvix.reset();
        OneAppProgramTest::TearDown();
    }

    // The case's app with one English locale, the same here and at its store.
    std::unique_ptr<ModelContainer> seeded()
    {
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        auto english = std::make_unique<Localization>(QStringLiteral("en-US"), kBefore, QString(), QString(), QString(),
                                                      QString(), QString(), std::nullopt, std::nullopt,
                                                      QDateTime::currentDateTimeUtc());
        AppRecord* app = nullptr;
        if (cut().play) {
            google.addApp(kTidesPackage, {fake::FakeGoogle::listing(QStringLiteral("en-US"), kBefore)});
            appId = kTidesPackage;
            app = seed.insert(std::make_unique<AppRecord>(kTidesPackage, kTidesPackage, kBefore, QStringLiteral("en-US"),
                                                          std::nullopt, std::nullopt, Storefront::playStore, kTidesPackage,
                                                          QDateTime::currentDateTimeUtc()));
        } else {
            app = seedApp(seed, kBefore, kTidesPackage);
            const QString info = asc.addAppInfo(appId);
            const QString version = asc.addVersion(appId, QStringLiteral("1.0"));
            app->setEditableAppInfoId(info);
            app->setEditableVersionId(version);
            app->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
            english->setAscInfoLocalizationId(asc.addAppInfoLocalization(info, QStringLiteral("en-US"), {{"name", kBefore}}));
            english->setAscVersionLocalizationId(asc.addVersionLocalization(version, QStringLiteral("en-US")));
        }
        seed.insert(std::move(english))->setApp(app);
        seed.save();
        return container;
    }

    void startOn(std::unique_ptr<ModelContainer> container)
    {
        start(std::move(container), QSize(1280, 800));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    Localization* english()
    {
        return root->context().fetchFirst<AppRecord>(field("ascId") == appId)->localization(QStringLiteral("en-US"));
    }
    fake::FakeHttpServer& store() { return cut().play ? google.server() : asc.server(); }
    // The change that the store is sent and whose answer the quit waits for: the commit, or the App Store PATCH.
    qsizetype changesSent()
    {
        if (!cut().play)
            return asc.requests("PATCH").size();
        qsizetype commits = 0;
        for (const fake::RecordedRequest& r : google.apiRequests())
            commits += r.path.endsWith(QLatin1String(":commit")) ? 1 : 0;
        return commits;
    }
    // The shown pill of the app's sidebar row named so, or none.
    CountPill* pill(const char* name) const
    {
        for (CountPill* found : window->findChildren<CountPill*>(QString::fromLatin1(name))) {
            if (found->isVisibleTo(window))
                return found;
        }
        return nullptr;
    }
    bool pushBarSaysUnconfirmed() const
    {
        const QWidget* chip = window->findChild<QWidget*>(QStringLiteral("pushUnconfirmedChip"));
        return chip && chip->isVisibleTo(window);
    }

    fake::FakeGoogle google;
};

TEST_P(UnconfirmedPushAtQuitTest, TheNextStartShowsTheLocaleAsNotKnownAndPullsToLearnWhatTheStoreHolds)
{
    const CutOff& c = cut();
    startOn(seeded());
    quorvix->endOnTerminationSignals();
    quorvix->quitWindDown().limitPatience(300ms);
    if (c.applied)
        store().setLatency(1500ms);
    else if (c.play)
        google.answerNth(3, fake::Reply::hangs());  // insert, update, then the commit
    else
        asc.answerNth(1, "PATCH", QStringLiteral(".*"), fake::Reply::hangs());
    english()->setTitle(kPushed);
    window->findChild<WorkspaceFrameView*>()->controller().startRetryPush();
    ASSERT_TRUE(waitFor("the change to reach the store", [&] { return changesSent() == 1; },
                        [&] { return QString::number(store().requestCount()); }));

    waysofending::prepare(way(), *quorvix);
    waysofending::end(way(), *quorvix, window);
    EXPECT_EQ(testsupport::runUntilQuit(), 0);

    quorvix.reset();
    // What the ended program left waiting on the store hears it go, as it would from a process that has ended.
    store().closeConnections();
    store().clearRequests();
    // Slow enough to see the start-up pull under way.
    store().setLatency(400ms);
    startOn(makeModelContainer());
    const auto shown = [&] {
        return QStringLiteral("not confirmed %1, unpushed %2, push bar %3, %4 requests")
            .arg(pill("unconfirmedPill") != nullptr)
            .arg(pill("unpushedPill") != nullptr)
            .arg(pushBarSaysUnconfirmed())
            .arg(store().requestCount());
    };
    ASSERT_TRUE(english());
    EXPECT_EQ(english()->title(), kPushed);
    EXPECT_EQ(english()->baseline(ListingField::title), kBefore);
    EXPECT_TRUE(pill("unconfirmedPill") && !pill("unpushedPill") && pushBarSaysUnconfirmed()) << shown().toStdString();

    // The start-up pull settles it when the store has the change. When it still has the old text, so soon after the
    // push that proves nothing: the locale stays not known, and says that the program pulls the app again.
    if (c.applied) {
        EXPECT_TRUE(waitFor("the start-up pull to settle the locale", [&] {
            return !pill("unconfirmedPill") && !pushBarSaysUnconfirmed()
                && english()->baseline(ListingField::title) == kPushed && !pill("unpushedPill");
        }, shown));
    } else {
        EXPECT_TRUE(waitFor("the start-up pull to find the change not taken yet", [&] {
            const AppRecord* app = english()->app();
            return pill("unconfirmedPill") && !pill("unpushedPill") && pushBarSaysUnconfirmed()
                && pushcheck::nextStep(*app).contains(QStringLiteral("pulls the app again"))
                && pill("unconfirmedPill")->toolTip().contains(QStringLiteral("pulls the app again"));
        }, shown));
        EXPECT_EQ(english()->baseline(ListingField::title), kBefore);
        EXPECT_TRUE(english()->awaitsPushCheck());
    }
    EXPECT_GE(store().requestCount(), 2);
    EXPECT_EQ(english()->title(), kPushed);
    EXPECT_EQ(english()->isUnpushed(), false);
}

INSTANTIATE_TEST_SUITE_P(BothStoresEveryWay, UnconfirmedPushAtQuitTest,
                         ::testing::Combine(::testing::Values(CutOff{"AppStoreTookIt", false, true},
                                                              CutOff{"AppStoreLostIt", false, false},
                                                              CutOff{"GooglePlayTookIt", true, true},
                                                              CutOff{"GooglePlayLostIt", true, false}),
                                            ::testing::ValuesIn(waysofending::every())),
                         [](const ::testing::TestParamInfo<std::tuple<CutOff, waysofending::Way>>& info) {
                             return std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param).name;
                         });

} // namespace
