// The program is killed (SIGKILL: nothing of it runs again) while App Store Connect holds the answer to its request for
// a new version. The request is on disk already: the next start shows the creation as not confirmed, pulls the app
// and settles it by what the pull finds, made or not made, in the activity log.
#include "app/AppFixture.h"
#include "app/EndingProbeRun.h"
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeGoogle.h"
#include "support/NetworkIdle.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "sync/PushCheck.h"
#include "ui/widgets/Banner.h"

#include <QDateTime>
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

using endingprobe::kPatient;
using testsupport::waitFor;

const QString kVersion = QStringLiteral("2.1");

struct Case {
    const char* name;
    bool made;  // App Store Connect made the version before the program was killed
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class VersionCutOffByKillTest : public testsupport::IsolatedTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        endingprobe::useStores(google, asc);
        // An app whose version is on sale, so that App Store Connect takes a new one.
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& context = container->mainContext();
        appId = asc.addApp(QStringLiteral("Tides"), QStringLiteral("com.example.tides"));
        const QString info = asc.addAppInfo(appId);
        const QString version = asc.addVersion(appId, QStringLiteral("1.0"), QStringLiteral("READY_FOR_SALE"));
        auto* app = context.insert(std::make_unique<AppRecord>(appId, QStringLiteral("com.example.tides"),
                                                               QStringLiteral("Tides"), QStringLiteral("en-US"),
                                                               std::nullopt, std::nullopt, Storefront::appStore,
                                                               std::nullopt, QDateTime::currentDateTimeUtc()));
        app->setEditableAppInfoId(info);
        app->setEditableVersionId(version);
        app->setEditableVersionString(QStringLiteral("1.0"));
        app->setEditableVersionState(QStringLiteral("READY_FOR_SALE"));
        Localization* english = apptest::addLocale(context, app, QStringLiteral("en-US"));
        english->setAscInfoLocalizationId(asc.addAppInfoLocalization(info, QStringLiteral("en-US")));
        english->setAscVersionLocalizationId(asc.addVersionLocalization(version, QStringLiteral("en-US")));
        english->markSynced();
        context.save();
    }

    void TearDown() override
    {
        run.stop();
        if (quorvix) {
            EXPECT_TRUE(testsupport::waitUntil(testsupport::sharedNetworkIdle));
        }
        quorvix.reset();  // before its stores' fakes go
        IsolatedTest::TearDown();
    }

    AppRecord* app() const { return quorvix->modelContext().fetchFirst<AppRecord>(field("ascId") == appId); }
    qsizetype posts() const { return asc.requests("POST", QStringLiteral("^/v1/appStoreVersions$")).size(); }
    QString bannerText() const
    {
        auto* banner = window->findChild<Banner*>(QStringLiteral("createVersionBanner"));
        return banner && banner->isVisibleTo(window) ? banner->text() : QString();
    }

    fake::FakeGoogle google;
    fake::FakeAppStoreConnect asc;
    QString appId;
    endingprobe::Run run;
    QProcess& probe = run.process;
    std::unique_ptr<QuorvixApp> quorvix;
    MainWindow* window = nullptr;
};

TEST_P(VersionCutOffByKillTest, TheNextStartSettlesTheVersionTheKilledProgramHadAskedFor)
{
    // App Store Connect makes the version and holds its answer, or holds the request without making it, far longer
    // than the test waits. The start's own pulls find nothing to check; the hold is only for what comes after.
    if (GetParam().made)
        asc.server().setLatency(10min);
    else
        asc.answerNth(1, "POST", QStringLiteral("^/v1/appStoreVersions$"), fake::Reply::hangs());
    ASSERT_TRUE(run.start({QStringLiteral("quitKey")}));
    probe.write(QStringLiteral("create %1 %2\n").arg(appId, kVersion).toUtf8());
    ASSERT_TRUE(run.said("creating " + appId.toUtf8()));
    ASSERT_TRUE(waitFor("the request to reach App Store Connect", [&] { return posts() == 1; },
                        [&] { return QString::number(asc.server().requestCount()); }, kPatient));
    EXPECT_EQ(asc.versions(appId).size(), GetParam().made ? 2 : 1);

    ASSERT_EQ(::kill(pid_t(probe.processId()), SIGKILL), 0);
    ASSERT_TRUE(waitFor("the program to die", [&] { return probe.state() == QProcess::NotRunning; },
                        [] { return QString(); }, kPatient));

    {
        // The file as the kill left it: the version asked for, when it went out, and no answer.
        std::unique_ptr<ModelContainer> left = makeModelContainer();
        AppRecord* stored = left->mainContext().fetchFirst<AppRecord>(field("ascId") == appId);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->versionSentString(), kVersion);
        ASSERT_TRUE(stored->versionSentAt().has_value());
        EXPECT_FALSE(stored->awaitsVersionCheck());
        // Started again once the wait has passed, so that a pull not finding the version can tell it was not made.
        stored->setVersionSentAt(stored->versionSentAt()->addSecs(
            -std::chrono::seconds(pushcheck::kSettleAfter + 1min).count()));
        left->mainContext().save();
    }

    // Slow enough to see the next start's pull under way.
    asc.server().setLatency(400ms);
    quorvix = std::make_unique<QuorvixApp>(makeModelContainer());
    window = quorvix->openMainWindow();
    ASSERT_TRUE(app());
    EXPECT_TRUE(app()->awaitsVersionCheck());
    EXPECT_TRUE(pushcheck::appsAwaitingCheck(quorvix->modelContext()).contains(app()));
    window->findChild<RootView*>()->controller().openApp(app());
    const auto shown = [&] {
        return QStringLiteral("banner \"%1\", awaits check %2, %3 requests")
            .arg(bannerText())
            .arg(app()->awaitsVersionCheck())
            .arg(asc.server().requestCount());
    };
    EXPECT_TRUE(waitFor("the window to say the creation is not confirmed", [&] {
        return bannerText().startsWith(QStringLiteral("App Store Connect's answer to the creation of version 2.1 "
                                                      "never came, so whether it made it is not known yet."));
    }, shown));

    EXPECT_TRUE(waitFor("the start's pull to settle the creation", [&] { return !app()->awaitsVersionCheck(); },
                        shown, kPatient));
    EXPECT_EQ(app()->versionSentAt(), std::nullopt);
    EXPECT_EQ(app()->editableVersionString(), GetParam().made ? kVersion : QStringLiteral("1.0"));
    EXPECT_EQ(posts(), 1);
    QStringList logged;
    for (const ActivityEvent* e : quorvix->modelContext().fetch<ActivityEvent>(
             field("typeRaw") == QStringLiteral("versionCreate"), {ascending("timestamp")}))
        logged << e->summary() + QStringLiteral(" | ") + e->severityRaw();
    EXPECT_EQ(logged, (QStringList{QStringLiteral("Creation of version 2.1 not confirmed | warning"),
                                   GetParam().made ? QStringLiteral("App Store Connect had made version 2.1 | info")
                                                   : QStringLiteral("App Store Connect had not made version 2.1 | "
                                                                    "warning")}));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, VersionCutOffByKillTest,
                         ::testing::Values(Case{"Made", true}, Case{"NotMade", false}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
