// The program is killed (SIGKILL: nothing of it runs again) a moment after its change reached the store, which takes
// it and holds the answer. What it had sent is on disk already: the next start shows the locale as not confirmed
// rather than offering to push it again, pulls the app, finds the pushed text there and settles it as pushed. A new
// window, whose start looks for such changes too, leaves one this run has out, whichever window sent it.
#include "app/AppFixture.h"
#include "app/EndingProbeRun.h"
#include "app/MainWindow.h"
#include "app/OneAppProgramTest.h"
#include "app/QuorvixApp.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "ai/core/ListingDraft.h"
#include "locales/LocaleCreationService.h"
#include "locales/LocaleRemoval.h"
#include "model/records/Localization.h"
#include "nav/holders/PushHolder.h"
#include "platform/http/SharedNetwork.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeGoogle.h"
#include "support/NetworkIdle.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "sync/PushCheck.h"
#include "ui/widgets/CountPill.h"

#include <QAction>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <ostream>

using namespace std::chrono_literals;

namespace {

using testsupport::waitFor;

const QString kTidesPackage = QStringLiteral("com.example.tides");
const QString kBefore = QStringLiteral("Tide Tables");
const QString kPushed = QStringLiteral("Tide Tables Pro");
using endingprobe::kPatient;

struct Store {
    const char* name;
    bool play;
};

void PrintTo(const Store& store, std::ostream* os)
{
    *os << store.name;
}

class PushCutOffByKillTest : public testsupport::IsolatedTest, public ::testing::WithParamInterface<Store> {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        endingprobe::useStores(google, asc);
        seed();
    }

    void TearDown() override
    {
        run.stop();
        // What the start's pull still has on its way (the edit it read through is deleted behind it) is answered
        // before the program goes, or its waits are left half-way.
        if (quorvix) {
            EXPECT_TRUE(testsupport::waitUntil(testsupport::sharedNetworkIdle));
        }
        quorvix.reset();  // before its stores' fakes go
        IsolatedTest::TearDown();
    }

    // The case's app, with its English title changed since it was last pushed.
    void seed()
    {
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& context = container->mainContext();
        Localization* english = nullptr;
        if (GetParam().play) {
            google.addApp(kTidesPackage, {fake::FakeGoogle::listing(QStringLiteral("en-US"), kBefore)});
            appId = kTidesPackage;
            AppRecord* app = apptest::addApp(context, kBefore, kTidesPackage, Storefront::playStore);
            english = apptest::addLocale(context, app, QStringLiteral("en-US"));
            english->setTitle(kBefore);
        } else {
            appId = asc.addApp(kBefore, kTidesPackage);
            auto* app = context.insert(std::make_unique<AppRecord>(appId, kTidesPackage, kBefore, QStringLiteral("en-US"),
                                                                   std::nullopt, std::nullopt, Storefront::appStore,
                                                                   std::nullopt, QDateTime::currentDateTimeUtc()));
            const QString info = asc.addAppInfo(appId);
            const QString version = asc.addVersion(appId, QStringLiteral("1.0"));
            app->setEditableAppInfoId(info);
            app->setEditableVersionId(version);
            app->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
            english = apptest::addLocale(context, app, QStringLiteral("en-US"));
            english->setTitle(kBefore);
            infoLocalization = asc.addAppInfoLocalization(info, QStringLiteral("en-US"), {{"name", kBefore}});
            english->setAscInfoLocalizationId(infoLocalization);
            english->setAscVersionLocalizationId(asc.addVersionLocalization(version, QStringLiteral("en-US")));
        }
        english->markSynced();
        english->setTitle(kPushed);
        context.save();
    }

    // The change the store takes and holds the answer to: the commit, or the App Store PATCH.
    qsizetype changesSent() const
    {
        if (!GetParam().play)
            return asc.requests("PATCH").size();
        qsizetype commits = 0;
        for (const fake::RecordedRequest& r : google.apiRequests())
            commits += r.path.endsWith(QLatin1String(":commit")) ? 1 : 0;
        return commits;
    }
    // The title the store holds now.
    QString storeTitle() const
    {
        if (!GetParam().play)
            return asc.resource(infoLocalization)->text(QStringLiteral("name"));
        return google.publishedListings(kTidesPackage).value(0).value(QStringLiteral("title")).toString();
    }
    fake::FakeHttpServer& store() { return GetParam().play ? google.server() : asc.server(); }

    ::testing::AssertionResult said(const QByteArray& line) { return run.said(line); }

    Localization* english() const
    {
        const AppRecord* app = quorvix->modelContext().fetchFirst<AppRecord>(field("ascId") == appId);
        return app ? app->localization(QStringLiteral("en-US")) : nullptr;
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

    fake::FakeGoogle google;
    fake::FakeAppStoreConnect asc;
    QString appId;
    QString infoLocalization;
    endingprobe::Run run;
    QProcess& probe = run.process;
    QByteArray& out = run.out;
    std::unique_ptr<QuorvixApp> quorvix;
    MainWindow* window = nullptr;
};

TEST_P(PushCutOffByKillTest, TheNextStartSettlesWhatTheKilledProgramHadSent)
{
    // The store takes the change at once and holds its answer far longer than the test waits.
    if (GetParam().play)
        google.delayNth(3, 10min);  // insert, update, then the commit
    else
        store().setLatency(10min);
    ASSERT_TRUE(run.start({QStringLiteral("quitKey")}));
    // The start's own pulls find nothing to check; the latency holds only what comes after.
    probe.write(QStringLiteral("push %1\n").arg(appId).toUtf8());
    ASSERT_TRUE(said("pushing " + appId.toUtf8()));
    ASSERT_TRUE(waitFor("the change to reach the store", [&] { return changesSent() == 1; },
                        [&] { return QString::number(store().requestCount()); }, kPatient));
    EXPECT_EQ(storeTitle(), kPushed);

    ASSERT_EQ(::kill(pid_t(probe.processId()), SIGKILL), 0);
    ASSERT_TRUE(waitFor("the program to die", [&] { return probe.state() == QProcess::NotRunning; },
                        [] { return QString(); }, kPatient));
    EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit);

    {
        // The file as the kill left it: the change recorded as sent, the texts and baselines as they were.
        std::unique_ptr<ModelContainer> left = makeModelContainer();
        const AppRecord* app = left->mainContext().fetchFirst<AppRecord>(field("ascId") == appId);
        ASSERT_TRUE(app);
        const Localization* loc = app->localization(QStringLiteral("en-US"));
        ASSERT_TRUE(loc);
        EXPECT_TRUE(loc->pushSentAt().has_value());
        EXPECT_EQ(pushcheck::sentTexts(*loc),
                  (QList<pushcheck::SentText>{{ListingField::title, kPushed, kBefore}}));
        EXPECT_EQ(loc->title(), kPushed);
        EXPECT_EQ(loc->baseline(ListingField::title), kBefore);
    }

    // Slow enough to see the next start's pull under way.
    store().setLatency(400ms);
    quorvix = std::make_unique<QuorvixApp>(makeModelContainer());
    window = quorvix->openMainWindow();
    window->findChild<RootView*>()->controller().openApp(
        quorvix->modelContext().fetchFirst<AppRecord>(field("ascId") == appId));
    ASSERT_TRUE(english());
    EXPECT_TRUE(english()->awaitsPushCheck());
    EXPECT_FALSE(english()->isUnpushed());
    const auto shown = [&] {
        return QStringLiteral("not confirmed %1, unpushed %2, baseline %3, %4 requests")
            .arg(pill("unconfirmedPill") != nullptr)
            .arg(pill("unpushedPill") != nullptr)
            .arg(english()->baseline(ListingField::title))
            .arg(store().requestCount());
    };
    EXPECT_TRUE(waitFor("the window to show the locale as not confirmed",
                        [&] { return pill("unconfirmedPill") && !pill("unpushedPill"); }, shown));

    EXPECT_TRUE(waitFor("the start's pull to settle the locale as pushed", [&] {
        return !english()->awaitsPushCheck() && !pill("unconfirmedPill") && !pill("unpushedPill");
    }, shown));
    EXPECT_FALSE(english()->isDirty());
    EXPECT_EQ(english()->baseline(ListingField::title), kPushed);
    EXPECT_EQ(english()->pushSentAt(), std::nullopt);
    QStringList pushEvents;
    for (const ActivityEvent* e : quorvix->modelContext().fetch<ActivityEvent>({}, {ascending("timestamp")})) {
        if (e->typeRaw() == QLatin1String("push"))
            pushEvents << e->summary();
    }
    const QString storeName = GetParam().play ? QStringLiteral("Google Play") : QStringLiteral("App Store Connect");
    EXPECT_EQ(pushEvents, (QStringList{QStringLiteral("Push of en-US not confirmed"),
                                       storeName + QStringLiteral(" had taken the push of en-US")}));
}

INSTANTIATE_TEST_SUITE_P(BothStores, PushCutOffByKillTest,
                         ::testing::Values(Store{"AppStore", false}, Store{"GooglePlay", true}),
                         [](const ::testing::TestParamInfo<Store>& info) { return std::string(info.param.name); });

// File ▸ New Window while the answer to a change of a locale is awaited, whichever window sent it: the new window's
// start leaves the change under way, and the change ends by what its own answer says, never as one the program was cut
// off from.
struct OutCase {
    const char* name;
    const char* method;  // the request that hangs
    const char* path;    // the whole path, as a pattern
    const char* code;    // its locale
};

void PrintTo(const OutCase& c, std::ostream* os)
{
    *os << c.name;
}

class NewWindowWhileOutTest : public OneAppProgramTest, public ::testing::WithParamInterface<OutCase> {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* app = seedApp(seed, kBefore, kTidesPackage);
        const QString info = asc.addAppInfo(appId);
        const QString version = asc.addVersion(appId, QStringLiteral("1.0"));
        app->setEditableAppInfoId(info);
        app->setEditableVersionId(version);
        app->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        for (const QString& code : {QStringLiteral("en-US"), QStringLiteral("de-DE")}) {
            Localization* loc = apptest::addLocale(seed, app, code);
            loc->setTitle(kBefore);
            loc->setAscInfoLocalizationId(asc.addAppInfoLocalization(info, code, {{"name", kBefore}}));
            loc->setAscVersionLocalizationId(asc.addVersionLocalization(version, code));
            loc->markSynced();
        }
        app->localization(QStringLiteral("de-DE"))->setTitle(kPushed);
        seed.save();
        start(std::move(container), QSize(1280, 800));
    }

    AppRecord* app() const { return root->context().fetchFirst<AppRecord>(field("ascId") == appId); }
    Localization* locale() const { return app() ? app()->localization(QString::fromLatin1(GetParam().code)) : nullptr; }
    QStringList events() const
    {
        QStringList said;
        for (const ActivityEvent* e : root->context().fetch<ActivityEvent>({}, {ascending("timestamp")}))
            said << e->summary() + QStringLiteral(": ") + e->detail();
        return said;
    }
};

TEST_P(NewWindowWhileOutTest, ANewWindowLeavesTheChangeUnderWay)
{
    const OutCase& c = GetParam();
    asc.answerNth(1, c.method, QString::fromLatin1(c.path), fake::Reply::hangs());
    ModelContext& context = root->context();
    // Sent by services of their own, as another window's would be.
    PushHolder pushes;
    std::shared_ptr<LocaleCreationService> creation;
    std::shared_ptr<LocaleRemoval> removal;
    if (QByteArray(c.name) == "a push") {
        pushes.ensureService(context);
        pushes.sharedService()->push(app());
    } else if (QByteArray(c.name) == "a creation") {
        creation = std::make_shared<LocaleCreationService>(context, ASCClient(http::sharedNetwork()));
        ListingDraft draft;
        draft.title = QStringLiteral("Marées");
        creation->create({{QStringLiteral("fr-FR"), draft}}, app());
    } else {
        removal = std::make_shared<LocaleRemoval>(context, *app(), *locale(), ASCClient(http::sharedNetwork()));
        removal->run();
    }
    const auto shown = [&] {
        return QStringLiteral("sent %1, not confirmed %2; %3")
            .arg(locale() && locale()->pushSentAt().has_value())
            .arg(locale() && locale()->awaitsPushCheck())
            .arg(events().join(QStringLiteral(" | ")));
    };
    ASSERT_TRUE(waitFor("the change to go out", [&] {
        return !asc.requests(c.method, QString::fromLatin1(c.path)).isEmpty() && locale() && locale()->pushSentAt();
    }, shown));

    auto* newWindow = window->findChild<QAction*>(QStringLiteral("newWindowAction"));
    ASSERT_TRUE(newWindow);
    const qsizetype windows = QApplication::topLevelWidgets().size();
    newWindow->trigger();
    ASSERT_GT(QApplication::topLevelWidgets().size(), windows);
    testsupport::settle();
    EXPECT_FALSE(locale()->awaitsPushCheck()) << shown().toStdString();
    EXPECT_TRUE(locale()->pushSentAt().has_value());
    EXPECT_EQ(events(), QStringList());

    // The held answer is let go (the connection closes, and the request goes again): the change ends by its answer.
    asc.server().closeConnections();
    EXPECT_TRUE(waitFor("the change to end", [&] { return !locale() || !locale()->pushSentAt(); }, shown));
    EXPECT_FALSE(events().isEmpty());
    for (const QString& event : events())
        EXPECT_FALSE(event.contains(QLatin1String("not confirmed"))) << event.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryChange, NewWindowWhileOutTest,
                         ::testing::Values(OutCase{"a push", "PATCH", "/v1/appInfoLocalizations/.*", "de-DE"},
                                           OutCase{"a creation", "POST", "/v1/appInfoLocalizations", "fr-FR"},
                                           OutCase{"a removal", "DELETE", "/v1/appInfoLocalizations/.*", "de-DE"}),
                         [](const ::testing::TestParamInfo<OutCase>& info) {
                             return QString::fromLatin1(info.param.name).remove(u' ').toStdString();
                         });

} // namespace
