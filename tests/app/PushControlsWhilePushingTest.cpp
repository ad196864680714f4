// While a push of an app runs (here one that another window started, for one locale, and whose answer the store holds),
// every control that would push that app waits: the push bar, the banner's retry, a locale card's Push, the Releases and
// Overview buttons, the pre-push review's Push, the Go menu's command, the editor's resume banner, the palette's row.
// Each is enabled before the push and again once it has ended. The push command's shortcut, pressed meanwhile, opens
// nothing and says why.
#include "app/OneAppProgramTest.h"
#include "app/palette/PaletteCommands.h"
#include "app/palette/PaletteRows.h"
#include "clients/asc/ASCClient.h"
#include "clients/google/PlayTokenService.h"
#include "clients/play/PlayClient.h"
#include "editor/views/LocaleSection.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/AppView.h"
#include "platform/http/SharedNetwork.h"
#include "support/FakeGoogle.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "sync/PushCheck.h"
#include "sync/push/PushService.h"
#include "ui/content/SheetPresenter.h"
#include "workspace/views/FailureBanner.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <QSignalSpy>

#include <functional>
#include <ostream>

namespace {

using namespace std::chrono_literals;
using testsupport::waitFor;
using testsupport::waitUntil;

// In the Google Play case this is also appId, the key by which app() finds the record.
const QString kGardenPackage = QStringLiteral("com.example.garden");

// The test parameter: play picks which fake store the helpers talk to, and name labels the case in
// the test's name and in failure output.
struct Store {
    const char* name;
    bool play;
};

// GoogleTest finds this overload by the argument's type; without it, a failing case would print
// the struct as raw bytes.
void PrintTo(const Store& store, std::ostream* os)
{
    *os << store.name;
}

// One fixture serves both stores. The helpers branch on GetParam().play, so a test body can arm an
// answer, count changes or close connections without knowing which store it runs against.
class PushControlsWhilePushingTest : public OneAppProgramTest, public ::testing::WithParamInterface<Store> {
public:
    void SetUp() override
    {
        // The base class sets up first. The Google fake and its service account key are then in
        // place before a test calls start(), in the App Store case too.
        OneAppProgramTest::SetUp();
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    }
    void TearDown() override
    {
        // This service was built on root->context(), so it is let go before the base class takes
        // the program down.
        other.reset();
        quorvix.reset();
        OneAppProgramTest::TearDown();
    }

    // The case's app, its English and German titles changed since they were pushed.
    std::unique_ptr<ModelContainer> seeded()
    {
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* app = nullptr;
        QList<Localization*> locales;
        const bool play = GetParam().play;
        if (play) {
            google.addApp(kGardenPackage, {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Garden")),
                                     fake::FakeGoogle::listing(QStringLiteral("de-DE"), QStringLiteral("Garten"))});
            appId = kGardenPackage;
            app = seed.insert(std::make_unique<AppRecord>(kGardenPackage, kGardenPackage, QStringLiteral("Garden"),
                                                          QStringLiteral("en-US"), std::nullopt, std::nullopt,
                                                          Storefront::playStore, kGardenPackage,
                                                          QDateTime::currentDateTimeUtc()));
        } else {
            app = seedApp(seed, QStringLiteral("Garden"), kGardenPackage);
            // The ids the fake hands out are stored in the record and used again for the locales
            // below, so record and fake store speak of the same info and version.
            infoId = asc.addAppInfo(appId);
            versionId = asc.addVersion(appId, QStringLiteral("1.0"));
            app->setEditableAppInfoId(infoId);
            app->setEditableVersionId(versionId);
            app->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        }
        for (const auto& [code, title] : {std::pair{QStringLiteral("en-US"), QStringLiteral("Garden")},
                                          std::pair{QStringLiteral("de-DE"), QStringLiteral("Garten")}}) {
            auto* loc = seed.insert(std::make_unique<Localization>(code, title, QString(), QString(), QString(),
                                                                   QString(), QString(), std::nullopt, std::nullopt,
                                                                   QDateTime::currentDateTimeUtc()));
            loc->setApp(app);
            if (!play) {
                loc->setAscInfoLocalizationId(asc.addAppInfoLocalization(infoId, code, {{"name", title}}));
                loc->setAscVersionLocalizationId(asc.addVersionLocalization(versionId, code));
            }
            // The order matters: the title is marked as synced first and changed afterwards, which
            // leaves a difference to push. "Garden" counts as pushed, "Garden Pro" is the local
            // edit; the other way round, nothing would be left to push.
            loc->markSynced();
            loc->setTitle(title + QStringLiteral(" Pro"));
        }
        seed.save();
        return container;
    }

    // Looked up again at each call in the running program's context, so tests hold no pointer from
    // the seeding.
    AppRecord* app() const { return root->context().fetchFirst<AppRecord>(field("ascId") == appId); }
    // Usable only after start(), since the frame view is looked up in the window and dereferenced
    // at once.
    WorkspaceFrameController& frame() const { return window->findChild<WorkspaceFrameView*>()->controller(); }
    fake::FakeHttpServer& store() { return GetParam().play ? google.server() : asc.server(); }
    // The request that changes the store: the commit, or the App Store PATCH.
    qsizetype changesSent() const
    {
        if (!GetParam().play)
            return asc.requests("PATCH").size();
        qsizetype commits = 0;
        // A Google Play push sends several requests, and only the commit counts: insert, update
        // and commit together add 1.
        for (const fake::RecordedRequest& r : google.apiRequests())
            commits += r.path.endsWith(QLatin1String(":commit")) ? 1 : 0;
        return commits;
    }
    // The store refuses the next change, or holds it without an answer.
    void answerNextChange(fake::Reply reply)
    {
        // The third request is the same commit that changesSent() counts. The answer has to be
        // armed before the push starts, or the count of requests would no longer fit.
        if (GetParam().play)
            google.answerNth(3, std::move(reply));  // insert, update, then the commit
        else
            asc.answerNth(1, "PATCH", QStringLiteral(".*"), std::move(reply));
    }

    // The shown buttons of the main window, or of a window over it, whose text is `text`.
    QList<QAbstractButton*> buttonsSaying(QWidget* in, const QString& text) const
    {
        QList<QAbstractButton*> found;
        for (QAbstractButton* button : in->findChildren<QAbstractButton*>()) {
            // isVisible() is false for a button inside a hidden parent, so buttons of views that
            // are not on screen are left out. The text must match exactly.
            if (button->text() == text && button->isVisible())
                found << button;
        }
        return found;
    }
    QWidget* shown(const char* name) const
    {
        // Several widgets can share a name: "pushButton" is used in the push bar, the locale cards
        // and the review sheet. The first visible one is returned, so bring the right view up
        // before asking.
        for (QWidget* widget : window->findChildren<QWidget*>(QString::fromLatin1(name))) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    fake::FakeGoogle google;
    // Both ids are filled by seeded() in the App Store case only and stay empty for Google Play.
    QString infoId;
    QString versionId;
    // Another window's push service, on the program's own store.
    std::shared_ptr<PushService> other;
};

// One row per control that pushes the app: how to bring it on screen, and whether it can be used now (null when it is
// not there). Each is asked before the push, while it runs and after it.
struct Control {
    const char* name;
    // With both flags false the control is expected in both stores; walk() skips a row whose flag
    // names the other store.
    bool appStoreOnly;
    bool playOnly;
    // An empty result equals neither true nor false, so a control that is missing fails the walk
    // instead of passing for a disabled one.
    std::function<std::optional<bool>(PushControlsWhilePushingTest&)> enabled;
};

// Walks the controls before, during and after a push by `other`, then makes the frame's own push
// fail to bring up the banner and checks its retry button around a second push.
TEST_P(PushControlsWhilePushingTest, EveryControlThatPushesTheAppWaitsForItsPushUnderWay)
{
    using Test = PushControlsWhilePushingTest;
    const bool play = GetParam().play;
    start(seeded(), QSize(1400, 900));
    window->show();
    // The helpers judge by isVisible(), so the window has to be on screen before the first walk.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    const auto onView = [](Test& t, AppView view) {
        t.root->nav().setActiveView(view);
        // This waits for the navigation model only. The view's widgets may come later, so the
        // Markets and Releases rows also wait for their own control.
        return waitUntil([&] { return t.root->nav().activeView() == view; });
    };
    // No buttons gives an empty result, one disabled button gives false, and true needs all of
    // them enabled.
    const auto enabledOf = [](const QList<QAbstractButton*>& buttons) -> std::optional<bool> {
        if (buttons.isEmpty())
            return std::nullopt;
        for (const QAbstractButton* button : buttons) {
            if (!button->isEnabled())
                return false;
        }
        return true;
    };
    const Control controls[] = {
        {"the push bar", false, false,
         [&](Test& t) -> std::optional<bool> {
             // Overview has to be showing first, because the lookup by name would otherwise find a
             // locale card's button in Markets.
             onView(t, AppView::overview);
             QWidget* bar = t.shown("pushButton");
             return bar ? std::optional<bool>(bar->isEnabled()) : std::nullopt;
         }},
        {"the English card's Push", false, false,
         [&](Test& t) -> std::optional<bool> {
             onView(t, AppView::markets);
             std::optional<bool> enabled;
             // The push that runs during the walk is for German, so the English card shows that a
             // locale which is not being pushed waits as well. The optional stays empty until that
             // card is visible, which keeps the wait going.
             waitUntil([&] {
                 for (LocaleSection* card : t.window->findChildren<LocaleSection*>()) {
                     if (card->isVisible() && card->localization().locale() == QLatin1String("en-US"))
                         enabled = card->findChild<QWidget*>(QStringLiteral("pushButton"))->isEnabled();
                 }
                 return enabled.has_value();
             });
             return enabled;
         }},
        {"the editor's resume banner", false, false,
         [&](Test& t) -> std::optional<bool> {
             onView(t, AppView::markets);
             // The flag brings the banner up for the question and is cleared again below, so that
             // it does not linger into the following rows or the next walk.
             t.root->nav().setResumePushReview(true);
             QWidget* resume = nullptr;
             waitUntil([&] { return (resume = t.shown("resumePushReviewButton")) != nullptr; });
             const std::optional<bool> enabled = resume ? std::optional<bool>(resume->isEnabled()) : std::nullopt;
             t.root->nav().setResumePushReview(false);
             return enabled;
         }},
        {"Releases' review and push", true, false,
         [&](Test& t) -> std::optional<bool> {
             onView(t, AppView::releases);
             waitUntil([&] { return t.shown("reviewAndPush") != nullptr; });
             QWidget* review = t.shown("reviewAndPush");
             return review ? std::optional<bool>(review->isEnabled()) : std::nullopt;
         }},
        {"Releases' translator's review and push", true, false,
         [&](Test& t) -> std::optional<bool> {
             onView(t, AppView::releases);
             QWidget* review = nullptr;
             // Found by name alone, without asking whether it is visible, unlike the rows that go
             // through shown().
             waitUntil([&] { return (review = t.window->findChild<QWidget*>(QStringLiteral("reviewAndPushIntent"))); });
             return review ? std::optional<bool>(review->isEnabled()) : std::nullopt;
         }},
        {"Releases' Push 2 locales", false, true,
         [&](Test& t) -> std::optional<bool> {
             onView(t, AppView::releases);
             // Both seeded locales carry an unpushed title, hence the 2 in this row's name.
             waitUntil([&] { return t.shown("pushLocales") != nullptr; });
             QWidget* push = t.shown("pushLocales");
             return push ? std::optional<bool>(push->isEnabled()) : std::nullopt;
         }},
        {"Overview's review and push", false, false,
         [&](Test& t) -> std::optional<bool> {
             onView(t, AppView::overview);
             std::optional<bool> enabled;
             waitUntil([&] {
                 // The assignment is repeated at each try: enabledOf() stays empty until at least
                 // one such button is visible, and the last answer is the one returned.
                 return (enabled = enabledOf(t.buttonsSaying(t.window, QStringLiteral("Review and push")))).has_value();
             });
             return enabled;
         }},
        {"the pre-push review's Push", false, false,
         [&](Test& t) -> std::optional<bool> {
             // The review must open even while a push runs, with only its Push disabled; if the
             // sheet stayed away, the row would return an empty result and fail.
             t.frame().openPrePushReview();
             QWidget* sheet = nullptr;
             waitUntil([&] { return (sheet = t.window->findChild<QWidget*>(QStringLiteral("prePushReviewSheet")))
                                 && sheet->isVisible(); });
             if (!sheet)
                 return std::nullopt;
             const bool enabled = sheet->findChild<QWidget*>(QStringLiteral("pushButton"))->isEnabled();
             qobject_cast<QDialog*>(sheet)->reject();
             // Waits until the closed sheet is gone from the window, since the next walk looks it
             // up by name and could otherwise find the old one.
             waitUntil([&] { return !t.window->findChild<QWidget*>(QStringLiteral("prePushReviewSheet")); });
             return enabled;
         }},
        {"the Go menu's push command", false, false,
         [&](Test& t) -> std::optional<bool> {
             // An action can be asked without bringing any view on screen.
             auto* action = t.window->findChild<QAction*>(QStringLiteral("pushToASCAction"));
             return action ? std::optional<bool>(action->isEnabled()) : std::nullopt;
         }},
        {"the palette's push row", false, false,
         [&](Test& t) -> std::optional<bool> {
             // The palette shows no disabled row: the push row is either listed or left out.
             // Absence therefore means false here, not an empty result.
             for (const PaletteItem& item : PaletteCommands::items(t.app(), PaletteRowSet::all())) {
                 if (item.title.startsWith(QLatin1String("Push to ")))
                     return true;
             }
             return false;
         }},
    };
    const auto walk = [&](bool expected, const char* when) {
        for (const Control& control : controls) {
            if ((control.appStoreOnly && play) || (control.playOnly && !play))
                continue;
            const std::optional<bool> enabled = control.enabled(*this);
            // EXPECT rather than ASSERT, so one wrong control does not hide the others; the
            // message names the control and the phase.
            EXPECT_EQ(enabled, std::optional<bool>(expected)) << control.name << ", " << when;
        }
    };
    // Another window pushes one locale, and the store holds the change without an answer until it goes away.
    const http::Client http(http::sharedNetwork());
    ASCClient ascClient(http::sharedNetwork(), [] { return fake::FakeAppStoreConnect::credentials(); });
    // It is separate from the frame's own service but works on the same context, so its push
    // concerns the very record that PushService::isPushing() is asked about.
    other = std::make_shared<PushService>(root->context(), ascClient,
                                          PlayClient(http, std::make_shared<PlayTokenService>(http)));
    // Runs check while a push of the given locale is held by the store, then ends that push and
    // waits for rest. A failed ASSERT in here leaves only this lambda, not the test.
    const auto whileAnotherPushRuns = [&](const QString& locale, const std::function<void()>& check) {
        answerNextChange(fake::Reply::hangs());
        // The count is taken before the push starts, so the wait below looks for exactly one more
        // change, however many earlier pushes have sent.
        const qsizetype sentBefore = changesSent();
        other->pushLocale(app()->localization(locale));
        // The check starts only when the change itself is held. On Google Play the insert and the
        // update are answered first, so a running push alone would not show that it has got that
        // far.
        ASSERT_TRUE(waitFor("the change to reach the store", [&] { return changesSent() == sentBefore + 1; },
                            [&] { return QString::number(store().requestCount()); }));
        ASSERT_TRUE(PushService::isPushing(app()));
        check();
        // The held request gets no answer, so closing the connection is what lets the push end.
        store().closeConnections();
        ASSERT_TRUE(waitUntil([&] { return !PushService::isPushing(app()); }));
        // Unanswered, the push has the frame pull the app at once, which finds it not taken yet (a connection the
        // server closed may also have the request sent again and answered). Either way, the frame comes to rest.
        const Localization* pushed = app()->localization(locale);
        // The next walk or push must not meet the frame in the middle of its own pull. The
        // condition matches the word "again" in the text from nextStep(), so rewording that text
        // would make this wait time out.
        ASSERT_TRUE(waitFor("the frame to settle what became of the push", [&] {
            return (!pushed->awaitsPushCheck() || pushcheck::nextStep(*app()).contains(QStringLiteral("again")))
                && !frame().isBusy() && !pushcheck::isChecking(app());
        }, [&] { return pushcheck::nextStep(*app()); }));
    };

    // This walk shows that the controls are enabled to begin with, so the disabled state in the
    // second walk is owed to the push.
    walk(true, "before the push");
    whileAnotherPushRuns(QStringLiteral("de-DE"), [&] { walk(false, "while the push runs"); });
    walk(true, "after the push");

    // The banner of a failed push offers to retry it, but not while another push runs.
    answerNextChange(play ? fake::Reply::json(500, QByteArray(R"({"error":{"code":500,"message":"Backend"}})"))
                          : fake::FakeAppStoreConnect::errorReply(409, QStringLiteral("ENTITY_ERROR"),
                                                                  QStringLiteral("Refused"), QStringLiteral("No.")));
    // The frame pushes here itself, not `other`, and meets the refusal armed above: a 500 from
    // Google Play or a 409 from the App Store.
    frame().startRetryPush();
    QWidget* retry = nullptr;
    ASSERT_TRUE(waitFor("the frame's push to fail", [&] {
        QWidget* banner = shown("pushErrorBanner");
        // The button is kept for the checks below. It stays null while the banner is hidden,
        // because shown() returns visible widgets only.
        retry = banner ? banner->findChild<QWidget*>(QStringLiteral("bannerRetryButton")) : nullptr;
        return retry && retry->isVisible();
    }, [&] { return QString::number(changesSent()); }));
    EXPECT_TRUE(retry->isEnabled());
    whileAnotherPushRuns(QStringLiteral("en-US"), [&] {
        // Waited for rather than read once, since the button may follow the start of the push a
        // little later.
        EXPECT_TRUE(waitUntil([&] { return !retry->isEnabled(); }));
    });
    EXPECT_TRUE(waitUntil([&] { return retry->isEnabled(); }));
}

// Ctrl+Shift+P while another window's push of the app runs: the Go menu's command is disabled, and its keys open
// nothing; the push banner says why, until the push has ended.
TEST_P(PushControlsWhilePushingTest, ThePushShortcutSaysWhyWhileAPushRuns)
{
    start(seeded(), QSize(1400, 900));
    window->show();
    window->activateWindow();
    // Key presses and focus belong to the active window, and the checks on focusWidget() and
    // activeWindow() below rely on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const http::Client http(http::sharedNetwork());
    ASCClient ascClient(http::sharedNetwork(), [] { return fake::FakeAppStoreConnect::credentials(); });
    other = std::make_shared<PushService>(root->context(), ascClient,
                                          PlayClient(http, std::make_shared<PlayTokenService>(http)));
    answerNextChange(fake::Reply::hangs());
    other->pushLocale(app()->localization(QStringLiteral("de-DE")));
    // No change has been sent before in this test, so the count can be compared with 1 directly.
    ASSERT_TRUE(waitFor("the change to reach the store", [&] { return changesSent() == 1; },
                        [&] { return QString::number(store().requestCount()); }));
    ASSERT_TRUE(PushService::isPushing(app()));
    auto* banner = window->findChild<FailureBanner*>(QStringLiteral("pushErrorBanner"));
    ASSERT_NE(banner, nullptr);
    // Hidden at the start, so its appearance later is owed to the shortcut.
    ASSERT_FALSE(banner->isVisible());
    // Listens from before the key press, so that a request for any sheet is caught; it has to be
    // still empty at the end.
    QSignalSpy asked(&frame(), &WorkspaceFrameController::sheetRequested);

    // Typing in the English title in Markets, where the word must not move the field from under the hands.
    root->nav().setActiveView(AppView::markets);
    root->nav().setMarketsSelectedLocale(QStringLiteral("en-US"));
    QLineEdit* typing = nullptr;
    // The card and its field may appear only after the view has changed, so both are looked up
    // again at each try.
    ASSERT_TRUE(waitUntil([&] {
        const auto* card = testsupport::shownChild<QWidget>(*window, "localeSection_en-US");
        typing = card ? testsupport::shownChild<QLineEdit>(*card, "textField") : nullptr;
        return typing != nullptr;
    }));
    typing->setFocus(Qt::MouseFocusReason);
    // Where the workspace and the field being typed in stand on screen before the word comes.
    const auto onScreen = [](const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint()), widget->size()); };
    const QWidget* workspace = window->findChild<QWidget*>(QStringLiteral("deferredContent"));
    ASSERT_NE(workspace, nullptr);
    // Outstanding layout work is finished before measuring; otherwise a late layout could be taken
    // for movement caused by the banner.
    testsupport::settle();
    const QRect workspaceBefore = onScreen(workspace);
    const QRect focusBefore = onScreen(typing);
    // Sent to the field with the focus, as in real typing, while the store still holds the push.
    QTest::keyClick(typing, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    // The title is checked along with visibility because the same banner also reports failed
    // pushes.
    EXPECT_TRUE(waitUntil([&] { return banner->isVisible() && banner->title() == QLatin1String("Push under way"); }))
        << banner->title().toStdString();
    // It lies over the workspace's top: nothing under the hands moves.
    testsupport::settle();
    EXPECT_EQ(onScreen(workspace), workspaceBefore);
    EXPECT_EQ(QApplication::focusWidget(), typing);
    EXPECT_EQ(onScreen(typing), focusBefore);
    // The banner must lie wholly within the area the workspace had before, which together with the
    // unchanged rectangles means it covers content and does not push it down.
    EXPECT_TRUE(workspaceBefore.contains(onScreen(banner)))
        << onScreen(banner).y() << " in " << workspaceBefore.y() << ".." << workspaceBefore.bottom();
    // Compared as std::string, so that a mismatch is printed as readable text.
    EXPECT_EQ(banner->message().toStdString(),
              QStringLiteral("A push of this app to %1 is running; the push bar shows how far it has come. Push what "
                             "is left once it has ended.")
                  .arg(GetParam().play ? QStringLiteral("Google Play") : QStringLiteral("App Store Connect"))
                  .toStdString());
    EXPECT_TRUE(asked.isEmpty());
    // No dialog or other window has taken over the activation.
    EXPECT_EQ(QApplication::activeWindow(), window);

    store().closeConnections();
    ASSERT_TRUE(waitUntil([&] { return !PushService::isPushing(app()); }));
    // The banner may stay up to report how the push ended, so either a hidden banner or a
    // different title will do.
    EXPECT_TRUE(waitUntil([&] { return !banner->isVisible() || banner->title() != QLatin1String("Push under way"); }));
    // No further push follows, so it is enough that the frame is idle and no check is running
    // before the program is taken down.
    ASSERT_TRUE(waitFor("the frame to settle what became of the push",
                        [&] { return !frame().isBusy() && !pushcheck::isChecking(app()); },
                        [&] { return pushcheck::nextStep(*app()); }));
}

// Each test runs once per store, with the store's name as the suffix of the case. GoogleTest
// allows only letters, digits and underscores there, so the names are written without spaces.
INSTANTIATE_TEST_SUITE_P(BothStores, PushControlsWhilePushingTest,
                         ::testing::Values(Store{"AppStore", false}, Store{"GooglePlay", true}),
                         [](const ::testing::TestParamInfo<Store>& info) { return std::string(info.param.name); });

} // namespace
