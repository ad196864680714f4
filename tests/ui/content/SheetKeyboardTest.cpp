// The program's keyboard rules on small windows of their own (the test main installs them as the program's start
// does): Return on a focused button of any window, Return in a field with an action of its own, the application's
// shortcuts from windows other than the one holding them, and the focus back on the control that opened a dialog.
#include "support/Wait.h"
#include "ui/content/SheetKeyboard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using testsupport::waitUntil;

void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// A window and a popover raised from it, neither a dialog, whose buttons take no key of their own but Space: Return
// presses the focused one of every kind, and that one only.
TEST(SheetKeyboardTest, ReturnPressesTheFocusedButtonOfAWindowAndAPopover)
{
    QWidget window;
    window.resize(400, 300);
    auto* popover = new QFrame(&window, Qt::Popup);
    for (QWidget* holder : {&window, static_cast<QWidget*>(popover)}) {
        SCOPED_TRACE(holder == &window ? "the window" : "the popover");
        auto* column = new QVBoxLayout(holder);
        auto* push = new QPushButton(QStringLiteral("Refresh"), holder);
        auto* tool = new QToolButton(holder);
        tool->setText(QStringLiteral("Choose .p8 file…"));
        auto* check = new QCheckBox(QStringLiteral("Auto-scan"), holder);
        auto* disabled = new QPushButton(QStringLiteral("Save"), holder);
        disabled->setEnabled(false);
        for (QWidget* widget : std::initializer_list<QWidget*>{push, tool, check, disabled})
            column->addWidget(widget);
        if (holder == &window) {
            ASSERT_NO_FATAL_FAILURE(showActive(window));
        } else {
            popover->show();
            ASSERT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() == popover; }));
        }

        QStringList clicked;
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(push), static_cast<QAbstractButton*>(tool),
                                        static_cast<QAbstractButton*>(check), static_cast<QAbstractButton*>(disabled)})
            QObject::connect(button, &QAbstractButton::clicked, holder, [&clicked, button] { clicked << button->text(); });
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(push), static_cast<QAbstractButton*>(tool),
                                        static_cast<QAbstractButton*>(check)}) {
            clicked.clear();
            button->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), button);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(clicked, QStringList{button->text()});
        }
        EXPECT_TRUE(check->isChecked());
        clicked.clear();
        QTest::keyClick(disabled, Qt::Key_Return);
        EXPECT_TRUE(clicked.isEmpty());
    }
}

// A dialog with a default button and two fields, one with an action of its own: Return in that field presses its
// action and closes nothing, and nothing at all while the action is disabled; in the other field Return stays the
// default button's.
TEST(SheetKeyboardTest, ReturnInAFieldRunsItsOwnActionElseTheDefault)
{
    QWidget window;
    window.resize(400, 300);
    ASSERT_NO_FATAL_FAILURE(showActive(window));
    auto* sheet = new QDialog(&window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(sheet);
    auto* address = new QLineEdit(sheet);
    auto* apply = new QPushButton(QStringLiteral("Apply to all locales"), sheet);
    apply->setAutoDefault(false);
    auto* name = new QLineEdit(sheet);
    auto* done = new QPushButton(QStringLiteral("Done"), sheet);
    done->setDefault(true);
    for (QWidget* widget : std::initializer_list<QWidget*>{address, apply, name, done})
        column->addWidget(widget);
    sheetkeyboard::pressOnReturn(*address, *apply);
    QObject::connect(done, &QPushButton::clicked, sheet, &QDialog::accept);
    int applied = 0;
    QObject::connect(apply, &QPushButton::clicked, sheet, [&applied] { ++applied; });
    const QPointer<QDialog> shown(sheet);
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    EXPECT_EQ(sheetkeyboard::returnButtonOf(*address), apply);
    EXPECT_EQ(sheetkeyboard::returnButtonOf(*name), nullptr);

    address->setFocus();
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_EQ(applied, 1);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isVisible());
    apply->setEnabled(false);
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(shown && shown->isVisible());

    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isVisible(); }));
    EXPECT_EQ(applied, 1);
}

// Two main windows, each with its own Quit in its menu, and a window of the program's that holds none (the settings
// window), a sheet on one main window, a prompt raised from that sheet and a popover: Ctrl+Q in each runs one Quit,
// once.
class ApplicationShortcutTest : public ::testing::Test {
protected:
    struct Main {
        std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
        QAction* quit = nullptr;
        QAction* closeWindow = nullptr;
    };
    void SetUp() override
    {
        for (Main* main : {&first, &second}) {
            QMenu* file = main->window->menuBar()->addMenu(QStringLiteral("&File"));
            main->quit = file->addAction(QStringLiteral("Quit"));
            main->quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
            sheetkeyboard::reachFromEveryWindow(*main->quit);
            main->closeWindow = file->addAction(QStringLiteral("Close Window"));
            main->closeWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
            main->window->setCentralWidget(new QPushButton(QStringLiteral("Open"), main->window.get()));
            main->window->resize(500, 400);
            for (QAction* action : {main->quit, main->closeWindow})
                QObject::connect(action, &QAction::triggered, main->window.get(), [this, action] { triggered << action; });
        }
    }

    // Ctrl+`key` on the focus of `window`, once it is the active one.
    void press(QWidget& window, Qt::Key key)
    {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &window ? focus : &window, key, Qt::ControlModifier);
    }

    Main first;
    Main second;
    QList<QAction*> triggered;
};

TEST_F(ApplicationShortcutTest, QuitWorksFromEveryWindowAndAWindowsOwnCommandsStayItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(showActive(*second.window));
    ASSERT_NO_FATAL_FAILURE(showActive(*first.window));
    QWidget settings;
    auto* field = new QLineEdit(&settings);
    (new QVBoxLayout(&settings))->addWidget(field);
    ASSERT_NO_FATAL_FAILURE(showActive(settings));
    field->setFocus();

    auto* sheet = new QDialog(first.window.get());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* sheetField = new QLineEdit(sheet);
    (new QVBoxLayout(sheet))->addWidget(sheetField);
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    auto* prompt = new QDialog(sheet);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    (new QVBoxLayout(prompt))->addWidget(new QPushButton(QStringLiteral("Cancel"), prompt));
    prompt->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prompt));

    const struct {
        const char* name;
        QWidget* window;
        QAction* expected;
    } cases[] = {
        {"a main window", second.window.get(), second.quit},
        {"the settings window", &settings, nullptr},
        {"a prompt raised from a sheet", prompt, first.quit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        triggered.clear();
        ASSERT_NO_FATAL_FAILURE(press(*c.window, Qt::Key_Q));
        ASSERT_EQ(triggered.size(), 1);
        if (c.expected)
            EXPECT_EQ(triggered.first(), c.expected);
        else
            EXPECT_TRUE(triggered.first() == first.quit || triggered.first() == second.quit);
        // Close Window is the main window's own: the other windows keep Ctrl+W for themselves.
        triggered.clear();
        ASSERT_NO_FATAL_FAILURE(press(*c.window, Qt::Key_W));
        if (c.window == second.window.get())
            EXPECT_EQ(triggered, QList<QAction*>{second.closeWindow});
        else
            EXPECT_TRUE(triggered.isEmpty());
    }

    prompt->close();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == sheet; }));
    sheetField->setFocus();
    triggered.clear();
    ASSERT_NO_FATAL_FAILURE(press(*sheet, Qt::Key_Q));
    EXPECT_EQ(triggered, QList<QAction*>{first.quit});

    // A popover, never the active window, has the keyboard while it shows.
    auto* popover = new QFrame(second.window.get(), Qt::Popup);
    auto* popoverField = new QLineEdit(popover);
    (new QVBoxLayout(popover))->addWidget(popoverField);
    popover->show();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activePopupWidget() == popover; }));
    popoverField->setFocus();
    triggered.clear();
    QTest::keyClick(popoverField, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(triggered, QList<QAction*>{second.quit});
    popover->close();
}

// A sheet opened from a button; while it is up the button is disabled (its work runs), so its window moves the
// focus on; once the sheet closes the button, enabled again, has the focus back. A view that moves the focus on
// purpose once the sheet is accepted keeps it where it put it.
TEST(SheetKeyboardTest, TheFocusGoesBackToWhatOpenedTheDialog)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* list = new QLineEdit(&window);
    auto* open = new QPushButton(QStringLiteral("Compare locales"), &window);
    auto* other = new QLineEdit(&window);
    column->addWidget(list);
    column->addWidget(open);
    column->addWidget(other);
    ASSERT_NO_FATAL_FAILURE(showActive(window));

    for (const bool movesFocus : {false, true}) {
        SCOPED_TRACE(movesFocus ? "the view moves the focus on" : "the view leaves it");
        open->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return open->hasFocus(); }));
        auto* sheet = new QDialog(&window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        auto* done = new QPushButton(QStringLiteral("Done"), sheet);
        (new QVBoxLayout(sheet))->addWidget(done);
        QObject::connect(done, &QPushButton::clicked, sheet, &QDialog::accept);
        QObject::connect(sheet, &QDialog::accepted, &window, [&, movesFocus] {
            open->setEnabled(true);
            if (movesFocus)
                list->setFocus(Qt::OtherFocusReason);
        });
        const QPointer<QDialog> shown(sheet);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        open->setEnabled(false);
        open->setEnabled(true);  // the focus of the window moved on meanwhile
        open->setEnabled(false);
        QTest::keyClick(done, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !shown; }));
        window.activateWindow();  // as the window manager does once the sheet has gone
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QWidget* expected = movesFocus ? static_cast<QWidget*>(list) : open;
        EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == expected; }, std::chrono::seconds(3)))
            << "the focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    }
}

// The view of the button that opened a sheet is built anew while the sheet is up, or as its result is handled (the
// sheet's work changed what the view shows): once the sheet closes, the keyboard is on the button of the same name
// that took the old one's place, not on whatever control the window would start from.
TEST(SheetKeyboardTest, TheFocusGoesBackToTheButtonThatTookTheOpenersPlace)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* tools = new QPushButton(QStringLiteral("App tools"), &window);
    column->addWidget(tools);
    ASSERT_NO_FATAL_FAILURE(showActive(window));
    QPointer<QWidget> rail;
    QPointer<QPushButton> add;
    // The rail is made anew as a whole, its button with it: the nearest view of the old button still there is the
    // window, whose first control is another.
    const auto buildRail = [&] {
        delete rail.data();
        rail = new QWidget(&window);
        auto* railColumn = new QVBoxLayout(rail);
        railColumn->addWidget(new QLineEdit(rail));
        add = new QPushButton(QStringLiteral("Add locale"), rail);
        add->setObjectName(QStringLiteral("addLocaleButton"));
        railColumn->addWidget(add);
        column->addWidget(rail);
        rail->show();
    };
    buildRail();
    for (const bool whileUp : {true, false}) {
        SCOPED_TRACE(whileUp ? "built anew while the sheet is up" : "built anew as its result is handled");
        add->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return add->hasFocus(); }));
        auto* sheet = new QDialog(&window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        auto* done = new QPushButton(QStringLiteral("Done"), sheet);
        (new QVBoxLayout(sheet))->addWidget(done);
        QObject::connect(done, &QPushButton::clicked, sheet, &QDialog::accept);
        if (!whileUp)
            QObject::connect(sheet, &QDialog::accepted, &window, buildRail);
        const QPointer<QDialog> shown(sheet);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        if (whileUp)
            buildRail();
        QTest::keyClick(done, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return !shown; }));
        window.activateWindow();  // as the window manager does once the sheet has gone
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(waitUntil([&] { return add && QApplication::focusWidget() == add; }, std::chrono::seconds(3)))
            << "the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    }
}

// A sheet whose list loads after it opens (its rows made of widgets, in a page that scrolls) and that has no field and
// no default button: the keyboard does not start on the page, which a screen reader names as nothing and on which
// Return does nothing, but on a control, and goes to the list's first row once it shows. A sheet with a page of cards
// and two buttons starts on a button.
TEST(SheetKeyboardTest, ASheetStartsOnAControlNeverOnAPageThatOnlyScrolls)
{
    QWidget window;
    ASSERT_NO_FATAL_FAILURE(showActive(window));
    for (const bool rowsCome : {false, true}) {
        SCOPED_TRACE(rowsCome ? "rows come" : "a page of cards");
        auto* sheet = new QDialog(&window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        auto* column = new QVBoxLayout(sheet);
        auto* page = new QScrollArea(sheet);
        page->setFocusPolicy(Qt::StrongFocus);  // as a page of cards that Tab scrolls
        page->setAccessibleName(QStringLiteral("Changes to push"));
        auto* rows = new QWidget;
        auto* rowColumn = new QVBoxLayout(rows);
        rowColumn->addWidget(new QLabel(QStringLiteral("A card"), rows));
        page->setWidget(rows);
        page->setWidgetResizable(true);
        column->addWidget(page);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
        cancel->setAutoDefault(false);  // no default button, as the sheet presenter leaves an unmarked one
        column->addWidget(cancel);
        const QPointer<QDialog> shown(sheet);
        sheet->open();
        sheet->activateWindow();  // the offscreen platform activates no window of its own
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == sheet; }));
        EXPECT_EQ(QApplication::focusWidget(), cancel);
        if (rowsCome) {
            auto* row = new QCheckBox(QStringLiteral("tide times"), rows);
            rowColumn->addWidget(row);
            row->show();
            EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == row; }));
        }
        sheet->reject();
        ASSERT_TRUE(waitUntil([&] { return !shown; }));
    }
}

} // namespace
