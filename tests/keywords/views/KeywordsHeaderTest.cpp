/*
 * Works the keywords screen's header as a user would: the add row, the selection bar that takes
 * its place while rows are selected, their menus and popovers, the delete questions, and the
 * buttons for scanning and translating. A typical test stores keywords, calls show() to build the
 * screen over them, acts by clicks, keys or posted notifications, and compares the widgets with
 * the stored keywords. Fakes of iTunes and OpenRouter answer the requests. Much of the screen
 * changes in later turns of the event loop, so checks often follow a wait. addRow() is null while
 * a selection stands, so tests ask for it anew.
 */
#include "keywords/views/KeywordsView.h"

#include "clients/secrets/KeychainStore.h"
#include "keywords/engine/EngineFixture.h"
#include "keywords/tools/views/KeywordInspectorSheet.h"
#include "keywords/views/AddKeywordRow.h"
#include "keywords/views/KeywordSelectionBar.h"
#include "keywords/views/KeywordTableModel.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "nav/WorkspaceRegistry.h"
#include "nav/holders/NotesTranslationHolder.h"
#include "nav/holders/ScanHolder.h"
#include "platform/prefs/PrefKeys.h"
#include "research/views/ResearchWorkspace.h"
#include "support/BlankTexts.h"
#include "support/Click.h"
#include "support/FakeItunes.h"
#include "support/FakeOpenRouter.h"
#include "support/PopoverProblems.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using namespace enginetest;
using testsupport::waitUntil;

// Wraps the pairs as compact JSON, the text the fake model answers with: {"karte": "map"} becomes
// {"translations":{"karte":"map"}}.
QString glosses(const QJsonObject& translations)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("translations"), translations}}).toJson(QJsonDocument::Compact));
}

// Owns the fake servers, the navigation model and the current screen. Tests reach the screen's
// parts by object name, so renaming a widget in the screen breaks them.
class KeywordsHeaderTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The origins have to be in the environment before a test builds the screen or starts a
        // request, so that the requests go to the fakes. The fakes are members and so already
        // exist here.
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        qputenv("QUORVIX_OPENROUTER_ORIGIN", openRouter.origin().toUtf8());
        app = addApp(ctx(), QStringLiteral("Notes"));
    }
    void TearDown() override
    {
        // The screen goes first, because it was built over the context and the store that the base
        // class takes down afterwards.
        view.reset();
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        StoreTest::TearDown();
    }

    // Builds a new screen over the same app and store. The new view is constructed before the old
    // one is destroyed, so for a moment both exist. Pointers taken from the old screen's widgets
    // must not be used after a second call.
    KeywordsView& show()
    {
        view = std::make_unique<KeywordsView>(*app, ctx(), nav);
        view->resize(1400, 600);
        view->show();
        view->activateWindow();
        // Qt gives keyboard focus to widgets in the active window, so the focus checks and key
        // strokes in the tests depend on this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        QCoreApplication::processEvents();
        return *view;
    }
    template <typename T>
    T* find(const char* name) const
    {
        return view->findChild<T*>(QLatin1String(name));
    }
    // Clicks a row as a person would (Ctrl held: adds it to the selection).
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        // visualRect() answers in the viewport's coordinates, which is why the click goes to the
        // viewport and not to the table itself. The row must be scrolled into view.
        const QRect cell = view->table()->visualRect(view->model().index(row, KeywordTableModel::rank));
        ASSERT_TRUE(testsupport::click(view->table()->viewport(), modifiers, cell.center()));
    }
    // The window-modal box the screen opened, once it is up.
    QMessageBox* box(const char* name) const
    {
        // The lambda sets the pointer on each try, so the function returns what the last try
        // found: null after a timeout when no box of that name exists. Callers check it before
        // use.
        QMessageBox* found = nullptr;
        waitUntil([&] { return (found = view->findChild<QMessageBox*>(QLatin1String(name))) && found->isVisible(); });
        return found;
    }
    QPushButton* button(QWidget* parent, const char* name) const
    {
        // Accepts a null parent and passes the null on, so the result of box() or addRow() can be
        // handed straight in.
        return parent ? parent->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
    }
    // The screen over one stored term, "notes", and its row for adding another.
    AddKeywordRow* showAddRowBesideNotes()
    {
        addKeyword(ctx(), app, QStringLiteral("notes"));
        ctx().save();
        show();
        return view->addRow();
    }
    // Selects the first two rows and opens the selection bar's change-country popover; none when it did not open.
    QWidget* openCountryPopoverOnTwoRows()
    {
        clickRow(0);
        clickRow(1, Qt::ControlModifier);
        // The popover is read right after the click, without a wait, so the bar has to open it at
        // once for this to succeed.
        KeywordSelectionBar* bar = view->selectionBar();
        if (!testsupport::click(button(bar, "changeCountrySelectionButton")))
            return nullptr;
        QWidget* popover = bar->countryPopover();
        return popover && popover->isVisible() ? popover : nullptr;
    }
    // Reads through the current context. To see what was really saved, call reopen() first, as the
    // delete test does.
    QStringList storedTerms()
    {
        QStringList terms;
        for (const Keyword* keyword : ctx().fetch<Keyword>())
            terms << keyword->term();
        return terms;
    }

    fake::FakeItunes itunes;
    fake::FakeOpenRouter openRouter;
    // Declared before the view, which is built with it, so it is destroyed after the view.
    AppNavigationModel nav;
    AppRecord* app = nullptr;
    std::unique_ptr<KeywordsView> view;
};

// While rows are selected the bar stands where the add row was and the tip is hidden; clearing the
// selection turns both round. The half-typed "draft" checks that the swap loses no input.
TEST_F(KeywordsHeaderTest, ASelectionSwapsTheAddRowForTheBarAndClearingBringsTheRowBackWithWhatWasTyped)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    addKeyword(ctx(), app, QStringLiteral("journal"));
    ctx().save();
    show();
    ASSERT_TRUE(view->addRow());
    EXPECT_TRUE(find<QWidget>("bulkSelectionTip")->isVisible());
    QTest::keyClicks(view->addRow()->termField(), QStringLiteral("draft"));

    clickRow(0);
    // A null add row is how the view reports that the selection bar has taken over.
    EXPECT_FALSE(view->addRow());
    EXPECT_FALSE(find<QWidget>("bulkSelectionTip")->isVisible());
    ASSERT_TRUE(view->selectionBar()->isVisible());
    EXPECT_EQ(find<QLabel>("selectionCountLabel")->text(), QStringLiteral("1 selected"));
    clickRow(1, Qt::ControlModifier);
    EXPECT_EQ(find<QLabel>("selectionCountLabel")->text(), QStringLiteral("2 selected"));

    ASSERT_TRUE(testsupport::click(button(view->selectionBar(), "clearSelectionButton")));
    EXPECT_TRUE(view->selectedKeywords().isEmpty());
    EXPECT_FALSE(view->selectionBar()->isVisible());
    ASSERT_TRUE(view->addRow());
    EXPECT_TRUE(view->addRow()->isVisible());
    // A term typed but not yet added is never thrown away by a selection.
    EXPECT_EQ(view->addRow()->termField()->text(), QStringLiteral("draft"));
    EXPECT_TRUE(find<QWidget>("bulkSelectionTip")->isVisible());
}

// Goes through the question three times: by key for one keyword, by key for three, and by the
// bar's button. The first two are cancelled and must leave both the selection and the store as
// they were.
TEST_F(KeywordsHeaderTest, TheDeleteKeyAsksFirstCancelKeepsEverythingAndDeleteEmptiesTheSelection)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    addKeyword(ctx(), app, QStringLiteral("journal"));
    addKeyword(ctx(), app, QStringLiteral("diary"));
    ctx().save();
    show();
    clickRow(0);
    // One: no plural s.
    view->table()->setFocus();
    QTest::keyClick(view->table(), Qt::Key_Delete);
    QMessageBox* one = box("bulkDeleteConfirmation");
    ASSERT_TRUE(one);
    EXPECT_EQ(one->text(), QStringLiteral("Delete 1 keyword?"));
    EXPECT_EQ(button(one, "confirmDeleteButton")->text(), QStringLiteral("Delete 1"));
    ASSERT_TRUE(testsupport::click(button(one, "cancelDeleteButton")));
    // Waits until the box is gone and not merely hidden, since the next box() call looks for the
    // same object name and could otherwise find the old one.
    ASSERT_TRUE(waitUntil([this] { return !view->findChild<QMessageBox*>(); }));
    EXPECT_EQ(view->selectedKeywords().size(), 1);

    // The offscreen platform gives the window back no activation when the box closes.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    // Shift extends the selection from row 0 to row 1, and Ctrl with Shift then brings in row 2
    // without dropping the others, which makes three.
    clickRow(1, Qt::ShiftModifier);
    clickRow(2, Qt::ControlModifier | Qt::ShiftModifier);
    view->table()->setFocus();
    QTest::keyClick(view->table(), Qt::Key_Delete);
    QMessageBox* three = box("bulkDeleteConfirmation");
    ASSERT_TRUE(three);
    EXPECT_EQ(three->text(), QStringLiteral("Delete 3 keywords?"));
    EXPECT_EQ(three->informativeText(),
              QStringLiteral("This also removes their scan history and rank trend data. This can't be undone."));
    EXPECT_EQ(button(three, "confirmDeleteButton")->text(), QStringLiteral("Delete 3"));
    ASSERT_TRUE(testsupport::click(button(three, "cancelDeleteButton")));
    ASSERT_TRUE(waitUntil([this] { return !view->findChild<QMessageBox*>(); }));
    EXPECT_EQ(view->selectedKeywords().size(), 3);
    EXPECT_EQ(storedTerms().size(), 3);

    ASSERT_TRUE(testsupport::click(button(view->selectionBar(), "deleteSelectionButton")));
    ASSERT_TRUE(testsupport::click(button(box("bulkDeleteConfirmation"), "confirmDeleteButton")));
    // The add row coming back is the sign that the deletion went through and emptied the
    // selection.
    ASSERT_TRUE(waitUntil([this] { return view->addRow() != nullptr; }));
    EXPECT_TRUE(view->selectedKeywords().isEmpty());
    EXPECT_FALSE(view->selectionBar()->isVisible());
    // Reading from the reopened store proves that the deletion was saved and not just made in
    // memory.
    reopen();
    EXPECT_TRUE(storedTerms().isEmpty());
    view.reset();  // it watched the store just closed
}

// Many laptops have no Delete key of their own: the key that deletes backwards asks the same question.
TEST_F(KeywordsHeaderTest, BackspaceAsksToDeleteTheSelectionAsDeleteDoes)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    addKeyword(ctx(), app, QStringLiteral("journal"));
    ctx().save();
    show();
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(key);
        // The box from the round before took the activation, so the window needs it back before
        // the key strokes.
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        // A plain click selects row 1 alone, also in the second round where it is still selected,
        // so the question speaks of one keyword both times.
        clickRow(1);
        view->table()->setFocus();
        QTest::keyClick(view->table(), key);
        QMessageBox* asked = box("bulkDeleteConfirmation");
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->text(), QStringLiteral("Delete 1 keyword?"));
        ASSERT_TRUE(testsupport::click(button(asked, "cancelDeleteButton")));
        ASSERT_TRUE(waitUntil([this] { return !view->findChild<QMessageBox*>(); }));
        EXPECT_EQ(storedTerms().size(), 2);
    }
}

// The popover's field is open while a row is selected, so a delete key that got past the field
// would open the question. Home and Delete turn "ab" into "b"; End and Backspace then empty it.
TEST_F(KeywordsHeaderTest, TheDeleteKeyInATextFieldDeletesText)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    show();
    clickRow(0);
    ASSERT_TRUE(testsupport::click(button(view->selectionBar(), "addTagSelectionButton")));
    ASSERT_TRUE(view->selectionBar()->tagPopover());
    auto* field = view->selectionBar()->tagPopover()->findChild<QLineEdit*>(QStringLiteral("bulkTagField"));
    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClick(field, Qt::Key_Delete);
    EXPECT_EQ(field->text(), QStringLiteral("b"));
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QString());
    // A question opened late would appear in this turn of the event loop, before the check that
    // there is none.
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->findChild<QMessageBox*>());
}

// The menu is opened on row 0 while row 1 is selected. Remove has to act on the row under the
// menu, and the selected "journal" must stay both stored and selected.
TEST_F(KeywordsHeaderTest, TheRowMenusRemoveAsksForThatKeywordAndKeepsTheSelection)
{
    addKeyword(ctx(), app, QStringLiteral("Photo Editor"));
    addKeyword(ctx(), app, QStringLiteral("journal"));
    ctx().save();
    show();
    clickRow(1);
    // Confirms which keyword row 0 holds, as the menu below is opened by index.
    ASSERT_EQ(view->model().rowAt(0).term, QStringLiteral("Photo Editor"));
    // Sends the table's menu signal directly, with a point in the middle of row 0, in place of a
    // right click.
    emit view->table()->customContextMenuRequested(
        view->table()->visualRect(view->model().index(0, KeywordTableModel::rank)).center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QAction* remove = menu->actions().last();
    ASSERT_EQ(remove->text(), QStringLiteral("Remove…"));
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    // Triggering an action from code does not close its menu, and an open popup would get in the
    // way of the clicks on the box.
    menu->close();

    QMessageBox* confirm = box("deleteKeywordConfirmation");
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->text(), QStringLiteral("Delete Photo Editor?"));
    EXPECT_EQ(confirm->informativeText(),
              QStringLiteral("This also removes scan history and rank trend data. This can't be undone."));
    ASSERT_TRUE(testsupport::click(button(confirm, "confirmDeleteButton")));
    // The row leaves the table some time after the click, so the store is read once the count has
    // dropped from 2 to 1.
    ASSERT_TRUE(waitUntil([this] { return view->model().rowCount() == 1; }));
    EXPECT_EQ(storedTerms(), QStringList{QStringLiteral("journal")});
    EXPECT_EQ(view->selectedKeywords().size(), 1);
}

// Two ways to change the mark differ on a mixed selection. The menu flips each keyword, so starred
// and plain swap to off and on; the bar's buttons write one value, so both end off and then both
// on.
TEST_F(KeywordsHeaderTest, FavoriteAllFlipsEachSelectedKeywordAndTheBarSetsOneState)
{
    Keyword* starred = addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), true);
    Keyword* plain = addKeyword(ctx(), app, QStringLiteral("journal"));
    ctx().save();
    show();
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    emit view->table()->customContextMenuRequested(
        view->table()->visualRect(view->model().index(0, KeywordTableModel::rank)).center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    // Found by its text. If no action has that text nothing is triggered, and the checks on the
    // two marks below fail.
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Favorite all"))
            action->trigger();
    }
    menu->close();
    // A mixed selection: each one flips.
    EXPECT_FALSE(starred->isFavorite());
    EXPECT_TRUE(plain->isFavorite());

    // The bar's buttons set and clear the mark on the whole selection.
    ASSERT_TRUE(testsupport::click(button(view->selectionBar(), "unfavoriteSelectionButton")));
    EXPECT_FALSE(starred->isFavorite() || plain->isFavorite());
    ASSERT_TRUE(testsupport::click(button(view->selectionBar(), "favoriteSelectionButton")));
    EXPECT_TRUE(starred->isFavorite() && plain->isFavorite());
    EXPECT_EQ(view->selectedKeywords().size(), 2);
}

// Filters decide which rows are shown, not what is selected. With favorites only, "journal" leaves
// the table, yet the count stays at 2 and the bar's actions still reach it.
TEST_F(KeywordsHeaderTest, ASelectedKeywordTheFiltersHideIsStillATargetAndClearLetsItGo)
{
    Keyword* starred = addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), true);
    Keyword* plain = addKeyword(ctx(), app, QStringLiteral("journal"));
    addKeyword(ctx(), app, QStringLiteral("diary"));
    ctx().save();
    prefs().set(pref::KeywordsFavoritesOnly, false);
    show();
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    // The open screen follows the preference, so one of the three rows is left without a new
    // show().
    prefs().set(pref::KeywordsFavoritesOnly, true);
    ASSERT_EQ(view->model().rowCount(), 1);
    EXPECT_EQ(find<QLabel>("selectionCountLabel")->text(), QStringLiteral("2 selected"));

    // "journal" has no row now, so its mark changing shows that the action works on the selection
    // and not on the visible rows.
    ASSERT_TRUE(testsupport::click(button(view->selectionBar(), "favoriteSelectionButton")));
    EXPECT_TRUE(starred->isFavorite() && plain->isFavorite());
    ASSERT_TRUE(testsupport::click(button(view->selectionBar(), "addTagSelectionButton")));
    ASSERT_TRUE(view->selectionBar()->tagPopover());
    EXPECT_TRUE(view->selectionBar()->tagPopover()->findChild<QLabel*>()->text() == QStringLiteral("Add tag to 2"));
    view->selectionBar()->tagPopover()->close();

    // A selection the filters hide whole: Clear lets it go all the same.
    prefs().set(pref::KeywordsFavoritesOnly, false);
    ASSERT_EQ(view->model().rowCount(), 3);
    // The tag popover was a window of its own; the screen is made active again before rows are
    // clicked.
    view->activateWindow();
    // Looks for "diary" by its term, since its row number is not taken for granted. The plain
    // click replaces the old selection of two with this one.
    for (int row = 0; row < view->model().rowCount(); ++row) {
        if (view->model().rowAt(row).term == QStringLiteral("diary"))
            clickRow(row);
    }
    prefs().set(pref::KeywordsFavoritesOnly, true);
    // "notes" and "journal" are both favorites by now, so two rows remain and the selected "diary"
    // is hidden.
    ASSERT_EQ(view->model().rowCount(), 2);
    ASSERT_EQ(find<QLabel>("selectionCountLabel")->text(), QStringLiteral("1 selected"));
    ASSERT_TRUE(testsupport::click(button(view->selectionBar(), "clearSelectionButton")));
    EXPECT_TRUE(view->selectedKeywords().isEmpty());
    EXPECT_TRUE(view->addRow());
    prefs().set(pref::KeywordsFavoritesOnly, false);
}

// A term in which nothing reads is no term: Add stays off and neither Return nor a click adds it.
TEST_F(KeywordsHeaderTest, ABlankTermIsNotAdded)
{
    AddKeywordRow* row = showAddRowBesideNotes();
    ASSERT_TRUE(row);
    auto* add = button(row, "addKeywordButton");
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        row->termField()->clear();
        // insert() puts the whole text in at once, as a paste does, and not key by key. Line
        // breaks are taken out first because the field holds a single line.
        row->termField()->insert(QString(blank.text).remove(u'\n'));  // pasted
        EXPECT_FALSE(add->isEnabled());
        // Return reaches the field even though the button is off, so it needs its own check.
        // click() on a disabled button does nothing in Qt.
        QTest::keyClick(row->termField(), Qt::Key_Return);
        add->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(storedTerms(), QStringList{"notes"});
    }
    // A readable term turns the button on again, which shows that it was the blank text that kept
    // it off.
    QTest::keyClicks(row->termField(), QStringLiteral("maps"));
    EXPECT_TRUE(add->isEnabled());
}

// Follows a term from typing to the store: "  Photo Editor  " is saved without its outer blanks,
// added once, and the term field empties for the next one. The country stays, so several terms can
// be entered for the same storefront.
TEST_F(KeywordsHeaderTest, ReturnAddsTheTrimmedTermOnceAndKeepsTheCountry)
{
    AddKeywordRow* row = showAddRowBesideNotes();
    ASSERT_TRUE(row);
    auto* add = button(row, "addKeywordButton");
    QTest::keyClicks(row->termField(), QStringLiteral("   "));
    EXPECT_FALSE(add->isEnabled());
    QTest::keyClick(row->termField(), Qt::Key_Return);
    EXPECT_EQ(storedTerms().size(), 1);

    row->countryField()->clear();
    // The field cleans its input as it is typed: the digit is dropped and the letters are made
    // lower case, so "D3E" ends as "de".
    QTest::keyClicks(row->countryField(), QStringLiteral("D3E"));
    EXPECT_EQ(row->countryField()->text(), QStringLiteral("de"));
    row->termField()->clear();
    QTest::keyClicks(row->termField(), QStringLiteral("  Photo Editor  "));
    EXPECT_TRUE(add->isEnabled());
    QTest::keyClick(row->termField(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return view->model().rowCount() == 2; }));
    // Another turn of the event loop, so that a second copy added by the same Return would show in
    // the list below.
    QCoreApplication::processEvents();
    EXPECT_EQ(storedTerms(), (QStringList{"notes", "Photo Editor"}));
    EXPECT_EQ(ctx().fetch<Keyword>().last()->country(), QStringLiteral("de"));
    EXPECT_TRUE(row->termField()->text().isEmpty());
    EXPECT_EQ(row->countryField()->text(), QStringLiteral("de"));

    // An emptied country field means "us".
    row->countryField()->clear();
    QTest::keyClicks(row->termField(), QStringLiteral("memo"));
    ASSERT_TRUE(testsupport::click(add));
    ASSERT_TRUE(waitUntil([this] { return view->model().rowCount() == 3; }));
    EXPECT_EQ(ctx().fetch<Keyword>().last()->country(), QStringLiteral("us"));
}

// The region part of the locale gives the country, so "en-GB" yields "gb". With no keywords the
// header has no tip and nothing to scan, while import and the tools stay usable.
TEST_F(KeywordsHeaderTest, TheCountryIsPrefilledFromThePrimaryLocaleWithoutTakingTheFocus)
{
    app->setPrimaryLocale(QStringLiteral("en-GB"));
    ctx().save();
    show();
    AddKeywordRow* row = view->addRow();
    ASSERT_TRUE(row);
    QCoreApplication::processEvents();
    EXPECT_EQ(row->countryField()->text(), QStringLiteral("gb"));
    EXPECT_FALSE(row->countryField()->hasFocus());
    // No keywords: nothing to translate or scan, and no tip.
    EXPECT_FALSE(find<QWidget>("bulkSelectionTip")->isVisible());
    EXPECT_FALSE(button(row, "scanAllButton")->isEnabled());
    // Every tool works: the country scan, density and the export.
    auto* tools = row->findChild<QMenu*>(QStringLiteral("keywordToolsMenu"));
    QStringList items;
    // A disabled action would be listed with " / " and its tooltip, so the plain texts expected
    // below also prove that the three actions are enabled.
    for (QAction* action : tools->actions()) {
        if (!action->isSeparator())
            items << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" / ") + action->toolTip());
    }
    EXPECT_EQ(items, (QStringList{"Country scan…", "Keyword density", "Export keywords as CSV…"}));
    // Notes whether the sheet was on show before closing it, so that each sheet is out of the way
    // when the next one is opened.
    const auto sheetNamed = [this](const char* name) {
        auto* sheet = view->window()->findChild<QDialog*>(QString::fromLatin1(name));
        const bool shown = sheet && sheet->isVisible();
        if (sheet)
            sheet->close();
        return shown;
    };
    ASSERT_TRUE(testsupport::click(button(row, "importKeywordsButton")));
    EXPECT_TRUE(sheetNamed("keywordImportSheet"));
    tools->actions().at(0)->trigger();
    EXPECT_TRUE(sheetNamed("countryScanSheet"));
    tools->actions().at(1)->trigger();
    EXPECT_TRUE(sheetNamed("keywordDensitySheet"));
    // The export works now: its save dialog opens.
    tools->actions().last()->trigger();
    QFileDialog* dialog = nullptr;
    // The save dialog is looked for among the top-level windows by its object name. The null at
    // the end is cast because the lambda's return type is deduced and both returns must agree.
    const auto csvDialog = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QStringLiteral("keywordsCSVDialog") && widget->isVisible())
                return qobject_cast<QFileDialog*>(widget);
        }
        return static_cast<QFileDialog*>(nullptr);
    };
    ASSERT_TRUE(waitUntil([&] { return (dialog = csvDialog()) != nullptr; }));
    // Rejecting the dialog ends the export without a file being chosen.
    dialog->reject();
}

// With keywords in the app the term field is ready for typing both when the screen opens and when
// a selection is given up. The app here has no primary locale set, so the country falls back to
// "us".
TEST_F(KeywordsHeaderTest, TheRowTakesTheFocusWhenItAppearsForAnAppWithKeywords)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    show();
    ASSERT_TRUE(view->addRow());
    EXPECT_TRUE(waitUntil([this] { return view->addRow()->termField()->hasFocus(); }));

    // Coming back after a selection, it takes the focus again.
    clickRow(0);
    // Moves the focus away first, so the later check cannot pass on focus left over from the
    // start.
    view->table()->setFocus();
    ASSERT_FALSE(view->addRow());
    clickRow(0, Qt::ControlModifier);  // deselects
    ASSERT_TRUE(view->addRow());
    EXPECT_TRUE(waitUntil([this] { return view->addRow()->termField()->hasFocus(); }));
    EXPECT_EQ(view->addRow()->countryField()->text(), QStringLiteral("us"));
}

// Checks both halves of the command: the registry knows a target for it once the research
// workspace is added, and the screen answers either notification by focusing the term field.
TEST_F(KeywordsHeaderTest, NewKeywordPutsTheCursorInTheTermField)
{
    WorkspaceRegistry registry;
    EXPECT_FALSE(registry.hasFocusTarget(WorkspaceRegistry::FocusTarget::newKeywordField));
    researchworkspace::add(registry);
    EXPECT_TRUE(registry.hasFocusTarget(WorkspaceRegistry::FocusTarget::newKeywordField));

    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    show();
    view->table()->setFocus();
    // The Go menu's New Keyword posts the first; the window posts the second after switching to Research.
    for (const QString& name : {notify::focusNewKeywordField, notify::focusNewKeywordFieldDirect}) {
        // Each round starts with the focus on the table, so the second name has to bring it back
        // on its own.
        view->table()->setFocus();
        ASSERT_FALSE(view->addRow()->termField()->hasFocus());
        Notifications::center().post(name);
        EXPECT_TRUE(waitUntil([this] { return view->addRow()->termField()->hasFocus(); })) << name.toStdString();
    }

    // Another window showing Research leaves the request to the window the user is in.
    AppRecord* other = addApp(ctx(), QStringLiteral("Other"), std::nullopt, Storefront::appStore,
                              QStringLiteral("com.example.other"));
    ctx().save();
    // Both screens receive the notification, and the one in the active window must answer. The
    // second is a local, so it is gone before the fixture takes down the first.
    KeywordsView second(*other, ctx(), nav);
    second.show();
    // Showing the second screen can take the activation, so the first is made active again before
    // the request is posted.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    view->table()->setFocus();
    Notifications::center().post(notify::focusNewKeywordFieldDirect);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), view->addRow()->termField());
    EXPECT_FALSE(second.addRow()->termField()->hasFocus());
}

// The typed code and the list are kept in step: typing changes the chosen item, and a code the
// list lacks gets an item of its own. The code survives applying, so the next opening starts from
// it.
TEST_F(KeywordsHeaderTest, TheCountryPopoverNormalisesACustomCodeAndKeepsItForTheNextOpening)
{
    Keyword* first = addKeyword(ctx(), app, QStringLiteral("notes"));
    Keyword* second = addKeyword(ctx(), app, QStringLiteral("journal"));
    ctx().save();
    show();
    QWidget* popover = openCountryPopoverOnTwoRows();
    ASSERT_TRUE(popover);
    KeywordSelectionBar* bar = view->selectionBar();
    auto* picker = popover->findChild<QComboBox*>(QStringLiteral("bulkCountryPicker"));
    // One item for "Pick a country…" and 36 storefronts.
    ASSERT_EQ(picker->count(), 37);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("Pick a country…"));
    EXPECT_EQ(picker->itemData(1).toString(), QStringLiteral("us"));
    EXPECT_FALSE(button(popover, "applyButton")->isEnabled());

    ASSERT_TRUE(testsupport::click(popover->findChild<QToolButton*>(QStringLiteral("customCountryDisclosure"))));
    auto* field = popover->findChild<QLineEdit*>(QStringLiteral("bulkCountryField"));
    ASSERT_TRUE(field->isVisible());
    // The dot is dropped and the letters made lower case, so "U.S" becomes "us" and the list moves
    // to that entry.
    QTest::keyClicks(field, QStringLiteral("U.S"));
    EXPECT_EQ(field->text(), QStringLiteral("us"));
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("us"));
    field->clear();
    // A digit alone leaves the field empty, and with no code there is nothing to apply.
    QTest::keyClicks(field, QStringLiteral("1"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(button(popover, "applyButton")->isEnabled());
    QTest::keyClicks(field, QStringLiteral("x"));
    // A code outside the list is its own item, right after "Pick a country…", and the chosen one.
    EXPECT_EQ(picker->itemText(1), QStringLiteral("x — current"));
    EXPECT_EQ(picker->currentIndex(), 1);
    testsupport::shoot(popover, QStringLiteral("keywords-country-popover-custom.png"));
    ASSERT_TRUE(testsupport::click(button(popover, "applyButton")));
    EXPECT_EQ(first->country(), QStringLiteral("x"));
    EXPECT_EQ(second->country(), QStringLiteral("x"));
    EXPECT_EQ(view->selectedKeywords().size(), 2);

    ASSERT_TRUE(testsupport::click(button(bar, "changeCountrySelectionButton")));
    ASSERT_TRUE(waitUntil([bar] { return bar->countryPopover() && bar->countryPopover()->isVisible(); }));
    // Fetched anew, because the second opening may have built another popover and the earlier
    // pointer belonged to the first.
    picker = bar->countryPopover()->findChild<QComboBox*>(QStringLiteral("bulkCountryPicker"));
    EXPECT_EQ(picker->currentText(), QStringLiteral("x — current"));
    // "Pick a country…" empties the value.
    picker->setCurrentIndex(0);
    // Setting the index from code does not send activated(), which Qt keeps for a choice made by
    // the user, so the test sends it as well.
    emit picker->activated(0);
    EXPECT_TRUE(bar->countryTarget().isEmpty());
    EXPECT_FALSE(button(bar->countryPopover(), "applyButton")->isEnabled());
}

// Two Hangul fillers are letters to the country field, so they were kept as a code, stored on every keyword added
// or moved with it, and searched in. A country in which nothing reads names no storefront: the field drops it, a
// keyword added then gets "us", the change-country popover offers nothing to apply, and no search carries it.
TEST_F(KeywordsHeaderTest, ACountryInWhichNothingReadsNamesNoStorefront)
{
    AddKeywordRow* row = showAddRowBesideNotes();
    ASSERT_TRUE(row);
    QList<testsupport::BlankText> blanks = testsupport::blankTexts();
    blanks.append({"two Hangul fillers", QStringLiteral(u"\u3164\u3164")});
    int added = 0;
    for (const testsupport::BlankText& blank : blanks) {
        SCOPED_TRACE(blank.name);
        // The selected text is replaced by the insert, so the field holds nothing but what the
        // cleaning left of this blank.
        row->countryField()->selectAll();
        row->countryField()->insert(QString(blank.text).remove(u'\n'));  // pasted
        EXPECT_EQ(row->countryField()->text(), QString());
        // The number makes every term different, so each round adds a new keyword.
        QTest::keyClicks(row->termField(), QStringLiteral("tides %1").arg(++added));
        QTest::keyClick(row->termField(), Qt::Key_Return);
        // "notes" was stored before the loop, so after n additions the table has n + 1 rows.
        ASSERT_TRUE(waitUntil([&] { return view->model().rowCount() == added + 1; }));
        EXPECT_EQ(ctx().fetch<Keyword>().last()->country(), QStringLiteral("us"));
    }
    // Hangul fillers among letters are left out of the code too.
    row->countryField()->selectAll();
    // The fillers go and the letters stay, so the field reads "de". No keyword is added with it,
    // which is why the check further down still finds "us" everywhere.
    row->countryField()->insert(QStringLiteral(u"\u3164d\u3164e"));
    EXPECT_EQ(row->countryField()->text(), QStringLiteral("de"));

    QWidget* popover = openCountryPopoverOnTwoRows();
    ASSERT_TRUE(popover);
    KeywordSelectionBar* bar = view->selectionBar();
    ASSERT_TRUE(testsupport::click(popover->findChild<QToolButton*>(QStringLiteral("customCountryDisclosure"))));
    auto* field = popover->findChild<QLineEdit*>(QStringLiteral("bulkCountryField"));
    auto* picker = popover->findChild<QComboBox*>(QStringLiteral("bulkCountryPicker"));
    QPushButton* apply = button(popover, "applyButton");
    for (const testsupport::BlankText& blank : blanks) {
        SCOPED_TRACE(blank.name);
        field->selectAll();
        field->insert(QString(blank.text).remove(u'\n'));
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_FALSE(apply->isEnabled());
        EXPECT_EQ(picker->count(), 37);  // "Pick a country…" and the storefronts: no invisible "— current" item
        // Return must not apply an empty code. The popover staying open shows that nothing was
        // sent.
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(popover->isVisible());
    }
    popover->close();
    for (const Keyword* keyword : ctx().fetch<Keyword>())
        EXPECT_EQ(keyword->country(), QStringLiteral("us")) << keyword->term().toStdString();

    // Every keyword is searched in a storefront.
    itunes.addApp(app->bundleId(), QStringLiteral("us"), {999, QStringLiteral("Notes"), {}, {}, {}});
    // The button that scans every keyword is in the add row, which returns once the selection is
    // cleared.
    ASSERT_TRUE(testsupport::click(button(bar, "clearSelectionButton")));
    ASSERT_TRUE(waitUntil([&] { return view->addRow() && view->addRow()->isVisible(); }));
    ASSERT_TRUE(testsupport::click(button(view->addRow(), "scanAllButton")));
    // Waited for to its end, its save included: a run must not outlive the test's store.
    ASSERT_TRUE(waitUntil(
        [&] { return itunes.searches().size() == added + 1 && !view->scanHolder().isRunning(); }));
    for (const fake::RecordedRequest& search : itunes.searches())
        EXPECT_EQ(search.queryValue(QStringLiteral("country")), QStringLiteral("us"));
}

// The selection bar's popovers, which the walk of every window does not open (they need a selection), are worked by
// the keyboard and read as every popover is.
TEST_F(KeywordsHeaderTest, TheSelectionBarsPopoversAreWorkedByTheKeyboard)
{
    Keyword* tagged = addKeyword(ctx(), app, QStringLiteral("notes"));
    tagged->setTags({QStringLiteral("work")});
    addKeyword(ctx(), app, QStringLiteral("journal"));
    ctx().save();
    show();
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    KeywordSelectionBar* bar = view->selectionBar();
    // Pairs each button with the bar's accessor for its popover, as a pointer to a member
    // function, so one loop covers both.
    const struct {
        const char* button;
        QWidget* (KeywordSelectionBar::*popover)() const;
    } openers[] = {{"addTagSelectionButton", &KeywordSelectionBar::tagPopover},
                   {"changeCountrySelectionButton", &KeywordSelectionBar::countryPopover}};
    for (const auto& opener : openers) {
        ASSERT_TRUE(testsupport::click(button(bar, opener.button)));
        QWidget* popover = (bar->*opener.popover)();
        ASSERT_TRUE(popover && popover->isVisible()) << opener.button;
        EXPECT_EQ(testsupport::popoverProblems(*popover), QStringList()) << opener.button;
        // Hidden before the next round, so that the next button is not covered by an open popover.
        popover->hide();
    }
}

// The applied tag is trimmed but keeps its case. " Work " becomes "Work", which is not the same
// tag as "work", so the first keyword ends with both and the second with one.
TEST_F(KeywordsHeaderTest, TheTagPopoverOffersTheAppsTagsAndAppliesTheTrimmedTag)
{
    Keyword* tagged = addKeyword(ctx(), app, QStringLiteral("notes"));
    tagged->setTags({QStringLiteral("work")});
    Keyword* bare = addKeyword(ctx(), app, QStringLiteral("journal"));
    ctx().save();
    show();
    clickRow(0);
    clickRow(1, Qt::ControlModifier);
    KeywordSelectionBar* bar = view->selectionBar();
    ASSERT_TRUE(testsupport::click(button(bar, "addTagSelectionButton")));
    QWidget* popover = bar->tagPopover();
    ASSERT_TRUE(popover);
    auto* field = popover->findChild<QLineEdit*>(QStringLiteral("bulkTagField"));
    QTest::keyClicks(field, QStringLiteral("  "));
    EXPECT_FALSE(button(popover, "applyButton")->isEnabled());
    // An existing tag fills the field and applies nothing.
    ASSERT_TRUE(testsupport::click(popover->findChild<QToolButton*>(QStringLiteral("existingTagButton"))));
    EXPECT_EQ(field->text(), QStringLiteral("work"));
    EXPECT_EQ(bare->tags(), QStringList());
    field->setText(QStringLiteral(" Work "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(tagged->tags(), (QStringList{"work", "Work"}));
    EXPECT_EQ(bare->tags(), (QStringList{"Work"}));
    // The tag is forgotten once applied, unlike the country, which is kept for the next opening.
    EXPECT_TRUE(bar->tagTarget().isEmpty());
}

// Adds an API key and three keywords in two countries to the fixture. "de" and "DE" differ in case
// alone and are translated in one call, so a full run makes two calls: DE with two terms, then US
// with one. Only "karte" starts with a note, and that note is what brings up the overwrite
// question.
class KeywordsTranslationTest : public KeywordsHeaderTest {
protected:
    void SetUp() override
    {
        KeywordsHeaderTest::SetUp();
        // Without a stored key the row offers to connect AI in place of translating.
        KeychainStore::shared().set(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey);
        karte = addKeyword(ctx(), app, QStringLiteral("karte"), QStringLiteral("de"));
        karte->setNotes(QStringLiteral("mine"));
        wandern = addKeyword(ctx(), app, QStringLiteral("wandern"), QStringLiteral("DE"));
        hiking = addKeyword(ctx(), app, QStringLiteral("hiking"), QStringLiteral("us"));
        ctx().save();
        // One answer serves both calls: it carries the glosses for all three terms.
        openRouter.setDefaultChatAnswer(
            fake::ChatAnswer(glosses({{"karte", "map"}, {"wandern", "hiking"}, {"hiking", "hiking trips"}})));
    }
    // Not running is not enough, as that also holds before the start. The status must read
    // "Translated…", which is the text a finished run leaves behind. After an earlier run it is
    // true from the outset, so a wait for another run needs a further condition.
    bool translationEnded() const
    {
        const NotesTranslationHolder& holder = view->translationHolder();
        return holder.hasService() && !holder.isTranslating() && holder.service()->status()
            && holder.service()->status()->startsWith(QStringLiteral("Translated"));
    }

    Keyword* karte = nullptr;
    Keyword* wandern = nullptr;
    Keyword* hiking = nullptr;
};

// Goes through the three answers in turn on one screen, and the order matters: cancelling and
// filling both leave "mine" on "karte", and overwriting comes last because it replaces that note.
TEST_F(KeywordsTranslationTest, TheOverwriteQuestionsThreeAnswers)
{
    show();
    auto* translate = button(view->addRow(), "translateNotesButton");
    ASSERT_TRUE(translate->isVisible() && translate->isEnabled());
    EXPECT_FALSE(button(view->addRow(), "connectAIButton")->isVisible());

    struct Case {
        const char* answer;
        QStringList countries;  // the calls made, in order
        QString karteNote;
    };
    const Case cases[] = {
        {"cancelTranslateButton", {}, QStringLiteral("mine")},
        {"fillEmptyNotesButton", {"DE", "US"}, QStringLiteral("mine")},
        {"overwriteNotesButton", {"DE", "US"}, QStringLiteral("map")},
    };
    for (const Case& c : cases) {
        // Earlier rounds leave their calls in the fake, so the count taken here marks where this
        // round's begin.
        const qsizetype before = openRouter.chats().size();
        ASSERT_TRUE(testsupport::click(button(view->addRow(), "translateNotesButton")));
        QMessageBox* question = box("translateOverwriteQuestion");
        ASSERT_TRUE(question) << c.answer;
        EXPECT_EQ(question->text(), QStringLiteral("Overwrite existing notes?"));
        ASSERT_TRUE(testsupport::click(button(question, c.answer)));
        if (!c.countries.isEmpty()) {
            // The status of the round before still says "Translated", so the two new calls are
            // awaited too. After a cancel there is no run to wait for.
            ASSERT_TRUE(waitUntil([&] { return openRouter.chats().size() == before + 2 && translationEnded(); }));
        }
        QCoreApplication::processEvents();
        QStringList countries;
        // Takes the country out of the prompt: the text up to the first full stop, then its last
        // word. "Storefront country: DE." gives "DE".
        for (const fake::CapturedChat& chat : openRouter.chats().mid(before))
            countries << chat.user().section(u'.', 0, 0).section(u' ', -1);
        EXPECT_EQ(countries, c.countries) << c.answer;
        EXPECT_EQ(karte->notes(), c.karteNote) << c.answer;
        if (QString::fromLatin1(c.answer) == QStringLiteral("fillEmptyNotesButton")) {
            // "karte" already has a note, so filling the empty ones leaves it out of the request
            // and not just out of the result.
            EXPECT_FALSE(openRouter.chats()[before].user().contains(QStringLiteral("- karte")));
            EXPECT_EQ(wandern->notes(), QStringLiteral("hiking"));
            EXPECT_EQ(hiking->notes(), QStringLiteral("hiking trips"));
        }
    }
    EXPECT_EQ(find<QLabel>("translationStatusLabel")->text(), QStringLiteral("Translated 3 keywords to English."));
    EXPECT_TRUE(find<QWidget>("translationStatusLine")->isVisible());
    EXPECT_FALSE(find<QWidget>("translationSpinner")->isVisible());
}

TEST_F(KeywordsTranslationTest, WithoutNotesTranslateStartsAtOnceAndAFailedCountryStaysNamed)
{
    karte->setNotes(QString());
    ctx().save();
    // Both German terms depend on this one call, so its failure leaves just "hiking" done. The
    // status then counts 1 keyword, without a plural s, while the failed country gets its own
    // label.
    openRouter.answerChatsContaining(QStringLiteral("Storefront country: DE."), fake::Reply::json(500, QByteArray("{}")));
    show();
    ASSERT_TRUE(testsupport::click(button(view->addRow(), "translateNotesButton")));
    ASSERT_TRUE(waitUntil([this] { return translationEnded(); }));
    QCoreApplication::processEvents();
    // With no note to lose there is nothing to ask, so the run starts straight from the click.
    EXPECT_FALSE(view->findChild<QMessageBox*>());
    EXPECT_EQ(hiking->notes(), QStringLiteral("hiking trips"));
    EXPECT_TRUE(karte->notes().isEmpty());
    EXPECT_EQ(find<QLabel>("translationStatusLabel")->text(), QStringLiteral("Translated 1 keyword to English."));
    auto* failures = find<QLabel>("translationFailuresLabel");
    EXPECT_TRUE(failures->isVisible());
    EXPECT_TRUE(failures->text().startsWith(QStringLiteral("DE failed: "))) << failures->text().toStdString();
    testsupport::shoot(view.get(), QStringLiteral("keywords-translation-failed-country.png"));
}

TEST_F(KeywordsTranslationTest, AScreenBuiltAgainShowsTheRunningTranslationAndKeepsTranslateDisabled)
{
    karte->setNotes(QString());
    ctx().save();
    // The answer is held back for 400 ms, which leaves time to build the second screen while the
    // run is still on its first country.
    openRouter.answerChatsContaining(QStringLiteral("Storefront country: DE."),
                                     fake::FakeOpenRouter::chatReply(fake::ChatAnswer(glosses({{"karte", "map"}})))
                                         .after(std::chrono::milliseconds(400)));
    show();
    ASSERT_TRUE(testsupport::click(button(view->addRow(), "translateNotesButton")));
    // Once the request has arrived the run is surely under way; replacing the screen earlier might
    // not test a running translation.
    ASSERT_TRUE(waitUntil([this] { return openRouter.requests().size() == 1; }));

    show();  // a new screen for the same app
    ASSERT_TRUE(waitUntil([this] { return find<QWidget>("translationStatusLine")->isVisible(); }));
    // The two terms are "karte" and "wandern", whose countries differ in case alone.
    EXPECT_EQ(find<QLabel>("translationStatusLabel")->text(), QStringLiteral("Translating 2 terms from DE…"));
    EXPECT_TRUE(find<QWidget>("translationSpinner")->isVisible());
    // Taken from the new screen; the button that was clicked went with the old one.
    auto* translate = button(view->addRow(), "translateNotesButton");
    EXPECT_FALSE(translate->isEnabled());
    EXPECT_EQ(translate->text(), QStringLiteral("Translating…"));
    testsupport::shoot(view.get(), QStringLiteral("keywords-translation-running.png"));

    ASSERT_TRUE(waitUntil([this] { return translationEnded(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(karte->notes(), QStringLiteral("map"));
    EXPECT_TRUE(button(view->addRow(), "translateNotesButton")->isEnabled());
    EXPECT_FALSE(find<QWidget>("translationSpinner")->isVisible());
    testsupport::shoot(view.get(), QStringLiteral("keywords-translation-done.png"));
}

// The request goes out while the note reads "mine", and the user types before the gloss comes
// back. Although the run was told to overwrite, the typed text has to win for that keyword, in the
// editor and in the stored note alike.
TEST_F(KeywordsTranslationTest, AGlossArrivingWhileTheInspectorsNoteIsTypedKeepsTheTypedNote)
{
    openRouter.answerChatsContaining(QStringLiteral("Storefront country: DE."),
                                     fake::FakeOpenRouter::chatReply(
                                         fake::ChatAnswer(glosses({{"karte", "map"}, {"wandern", "hiking"}})))
                                         .after(std::chrono::milliseconds(300)));
    show();
    view->openInspector(karte);
    auto* inspector = view->window()->findChild<KeywordInspectorSheet*>();
    ASSERT_TRUE(inspector && inspector->isVisible());
    QPlainTextEdit* note = inspector->noteEditor();
    ASSERT_EQ(note->toPlainText(), QStringLiteral("mine"));

    // Called directly with the answer already given, so no question box takes the focus from the
    // inspector.
    view->translateNotes(true);  // "Overwrite all"
    // Typing starts after the request was received and has to finish within the 300 ms before its
    // answer. A note typed earlier would not test a change made during the wait.
    ASSERT_TRUE(waitUntil([this] { return openRouter.requests().size() == 1; }));
    note->setFocus();
    // Puts the cursor behind "mine", so the keys add to the note and give "mine and yours".
    note->moveCursor(QTextCursor::End);
    QTest::keyClicks(note, QStringLiteral(" and yours"));
    ASSERT_TRUE(waitUntil([this] { return translationEnded(); }));
    QCoreApplication::processEvents();

    // Typed during the wait: the user's. The keyword nobody touched gets its gloss.
    EXPECT_EQ(note->toPlainText(), QStringLiteral("mine and yours"));
    EXPECT_EQ(karte->notes(), QStringLiteral("mine and yours"));
    EXPECT_EQ(wandern->notes(), QStringLiteral("hiking"));
    inspector->close();
}

// The settings tab starts on "ai", so finding "credentials" afterwards proves that the click chose
// it. The click must also ask for the settings window exactly once.
TEST_F(KeywordsHeaderTest, WithoutAKeyTheRowOffersToConnectAIOnTheCredentialsTab)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("ai"));
    show();
    auto* connectAI = button(view->addRow(), "connectAIButton");
    ASSERT_TRUE(connectAI->isVisible());
    EXPECT_FALSE(button(view->addRow(), "translateNotesButton")->isVisible());
    int opened = 0;
    QObject observer;
    Notifications::center().observe(notify::openSettings, &observer, [&opened](const QVariant&) { ++opened; });
    ASSERT_TRUE(testsupport::click(connectAI));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), QStringLiteral("credentials"));
}

TEST_F(KeywordsHeaderTest, WhileAScanRunsTheBarsScanAndScanAllAreDisabled)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    // Slows the replies so that the disabled buttons can be seen before the scan is over.
    itunes.server().setLatency(std::chrono::milliseconds(300));
    show();
    ASSERT_TRUE(button(view->addRow(), "scanAllButton")->isEnabled());
    clickRow(0);
    auto* scan = button(view->selectionBar(), "scanSelectionButton");
    ASSERT_TRUE(testsupport::click(scan));
    ASSERT_TRUE(waitUntil([&] { return !scan->isEnabled(); }));
    // Ctrl-click on a selected row deselects it. The add row that comes back has to know about a
    // scan started from the bar.
    clickRow(0, Qt::ControlModifier);  // the add row comes back while the scan runs
    ASSERT_TRUE(view->addRow());
    EXPECT_FALSE(button(view->addRow(), "scanAllButton")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !view->scanHolder().isRunning(); }));
    // A wait of its own, as the button may be enabled a little later than the holder stops
    // running.
    EXPECT_TRUE(waitUntil([&] { return button(view->addRow(), "scanAllButton")->isEnabled(); }));
}

// The dismissal is kept as a preference, so a screen built afterwards leaves the tip out from the
// start.
TEST_F(KeywordsHeaderTest, TheTipGoesForGoodOnceDismissed)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    show();
    ASSERT_TRUE(find<QWidget>("bulkSelectionTip")->isVisible());
    EXPECT_EQ(find<QLabel>("bulkSelectionTipLabel")->text(),
              QStringLiteral("Tip: Ctrl-click (or Shift-click a range) to select multiple keywords — then scan, "
                             "favorite, tag, or delete in bulk."));
    ASSERT_TRUE(testsupport::click(find<QToolButton>("dismissBulkTipButton")));
    EXPECT_FALSE(find<QWidget>("bulkSelectionTip")->isVisible());
    EXPECT_TRUE(prefs().get(pref::KeywordsBulkHintDismissed));
    show();
    EXPECT_FALSE(find<QWidget>("bulkSelectionTip")->isVisible());
}

// At a narrow window the bar's actions go onto a second row rather than cut their labels ("Change country" was
// squeezed to 84 of its 124 px), and Clear keeps to the right edge.
TEST_F(KeywordsHeaderTest, TheSelectionBarWrapsItsActionsRatherThanSqueezeThem)
{
    for (const char* term : {"notes", "journal"})
        addKeyword(ctx(), app, QString::fromLatin1(term));
    ctx().save();
    show();
    clickRow(0);
    KeywordSelectionBar* bar = view->selectionBar();
    ASSERT_TRUE(bar->isVisible());
    // A wide, a medium and the narrowest width. The last is read once, before the loop resizes
    // anything.
    for (const int width : {1400, 700, view->minimumSizeHint().width()}) {
        SCOPED_TRACE(width);
        view->resize(width, 600);
        testsupport::settle();
        // Bar and buttons are both mapped into the view's coordinates, so a button can be compared
        // with the bar however deep it sits in the layout.
        const QRect barRect(bar->mapTo(view.get(), QPoint()), bar->size());
        for (const QPushButton* shown : bar->findChildren<QPushButton*>()) {
            if (!shown->isVisible())
                continue;
            const QRect place(shown->mapTo(view.get(), QPoint()), shown->size());
            // A button narrower than its size hint would have its label cut.
            EXPECT_GE(shown->width(), shown->sizeHint().width()) << shown->objectName().toStdString();
            EXPECT_TRUE(barRect.contains(place)) << shown->objectName().toStdString();
        }
        const QPushButton* clear = button(bar, "clearSelectionButton");
        // QRect::right() is left + width - 1, so a button flush with the edge of a bar 700 wide
        // ends at 699.
        EXPECT_EQ(clear->geometry().right(), bar->width() - 1);
    }
    // Wide enough, it is one row.
    view->resize(1400, 600);
    testsupport::settle();
    // The first and the last action having the same top edge means that they share a row.
    EXPECT_EQ(button(bar, "scanSelectionButton")->mapTo(bar, QPoint()).y(),
              button(bar, "deleteSelectionButton")->mapTo(bar, QPoint()).y());
}

TEST_F(KeywordsHeaderTest, TheSelectionBarWithTheCountryPopoverOpen)
{
    for (const char* term : {"notes", "journal", "diary"})
        addKeyword(ctx(), app, QString::fromLatin1(term));
    ctx().save();
    show();
    view->resize(1100, 420);
    clickRow(0);
    // Shift-click takes the range from row 0 to row 2, which gives the "3 selected" checked at the
    // end.
    clickRow(2, Qt::ShiftModifier);
    ASSERT_TRUE(testsupport::click(button(view->selectionBar(), "changeCountrySelectionButton")));
    QWidget* popover = view->selectionBar()->countryPopover();
    ASSERT_TRUE(popover);
    QCoreApplication::processEvents();
    // The header gives up the add row's room over a few turns of the event loop.
    QWidget* header = find<QWidget>("keywordsHeader");
    // The result is not checked: the wait just lets the layout settle for the picture, and the
    // test goes on after a timeout.
    waitUntil([header] { return header->height() == header->sizeHint().height(); });
    // The popover is a window of its own: drawn onto the screen's picture where it stands.
    QImage shot = view->grab().toImage();
    QPainter painter(&shot);
    // The popover's corner is taken to global coordinates and back into the view's, which gives
    // its place on the picture.
    painter.drawImage(view->mapFromGlobal(popover->mapToGlobal(QPoint(0, 0))), popover->grab().toImage());
    painter.end();
    // The picture is written when this variable names a directory. Otherwise the drawing is thrown
    // away and the count below is still checked.
    const QString dir = qEnvironmentVariable("QUORVIX_SHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(shot.save(dir + QStringLiteral("/keywords-selection-bar-country-popover.png")));
    }
    EXPECT_EQ(find<QLabel>("selectionCountLabel")->text(), QStringLiteral("3 selected"));
}

} // namespace
