/*
 * Checks the list of tracked keywords for one store locale, first on a panel built alone over a
 * bare app, then inside the whole markets view. A test adds keywords through the store context,
 * saves, and reads the result back from chips and from labels found by object name. Keywords and
 * ranks saved while a panel is on screen reach it later, so the tests wait for a condition before
 * reading again. The navigation model links both sides: clicks write their target there, and the
 * tests choose the view's locale through it.
 */
#include "markets/views/MarketsKeywordPanel.h"

#include "editor/EditorFixture.h"
#include "markets/views/MarketsView.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "nav/AppNavigationModel.h"
#include "support/Click.h"
#include "support/PromptFixture.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using testsupport::PromptFixture;
using testsupport::waitUntil;

class MarketsKeywordPanelTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = PromptFixture::addBareApp(ctx());
    }
    void TearDown() override
    {
        // The panel was built over the app and the context, so it goes before the base class tears
        // down.
        panel.reset();
        StoreTest::TearDown();
    }
    // With no positions the keyword stays unranked, and its chip shows "—" in place of "#3". The
    // tests save the context themselves, once after a batch.
    Keyword* track(const QString& term, const QString& country, const QList<std::optional<qint64>>& positions = {})
    {
        return PromptFixture::addKeyword(ctx(), app, term, country, false, std::nullopt, std::nullopt, positions);
    }
    void show(const QString& locale)
    {
        panel = std::make_unique<MarketsKeywordPanel>(*app, ctx(), nav, locale);
        panel->resize(900, 120);
        panel->show();
    }
    // Joins term and rank in chip order, as in "b #1", so that one comparison covers both content
    // and order.
    QStringList chipTexts() const
    {
        QStringList out;
        for (KeywordChip* chip : panel->chips())
            out << chip->term() + u' ' + chip->rankText();
        return out;
    }
    // A label with this object name must exist below the panel, as findChild returns null
    // otherwise.
    QString text(const char* name) const { return panel->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    AppNavigationModel nav;
    AppRecord* app = nullptr;
    std::unique_ptr<MarketsKeywordPanel> panel;
};

// The terms are added as c, a, b, so neither the order of adding nor the alphabet gives the
// expected list: rank 1, rank 3, then the unranked term. The "us" keyword must not be counted.
TEST_F(MarketsKeywordPanelTest, AJapaneseLocaleListsTheKeywordsOfTheJapaneseStorefront)
{
    track(QStringLiteral("c"), QStringLiteral("jp"), {3});
    track(QStringLiteral("a"), QStringLiteral("jp"));
    track(QStringLiteral("b"), QStringLiteral("jp"), {1});
    track(QStringLiteral("other"), QStringLiteral("us"), {1});
    ctx().save();
    show(QStringLiteral("ja"));
    EXPECT_EQ(panel->countryCode(), QStringLiteral("jp"));
    EXPECT_EQ(text("panelTitle"), QStringLiteral("Tracked keywords for Japanese"));
    EXPECT_EQ(text("panelCount"), QStringLiteral("3 tracked"));
    EXPECT_EQ(chipTexts(), (QStringList{"b #1", "c #3", "a —"}));

    // A new keyword or a new scan moves the list; an edit alone does not.
    Keyword* a = app->keywords().at(1);
    // Rank 2 lifts the unranked term from the end to between #1 and #3.
    ctx().insert(std::make_unique<KeywordRank>(QDateTime::currentDateTimeUtc(), 2, QStringLiteral("[]")))->setKeyword(a);
    ctx().save();
    ASSERT_TRUE(waitUntil([&] { return chipTexts() == QStringList{"b #1", "a #2", "c #3"}; }));
    a->setTerm(QStringLiteral("z"));
    ctx().save();
    // Gives a pending announcement of the edit its turn, so the check below does not pass merely
    // by running too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->cachedKeywords().at(1).keyword, a);

    // The new locale takes effect within the call: the labels are read without waiting.
    panel->setLocale(QStringLiteral("de-DE"));
    EXPECT_EQ(text("panelCount"), QStringLiteral("0 tracked"));
    EXPECT_TRUE(panel->chips().isEmpty());
    EXPECT_EQ(text("emptyText"), QStringLiteral("No keywords tracked for DE yet."));
}

TEST_F(MarketsKeywordPanelTest, TwentyChipsAtMostAndEveryButtonLeadsToResearch)
{
    // The number is padded to two digits, so that text order equals number order: "term 02" comes
    // before "term 10", and the chip at index 3 is "term 03".
    for (int i = 0; i < 20; ++i)
        track(QStringLiteral("term %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("us"));
    ctx().save();
    show(QStringLiteral("en-US"));
    auto* more = panel->findChild<QPushButton*>(QStringLiteral("moreButton"));
    EXPECT_EQ(panel->chips().size(), 20);
    // At exactly 20 nothing is left over. isVisibleTo asks about the button's own state relative
    // to the panel, whether or not the panel is on screen.
    EXPECT_FALSE(more->isVisibleTo(panel.get()));
    track(QStringLiteral("zz"), QStringLiteral("us"));
    ctx().save();
    // The cache holds all 21 keywords while the chips stop at 20; the button names the difference,
    // 21 - 20 = 1.
    ASSERT_TRUE(waitUntil([&] { return panel->cachedKeywords().size() == 21; }));
    EXPECT_EQ(panel->chips().size(), 20);
    EXPECT_TRUE(more->isVisibleTo(panel.get()));
    EXPECT_EQ(more->text(), QStringLiteral("+ 1 more"));
    EXPECT_EQ(text("panelCount"), QStringLiteral("21 tracked"));

    ASSERT_TRUE(testsupport::click(more));
    EXPECT_EQ(nav.activeView(), AppView::research);
    // This button opens Research without a keyword, whereas a chip hands over its own.
    EXPECT_EQ(nav.pendingKeywordId(), std::nullopt);

    // Back to markets first, or the view left by the previous click would satisfy the check after
    // the chip's click.
    nav.setActiveView(AppView::markets);
    KeywordChip* chip = panel->chips().at(3);
    // The last dash stands where a rank would, since these keywords have none.
    EXPECT_EQ(chip->toolTip(), QStringLiteral("term 03 — —. Click to open in Research."));
    ASSERT_TRUE(testsupport::click(chip));
    EXPECT_EQ(nav.activeView(), AppView::research);
    EXPECT_EQ(nav.pendingKeywordId(), chip->keyword());
    EXPECT_EQ(nav.selectedAppId(), app);

    // Collapsing keeps the header and its count.
    ASSERT_TRUE(testsupport::click(panel->findChild<QToolButton*>(QStringLiteral("collapseButton"))));
    EXPECT_TRUE(panel->isCollapsed());
    EXPECT_FALSE(panel->chips().first()->isVisible());
    EXPECT_TRUE(panel->findChild<QLabel*>(QStringLiteral("panelCount"))->isVisible());
    EXPECT_TRUE(panel->findChild<QPushButton*>(QStringLiteral("openInResearchButton"))->isVisible());
    ASSERT_TRUE(testsupport::click(panel->findChild<QToolButton*>(QStringLiteral("collapseButton"))));
    // A chip made again by a late refresh is shown on the next turn of the event loop.
    EXPECT_TRUE(waitUntil([&] { return panel->chips().first()->isVisible(); }));
}

// A term as long as the keyword field holds ends in "…" on its chip, so that the chip stays inside the pane at the
// workspace's narrowest; the tooltip holds the term whole.
TEST_F(MarketsKeywordPanelTest, ALongTermsChipStaysInsideThePane)
{
    PromptFixture::addLocale(ctx(), app, QStringLiteral("en-US"), QStringLiteral("Bare"), {}, {}, {});
    // 5 + 95 = 100 characters, nearly all of them the wide "w".
    const QString longest = QStringLiteral("Tide ") + QString(95, u'w');
    track(longest, QStringLiteral("us"), {4});
    ctx().save();
    // Set before the view is built, so that it opens on this locale and has a keyword panel.
    nav.setPendingLocale(QStringLiteral("en-US"));
    MarketsView view(*app, ctx(), nav, {});
    view.resize(view.minimumSizeHint());
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.keywordPanel() && view.keywordPanel()->chips().size() == 1; }));
    testsupport::shoot(&view, QStringLiteral("markets-keyword-panel-long-term.png"));
    // The panel rebuilds its chips as changes arrive: the chip is taken afresh once it is laid out.
    MarketsKeywordPanel* shown = nullptr;
    KeywordChip* chip = nullptr;
    // Looks up panel and chip again on each call, since a rebuild would leave older pointers
    // dangling. The layout counts as settled once the chip has the lesser of its preferred and its
    // maximum width.
    const auto laidOut = [&] {
        shown = view.keywordPanel();
        chip = shown && shown->chips().size() == 1 ? shown->chips().first() : nullptr;
        return chip && chip->isVisible() && chip->width() == std::min(chip->sizeHint().width(), chip->maximumWidth());
    };
    ASSERT_TRUE(waitUntil(laidOut));
    // The chip's corner is mapped into the panel's coordinates; contains() then holds only if the
    // whole chip lies inside.
    const QRect inPane(chip->mapTo(shown, QPoint(0, 0)), chip->size());
    EXPECT_TRUE(shown->rect().contains(inPane)) << inPane.right() << " in " << shown->width();
    EXPECT_TRUE(chip->toolTip().contains(longest));

    // Given the room, the chip shows the term whole.
    view.resize(1600, 700);
    // laidOut() runs first and refreshes the chip pointer that the second condition reads. A width
    // equal to the size hint means that the maximum no longer cuts the chip.
    ASSERT_TRUE(waitUntil([&] { return laidOut() && chip->width() == chip->sizeHint().width(); }));
}

TEST_F(MarketsKeywordPanelTest, MarketsShowsThePanelUnderThePinnedLocale)
{
    PromptFixture::addLocale(ctx(), app, QStringLiteral("ja"), QStringLiteral("Bare"), {}, {}, {});
    track(QStringLiteral("潮"), QStringLiteral("jp"), {4});
    track(QStringLiteral("tide"), QStringLiteral("jp"), {2});
    ctx().save();
    nav.setPendingLocale(QStringLiteral("ja"));
    MarketsView view(*app, ctx(), nav, {});
    view.resize(1100, 700);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.findChild<MarketsKeywordPanel*>() != nullptr; }));
    auto* shown = view.findChild<MarketsKeywordPanel*>();
    EXPECT_EQ(shown->locale(), QStringLiteral("ja"));
    EXPECT_EQ(shown->chips().size(), 2);
    // Rank 2 goes before rank 4, though it was added second.
    EXPECT_EQ(shown->chips().first()->term(), QStringLiteral("tide"));
    testsupport::shoot(&view, QStringLiteral("markets-keyword-panel.png"));

    // Collapsed, it stays collapsed from one locale to the next, and starts open again after all locales.
    ASSERT_TRUE(testsupport::click(shown->findChild<QToolButton*>(QStringLiteral("collapseButton"))));
    nav.setMarketsSelectedLocale(QStringLiteral("en-US"));
    // Asks the view for its panel each time instead of using the earlier pointer, so it holds
    // whether the panel is kept or replaced.
    ASSERT_TRUE(waitUntil([&] { return view.keywordPanel() && view.keywordPanel()->locale() == QStringLiteral("en-US"); }));
    EXPECT_TRUE(view.keywordPanel()->isCollapsed());
    nav.setMarketsSelectedLocale(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return view.detail() == MarketsView::Detail::allLocales; }));
    nav.setMarketsSelectedLocale(QStringLiteral("ja"));
    ASSERT_TRUE(waitUntil([&] { return view.keywordPanel() && view.keywordPanel()->locale() == QStringLiteral("ja"); }));
    EXPECT_FALSE(view.keywordPanel()->isCollapsed());
}

} // namespace
