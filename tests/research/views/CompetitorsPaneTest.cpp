/*
 * Exercises the sheet and the section that show an app's competitors, each through its
 * CompetitorsPane with a filter, a count, a list and an empty state. The fixture builds both on
 * the same app, context and navigation model, so that their differences can be checked on equal
 * data. Tests store keywords and ranks, save, and then call build(), since the sheet does not
 * follow a later scan by itself. Clicks are judged by what they leave in the navigation model and
 * by whether the view stays open.
 */
#include "research/views/CompetitorsPane.h"

#include "keywords/engine/EngineFixture.h"
#include "model/records/TopAppSnapshot.h"
#include "nav/AppNavigationModel.h"
#include "research/views/CompetitorListModel.h"
#include "research/views/CompetitorsSection.h"
#include "research/views/CompetitorsSheet.h"
#include "support/Click.h"
#include "support/ElidedText.h"
#include "support/Shot.h"
#include "support/Wait.h"
#include "ui/widgets/EmptyStatePanel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using namespace enginetest;
using testsupport::waitUntil;

// A repeated id stays repeated, which lets a single scan give an app two appearances.
QString tops(const QList<std::pair<qint64, const char*>>& apps)
{
    QList<TopAppSnapshot> list;
    for (const auto& [id, name] : apps)
        list.append({id, QString::fromUtf8(name), QStringLiteral("Maker %1").arg(id), std::nullopt});
    return TopAppSnapshot::encodeList(list);
}

// findChildren searches all levels and returns hidden widgets too, so an empty result means that
// the panel has no push button at all, not that one is merely hidden. Tool buttons, such as the
// one that clears the filter, are not counted.
QStringList buttonsOf(const QWidget* panel)
{
    QStringList titles;
    for (const QPushButton* button : panel->findChildren<QPushButton*>())
        titles << button->text();
    return titles;
}

class CompetitorsPaneTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because ctx() is used right after it. The app's track
        // id is 7, so an entry with id 7 in a scan is the app itself.
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"), 7);
        ctx().save();
    }
    // The sheet and the section, side by side, for the app as it is now.
    void build()
    {
        // A second call replaces both views, so a reference taken from pane() before it must not
        // be used afterwards.
        sheet = std::make_unique<CompetitorsSheet>(*app, ctx(), nav);
        sheet->show();
        section = std::make_unique<CompetitorsSection>(*app, ctx(), nav);
        section->resize(900, 500);
        section->show();
        // Lets the queued show and layout work run before a test reads the widgets.
        QCoreApplication::processEvents();
    }
    void scanned(const char* term, const QString& apps)
    {
        // Adds a new keyword with one rank on each call and does not save; the caller saves once
        // after its last call.
        Keyword* keyword = addKeyword(ctx(), app, QString::fromUtf8(term));
        addRank(ctx(), keyword, utc(2024, 5, 1), 1, apps);
    }
    static void filter(CompetitorsPane& pane, const QString& text)
    {
        // Typing adds to what the field holds, so the former query is cleared first. The text then
        // arrives key by key, as from a user; an empty text just leaves the field cleared.
        pane.filterField()->clear();
        QTest::keyClicks(pane.filterField(), text);
    }

    // Members are destroyed in reverse order, so the section and the sheet go before the
    // navigation model that both were given.
    AppNavigationModel nav;
    AppRecord* app = nullptr;
    std::unique_ptr<CompetitorsSheet> sheet;
    std::unique_ptr<CompetitorsSection> section;
};

// A name is the store's text: a placeholder sign in it stays as it is.
TEST(CompetitorListModelTest, TheAccessibleTextKeepsANameHoldingAPlaceholderSign)
{
    CompetitorListModel model;
    QList<competitors::CompetitorEntry> entries(2);
    // Filling a pattern by chained arg() calls would go wrong here: "%1, %2" with this name
    // becomes "Deals %2, %2", and the count 1 would then replace both signs and give "Deals 1, 1".
    // The two counts also cover the singular and the plural.
    entries[0].name = QStringLiteral("Deals %2");
    entries[0].appearances = 1;
    entries[1].name = QStringLiteral("%1 Notes");
    entries[1].appearances = 3;
    model.setEntries(entries);
    EXPECT_EQ(model.data(model.index(0), Qt::AccessibleTextRole).toString(), QStringLiteral("Deals %2, 1 appearance"));
    EXPECT_EQ(model.data(model.index(1), Qt::AccessibleTextRole).toString(), QStringLiteral("%1 Notes, 3 appearances"));
}

TEST_F(CompetitorsPaneTest, TheSheetAndTheSectionDifferOnlyWhereTheyShould)
{
    // Beta has two slots in one scan and apex one slot in each of two, so both reach 2. Lens is
    // the app itself and is left out, which leaves two rows.
    scanned("photo", tops({{2, "Beta"}, {3, "apex"}, {2, "Beta"}}));
    scanned("editor", tops({{3, "apex"}, {7, "Lens"}}));
    ctx().save();
    build();
    CompetitorsPane& inSheet = sheet->pane();
    CompetitorsPane& inSection = section->pane();
    EXPECT_EQ(inSheet.model().rowCount(), 2);
    EXPECT_EQ(inSheet.model().entryAt(0).name, QStringLiteral("apex"));  // 2 each; "a" before "B"
    EXPECT_EQ(inSheet.model().data(inSheet.model().index(1), Qt::AccessibleTextRole).toString(),
              QStringLiteral("Beta, 2 appearances"));

    // The sheet speaks of matches as soon as the field holds any text, while the section always
    // speaks of competitors; the footer counts the filtered rows too. "EDITOR" is found among the
    // terms, whatever its case, and only apex was seen under that term, hence one row.
    const struct {
        const char* query;
        const char* sheetCount;
        const char* sectionCount;
        const char* footer;
        bool clearShown;
    } cases[] = {
        {"", "2 competitors", "2 competitors", "2 distinct competitors", false},
        {"   ", "2 matches", "2 competitors", "2 distinct competitors", true},  // spaces filter nothing, yet count as a filter
        {" EDITOR\t", "1 match", "1 competitor", "1 distinct competitor", true},
        {"zzz", "0 matches", "0 competitors", "0 distinct competitors", true},
    };
    for (const auto& c : cases) {
        filter(inSheet, QString::fromUtf8(c.query));
        filter(inSection, QString::fromUtf8(c.query));
        EXPECT_EQ(inSheet.countText(), QString::fromUtf8(c.sheetCount)) << c.query;
        EXPECT_EQ(inSection.countText(), QString::fromUtf8(c.sectionCount)) << c.query;
        EXPECT_EQ(sheet->footerText(), QString::fromUtf8(c.footer)) << c.query;
        // isVisible() is true only when every parent is shown as well, which is why build() shows
        // both views.
        for (CompetitorsPane* pane : {&inSheet, &inSection})
            EXPECT_EQ(pane->findChild<QToolButton*>(QStringLiteral("clearFilterButton"))->isVisible(), c.clearShown);
    }
    // Nothing matches: "No matches", no buttons, in both.
    for (CompetitorsPane* pane : {&inSheet, &inSection}) {
        // Both fields still hold "zzz" from the last case. The loop depends on that, so a new case
        // has to go before it or match nothing either.
        ASSERT_FALSE(pane->showsList());
        EXPECT_EQ(pane->emptyState()->title(), QStringLiteral("No matches"));
        EXPECT_EQ(pane->emptyState()->description(), QStringLiteral("Try a different search term."));
        EXPECT_TRUE(buttonsOf(pane->emptyState()).isEmpty());
    }
    // Only the sheet's clear button carries help; either empties the filter.
    auto* sheetClear = inSheet.findChild<QToolButton*>(QStringLiteral("clearFilterButton"));
    auto* sectionClear = inSection.findChild<QToolButton*>(QStringLiteral("clearFilterButton"));
    EXPECT_EQ(sheetClear->toolTip(), QStringLiteral("Clear filter"));
    EXPECT_EQ(sheetClear->accessibleName(), QStringLiteral("Clear filter"));
    EXPECT_TRUE(sectionClear->toolTip().isEmpty());
    ASSERT_TRUE(testsupport::click(sectionClear));
    EXPECT_TRUE(inSection.filterField()->text().isEmpty());
    EXPECT_TRUE(inSection.showsList());
    // Only the section's filter was cleared, so the picture shows the sheet in its "No matches"
    // state.
    testsupport::shoot(sheet.get(), QStringLiteral("competitors-sheet.png"));
}

TEST_F(CompetitorsPaneTest, EmptyStatesAskForKeywordsOrAScan)
{
    // The set-up stores an app without keywords, which is the first of the two empty states.
    build();
    // No keywords: the sheet asks for keywords and offers only Open Research; the section has no button.
    EXPECT_EQ(sheet->pane().emptyState()->title(), QStringLiteral("No competitor data yet"));
    EXPECT_EQ(sheet->pane().emptyState()->description(),
              QStringLiteral("Competitors are pulled from the apps appearing alongside yours during keyword scans. Add "
                             "keywords first, then run a scan to populate this view."));
    EXPECT_EQ(buttonsOf(sheet->pane().emptyState()), QStringList{"Open Research"});
    EXPECT_EQ(section->pane().emptyState()->description(),
              QStringLiteral("Add keywords and run a scan — competitors are pulled from the apps appearing alongside "
                             "yours in scan results."));
    EXPECT_TRUE(buttonsOf(section->pane().emptyState()).isEmpty());

    // Keywords never scanned: a scan is offered in both.
    addKeyword(ctx(), app, QStringLiteral("photo"));
    ctx().save();
    build();
    // The label depends on the state: "Open Research" when it stands alone, "Open Research tab"
    // beside the scan button.
    EXPECT_EQ(buttonsOf(sheet->pane().emptyState()), (QStringList{"Scan all keywords now", "Open Research tab"}));
    EXPECT_EQ(buttonsOf(section->pane().emptyState()), QStringList{"Scan all keywords now"});

    // The section's scan request is left to the tracked screen; the section stays.
    ASSERT_TRUE(testsupport::click(
        section->pane().emptyState()->findChild<QPushButton*>(QStringLiteral("scanAllKeywordsButton"))));
    // The click runs no scan here; it only leaves an intent in the navigation model for another
    // screen to pick up.
    ASSERT_TRUE(nav.pendingIntent().has_value());
    EXPECT_EQ(nav.pendingIntent()->kind(), AppIntent::Kind::scanAllKeywords);
    EXPECT_TRUE(section->isVisible());
    // Cleared so that the last check can show that the sheet's button changes the view without
    // leaving a scan request behind.
    nav.setPendingIntent(std::nullopt);
    // The sheet's requests close it.
    ASSERT_TRUE(testsupport::click(
        sheet->pane().emptyState()->findChild<QPushButton*>(QStringLiteral("openResearchButton"))));
    EXPECT_EQ(nav.activeView(), AppView::research);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(nav.pendingIntent().has_value());
}

// A name and a developer as long as a scan keeps them are each cut short on their row's one line; the row's
// tooltip holds both whole, over the terms.
TEST_F(CompetitorsPaneTest, ALongNameAndDeveloperAreCutShortInTheirRowAndWholeInItsTooltip)
{
    // The name has 255 characters and the developer 254, far more than a row can hold. Their
    // different beginnings tell the two cut lines apart below.
    const QString name = QStringLiteral("Tide ") + QString(250, u'w');
    const QString developer = QStringLiteral("Sea ") + QString(250, u'c');
    Keyword* tide = addKeyword(ctx(), app, QStringLiteral("tide"));
    addRank(ctx(), tide, utc(2024, 5, 1), 1, TopAppSnapshot::encodeList({{2, name, developer, std::nullopt}}));
    ctx().save();
    build();
    auto* list = sheet->findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 1);
    // Qt wraps a tooltip only when it is rich text, so the plain lines are converted; this also
    // escapes any markup in a store name. The expected order is name, developer, terms.
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
              Qt::convertFromPlainText(name + u'\n' + developer + QStringLiteral("\ntide"), Qt::WhiteSpaceNormal));
    // A painted line ending in an ellipsis (U+2026) was cut, and its first six characters say
    // which one it is. Every painted line must fit the viewport, but only the cut ones are
    // collected, so other text in the row does not disturb the comparison.
    QStringList cut;
    for (const testsupport::elided::PaintedLine& line : testsupport::elided::paintedLines(list->viewport())) {
        EXPECT_LE(line.width, list->viewport()->width()) << line.text.toStdString();
        if (line.text.endsWith(QChar(0x2026)))
            cut << line.text.left(6);
    }
    EXPECT_EQ(cut, (QStringList{QStringLiteral("Tide w"), QStringLiteral("Sea cc")}));
}

TEST_F(CompetitorsPaneTest, TheSectionFollowsNewScansWhileTheSheetWaitsForANewKeyword)
{
    Keyword* photo = addKeyword(ctx(), app, QStringLiteral("photo"));
    addRank(ctx(), photo, utc(2024, 5, 1), 1, tops({{2, "Beta"}}));
    // Another app's scan changes neither.
    AppRecord* other = addApp(ctx(), QStringLiteral("Other"), std::nullopt, Storefront::appStore, QStringLiteral("com.example.o"));
    // The term is the same as the app's own, so a view that matched scans by term alone would
    // wrongly react to this one.
    Keyword* theirs = addKeyword(ctx(), other, QStringLiteral("photo"));
    ctx().save();
    build();
    // Read after build(), so that the comparisons below measure only what later saves cause.
    const int before = section->aggregations();
    addRank(ctx(), theirs, utc(2024, 5, 2), 1, tops({{9, "Nine"}}));
    ctx().save();
    // There is no change to wait for, so events are run twice to give an unwanted aggregation the
    // chance to happen before the counter is compared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(section->aggregations(), before);

    // A new scan of one of the app's keywords: the section lists it, once for the whole save; the sheet does not.
    addRank(ctx(), photo, utc(2024, 5, 2), 1, tops({{3, "Gamma"}}));
    ctx().save();
    // The newer scan replaces Beta with Gamma, so the row count stays at 1 and only the name shows
    // the change. It arrives through the event loop, hence the wait.
    ASSERT_TRUE(waitUntil([this] { return section->pane().model().rowCount() == 1 && section->pane().model().entryAt(0).name == QStringLiteral("Gamma"); }));
    EXPECT_EQ(section->aggregations(), before + 1);
    EXPECT_EQ(sheet->pane().model().entryAt(0).name, QStringLiteral("Beta"));

    // A new keyword changes the count: both aggregate.
    Keyword* editor = addKeyword(ctx(), app, QStringLiteral("editor"));
    // Gamma now leads the newest scan of both keywords, which gives 2 appearances. For the sheet,
    // that number also proves that it took in the "photo" scan it had passed over before; with the
    // old one, Gamma would have only 1.
    addRank(ctx(), editor, utc(2024, 5, 2), 1, tops({{3, "Gamma"}}));
    ctx().save();
    ASSERT_TRUE(waitUntil([this] { return sheet->pane().model().rowCount() == 1 && sheet->pane().model().entryAt(0).appearances == 2; }));
    EXPECT_TRUE(waitUntil([this] { return section->pane().model().entryAt(0).appearances == 2; }));
}

} // namespace
