// A prompt raised from a sheet, under a real window manager (tests/app/with-window-manager starts xfwm4 on a screen
// of its own): once the prompt closes (Escape, or Return on its cancel button), the sheet is the active window
// again, for the program and for the window manager, with the focus on the button that raised the prompt, and the
// keyboard reaches it: Tab moves its focus. Likewise a sheet opened from a button of the main window: once it
// closes, the main window has the keyboard, on that button. Keys go where the platform sends them, to the window
// that has the focus.
#include "app/SheetWalk.h"
#include "app/WindowManagerFocus.h"
#include "locales/views/AddLocaleSheet.h"
#include "nav/AppNavigationModel.h"
#include "platform/prefs/PrefKeys.h"
#include "research/views/ResearchView.h"
#include "review/views/SnapshotsSheet.h"
#include "support/Click.h"
#include "support/NetworkIdle.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <functional>
#include <tuple>

#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;
using testsupport::waitUntil;

using wmfocus::describe;
using wmfocus::idOf;
using wmfocus::managerActive;
using wmfocus::press;
using wmfocus::tabTo;

// A null widget gives false, so QApplication::focusWidget() can be passed straight in while
// nothing has the focus.
bool named(const QWidget* widget, const char* name)
{
    return widget && widget->objectName() == QLatin1String(name);
}

// Declared ahead because Prompt holds a pointer to one of its member functions, while the class
// itself needs Prompt complete for its parameter.
class PromptFocusTest;

// One row of the prompts' table: how to raise the prompt, and the object names by which the test
// finds it and its cancel button.
struct Prompt {
    const char* name;
    // Opens the sheet, Tabs to the button that raises the prompt and presses Return on it.
    void (PromptFocusTest::*raise)();
    // The object name of the QMessageBox, looked up among the sheet's children, so the prompt must
    // have the sheet as an ancestor.
    const char* promptName;
    const char* cancelButton;
};

// Both ways refuse what the prompt asks, so the sheet under it has to stay open.
enum class Closing { escape, returnOnCancel };

// Runs a prompt's `raise` method, which opens a sheet through present() and ends in returnOn().
// These leave the sheet in `sheet` and the button pressed in `raisedFrom`, and the test compares
// the focus with them after the prompt closes. The raising methods are public because the table
// outside the class takes their addresses.
class PromptFocusTest : public sheetwalk::SheetProgramTest,
                        public ::testing::WithParamInterface<std::tuple<Prompt, Closing>> {
public:
    void restoreSnapshot() { raiseFromSnapshots("restoreButton"); }
    // The list of snapshots is one Tab stop, at a row's Restore; its Delete is the next by the arrow keys.
    void deleteSnapshot() { raiseFromSnapshots("deleteButton", "restoreButton"); }

    // Google Play's add-locales review with a draft edited, and Back.
    void discardEdits()
    {
        present(playApp(), FrameSheet::addLocale);
        // The cast gives null for another kind of dialog, and also when present() left no sheet,
        // so the check below ends the method in both cases.
        auto* locales = qobject_cast<LocaleSheet*>(sheet.data());
        ASSERT_NE(locales, nullptr);
        ASSERT_TRUE(testsupport::click(locales->findChild<QAbstractButton*>(QStringLiteral("autoTranslateSwitch"))));
        auto* search = locales->findChild<QLineEdit*>(QStringLiteral("searchField"));
        search->setText(QStringLiteral("de-DE"));
        QAbstractButton* tile = nullptr;
        // The tiles are looked up again in every round, since the one wanted may appear or become
        // visible only some time after the search text is set.
        ASSERT_TRUE(waitUntil([&] {
            for (QAbstractButton* found : locales->findChildren<QAbstractButton*>(QStringLiteral("localeTile"))) {
                if (found->accessibleName() == QLatin1String("de-DE") && found->isVisible())
                    tile = found;
            }
            return tile != nullptr;
        }));
        ASSERT_TRUE(testsupport::click(tile));
        search->clear();
        ASSERT_TRUE(testsupport::click(locales->findChild<QAbstractButton*>(QStringLiteral("primaryButton"))));
        // The toggle and the field editor below are used in the reviewing step, so the sheet must
        // have reached it before they are looked up.
        ASSERT_TRUE(waitUntil([&] { return locales->state().step == addlocale::Step::reviewing; }));
        ASSERT_TRUE(testsupport::click(locales->findChild<QAbstractButton*>(QStringLiteral("toggleButton"))));
        QLineEdit* field = nullptr;
        // The single `=` is meant: each round stores what it finds in `field`, and a null pointer
        // keeps the wait going.
        ASSERT_TRUE(waitUntil([&] { return (field = locales->findChild<QLineEdit*>(QStringLiteral("fieldEditor"))); }));
        // This one character is the edit that Back would lose. The test relies on it to get a
        // prompt instead of a plain step back.
        QTest::keyClicks(field, QStringLiteral("!"));
        ASSERT_NO_FATAL_FAILURE(returnOn("backButton"));
    }

protected:
    void SetUp() override
    {
        // Comes before the base's SetUp, so on another platform the program is not started at all.
        // GTEST_SKIP returns from here and the test body does not run.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a window manager: runs through tests/app/with-window-manager, as ctest runs it";
        sheetwalk::SheetProgramTest::SetUp();
    }

    // Opens `which` for `app` over the Markets view and returns once the program takes the sheet
    // for its active window. The main window must be active first, so that the sheet opens over a
    // window that has the keyboard to give back.
    void present(AppRecord* app, FrameSheet which)
    {
        root->openApp(app);
        root->nav().setActiveView(AppView::markets);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        auto* frame = window->findChild<WorkspaceFrameView*>();
        ASSERT_NE(frame, nullptr);
        // `sheet` becomes null if what opened is not a QDialog, and the check on the next line
        // then stops.
        sheet = qobject_cast<QDialog*>(testsupport::openedBy([&] { frame->controller().presentSheet(which); }));
        ASSERT_TRUE(sheet);
        ASSERT_TRUE(waitFor("the sheet to be active", [&] { return QApplication::activeWindow() == sheet; },
                            [] { return describe(QApplication::activeWindow()); }));
    }

    void raiseFromSnapshots(const char* button, const char* tabStop = nullptr)
    {
        ASSERT_NO_FATAL_FAILURE(present(appStoreApp(), FrameSheet::snapshots));
        // The sheet can be active before its rows are there, so the button is awaited before Tab
        // goes looking for it.
        ASSERT_TRUE(waitUntil([&] { return testsupport::shownButton<QAbstractButton>(*sheet, button) != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(returnOn(button, tabStop));
    }

    // Tabs to the sheet's button `name` and presses Return on it; with `tabStop`, Tabs to that button and goes on to
    // the next one with the Right arrow key, as in a list's row.
    void returnOn(const char* name, const char* tabStop = nullptr)
    {
        // Requests still running could change the widgets while Tab walks over them, so the walk
        // starts when the network is quiet.
        ASSERT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        // With `deleteButton` and the tab stop `restoreButton`, Tab goes to Restore and Right then
        // has to reach Delete. Without a tab stop, Tab goes to `name` itself.
        const char* stop = tabStop ? tabStop : name;
        ASSERT_TRUE(tabTo([stop](const QWidget* focus) { return named(focus, stop); })) << "Tab never comes to " << stop;
        if (tabStop) {
            ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Right));
            ASSERT_TRUE(waitUntil([name] { return named(QApplication::focusWidget(), name); }))
                << "Right never comes to " << name;
        }
        // Must be read before Return is pressed: afterwards the prompt has the focus, and the
        // button to come back to could no longer be learned from it.
        raisedFrom = QApplication::focusWidget();
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Return));
    }

    // Both are QPointers, which turn null when their widget is deleted, so the test can ask
    // whether the sheet outlived its prompt without touching a dead object.
    QPointer<QDialog> sheet;
    QPointer<QWidget> raisedFrom;
};

TEST_P(PromptFocusTest, TheSheetHasTheKeyboardOnceItsPromptCloses)
{
    const auto& [prompt, closing] = GetParam();
    // An ASSERT in a helper returns from that helper alone. The wrapper ends the test here too,
    // instead of going on without a prompt.
    ASSERT_NO_FATAL_FAILURE((this->*prompt.raise)());
    ASSERT_TRUE(sheet) << "the sheet closed instead of raising its prompt";
    QPointer<QMessageBox> box;
    // The prompt is searched for in every round because it may come up later than the key press.
    // Qt and the window manager must both name it active before the next key is sent, as that key
    // goes to whichever window the platform has focused.
    ASSERT_TRUE(waitFor("the prompt to be active", [&] {
        box = sheet ? sheet->findChild<QMessageBox*>(QLatin1String(prompt.promptName)) : nullptr;
        return box && QApplication::activeWindow() == box && managerActive() == idOf(*box);
    }, [] { return describe(QApplication::activeWindow()) + QStringLiteral(", the manager's ") + managerActive(); }));

    if (closing == Closing::escape) {
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Escape));
    } else {
        const char* cancel = prompt.cancelButton;
        ASSERT_TRUE(tabTo([cancel](const QWidget* focus) { return named(focus, cancel); })) << cancel;
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Return));
    }
    // A closed prompt may be deleted or merely hidden, and either counts as closed.
    ASSERT_TRUE(waitUntil([&] { return !box || !box->isVisible(); }));
    ASSERT_TRUE(sheet) << "the sheet closed with its prompt";

    // A function rather than a string, so that it describes the windows as they are when it is
    // called. It dereferences `sheet`, which was checked just above.
    const auto seen = [this] {
        return QStringLiteral("the program's %1 (focus on %2), the manager's %3; the sheet is %4, the main window %5")
            .arg(describe(QApplication::activeWindow()), describe(QApplication::focusWidget()), managerActive(),
                 idOf(*sheet), idOf(*window));
    };
    // Qt's active window alone would not do: the window manager could still have the keyboard
    // elsewhere, and the two are compared by window id.
    EXPECT_TRUE(waitFor("the sheet to be the active window",
                        [&] { return QApplication::activeWindow() == sheet && managerActive() == idOf(*sheet); },
                        seen, std::chrono::seconds(10)));
    EXPECT_EQ(QApplication::focusWidget(), raisedFrom.data()) << "the focus is on "
                                                              << describe(QApplication::focusWidget()).toStdString();
    // Remembered so that the Tab below counts only if it lands on a different widget that is still
    // in the sheet. This shows that keys really arrive there, beyond what the two active windows
    // claim.
    QWidget* before = QApplication::focusWidget();
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
    EXPECT_TRUE(waitFor("Tab to move the sheet's focus", [&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus != before && focus->window() == sheet;
    }, seen, std::chrono::seconds(5)));
}

// Stands after the class, since the addresses of its methods can be taken only once it is
// complete. The last prompt's way out is `keepEditingButton`, where the others have
// `cancelButton`.
const Prompt kPrompts[] = {
    {"RestoreSnapshot", &PromptFocusTest::restoreSnapshot, "restoreConfirmation", "cancelButton"},
    {"DeleteSnapshot", &PromptFocusTest::deleteSnapshot, "deleteConfirmation", "cancelButton"},
    {"DiscardEdits", &PromptFocusTest::discardEdits, "discardConfirmation", "keepEditingButton"},
};

// Three prompts by two ways of closing make six tests.
INSTANTIATE_TEST_SUITE_P(
    Prompts, PromptFocusTest, ::testing::Combine(::testing::ValuesIn(kPrompts),
                                                 ::testing::Values(Closing::escape, Closing::returnOnCancel)),
    [](const ::testing::TestParamInfo<std::tuple<Prompt, Closing>>& info) {
        // Gives names such as `DiscardEditsReturnOnCancel`. GoogleTest wants them unique and made
        // of letters, digits and underscores, so a new prompt's `name` must have no spaces or
        // hyphens.
        return std::string(std::get<0>(info.param).name)
               + (std::get<1>(info.param) == Closing::escape ? "Escape" : "ReturnOnCancel");
    });

// A button of a workspace of the main window that opens a sheet.
struct Opener {
    const char* name;
    AppView view;
    const char* button;
};

// Has no sheet type in its parameters: the test takes whichever window becomes active in place of
// the main one, so an opener needs just its view and its button's object name.
class SheetFocusTest : public sheetwalk::SheetProgramTest, public ::testing::WithParamInterface<std::tuple<Opener, Closing>> {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a window manager: runs through tests/app/with-window-manager, as ctest runs it";
        sheetwalk::SheetProgramTest::SetUp();
    }
};

TEST_P(SheetFocusTest, TheOpenerHasTheFocusOnceTheSheetCloses)
{
    const auto& [opener, closing] = GetParam();
    // Set before the view is switched, so that Research comes up in the section with
    // `openDiscoveryButton`. It is set for the other openers too, which use different views.
    prefs().set(pref::ResearchSection, ResearchView::rawValue(ResearchView::Section::discover));
    root->openApp(appStoreApp());
    root->nav().setActiveView(opener.view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QAbstractButton* button = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (button = testsupport::shownButton<QAbstractButton>(*window, opener.button)); }))
        << opener.button;
    ASSERT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
    testsupport::settle();
    // If the button is deleted while the sheet is open, this turns null and the last check fails,
    // where a plain pointer would dangle.
    const QPointer<QAbstractButton> opened(button);
    button->setFocus(Qt::TabFocusReason);  // where Tab leaves it
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == button; }));
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Return));
    QPointer<QWidget> sheet;
    // Assigned afresh in every round, and null as long as the main window is still the active one,
    // so the main window is never mistaken for the sheet.
    ASSERT_TRUE(waitFor("the sheet to be active", [&] {
        QWidget* active = QApplication::activeWindow();
        sheet = active && active != window ? active : nullptr;
        return sheet && managerActive() == idOf(*sheet);
    }, [] { return describe(QApplication::activeWindow()) + QStringLiteral(", the manager's ") + managerActive(); }));

    if (closing == Closing::escape) {
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Escape));
    } else {
        // The sheets' buttons are matched by their whole text, not by object name. The mnemonic
        // mark is removed first, so `&Cancel` compares as `Cancel`.
        ASSERT_TRUE(tabTo([](const QWidget* focus) {
            const auto* pushed = qobject_cast<const QAbstractButton*>(focus);
            const QString text = pushed ? pushed->text().remove(u'&') : QString();
            return text == QLatin1String("Cancel") || text == QLatin1String("Close");
        })) << "no Cancel or Close in " << describe(sheet).toStdString();
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Return));
    }
    ASSERT_TRUE(waitUntil([&] { return !sheet || !sheet->isVisible(); }));

    const auto seen = [this] {
        return QStringLiteral("the program's %1 (focus on %2), the manager's %3; the main window %4")
            .arg(describe(QApplication::activeWindow()), describe(QApplication::focusWidget()), managerActive(),
                 idOf(*window));
    };
    EXPECT_TRUE(waitFor("the main window to be the active window",
                        [&] { return QApplication::activeWindow() == window && managerActive() == idOf(*window); },
                        seen, std::chrono::seconds(10)));
    // Awaited apart from the window, because the focus widget may settle a little after the window
    // becomes active.
    EXPECT_TRUE(waitFor("the focus on the opener", [&] { return opened && QApplication::focusWidget() == opened; },
                        seen, std::chrono::seconds(5)));
}

const Opener kOpeners[] = {
    {"GenerateListing", AppView::markets, "generateButton"},
    {"AIKeywordDiscovery", AppView::research, "openDiscoveryButton"},
    {"TranslatePreviews", AppView::previews, "translateButton"},
    {"AddLocale", AppView::markets, "addLocaleButton"},
};

// Four openers by two ways of closing make eight tests, named like the prompts' tests, for example
// `AddLocaleEscape`.
INSTANTIATE_TEST_SUITE_P(
    Sheets, SheetFocusTest, ::testing::Combine(::testing::ValuesIn(kOpeners),
                                               ::testing::Values(Closing::escape, Closing::returnOnCancel)),
    [](const ::testing::TestParamInfo<std::tuple<Opener, Closing>>& info) {
        return std::string(std::get<0>(info.param).name)
               + (std::get<1>(info.param) == Closing::escape ? "Escape" : "ReturnOnCancel");
    });

} // namespace
