#include "keywords/views/KeywordFilterBar.h"

#include "keywords/views/DebouncedSearchField.h"
#include "keywords/views/KeywordTagFilterStrip.h"
#include "keywords/views/KeywordsScreenFixture.h"
#include "platform/prefs/PrefKeys.h"
#include "support/Click.h"
#include "support/Shot.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace enginetest;
using testsupport::waitUntil;
using namespace std::chrono_literals;

class KeywordFilterBarTest : public KeywordsScreenTest {
protected:
    void SetUp() override
    {
        KeywordsScreenTest::SetUp();
        prefs().set(pref::KeywordsFavoritesOnly, false);
        prefs().set(pref::KeywordsSortMode, QStringLiteral("Rank"));
    }
    KeywordFilterBar& bar() const { return *view->filterBar(); }
    // Types into the search field and waits for the table to take the text.
    void search(const QString& text)
    {
        bar().searchField()->setDebounce(20ms);
        QTest::keyClicks(bar().searchField()->field(), text);
        ASSERT_TRUE(waitUntil([&] { return !bar().searchField()->isPending(); }));
    }
};

TEST(KeywordFilterBarCount, NamesTheListedKeywordsAndSaysWhenFiltersHideSome)
{
    const struct {
        qsizetype shown;
        qsizetype total;
        const char* text;
    } cases[] = {
        {3, 10, "3 of 10 · filtered"},
        {0, 4, "0 of 4 · filtered"},
        {1, 1, "1 keyword"},
        {0, 0, "0 keywords"},
        {12, 12, "12 keywords"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeywordFilterBar::countText(c.shown, c.total), QString::fromUtf8(c.text)) << c.shown << "/" << c.total;
}

TEST_F(KeywordFilterBarTest, TheFavoritesToggleFiltersAndTheCountSaysHowMany)
{
    for (int i = 0; i < 10; ++i)
        addKeyword(ctx(), app, QStringLiteral("term %1").arg(i), QStringLiteral("us"), i % 4 == 0);
    ctx().save();
    show();
    EXPECT_EQ(bar().countLabel()->text(), QStringLiteral("10 keywords"));
    EXPECT_TRUE(bar().isVisible());
    EXPECT_FALSE(bar().resetButton()->isVisible());

    ASSERT_TRUE(testsupport::click(bar().favoritesToggle()));
    EXPECT_TRUE(prefs().get(pref::KeywordsFavoritesOnly));  // remembered for every app and the next launch
    EXPECT_TRUE(bar().favoritesToggle()->isChecked());
    EXPECT_EQ(view->model().rowCount(), 3);
    EXPECT_EQ(bar().countLabel()->text(), QStringLiteral("3 of 10 · filtered"));
    EXPECT_TRUE(bar().resetButton()->isVisible());
}

TEST_F(KeywordFilterBarTest, WithoutLocalizationsTheLocaleMenuIsDisabledAndReadsAll)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    show();
    EXPECT_FALSE(bar().localeButton()->isEnabled());
    EXPECT_EQ(bar().localeButton()->text(), QStringLiteral("All"));
    EXPECT_EQ(bar().localeButton()->toolTip(), QStringLiteral("Filter by localization (maps to the keyword's storefront country)"));

    // A first localization enables it while the screen is up.
    addLocale(ctx(), app, QStringLiteral("en-US"));
    ASSERT_TRUE(waitUntil([&] { return bar().localeButton()->isEnabled(); }));
}

TEST_F(KeywordFilterBarTest, ChoosingTheCheckedLocaleClearsTheFilterAsAllLocalizationsDoes)
{
    addLocale(ctx(), app, QStringLiteral("en-US"));
    addLocale(ctx(), app, QStringLiteral("de-DE"));
    addKeyword(ctx(), app, QStringLiteral("notes"));
    addKeyword(ctx(), app, QStringLiteral("notizen"), QStringLiteral("de"));
    ctx().save();
    show();
    QToolButton* locale = bar().localeButton();
    ASSERT_TRUE(locale->isEnabled());
    EXPECT_EQ(menuEntries(locale), (QStringList{"✓ All localizations", "--", "🇩🇪  de-DE", "🇺🇸  en-US"}));

    chooseFromMenu(locale, QStringLiteral("🇩🇪  de-DE"));
    EXPECT_EQ(view->filter().localeFilter, std::optional<QString>(QStringLiteral("de-DE")));
    EXPECT_EQ(listedTerms(), QStringList{"notizen"});
    EXPECT_EQ(locale->text(), QStringLiteral("🇩🇪  de-DE"));
    EXPECT_EQ(locale->toolTip(), QStringLiteral("Filtered to German (Germany). Click to change or clear."));
    EXPECT_EQ(locale->accessibleName(), QStringLiteral("Locale filter — German (Germany)"));
    EXPECT_EQ(menuEntries(locale), (QStringList{"All localizations", "--", "✓ 🇩🇪  de-DE", "🇺🇸  en-US"}));

    chooseFromMenu(locale, QStringLiteral("🇩🇪  de-DE"));  // the checked one
    EXPECT_EQ(view->filter().localeFilter, std::nullopt);
    EXPECT_EQ(locale->text(), QStringLiteral("All"));
    EXPECT_EQ(view->model().rowCount(), 2);

    chooseFromMenu(locale, QStringLiteral("🇺🇸  en-US"));
    ASSERT_EQ(listedTerms(), QStringList{"notes"});
    chooseFromMenu(locale, QStringLiteral("All localizations"));
    EXPECT_EQ(view->filter().localeFilter, std::nullopt);
    EXPECT_EQ(view->model().rowCount(), 2);
}

TEST_F(KeywordFilterBarTest, ResetAppearsOnlyWhileFilteringAndClearsEveryFilterButTheSort)
{
    Keyword* notes = addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), true);
    notes->setTags({"core"});
    addKeyword(ctx(), app, QStringLiteral("journal"));
    addLocale(ctx(), app, QStringLiteral("en-US"));
    ctx().save();
    prefs().set(pref::KeywordsSortMode, QStringLiteral("Popularity"));
    show();

    search(QStringLiteral("   "));  // spaces only: no filter
    EXPECT_EQ(view->filter().search, QStringLiteral("   "));
    EXPECT_FALSE(bar().resetButton()->isVisible());
    EXPECT_EQ(bar().countLabel()->text(), QStringLiteral("2 keywords"));

    search(QStringLiteral("no"));
    EXPECT_TRUE(bar().resetButton()->isVisible());
    EXPECT_EQ(listedTerms(), QStringList{"notes"});
    ASSERT_TRUE(testsupport::click(bar().favoritesToggle()));
    chooseFromMenu(bar().localeButton(), QStringLiteral("🇺🇸  en-US"));
    view->setTagFilter(QStringLiteral("core"));
    EXPECT_EQ(bar().countLabel()->text(), QStringLiteral("1 of 2 · filtered"));
    bar().searchField()->setDebounce(std::chrono::hours(1));
    QTest::keyClicks(bar().searchField()->field(), QStringLiteral("t"));  // typed, not yet published

    ASSERT_TRUE(testsupport::click(bar().resetButton()));
    EXPECT_EQ(view->filter(), keywords::KeywordFilter{});
    EXPECT_FALSE(prefs().get(pref::KeywordsFavoritesOnly));
    EXPECT_EQ(view->tagStrip()->selectedTag(), std::nullopt);
    EXPECT_TRUE(bar().searchField()->field()->text().isEmpty());  // the field shows the reset at once
    EXPECT_FALSE(bar().searchField()->isPending());
    EXPECT_EQ(bar().localeButton()->text(), QStringLiteral("All"));
    EXPECT_FALSE(bar().resetButton()->isVisible());
    EXPECT_EQ(bar().countLabel()->text(), QStringLiteral("2 keywords"));
    EXPECT_EQ(prefs().get(pref::KeywordsSortMode), QStringLiteral("Popularity"));
    EXPECT_EQ(bar().sortButton()->text(), QStringLiteral("Sort: Popularity"));
}

TEST_F(KeywordFilterBarTest, TheSortPickerStoresTheModeAndShowsItsHint)
{
    addKeyword(ctx(), app, QStringLiteral("easy"), QStringLiteral("us"), false, 60, 20);     // ×3.00
    addKeyword(ctx(), app, QStringLiteral("popular"), QStringLiteral("us"), false, 90, 80);  // ×1.13
    ctx().save();
    prefs().set(pref::KeywordsSortMode, QStringLiteral("rank"));  // names no mode: read as Rank
    show();
    EXPECT_EQ(bar().sortButton()->text(), QStringLiteral("Sort: Rank"));
    EXPECT_FALSE(bar().sortHint()->isVisible());
    EXPECT_EQ(menuEntries(bar().sortButton()),
              (QStringList{"✓ Rank", "Added", "Favorites", "Target", "Popularity", "Difficulty", "Opportunity"}));

    chooseFromMenu(bar().sortButton(), QStringLiteral("Popularity"));
    EXPECT_EQ(prefs().get(pref::KeywordsSortMode), QStringLiteral("Popularity"));
    EXPECT_EQ(listedTerms(), (QStringList{"popular", "easy"}));
    chooseFromMenu(bar().sortButton(), QStringLiteral("Opportunity"));
    EXPECT_EQ(prefs().get(pref::KeywordsSortMode), QStringLiteral("Opportunity"));
    EXPECT_EQ(listedTerms(), (QStringList{"easy", "popular"}));
    EXPECT_EQ(bar().sortButton()->text(), QStringLiteral("Sort: Opportunity"));
    ASSERT_TRUE(bar().sortHint()->isVisible());
    EXPECT_EQ(bar().sortHint()->text(), QStringLiteral("(pop ÷ diff, higher = easier wins)"));
    EXPECT_EQ(bar().sortHint()->accessibleName(), QStringLiteral("Sort explanation: (pop ÷ diff, higher = easier wins)"));
}

TEST_F(KeywordFilterBarTest, AWideScreenHasTheBarOnOneRowANarrowOneOnTwo)
{
    addLocale(ctx(), app, QStringLiteral("en-US"));
    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    prefs().set(pref::KeywordsSortMode, QStringLiteral("Difficulty"));
    show(1400);
    ASSERT_FALSE(bar().isTwoRows());
    const int oneRowHeight = bar().height();
    testsupport::shoot(view.get(), QStringLiteral("keywords-filter-bar-wide.png"));

    view->resize(560, 600);
    ASSERT_TRUE(waitUntil([&] { return bar().isTwoRows() && bar().height() > oneRowHeight; }));
    // The status group sits under the controls, each whole.
    EXPECT_GE(bar().countLabel()->mapTo(&bar(), QPoint()).y(), bar().searchField()->height());
    EXPECT_TRUE(bar().sortHint()->isVisible());
    testsupport::shoot(view.get(), QStringLiteral("keywords-filter-bar-narrow.png"));

    view->resize(1400, 600);
    ASSERT_TRUE(waitUntil([&] { return !bar().isTwoRows() && bar().height() == oneRowHeight; }));
}

} // namespace
