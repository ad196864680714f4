// The keyboard in the main window of the running program, wherever a view gives way to another: from the start a
// control of the window holds it; on an app that has never been pulled, Return on the empty listing's "Pull from App
// Store Connect" (in Markets and in Overview) gives way to the pull's progress, which holds it and says what it
// shows, then (through a failure's "Try again", which takes it, when the store went away) to the listing pulled,
// where it ends on a control that Tab goes on from, never on nothing nor on the sidebar; an app picked in the command palette from a
// workspace's control opens with the keyboard in its workspace; and a locale removed in Markets, its card and the
// button that opened the removal gone with it, leaves the keyboard on the next locale, never on the sidebar's filter.
#include "app/OneAppProgramTest.h"
#include "app/palette/views/CommandPaletteView.h"
#include "editor/views/LocaleSection.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "support/FocusRingProblems.h"
#include "support/NetworkIdle.h"
#include "support/WindowWalk.h"
#include "ui/content/ContentLoadingPlaceholder.h"
#include "ui/content/DeferredContent.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDialog>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using testsupport::waitFor;
using testsupport::waitUntil;

class KeyboardThroughReplacedViewsTest : public OneAppProgramTest {
protected:
    // The app at the store with its info and version, and in the program's store without a locale: never pulled.
    std::unique_ptr<ModelContainer> neverPulled()
    {
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        seedApp(container->mainContext(), QStringLiteral("Atlas Trails"), QStringLiteral("com.example.atlas"));
        container->mainContext().save();
        infoId = asc.addAppInfo(appId);
        versionId = asc.addVersion(appId, QStringLiteral("2.0"));
        return container;
    }

    void startShown(std::unique_ptr<ModelContainer> container)
    {
        start(std::move(container), QSize(1280, 800));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    QWidget* workspaceContent() const
    {
        auto* frame = window->findChild<WorkspaceFrameView*>();
        auto* deferred = frame ? frame->findChild<DeferredContent*>() : nullptr;
        return deferred ? deferred->content() : nullptr;
    }

    static QString focusName()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? testsupport::accessibilitycheck::described(focus) : QStringLiteral("nothing");
    }

    // Whether a control of the shown workspace holds the keyboard, where a screen reader finds it.
    bool keyboardInWorkspace() const
    {
        QWidget* content = workspaceContent();
        QWidget* focus = QApplication::focusWidget();
        return content && focus && content->isAncestorOf(focus) && testsupport::focusProblem(*window).isEmpty();
    }

    QString infoId;
    QString versionId;
};

// Markets and Overview show the empty listing in the workspace's place.
class PulledListingKeyboardTest : public KeyboardThroughReplacedViewsTest, public ::testing::WithParamInterface<AppView> {};

TEST_P(PulledListingKeyboardTest, ThePulledListingTakesTheKeyboardFromThePullButton)
{
    // The pull that opening the app starts finds no locale yet: the empty listing invites a pull. From the start a
    // control of the window has the keyboard.
    ASSERT_NO_FATAL_FAILURE(startShown(neverPulled()));
    EXPECT_TRUE(waitUntil([&] { return testsupport::focusProblem(*window).isEmpty(); }))
        << testsupport::focusProblem(*window).toStdString();
    root->nav().setActiveView(GetParam());
    const AppRecord* app = root->nav().selectedAppId().value_or(nullptr);
    ASSERT_NE(app, nullptr);
    QPushButton* pull = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QWidget* content = workspaceContent();
        pull = content ? content->findChild<QPushButton*>(QStringLiteral("pullButton")) : nullptr;
        return pull && pull->isVisible() && testsupport::sharedNetworkIdle();
    }));
    ASSERT_TRUE(app->localizations().isEmpty());
    asc.addAppInfoLocalization(infoId, QStringLiteral("en-US"), {{"name", "Atlas Trails"}});
    asc.addVersionLocalization(versionId, QStringLiteral("en-US"), {{"description", "Every trail, offline."}});
    // The first pull hangs until the store goes away, and fails.
    asc.answerNth(1, "GET", QStringLiteral(".*Localizations.*"), fake::Reply::hangs());

    // Return on the pull button: the button gives way to the pull's progress, which holds the keyboard and says
    // what it shows.
    const qsizetype before = asc.requests().size();
    pull->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pull, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        const QList<fake::RecordedRequest> sent = asc.requests().mid(before);
        return std::any_of(sent.cbegin(), sent.cend(), [](const fake::RecordedRequest& request) {
            return request.path.endsWith(QLatin1String("Localizations"));
        });
    }));
    ASSERT_TRUE(waitFor("the pull's progress to hold the keyboard", [&] {
        QWidget* content = workspaceContent();
        QWidget* focus = QApplication::focusWidget();
        return content && focus && (focus == content || content->isAncestorOf(focus))
            && content->findChild<QWidget*>(QStringLiteral("pullingPlaceholder"));
    }, [] { return focusName(); }));
    EXPECT_EQ(testsupport::focusProblem(*window), QString());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(QApplication::focusWidget())->text(QAccessible::Name).isEmpty());

    // The store goes away: the request is sent again and answered, or the pull fails and its "Try again" takes the
    // keyboard, and Return there pulls again. The listing pulled takes it.
    asc.server().closeConnections();
    const auto pulled = [&] {
        QWidget* content = workspaceContent();
        return content && !content->findChild<QPushButton*>(QStringLiteral("pullButton"))
            && !app->localizations().isEmpty();
    };
    QPushButton* again = nullptr;
    ASSERT_TRUE(waitFor("the pulled listing or the failure's Try again", [&] {
        QWidget* content = workspaceContent();
        again = content ? content->findChild<QPushButton*>(QStringLiteral("pullButton")) : nullptr;
        return pulled() || (again && again->isVisible());
    }, [] { return focusName(); }));
    if (!pulled()) {
        EXPECT_TRUE(waitUntil([&] { return again && again->hasFocus(); })) << focusName().toStdString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(waitFor("the pulled listing", pulled, [] { return focusName(); }));
    }
    testsupport::settle();
    EXPECT_TRUE(waitUntil([&] { return keyboardInWorkspace(); }))
        << focusName().toStdString() << "; " << testsupport::focusProblem(*window).toStdString();
    // Tab goes on inside the listing, not from the window's first control.
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(keyboardInWorkspace()) << focusName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EmptyListings, PulledListingKeyboardTest, ::testing::Values(AppView::markets, AppView::overview),
                         [](const ::testing::TestParamInfo<AppView>& info) {
                             return appview::rawValue(info.param).toStdString();
                         });

TEST_F(KeyboardThroughReplacedViewsTest, AnAppPickedInThePaletteOpensWithTheKeyboardInItsWorkspace)
{
    std::unique_ptr<ModelContainer> container = makeModelContainer();
    ModelContext& seed = container->mainContext();
    const QString otherId = asc.addApp(QStringLiteral("Zephyr Weather"), QStringLiteral("com.example.zephyr"));
    seed.insert(std::make_unique<AppRecord>(otherId, QStringLiteral("com.example.zephyr"),
                                            QStringLiteral("Zephyr Weather"), QStringLiteral("en-US"), std::nullopt,
                                            std::nullopt, Storefront::appStore, std::nullopt,
                                            QDateTime::currentDateTimeUtc()));
    AppRecord* atlas = seedApp(seed, QStringLiteral("Atlas Trails"), QStringLiteral("com.example.atlas"));
    for (AppRecord* app : seed.fetch<AppRecord>()) {
        auto* english = seed.insert(std::make_unique<Localization>(
            QStringLiteral("en-US"), app->name(), QString(), QString(), QString(), QString(), QString(), std::nullopt,
            std::nullopt, QDateTime::currentDateTimeUtc()));
        english->setApp(app);
        english->markSynced();
    }
    seed.save();
    Q_UNUSED(atlas);
    ASSERT_NO_FATAL_FAILURE(startShown(std::move(container)));
    root->nav().setActiveView(AppView::markets);
    ASSERT_TRUE(waitUntil([&] { return workspaceContent() && testsupport::sharedNetworkIdle(); }));
    testsupport::settle();
    QWidget* control = nullptr;
    for (QWidget* next = workspaceContent()->nextInFocusChain(); !control && next != workspaceContent();
         next = next->nextInFocusChain()) {
        if (workspaceContent()->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisible()
            && next->isEnabled())
            control = next;
    }
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::TabFocusReason);

    QTest::keyClick(control, Qt::Key_K, Qt::ControlModifier);
    CommandPaletteView* palette = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        palette = window->findChild<CommandPaletteView*>();
        return palette && palette->isVisible() && QApplication::focusWidget()
            && QApplication::focusWidget()->objectName() == QLatin1String("searchField");
    }));
    QSignalSpy rebuilt(palette, &CommandPaletteView::resultsRebuilt);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Zephyr"));
    ASSERT_TRUE(waitUntil([&] { return !rebuilt.isEmpty(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] {
        const AppRecord* shown = root->nav().selectedAppId().value_or(nullptr);
        return shown && shown->ascId() == otherId;
    }));
    // As a window manager brings the window back to the front once the palette has closed; the offscreen platform
    // does not.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    testsupport::settle();
    EXPECT_TRUE(waitUntil([&] { return keyboardInWorkspace(); }))
        << focusName().toStdString() << "; " << testsupport::focusProblem(*window).toStdString();
}

TEST_F(KeyboardThroughReplacedViewsTest, ALocaleRemovedLeavesTheKeyboardOnTheNextLocale)
{
    std::unique_ptr<ModelContainer> container = makeModelContainer();
    ModelContext& seed = container->mainContext();
    AppRecord* atlas = seedApp(seed, QStringLiteral("Atlas Trails"), QStringLiteral("com.example.atlas"));
    infoId = asc.addAppInfo(appId);
    versionId = asc.addVersion(appId, QStringLiteral("2.0"));
    atlas->setEditableAppInfoId(infoId);
    atlas->setEditableVersionId(versionId);
    atlas->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
    for (const char* code : {"en-US", "de-DE", "fr-FR", "it-IT"}) {
        const QString locale = QString::fromLatin1(code);
        auto* listing = seed.insert(std::make_unique<Localization>(
            locale, QStringLiteral("Atlas Trails"), QString(), QString(), QString(), QString(),
            QString(), std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()));
        listing->setApp(atlas);
        listing->setAscInfoLocalizationId(asc.addAppInfoLocalization(infoId, locale, {{"name", "Atlas Trails"}}));
        listing->setAscVersionLocalizationId(asc.addVersionLocalization(versionId, locale));
        listing->markSynced();
    }
    seed.save();
    ASSERT_NO_FATAL_FAILURE(startShown(std::move(container)));
    root->nav().setMarketsSelectedLocale(QStringLiteral("de-DE"));
    root->nav().setActiveView(AppView::markets);
    LocaleSection* card = nullptr;
    ASSERT_TRUE(waitFor("the locale's card", [&] {
        card = window->findChild<LocaleSection*>(QStringLiteral("localeSection_de-DE"));
        return card && card->isVisible() && testsupport::sharedNetworkIdle();
    }, [] { return focusName(); }));
    testsupport::settle();
    auto* trash = card->findChild<QToolButton*>(QStringLiteral("removeButton"));
    ASSERT_TRUE(trash && trash->isVisible());
    trash->setFocus(Qt::TabFocusReason);
    QTest::keyClick(trash, Qt::Key_Return);
    QDialog* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        return sheet && sheet->objectName() == QLatin1String("localeRemovalSheet");
    }));
    QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("confirmationField")), QStringLiteral("de-DE"));
    auto* remove = sheet->findChild<QPushButton*>(QStringLiteral("deleteButton"));
    ASSERT_TRUE(remove && remove->isEnabled());
    // Where the keyboard goes in the window from the press on.
    QStringList visited;
    QObject watch;
    QObject::connect(qApp, &QApplication::focusChanged, &watch, [&](QWidget*, QWidget* now) {
        if (now && now->window() == window)
            visited.append(testsupport::accessibilitycheck::described(now));
    });
    // As a window manager brings the window back as soon as the sheet has gone; the offscreen platform does not.
    QObject::connect(sheet, &QDialog::finished, &watch, [this] { window->activateWindow(); });
    remove->setFocus(Qt::TabFocusReason);
    QTest::keyClick(remove, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
    testsupport::settle();
    EXPECT_TRUE(keyboardInWorkspace()) << focusName().toStdString() << "; "
                                       << testsupport::focusProblem(*window).toStdString();
    auto* filter = window->findChild<QWidget*>(QStringLiteral("filterField"));
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(visited.contains(testsupport::accessibilitycheck::described(filter))) << visited.join(u'\n').toStdString();
}

} // namespace
