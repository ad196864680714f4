// Where the keyboard is when a window of the program opens by itself, and what a screen reader hears while a person
// types there: the settings window on each of its tabs starts on a control of that tab, drawn with the ring Tab
// would draw, not on the tab bar, which draws nothing for it; a first start with no app starts on what the empty
// window offers, not on the empty app list; a key typed in a settings field tells a screen reader of what it
// changed, not of a picker filled and chosen again or of controls named again as they were; a workspace's shortcut
// moves the keyboard once, straight to the workspace's first control, with its ring, the first one after a start as
// well; a new window shows the ring where its keyboard is; and a credentials section's save keeps the keyboard in
// the section while it verifies, and on its button once it is done.
#include "app/OneAppProgramTest.h"
#include "model/ModelContainer.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "nav/AppView.h"
#include "nav/OpenSettings.h"
#include "settings/SettingsTab.h"
#include "support/AccessibilityEvents.h"
#include "support/FakeGoogle.h"
#include "support/QStringPrinter.h"
#include "support/FocusRingProblems.h"
#include "support/NetworkIdle.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/content/ContentLoadingPlaceholder.h"
#include "ui/content/DeferredContent.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QList>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testsupport::waitUntil;

std::string described(const QWidget* widget)
{
    return widget ? std::string(widget->metaObject()->className()) + ' ' + widget->objectName().toStdString()
                  : std::string("nothing");
}

// Whether `focus` is drawn differently with the keyboard on it than without.
bool showsItsRing(QWidget& window, QWidget& focus)
{
    const QImage focused = focus.grab().toImage();
    window.setFocus(Qt::OtherFocusReason);
    const QImage unfocused = focus.grab().toImage();
    focus.setFocus(Qt::OtherFocusReason);
    return !testsupport::focusring::looksTheSame(focus, focused, unfocused);
}

class WhereTheKeyboardStartsTest : public OneAppProgramTest {
protected:
    // Where the keyboard goes in `window` while it lives, by the controls' names, one entry a move.
    class FocusMoves {
    public:
        explicit FocusMoves(const QWidget& window)
        {
            QObject::connect(qApp, &QApplication::focusChanged, &m_guard, [this, &window](QWidget*, QWidget* now) {
                if (now && now->window() == &window)
                    m_moves.append(QString::fromStdString(described(now)));
            });
        }
        const QStringList& moves() const { return m_moves; }

    private:
        QObject m_guard;
        QStringList m_moves;
    };

    void startOneApp()
    {
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        seedApp(container->mainContext(), QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        container->mainContext().save();
        start(std::move(container), QSize(1280, 800));
    }
};

TEST_F(WhereTheKeyboardStartsTest, SettingsStartsOnAControlOfItsTabWithItsRing)
{
    startOneApp();
    for (SettingsTab tab : settingstab::allCases()) {
        SCOPED_TRACE(settingstab::rawValue(tab).toStdString());
        QWidget* shown = testsupport::openedBy([tab] { opensettings::openOn(tab); }, QStringLiteral("settingsWindow"));
        ASSERT_NE(shown, nullptr);
        shown->activateWindow();
        ASSERT_TRUE(waitUntil([shown] { return QApplication::activeWindow() == shown; }));
        testsupport::settle();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && focus->window() == shown) << described(focus);
        auto* tabs = shown->findChild<QTabWidget*>();
        ASSERT_TRUE(tabs);
        EXPECT_TRUE(tabs->currentWidget()->isAncestorOf(focus)) << "the keyboard is on " << described(focus);
        EXPECT_TRUE(showsItsRing(*shown, *focus)) << described(focus) << " has the keyboard and shows no ring";
        testsupport::closeShown(shown);
    }
}

TEST_F(WhereTheKeyboardStartsTest, AFirstStartWithNoAppStartsOnWhatTheWindowOffers)
{
    quorvix = std::make_unique<QuorvixApp>(makeModelContainer());
    window = quorvix->openMainWindow();
    window->resize(1280, 800);
    window->activateWindow();
    ASSERT_TRUE(waitUntil([this] { return QApplication::activeWindow() == window; }));
    auto* empty = window->findChild<QWidget*>(QStringLiteral("noAppsPlaceholder"));
    ASSERT_TRUE(waitUntil([&] {
        empty = window->findChild<QWidget*>(QStringLiteral("noAppsPlaceholder"));
        return empty && empty->isVisible();
    }));
    testsupport::settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(empty->isAncestorOf(focus)) << "the keyboard is on " << described(focus);
    EXPECT_FALSE(qobject_cast<QAbstractItemView*>(focus)) << described(focus);
    EXPECT_TRUE(showsItsRing(*window, *focus)) << described(focus) << " has the keyboard and shows no ring";
}

TEST_F(WhereTheKeyboardStartsTest, AKeyTypedInASettingsFieldIsHeardOnlyForWhatItChanged)
{
    const testsupport::AccessibilityOn accessibility;
    startOneApp();
    for (SettingsTab tab : settingstab::allCases()) {
        SCOPED_TRACE(settingstab::rawValue(tab).toStdString());
        QWidget* shown = testsupport::openedBy([tab] { opensettings::openOn(tab); }, QStringLiteral("settingsWindow"));
        ASSERT_NE(shown, nullptr);
        shown->activateWindow();
        ASSERT_TRUE(waitUntil([shown] { return QApplication::activeWindow() == shown; }));
        auto* tabs = shown->findChild<QTabWidget*>();
        ASSERT_TRUE(tabs);
        for (QLineEdit* field : tabs->currentWidget()->findChildren<QLineEdit*>()) {
            if (!field->isVisible() || !field->isEnabled() || field->isReadOnly() || field->objectName().isEmpty())
                continue;
            SCOPED_TRACE(field->objectName().toStdString());
            field->setFocus(Qt::TabFocusReason);
            field->end(false);
            // The first keys may change what the form offers (Save turns on, a hint goes); the next ones change only
            // what follows the text (a preview of it).
            QTest::keyClicks(field, QStringLiteral("abcd"));
            testsupport::settle();
            const testsupport::AccessibilityEvents reader;
            for (const char key : {'e', 'f'}) {
                QTest::keyClicks(field, QString(QChar::fromLatin1(key)));
                QCoreApplication::processEvents();
            }
            testsupport::settle();
            EXPECT_EQ(reader.needless(), QStringList());
            QStringList pickers;
            for (const testsupport::AccessibilityEvents::Event& event : reader.events()) {
                for (auto* widget = qobject_cast<QWidget*>(event.object.data()); widget; widget = widget->parentWidget()) {
                    if (qobject_cast<QComboBox*>(widget)) {
                        pickers.append(QStringLiteral("0x%1 from %2")
                                           .arg(int(event.type), 0, 16)
                                           .arg(QString::fromStdString(described(widget))));
                        break;
                    }
                }
            }
            EXPECT_EQ(pickers, QStringList());  // no picker is filled or chosen again
            for (int typed = 0; typed < 6; ++typed)
                QTest::keyClick(field, Qt::Key_Backspace);
            testsupport::settle();
        }
        testsupport::closeShown(shown);
    }
}

TEST_F(WhereTheKeyboardStartsTest, AWorkspaceShortcutMovesTheKeyboardOnceToItsFirstControlWithItsRing)
{
    startOneApp();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
    testsupport::settle();
    auto* content = window->findChild<WorkspaceFrameView*>()->findChild<DeferredContent*>();
    ASSERT_NE(content, nullptr);
    // The first press after the start, then each workspace in turn.
    const AppView shown = root->nav().activeView();
    QList<AppView> order;
    for (AppView view : appview::kAll) {
        if (view != shown)
            order.append(view);
    }
    order.append(shown);
    for (AppView view : order) {
        SCOPED_TRACE(appview::rawValue(view).toStdString());
        const FocusMoves focus(*window);
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at && at->window() == window ? at : static_cast<QWidget*>(window),
                        Qt::Key(Qt::Key_0 + appview::shortcutDigit(view)), Qt::ControlModifier);
        ASSERT_TRUE(waitUntil([&] {
            QWidget* now = QApplication::focusWidget();
            return root->nav().activeView() == view && content->content() && now && content->content()->isAncestorOf(now);
        })) << described(QApplication::focusWidget());
        testsupport::settle();
        QWidget* now = QApplication::focusWidget();
        EXPECT_EQ(focus.moves(), QStringList{QString::fromStdString(described(now))});
        EXPECT_TRUE(showsItsRing(*window, *now)) << described(now) << " has the keyboard and shows no ring";
    }
}

TEST_F(WhereTheKeyboardStartsTest, ANewWindowShowsItsRingWhereItsKeyboardIs)
{
    startOneApp();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at && at->window() == window ? at : static_cast<QWidget*>(window), Qt::Key_N,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* opened = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        opened = QApplication::activeWindow();
        return opened && opened != window && qobject_cast<MainWindow*>(opened);
    }));
    ASSERT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
    testsupport::settle();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && focus->window() == opened) << described(focus);
    // A field shows its caret either way; the ring is drawn only where the window shows where the keyboard went.
    EXPECT_TRUE(opened->testAttribute(Qt::WA_KeyboardFocusChange)) << described(focus) << " shows no ring";
    EXPECT_TRUE(showsItsRing(*opened, *focus)) << described(focus) << " has the keyboard and shows no ring";
}

// Each credentials section's save, pressed with the keyboard: while it verifies (the button disabled), the keyboard
// stays in the section on a control a screen reader names (never the tab bar, nor the next section); once done, it is
// back on the button.
TEST_F(WhereTheKeyboardStartsTest, ASaveKeepsTheKeyboardInItsSection)
{
    fake::FakeGoogle google;
    google.installAsOrigin();
    KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    startOneApp();
    const struct {
        const char* section;
        const char* save;
    } cases[] = {{"ascSection", "saveASCButton"}, {"openRouterSection", "saveOpenRouterButton"},
                 {"playSection", "savePlayButton"}};
    QWidget* shown = testsupport::openedBy([] { opensettings::openOn(SettingsTab::credentials); },
                                           QStringLiteral("settingsWindow"));
    ASSERT_NE(shown, nullptr);
    shown->activateWindow();
    ASSERT_TRUE(waitUntil([shown] { return QApplication::activeWindow() == shown; }));
    for (const auto& each : cases) {
        SCOPED_TRACE(each.section);
        auto* section = shown->findChild<QWidget*>(QLatin1String(each.section));
        ASSERT_NE(section, nullptr);
        auto* save = section->findChild<QPushButton*>(QLatin1String(each.save));
        ASSERT_TRUE(save && save->isEnabled() && save->isVisible());
        const QString idle = save->text();
        save->setFocus(Qt::TabFocusReason);
        const FocusMoves focus(*shown);
        QStringList outside;
        QObject watch;
        QObject::connect(qApp, &QApplication::focusChanged, &watch, [&](QWidget*, QWidget* now) {
            if (!now || now->window() != shown)
                return;
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(now);
            if (!section->isAncestorOf(now) || !face || face->text(QAccessible::Name).trimmed().isEmpty())
                outside.append(QString::fromStdString(described(now)));
        });
        QTest::keyClick(save, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return save->text() == idle && save->isEnabled() && testsupport::sharedNetworkIdle(); }));
        testsupport::settle();
        EXPECT_TRUE(outside.isEmpty()) << outside.join(u'\n').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), save) << described(QApplication::focusWidget()) << "; moves: "
                                                      << focus.moves().join(u'\n').toStdString();
    }
    testsupport::closeShown(shown);
}

} // namespace
