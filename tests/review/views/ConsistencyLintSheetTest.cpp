/*
 * Drives the lint sheet as a user would and checks what it lists, how it filters and where its
 * rows lead. The fixture keeps one navigation model, one parent window and a weak pointer to the
 * sheet, and logs each navigation signal it watches by name, so a test can compare both which
 * values were written and in which order. Tests open the sheet, find its parts by object name,
 * send real clicks and keys, then read the labels and rows back. Because the sheet is deleted some
 * time after it closes, tests wait for the pointer to become null.
 */
#include "review/views/ConsistencyLintSheet.h"

#include "nav/AppNavigationModel.h"
#include "nav/WorkspaceRegistry.h"
#include "review/LintFixture.h"
#include "support/AccessibilityProblems.h"
#include "support/Click.h"
#include "support/Shot.h"
#include "support/TabOrderProblems.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/content/SheetPresenter.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class ConsistencyLintSheetTest : public linttest::LintStoreTest {
protected:
    // The base fixture is set up first because addAuditedApp() comes from it. A failed ASSERT here
    // ends the set-up and gtest skips the test body, so tests may rely on an exposed window.
    void SetUp() override
    {
        LintStoreTest::SetUp();
        app = addAuditedApp();
        window.resize(1000, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QObject::connect(&nav, &AppNavigationModel::activeViewChanged, &nav, [this] { writes << "activeView"; });
        QObject::connect(&nav, &AppNavigationModel::marketsSelectedLocaleChanged, &nav,
                         [this] { writes << "marketsSelectedLocale"; });
        QObject::connect(&nav, &AppNavigationModel::pendingLocaleChanged, &nav, [this] { writes << "pendingLocale"; });
        QObject::connect(&nav, &AppNavigationModel::selectedAppIdChanged, &nav, [this] { writes << "selectedAppId"; });
    }

    // A null argument opens the audited app. The result is also kept in `sheet`, which the other
    // helpers read, so call this before them and let one sheet go before opening the next.
    ConsistencyLintSheet* open(AppRecord* shown = nullptr)
    {
        sheet = new ConsistencyLintSheet(shown ? *shown : *app, nav, &window);
        SheetPresenter::of(&window).present(sheet);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        return sheet;
    }
    QList<QWidget*> rows() const
    {
        // Rows replaced by a new render are out of the sheet at once.
        return sheet->findChildren<QWidget*>(QStringLiteral("findingRow"));
    }
    // Reads the accessible names, so the expected lists check what a screen reader is told as well
    // as the order of the rows. It covers just the rows made so far, which in a long list are
    // fewer than the findings.
    QStringList messages() const
    {
        QStringList out;
        for (QWidget* row : rows())
            out << row->accessibleName();
        return out;
    }
    // Returns the first row with this scope, or null if there is none, so callers assert before
    // they use it.
    QWidget* rowOf(const QString& scope) const
    {
        for (QWidget* row : rows())
            if (row->property("scope").toString() == scope)
                return row;
        return nullptr;
    }
    // The "(none)" text tells a label that doesn't exist from one that is there but empty.
    QString text(const char* name) const
    {
        const auto* label = sheet->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("(none)");
    }
    // The count is a label nested inside the chip button. Both must exist, as neither lookup is
    // checked for null.
    QString chipCount(const char* chip) const
    {
        return sheet->findChild<QAbstractButton*>(QString::fromLatin1(chip))->findChild<QLabel*>("chipCount")->text();
    }
    // ASSERT_TRUE returns from this helper only: a failed click marks the test as failed, but the
    // lines after the call still run.
    void click(QWidget* widget) { ASSERT_TRUE(testsupport::click(widget, {}, widget->rect().center())); }
    // Selecting all first makes the first typed key replace the old query. The keys arrive one at
    // a time, so the field changes with each character.
    void type(const QString& query)
    {
        auto* field = sheet->findChild<QLineEdit*>("searchField");
        field->selectAll();
        QTest::keyClicks(field, query);
    }
    // Gives null both for a widget that doesn't exist and for one that is hidden inside the sheet,
    // so a test needn't know which of the two the sheet uses.
    QWidget* visible(const char* name) const
    {
        auto* w = sheet->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(sheet) ? w : nullptr;
    }

    QWidget window;
    AppNavigationModel nav;
    AppRecord* app = nullptr;
    // Becomes null by itself when the sheet is destroyed, which is how the tests see that it has
    // really gone.
    QPointer<ConsistencyLintSheet> sheet;
    QStringList writes;
};

TEST_F(ConsistencyLintSheetTest, ListsEveryFindingAndALocaleRowLeadsIntoMarkets)
{
    // Starting in another view makes the later jump to Markets a real change of view. The log is
    // then cleared so that this line's own write isn't counted.
    nav.setActiveView(AppView::research);
    writes.clear();
    open();
    // The errors come first. The chips below add up to the whole list: 2 + 2 + 3 = 7.
    EXPECT_EQ(messages(), (QStringList{"Promo exceeds 170 chars (180)", "Subtitle exceeds 30 chars (31)",
                                       "Keyword field repeats 1 term already in title/subtitle",
                                       "Privacy Policy URL diverges across locales (2 distinct values)",
                                       "Keyword field underfilled (10/100)", "Title appears untranslated from en-US",
                                       "Keyword field underfilled (6/100)"}));
    EXPECT_EQ(chipCount("errorChip"), "2");
    EXPECT_EQ(chipCount("warningChip"), "2");
    EXPECT_EQ(chipCount("infoChip"), "3");
    EXPECT_EQ(text("countLabel"), "7 findings");
    EXPECT_EQ(visible("resetFiltersButton"), nullptr);
    EXPECT_EQ(visible("clearSearchButton"), nullptr);

    // A finding across locales is plain content: no action, no arrow, no tooltip.
    QWidget* urls = rowOf(QStringLiteral("URLs"));
    ASSERT_NE(urls, nullptr);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(urls), nullptr);
    EXPECT_EQ(urls->findChild<QWidget*>("linkArrow"), nullptr);
    EXPECT_TRUE(urls->toolTip().isEmpty());
    EXPECT_EQ(urls->findChild<QLabel*>("findingFix")->text(), "How to fix: Open Quick URLs and Apply to all.");
    click(urls);
    EXPECT_TRUE(writes.isEmpty());
    EXPECT_TRUE(sheet->isVisible());

    QWidget* german = rowOf(QStringLiteral("de-DE"));
    ASSERT_NE(qobject_cast<QAbstractButton*>(german), nullptr);
    EXPECT_NE(german->findChild<QWidget*>("linkArrow"), nullptr);
    EXPECT_TRUE(german->toolTip().contains("Open German (Germany) in Markets to fix this."));
    testsupport::shoot(sheet, QStringLiteral("consistency-audit.png"));

    click(german);
    // The comparison is exact: the view changes before the two locale values, and a write to
    // selectedAppId would show up as an extra entry.
    EXPECT_EQ(writes, (QStringList{"activeView", "marketsSelectedLocale", "pendingLocale"}));
    EXPECT_EQ(nav.activeView(), AppView::markets);
    EXPECT_EQ(nav.marketsSelectedLocale(), QStringLiteral("de-DE"));
    EXPECT_EQ(nav.pendingLocale(), QStringLiteral("de-DE"));
    EXPECT_TRUE(waitUntil([this] { return sheet.isNull(); }));
}

// With findings: a screen reader names each severity filter with its count, every control has a name, and Tab goes
// from the filters through the findings to Close as they are drawn, also once a filter has made the list again.
TEST_F(ConsistencyLintSheetTest, TheFiltersAreNamedAndTabFollowsTheDrawnOrder)
{
    open();
    testsupport::settle();
    // Asks the accessibility interface rather than the widget, so the result is the name that
    // assistive software gets.
    const auto named = [&](const char* chip) {
        return QAccessible::queryAccessibleInterface(sheet->findChild<QWidget*>(QString::fromLatin1(chip)))
            ->text(QAccessible::Name);
    };
    EXPECT_EQ(named("errorChip"), "Errors: 2");
    EXPECT_EQ(named("warningChip"), "Warnings: 2");
    EXPECT_EQ(named("infoChip"), "Info: 3");
    EXPECT_EQ(testsupport::accessibilityProblems(*sheet), QStringList());
    EXPECT_EQ(testsupport::tabOrderProblems(*sheet), QStringList());

    click(sheet->findChild<QWidget*>("warningChip"));
    testsupport::settle();
    EXPECT_EQ(testsupport::accessibilityProblems(*sheet), QStringList());
    EXPECT_EQ(testsupport::tabOrderProblems(*sheet), QStringList());
}

TEST_F(ConsistencyLintSheetTest, ChipsAndSearchFilterAsTheUserTypes)
{
    open();
    // The spaces and capitals are deliberate: the query must be trimmed and matched without regard
    // to case to find "Promo exceeds".
    type(QStringLiteral("  PROMO  "));
    EXPECT_EQ(messages(), QStringList{"Promo exceeds 170 chars (180)"});
    EXPECT_EQ(text("countLabel"), QString::fromUtf16(u"1 of 7 findings \u00B7 filtered"));
    EXPECT_NE(visible("resetFiltersButton"), nullptr);
    ASSERT_NE(visible("clearSearchButton"), nullptr);
    click(visible("clearSearchButton"));
    EXPECT_EQ(sheet->findChild<QLineEdit*>("searchField")->text(), QString());
    EXPECT_EQ(rows().size(), 7);

    // The chip and the query work together: the warning chip leaves 2 of 7, and adding "xyz" then
    // leaves none.
    click(sheet->findChild<QAbstractButton*>("warningChip"));
    EXPECT_EQ(text("countLabel"), QString::fromUtf16(u"2 of 7 findings \u00B7 filtered"));
    type(QStringLiteral("xyz"));
    auto* none = sheet->findChild<QWidget*>("noMatchesPanel");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->findChild<QLabel*>("emptyStateDescriptionLabel")->text(),
              "No findings match \"xyz\" at this severity. Try a different word, or reset the filters.");
    EXPECT_EQ(chipCount("warningChip"), "2");  // the totals, whatever the filter

    // The empty state's own button goes away with the state it resets.
    click(none->findChild<QPushButton*>("emptyResetFiltersButton"));
    // One click has to undo both filters: all seven rows return, the query is empty and the count
    // loses its "filtered" part.
    EXPECT_EQ(rows().size(), 7);
    EXPECT_EQ(sheet->findChild<QLineEdit*>("searchField")->text(), QString());
    EXPECT_EQ(text("countLabel"), "7 findings");
    EXPECT_EQ(visible("resetFiltersButton"), nullptr);

    click(sheet->findChild<QAbstractButton*>("infoChip"));
    click(sheet->findChild<QAbstractButton*>("errorChip"));  // replaces the info chip
    EXPECT_EQ(messages(), (QStringList{"Promo exceeds 170 chars (180)", "Subtitle exceeds 30 chars (31)"}));
    // A second click on the active chip turns it off, which brings back the full list.
    click(sheet->findChild<QAbstractButton*>("errorChip"));
    EXPECT_EQ(rows().size(), 7);
}

TEST_F(ConsistencyLintSheetTest, RerunKeepsTheFiltersAndShowsTheDataAsItIsNow)
{
    open();
    click(sheet->findChild<QAbstractButton*>("infoChip"));
    // The message found doesn't contain "de-de", so the search has to look at more than the
    // message text, again without regard to case.
    type(QStringLiteral("de-de"));
    EXPECT_EQ(messages(), QStringList{"Title appears untranslated from en-US"});

    // "kurz" has 4 characters, which adds one info finding for a locale the query matches. After
    // the rerun, infos go from 3 to 4, the total from 7 to 8, and the rows that pass both filters
    // from 1 to 2.
    app->localizations()[1]->setAppDescription(QStringLiteral("kurz"));
    EXPECT_EQ(rows().size(), 1);  // nothing re-lints by itself
    click(sheet->findChild<QPushButton*>("rerunButton"));
    EXPECT_EQ(messages(), (QStringList{"Title appears untranslated from en-US", "Description is very short (4 chars)"}));
    EXPECT_EQ(chipCount("infoChip"), "4");
    EXPECT_EQ(text("countLabel"), QString::fromUtf16(u"2 of 8 findings \u00B7 filtered"));

    type(QStringLiteral("  "));
    // The info chip is still on from the start of the test, so this click turns it off. The error
    // chip then leaves the two errors.
    click(sheet->findChild<QAbstractButton*>("infoChip"));
    click(sheet->findChild<QAbstractButton*>("errorChip"));
    EXPECT_EQ(rows().size(), 2);
    EXPECT_NE(visible("clearSearchButton"), nullptr);  // spaces are a query as typed, though they filter nothing
}

TEST_F(ConsistencyLintSheetTest, AnAppWithoutFindingsIsAllClean)
{
    AppRecord* clean = addApp();
    addLocale(clean, QStringLiteral("en-US"), {.title = QStringLiteral("Tides")});
    open(clean);
    auto* panel = sheet->findChild<QWidget*>("allCleanPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->findChild<QLabel*>("emptyStateTitleLabel")->text(), "All clean");
    EXPECT_EQ(chipCount("errorChip"), "0");
    EXPECT_EQ(chipCount("infoChip"), "0");
    EXPECT_EQ(text("countLabel"), "0 findings");
}

TEST_F(ConsistencyLintSheetTest, ReturnAndEscapeClose)
{
    // Each key is pressed with a query in the field, so Escape must close the sheet at the first
    // press and not merely clear the text. The wait also makes sure the first sheet is gone before
    // the second opens.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        open();
        type(QStringLiteral("promo"));
        QTest::keyClick(sheet->findChild<QLineEdit*>("searchField"), key);
        EXPECT_TRUE(waitUntil([this] { return sheet.isNull(); })) << key;
    }
    EXPECT_TRUE(writes.isEmpty());
}

TEST_F(ConsistencyLintSheetTest, RowsAreMadeAsTheListScrollsToThem)
{
    AppRecord* big = addApp();
    // Each title is 31 characters, one over the limit of 30, which gives 120 errors. The 119
    // locales after en-US repeat its title, so each adds an untranslated finding: 239 in all.
    for (int i = 0; i < 120; ++i)
        addLocale(big, i == 0 ? QStringLiteral("en-US") : QStringLiteral("x%1").arg(i), {.title = QString(31, u't')});
    open(big);
    const qsizetype first = rows().size();
    EXPECT_LT(first, 120);
    auto* bar = sheet->findChild<QScrollArea*>("findingsScroll")->verticalScrollBar();
    // Events are processed after each jump so that new rows can be made and the scroll range can
    // grow before the maximum is read again. The bound of 240 is one above the expected count, so
    // reaching 239 doesn't stop the loop and a surplus row would still be noticed.
    for (int turn = 0; turn < 10 && rows().size() < 240; ++turn) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    // 120 title errors and 119 untranslated titles.
    EXPECT_EQ(rows().size(), 239);
}

TEST_F(ConsistencyLintSheetTest, TheFrameFindsTheSheetThroughItsRegistry)
{
    WorkspaceRegistry registry;
    // Checked before addTo() as well, to show that the offer comes from that call and isn't there
    // in an empty registry.
    EXPECT_FALSE(registry.offers(AppIntent::Kind::openLint));
    ConsistencyLintSheet::addTo(registry);
    EXPECT_TRUE(registry.offers(AppIntent::Kind::openLint));
    EXPECT_TRUE(registry.sheets().contains(FrameSheet::lint));
}

} // namespace
