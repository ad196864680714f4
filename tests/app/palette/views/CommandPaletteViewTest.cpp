/*
 * Drives the palette's window with keys and clicks, and checks its rows, highlight, footer and
 * empty state, and what a pick does to the navigation model. The fixture opens a
 * CommandPaletteView over its own apps and model; typing changes the field at once but the rows
 * only after a delay, so tests wait for resultsRebuilt before they read them. Records have to be
 * in place before the palette is opened, or be handed over with setApps(). One test goes through
 * RootView instead, where a notification or a flag in the model opens the palette.
 */
#include "app/palette/CommandPalette.h"
#include "app/palette/PaletteFixture.h"
#include "app/palette/views/CommandPaletteView.h"
#include "app/palette/views/PaletteEmptyState.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "support/Click.h"
#include "support/CutText.h"
#include "support/DrawnText.h"
#include "support/QStringPrinter.h"
#include "support/Wait.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using apptest::addApp;
using apptest::addLocale;
using palettetest::titles;
using testsupport::waitUntil;

class CommandPaletteViewTest : public testsupport::StoreTest {
protected:
    // The palette goes first, because its rows refer to records of the store that the base class
    // then takes down.
    void TearDown() override
    {
        palette.reset();
        StoreTest::TearDown();
    }

    // Replaces any palette opened before, so a second call shows records added since. The wait is
    // checked with EXPECT because gtest's ASSERT macros cannot be used in a function that returns
    // a value.
    CommandPaletteView& open()
    {
        palette = std::make_unique<CommandPaletteView>(apps, nav);
        palette->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(palette.get()));
        return *palette;
    }
    QLineEdit* search() const { return palette->findChild<QLineEdit*>("searchField"); }
    QListView* list() const { return palette->findChild<QListView*>("resultList"); }
    PaletteEmptyState* emptyState() const { return palette->findChild<PaletteEmptyState*>(); }
    // The footer shows either the count or the truncation chip, not both and not neither; the text
    // is read from the one that is visible.
    QString footerText() const
    {
        const auto* count = palette->findChild<QLabel*>("resultCountLabel");
        const auto* cut = palette->findChild<QWidget*>("truncationChip");
        EXPECT_NE(count->isVisibleTo(palette.get()), cut->isVisibleTo(palette.get()));
        return count->isVisibleTo(palette.get()) ? count->text()
                                                 : palette->findChild<SymbolTextLabel*>("truncationLabel")->text();
    }
    // Arrows, Return and Escape go to the search field too, as they do for a user who is typing,
    // so the palette has to act on them from there.
    void key(Qt::Key k) { QTest::keyClick(search(), k); }
    // Types `text` and waits for the rows it leads to.
    void type(const QString& text)
    {
        // The spy is in place before the first key, so a rebuild that comes early is not missed.
        // Keys are added to what the field holds: clear it first to start a new query.
        QSignalSpy rebuilt(palette.get(), &CommandPaletteView::resultsRebuilt);
        QTest::keyClicks(search(), text);
        ASSERT_TRUE(waitUntil([&] { return !rebuilt.isEmpty(); }));
    }
    QStringList shownTitles() const { return titles(palette->results()); }
    // Three apps of two locales each. Nothing selected and nothing typed, they make 3 app rows, 6 locale rows
    // and 7 command rows; the first row is "French (France) — Garden".
    void seed()
    {
        for (const char* name : {"Tides", "Ledger", "Garden"}) {
            AppRecord* app = addApp(ctx(), name, QStringLiteral("com.example.") + QString::fromLatin1(name).toLower());
            addLocale(ctx(), app, "de-DE");
            addLocale(ctx(), app, "fr-FR");
            apps.append(app);
        }
    }
    AppRecord* app(const char* name) const
    {
        for (AppRecord* app : apps) {
            if (app->name() == QLatin1String(name))
                return app;
        }
        return nullptr;
    }

    AppNavigationModel nav;
    QList<AppRecord*> apps;
    // Declared after the model and the apps it works on, so it is destroyed before them.
    std::unique_ptr<CommandPaletteView> palette;
};

TEST_F(CommandPaletteViewTest, OpensWithTheBlankQueryRowsTheFirstHighlightedAndTheFieldFocused)
{
    seed();
    open();
    EXPECT_EQ(palette->results().totalMatches, 16);
    EXPECT_EQ(shownTitles(), titles(CommandPalette::buildResults(apps, std::nullopt, QString())));
    EXPECT_EQ(list()->model()->rowCount(), 16);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(palette->highlightedIndex(), 0);
    EXPECT_EQ(footerText(), "16 results");
    // A field can take the focus only in an active window, so the window is activated first.
    palette->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(palette.get()));
    EXPECT_TRUE(waitUntil([&] { return search()->hasFocus(); }));
}

TEST_F(CommandPaletteViewTest, TheArrowsMoveRoundTheListAndDoNothingOnAnEmptyOne)
{
    seed();
    open();
    // Sixteen rows have the indexes 0 to 15: Down goes to 1, the first Up back to 0 and the second
    // round to 15.
    key(Qt::Key_Down);
    EXPECT_EQ(palette->highlightedIndex(), 1);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    EXPECT_EQ(palette->highlightedIndex(), 15);  // from the first row to the last
    key(Qt::Key_Down);
    EXPECT_EQ(palette->highlightedIndex(), 0);   // and back

    type("zzz");
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    EXPECT_EQ(palette->highlightedIndex(), 0);
}

TEST_F(CommandPaletteViewTest, ReturnPicksTheHighlightedRowAndClosesButKeepsAnEmptyListOpen)
{
    seed();
    open();
    type("zzz");
    ASSERT_TRUE(palette->results().items.isEmpty());
    key(Qt::Key_Return);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(nav.selectedAppId(), std::nullopt);

    // Without this the query would become "zzzledger".
    search()->clear();
    type("ledger");
    // The locale rows show "Ledger" in their titles too, but they are not matched by the app's
    // name, so one row is left for Return.
    EXPECT_EQ(shownTitles(), QStringList{"Ledger"});
    nav.setActiveView(AppView::releases);
    key(Qt::Key_Return);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(palette->result(), QDialog::Accepted);
    EXPECT_EQ(nav.selectedAppId(), std::optional<AppId>(app("Ledger")));
    EXPECT_EQ(nav.activeView(), AppView::overview);
}

TEST_F(CommandPaletteViewTest, AClickPicksAnyRowAndCloses)
{
    seed();
    open();
    ASSERT_EQ(shownTitles().at(2), "French (France) — Tides");
    // Three French rows lead the list, for Garden, Ledger and Tides in title order, which makes
    // index 2 the one for Tides. visualRect() is in viewport coordinates, so the click goes to the
    // viewport.
    const QRect row = list()->visualRect(list()->model()->index(2, 0));
    ASSERT_TRUE(testsupport::click(list()->viewport(), {}, row.center()));
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(nav.selectedAppId(), std::optional<AppId>(app("Tides")));
    EXPECT_EQ(nav.activeView(), AppView::markets);
    EXPECT_EQ(nav.marketsSelectedLocale(), "fr-FR");
}

TEST_F(CommandPaletteViewTest, TypingRebuildsOnceThePauseIsOverAndReturnMeanwhilePicksFromTheListShown)
{
    seed();
    open();
    // Long enough for the three keys to fall within one pause and so lead to a single rebuild.
    palette->setRebuildDelay(std::chrono::milliseconds(250));
    key(Qt::Key_Down);
    QSignalSpy rebuilt(palette.get(), &CommandPaletteView::resultsRebuilt);
    QTest::keyClicks(search(), "led");
    EXPECT_EQ(palette->highlightedIndex(), 0);  // at the first key
    // The highlight is already reset, but the rows are still the sixteen of the blank query.
    EXPECT_EQ(palette->results().totalMatches, 16);
    ASSERT_TRUE(waitUntil([&] { return !rebuilt.isEmpty(); }));
    EXPECT_EQ(rebuilt.size(), 1);
    EXPECT_EQ(shownTitles(), QStringList{"Ledger"});

    // A key and Return before the rows follow it: Return picks the first row of the list on screen.
    palette->setRebuildDelay(std::chrono::milliseconds(0));
    search()->clear();
    ASSERT_TRUE(waitUntil([&] { return rebuilt.size() == 2; }));
    ASSERT_EQ(shownTitles().first(), "French (France) — Garden");
    // An hour keeps any rebuild out of the keys that follow. Down moves to index 1, T puts the
    // highlight back to 0 and Return picks that row, for Garden; without the reset it would pick
    // the one for Ledger.
    palette->setRebuildDelay(std::chrono::hours(1));
    key(Qt::Key_Down);
    key(Qt::Key_T);
    key(Qt::Key_Return);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(nav.selectedAppId(), std::optional<AppId>(app("Garden")));
    EXPECT_EQ(nav.marketsSelectedLocale(), "fr-FR");
}

TEST_F(CommandPaletteViewTest, AnotherSelectedAppRebuildsAtOnce)
{
    seed();
    open();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    nav.setSelectedAppId(app("Tides"));
    // Nothing is waited for: the rebuild has to be done when setSelectedAppId() returns. The
    // highlight was at 2, and the six locale rows shrink to the two of Tides.
    EXPECT_EQ(palette->highlightedIndex(), 0);
    EXPECT_EQ(shownTitles().filter(QStringLiteral(" — ")),
              (QStringList{"French (France) — Tides", "German (Germany) — Tides"}));
}

TEST_F(CommandPaletteViewTest, TheFooterCountsTheRowsAndSaysWhenTheCapCutTheList)
{
    AppRecord* cap = addApp(ctx(), "Cap", "com.example.cap");
    apps = {cap};
    for (int i = 0; i < 72; ++i)
        addLocale(ctx(), cap, QStringLiteral("x%1").arg(i));
    open();
    EXPECT_EQ(footerText(), "80 results");  // one app, 72 locales and 7 commands: exactly the cap

    for (int i = 72; i < 100; ++i)
        addLocale(ctx(), cap, QStringLiteral("x%1").arg(i));
    // Opened again to count the new locales: 1 + 100 + 7 = 108 matches, of which 80 are shown.
    open();
    EXPECT_EQ(footerText(), "Top 80 of 108 · type to refine");
    const QWidget* chip = palette->findChild<QWidget*>("truncationChip");
    EXPECT_EQ(chip->toolTip(), "Showing the best 80 matches. You can pick any of them — typing more characters "
                               "narrows the list further if you need a specific one.");
    EXPECT_EQ(chip->accessibleName(), "Showing top 80 of 108 matches. You can pick any visible match, or type more "
                                      "characters to narrow the list.");

    // Only the app's own row matches, which brings the plain count back, in the singular.
    type("cap");
    EXPECT_EQ(footerText(), "1 result");
    EXPECT_EQ(palette->findChild<QLabel*>("resultCountLabel")->toolTip(),
              "Up to 80 results shown. Add more characters to narrow if needed.");
}

// The legend's texts name their keys' signs ("↑↓ navigate"); a symbol before each would show the sign twice.
TEST_F(CommandPaletteViewTest, TheKeyLegendShowsEachSignOnce)
{
    open();
    const auto* footer = palette->findChild<QWidget*>("paletteFooter");
    QStringList legend;
    for (const testsupport::Drawn& d : testsupport::drawnTexts(footer)) {
        // Leaves out the result count and the truncation texts, so that only the legend remains.
        if (!d.text.isEmpty() && !d.where.contains(u"resultCount") && !d.where.contains(u"truncation"))
            legend << d.text;
    }
    EXPECT_EQ(legend, (QStringList{"↑↓ navigate", "↵ pick", "esc close"}));
}

// The first app, whose name the help offers as an example, is named by its store with 300 letters: under "No
// matches" the example is shortened to the palette's width with "…", and its tooltip shows it whole.
TEST_F(CommandPaletteViewTest, ALongAppNameInTheHelpEndsInAnEllipsis)
{
    const QString name(300, u'S');
    apps.append(addApp(ctx(), name, QStringLiteral("com.example.long")));
    open();
    type("zzz");
    ASSERT_TRUE(emptyState()->isVisible());
    // The help text itself keeps the whole name; only its display is shortened.
    EXPECT_TRUE(emptyState()->helpText().contains(name));
    EXPECT_EQ(testsupport::cutTexts(palette.get()), QStringList());
}

TEST_F(CommandPaletteViewTest, AnEmptyListExplainsWhatCanBeFound)
{
    // Opened without apps, so the help falls back on fixed examples; further down it takes them
    // from the seeded records.
    open();
    type("zzz");
    EXPECT_FALSE(list()->isVisible());
    ASSERT_TRUE(emptyState()->isVisible());
    EXPECT_EQ(footerText(), "0 results");
    EXPECT_EQ(emptyState()->title(), "No matches");
    EXPECT_EQ(emptyState()->helpText(), "Quorvix indexes four things — type any part of one:\n"
                                        "• App names e.g. \"Mirtobelan\"\n"
                                        "• Locale codes or names e.g. \"de\", \"Spanish\"\n"
                                        "• Tracked keywords e.g. \"meal planner\"\n"
                                        "• Actions e.g. \"sync\", \"scan all\", \"push\"");
    // The title follows the field at once, before the rows do.
    search()->clear();
    EXPECT_EQ(emptyState()->title(), "Start typing to search");

    seed();
    palettetest::addKeyword(ctx(), app("Ledger"), "budget tracker");
    // Hands the seeded apps to the palette that is already open.
    palette->setApps(apps);
    type("zzz");
    // The app's name may carry isolate marks, which plain() removes before the comparison.
    EXPECT_TRUE(palettetest::plain(emptyState()->helpText()).contains("• App names e.g. \"Tides\"\n"));
    EXPECT_TRUE(emptyState()->helpText().contains("• Tracked keywords e.g. \"budget tracker\"\n"));
}

TEST_F(CommandPaletteViewTest, TheWindowOpensThePaletteOnRequestAndClosingItClearsTheFlag)
{
    seed();
    RootView root(ctx());
    root.resize(1000, 700);
    root.show();
    AppNavigationModel& rootNav = root.controller().nav();

    // Posted twice in a row: the second request must not open a second palette.
    Notifications::center().post(notify::openCommandPalette);
    Notifications::center().post(notify::openCommandPalette);
    ASSERT_TRUE(waitUntil([&] { return root.findChild<CommandPaletteView*>(); }));
    QPointer<CommandPaletteView> shown = root.findChild<CommandPaletteView*>();
    EXPECT_EQ(root.findChildren<CommandPaletteView*>().size(), 1);
    EXPECT_TRUE(rootNav.showCommandPalette());
    EXPECT_TRUE(shown->isVisible());
    // The root view's apps and selection.
    EXPECT_EQ(titles(shown->results()),
              titles(CommandPalette::buildResults(root.controller().apps(), rootNav.selectedAppId(), QString())));
    // 3 apps, the 2 locales of the selected app and 22 commands make 27; with no app selected
    // there would be 16.
    EXPECT_EQ(shown->results().totalMatches, 27);

    QTest::keyClick(shown->findChild<QLineEdit*>("searchField"), Qt::Key_Escape);
    // The flag falls at once, while the dialog may be deleted a little later; the QPointer turns
    // null when that has happened.
    EXPECT_FALSE(rootNav.showCommandPalette());
    EXPECT_TRUE(waitUntil([&] { return shown.isNull(); }));

    // The flag alone opens it too (the placeholder's jump button sets it), and clearing it closes it.
    rootNav.setShowCommandPalette(true);
    // Looked up without a wait, so setting the flag has to open the palette before the call
    // returns.
    shown = root.findChild<CommandPaletteView*>();
    ASSERT_TRUE(shown);
    rootNav.setShowCommandPalette(false);
    EXPECT_TRUE(waitUntil([&] { return shown.isNull(); }));
}

} // namespace
