// The program is killed (SIGKILL: nothing of it runs again) a moment after App Store Connect took the delete of a
// locale's name half, while it holds the answer. The next start pulls the app and finds the locale half removed: the
// window shows it as a removal not finished, not as unpushed; no push sends it (that would make again what the person
// removed); and removing it again deletes the half that is left, and nothing else.
#include "app/AppFixture.h"
#include "app/EndingProbeRun.h"
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "editor/views/LocaleSection.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/AppView.h"
#include "support/Click.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeGoogle.h"
#include "support/NetworkIdle.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "sync/PushCheck.h"
#include "ui/widgets/CountPill.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>

using namespace std::chrono_literals;

namespace {

using endingprobe::kPatient;
using testsupport::waitFor;

// Seeds one app into both a saved local store and a fake App Store Connect, then drives a removal
// in two runs over that store. The first run is a separate process that takes commands through its
// input; the second is a QuorvixApp built in the test itself, once that process is dead. The fake
// outlives both, and its request log is the evidence: it is read after the first run, cleared, and
// read again, so each reading belongs to one run.
class RemovalCutOffByKillTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        endingprobe::useStores(google, asc);
        // The container is local to SetUp, so it is closed before the other process starts. What
        // the later runs find is what save() wrote.
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& context = container->mainContext();
        appId = asc.addApp(QStringLiteral("Tides"), QStringLiteral("com.example.tides"));
        const QString info = asc.addAppInfo(appId);
        const QString version = asc.addVersion(appId, QStringLiteral("1.0"));
        auto* app = context.insert(std::make_unique<AppRecord>(appId, QStringLiteral("com.example.tides"),
                                                               QStringLiteral("Tides"), QStringLiteral("en-US"),
                                                               std::nullopt, std::nullopt, Storefront::appStore,
                                                               std::nullopt, QDateTime::currentDateTimeUtc()));
        app->setEditableAppInfoId(info);
        app->setEditableVersionId(version);
        app->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        // Both locales get an id for the app info half and one for the version half, so removing
        // either takes two deletes. A cut between those two is what the test needs.
        for (const char* code : {"en-US", "fr-FR"}) {
            const QString locale = QString::fromLatin1(code);
            Localization* loc = apptest::addLocale(context, app, locale);
            loc->setTitle(QStringLiteral("Tides"));
            loc->setAscInfoLocalizationId(asc.addAppInfoLocalization(info, locale, {{"name", "Tides"}}));
            loc->setAscVersionLocalizationId(asc.addVersionLocalization(version, locale));
            // Comes after the title and both ids are set, so the seeded values themselves don't
            // count as edits waiting for a push.
            loc->markSynced();
        }
        // Kept outside the store to compare with after the restart, and to ask the fake about once
        // the removal is done.
        frenchVersion = *app->localization(QStringLiteral("fr-FR"))->ascVersionLocalizationId();
        context.save();
    }

    void TearDown() override
    {
        // Comes first, and also covers a test that stopped at a failed assertion before its kill.
        run.stop();
        // Null when the test ended before the second run, in which case there is no app whose
        // requests need to drain.
        if (quorvix) {
            EXPECT_TRUE(testsupport::waitUntil(testsupport::sharedNetworkIdle));
        }
        quorvix.reset();  // before its stores' fakes go
        IsolatedTest::TearDown();
    }

    // Looks the record up afresh on every call, so no caller keeps a pointer across a pull or a
    // removal. Null means the app or the locale is gone, which the test reads as the removal being
    // complete. It needs quorvix to be set.
    Localization* french() const
    {
        const AppRecord* app = quorvix->modelContext().fetchFirst<AppRecord>(field("ascId") == appId);
        return app ? app->localization(QStringLiteral("fr-FR")) : nullptr;
    }
    // The shown pill of the app's sidebar row named so, or none.
    CountPill* pill(const char* name) const
    {
        for (CountPill* found : window->findChildren<CountPill*>(QString::fromLatin1(name))) {
            // Several widgets may carry the name. isVisibleTo asks whether the pill would show
            // once the window does, so the answer doesn't depend on the window itself being on
            // screen.
            if (found->isVisibleTo(window))
                return found;
        }
        return nullptr;
    }
    // Dereferences the view without a check, so the test first waits for a WorkspaceFrameView to
    // exist.
    WorkspaceFrameController& frame() const { return window->findChild<WorkspaceFrameView*>()->controller(); }
    // What went to App Store Connect other than reads: "DELETE /v1/appInfoLocalizations".
    QStringList changes() const
    {
        QStringList sent;
        for (const fake::RecordedRequest& r : asc.requests()) {
            if (r.method != "GET")
                sent << QString::fromLatin1(r.method) + u' ' + r.path.section(u'/', 0, 2);
        }
        return sent;
    }

    fake::FakeGoogle google;
    fake::FakeAppStoreConnect asc;
    QString appId;
    QString frenchVersion;
    endingprobe::Run run;
    // Refers into run and so must be declared after it, as members are initialized in that order.
    QProcess& probe = run.process;
    std::unique_ptr<QuorvixApp> quorvix;
    MainWindow* window = nullptr;
};

TEST_F(RemovalCutOffByKillTest, TheNextStartShowsTheLocaleHalfRemovedAndARemovalFinishesIt)
{
    // App Store Connect takes the delete at once and holds its answer far longer than the test waits.
    asc.server().setLatency(10min);
    ASSERT_TRUE(run.start({QStringLiteral("quitKey")}));
    probe.write(QStringLiteral("remove %1 fr-FR\n").arg(appId).toUtf8());
    ASSERT_TRUE(run.said("removing " + appId.toUtf8() + " fr-FR"));
    // Waits for the recorded request, not for a span of time, so the kill lands after the delete
    // arrived and before its answer.
    ASSERT_TRUE(waitFor("the delete to reach App Store Connect", [&] { return !asc.requests("DELETE").isEmpty(); },
                        [&] { return QString::number(asc.server().requestCount()); }, kPatient));
    ASSERT_EQ(::kill(pid_t(probe.processId()), SIGKILL), 0);
    // The process must be gone before the store is opened again here, or two programs would hold
    // it at once.
    ASSERT_TRUE(waitFor("the program to die", [&] { return probe.state() == QProcess::NotRunning; },
                        [] { return QString(); }, kPatient));
    // One entry only: the version half's delete had not gone out while the first answer was
    // pending.
    EXPECT_EQ(changes(), QStringList{QStringLiteral("DELETE /v1/appInfoLocalizations")});

    // Without this the next start's pull would wait ten minutes for its first answer.
    asc.server().setLatency(0ms);
    asc.clearRequests();
    quorvix = std::make_unique<QuorvixApp>(makeModelContainer());
    window = quorvix->openMainWindow();
    RootController& root = window->findChild<RootView*>()->controller();
    root.openApp(quorvix->modelContext().fetchFirst<AppRecord>(field("ascId") == appId));
    ASSERT_TRUE(french());
    // Describes the state when a wait fails. It checks loc for null because the last waits also
    // use it, when the locale may already be gone.
    const auto shown = [&] {
        const Localization* loc = french();
        return QStringLiteral("awaits check %1, half removed %2, unpushed %3; pills: removal %4, unpushed %5")
            .arg(loc && loc->awaitsPushCheck())
            .arg(loc && loc->isPartlyRemoved())
            .arg(loc && loc->isUnpushed())
            .arg(pill("removalUnfinishedPill") != nullptr)
            .arg(pill("unpushedPill") != nullptr);
    };
    // Asks for record and pills in one condition, since they need not change at the same moment.
    EXPECT_TRUE(waitFor("the start's pull to find the locale half removed", [&] {
        return french() && french()->isPartlyRemoved() && !french()->awaitsPushCheck() && pill("removalUnfinishedPill")
            && !pill("unpushedPill");
    }, shown, kPatient));
    // The id of the half that is gone is dropped and the other is kept, which leaves the later
    // removal one half to delete.
    EXPECT_FALSE(french()->ascInfoLocalizationId());
    EXPECT_EQ(french()->ascVersionLocalizationId(), frenchVersion);
    QStringList logged;
    // Sorted by time, so the comparison also checks the order: first the unconfirmed removal, then
    // what the pull found.
    for (const ActivityEvent* e : quorvix->modelContext().fetch<ActivityEvent>(
             field("typeRaw") == QStringLiteral("localeDelete"), {ascending("timestamp")}))
        logged << e->summary();
    EXPECT_EQ(logged, (QStringList{QStringLiteral("Removal of fr-FR not confirmed"),
                                   QStringLiteral("App Store Connect had removed only part of fr-FR")}));

    // The push control says so, and nothing a push is asked for sends it: its shortcut, and the push of the app.
    ASSERT_TRUE(waitFor("the workspace of the app", [&] { return window->findChild<WorkspaceFrameView*>(); },
                        [] { return QString(); }));
    EXPECT_TRUE(waitFor("the push control to say the removal is not finished", [&] {
        return frame().pushBar().kind == pushbar::State::Kind::partlyRemoved;
    }, [&] { return frame().pushBar().text; }));
    frame().startPushFlow();
    ASSERT_TRUE(frame().pushBanner());
    EXPECT_EQ(frame().pushBanner()->title, QStringLiteral("Nothing to push"));
    frame().startRetryPush();
    // Lets any request the two push attempts started reach the log before it is compared with an
    // empty list.
    EXPECT_TRUE(testsupport::waitUntil(testsupport::sharedNetworkIdle));
    EXPECT_EQ(changes(), QStringList());

    // Markets offers to remove it again, which finishes the removal: the delete of the half still listed only.
    root.nav().setMarketsSelectedLocale(QStringLiteral("fr-FR"));
    root.nav().setActiveView(AppView::markets);
    LocaleSection* section = nullptr;
    ASSERT_TRUE(waitFor("the locale's card in Markets", [&] {
        // Looked up again in each round and stored outside the lambda, so section is set and
        // visible once the wait succeeds.
        section = window->findChild<LocaleSection*>(QStringLiteral("localeSection_fr-FR"));
        return section && section->isVisible();
    }, [] { return QString(); }));
    // Emits the card's signal directly and takes the dialog it opens. The cast gives null for
    // anything but a QDialog, which the next assertion catches.
    auto* sheet = qobject_cast<QDialog*>(testsupport::openedBy([section] { emit section->removeRequested(); }));
    ASSERT_TRUE(sheet);
    sheet->findChild<QLineEdit*>(QStringLiteral("confirmationField"))->setText(QStringLiteral("fr-FR"));
    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("deleteButton"))));
    EXPECT_TRUE(waitFor("the removal to finish", [&] { return french() == nullptr; }, shown));
    // The log was last cleared before the second start, so this covers that whole run: the name
    // half's delete was not sent again.
    EXPECT_EQ(changes(), QStringList{QStringLiteral("DELETE /v1/appStoreVersionLocalizations")});
    EXPECT_FALSE(asc.resource(frenchVersion));
    EXPECT_TRUE(waitFor("the sidebar to drop the pill", [&] { return !pill("removalUnfinishedPill"); }, shown));
}

} // namespace
