/*
 * Checks the fixed tables that describe the six workspace views and the eight app tools, together
 * with the storefronts each tool applies to. Expected rows are written out by hand and compared by
 * index with the kAll lists, so the order of those lists is part of what is tested. Raw strings
 * are converted in both directions, and near misses must convert to nothing. No store or model is
 * needed, as the calls work on enum values and strings alone.
 */
#include "nav/AppToolsAction.h"
#include "nav/AppView.h"

#include <gtest/gtest.h>

namespace {

TEST(AppViewTest, RawValuesTitlesAndShortcutDigits)
{
    // raw and title are kept apart because one can't be derived from the other: the performance
    // view is titled Revenue.
    struct Case {
        AppView view;
        const char* raw;
        const char* title;
        int digit;
    };
    const Case cases[] = {
        {AppView::overview, "overview", "Overview", 1},   {AppView::markets, "markets", "Markets", 2},
        {AppView::research, "research", "Research", 3},   {AppView::releases, "releases", "Releases", 4},
        {AppView::previews, "previews", "Previews", 5},   {AppView::performance, "performance", "Revenue", 6},
    };
    // The loop indexes kAll with the same i, so a size mismatch has to stop the test here before
    // it reads out of range. It also makes a newly added view fail until it has a row.
    ASSERT_EQ(std::size(cases), appview::kAll.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(appview::kAll[i], c.view);
        EXPECT_EQ(appview::rawValue(c.view), QString::fromLatin1(c.raw));
        EXPECT_EQ(appview::title(c.view), QString::fromLatin1(c.title));
        // The digits follow the list order from 1: overview at index 0 has 1, and performance at
        // index 5 has 6.
        EXPECT_EQ(appview::shortcutDigit(c.view), c.digit);
        EXPECT_EQ(appview::fromRaw(QString::fromLatin1(c.raw)), c.view);
        EXPECT_FALSE(appview::symbol(c.view).isEmpty());
        EXPECT_FALSE(appview::description(c.view).isEmpty());
    }
    EXPECT_EQ(appview::symbol(AppView::performance), "chart.line.uptrend.xyaxis");
    EXPECT_EQ(appview::description(AppView::performance), "Revenue & installs — daily proceeds with push annotations");
    // Parsing is exact, with no trimming, no case folding and no default view. The first entry is
    // a title in lower case, which is not a raw value.
    for (const char* other : {"revenue", "Overview", "", " overview", "overview "})
        EXPECT_FALSE(appview::fromRaw(QString::fromLatin1(other))) << other;
}

TEST(AppToolsActionTest, RawValuesIntentsAndWorkspaces)
{
    using K = AppIntent::Kind;
    // An empty workspace means that the tool names no view to go to first.
    struct Case {
        AppToolsAction tool;
        const char* raw;
        const char* title;
        K intent;
        std::optional<AppView> workspace;
    };
    // The intent kind doesn't always echo the tool's name: consistencyCheck raises openLint and
    // quickURLs raises openBulkURLs, so the pairs are spelled out.
    const Case cases[] = {
        {AppToolsAction::compareLocales, "compareLocales", "Compare locales side-by-side", K::openCompareLocales,
         AppView::markets},
        {AppToolsAction::consistencyCheck, "consistencyCheck", "Consistency check", K::openLint, std::nullopt},
        {AppToolsAction::snapshots, "snapshots", "Snapshots", K::openSnapshots, std::nullopt},
        {AppToolsAction::quickURLs, "quickURLs", "Quick URLs across locales", K::openBulkURLs, AppView::markets},
        {AppToolsAction::competitors, "competitors", "Competitors", K::openCompetitors, std::nullopt},
        {AppToolsAction::keywordCountryScan, "keywordCountryScan", "Country keyword scan", K::openCountryScan,
         AppView::research},
        {AppToolsAction::keywordDensity, "keywordDensity", "Keyword density across listings", K::openKeywordDensity,
         AppView::research},
        {AppToolsAction::exportKeywordsCSV, "exportKeywordsCSV", "Export keywords as CSV…", K::exportKeywordsCSV,
         AppView::research},
    };
    ASSERT_EQ(std::size(cases), apptools::kAll.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(apptools::kAll[i], c.tool);
        EXPECT_EQ(apptools::rawValue(c.tool), QString::fromLatin1(c.raw));
        EXPECT_EQ(apptools::fromRaw(QString::fromLatin1(c.raw)), c.tool);
        // The export title ends in an ellipsis outside Latin-1, so titles are decoded as UTF-8;
        // fromLatin1 would turn its bytes into separate wrong characters.
        EXPECT_EQ(apptools::title(c.tool), QString::fromUtf8(c.title));
        EXPECT_EQ(apptools::intentKind(c.tool), c.intent);
        EXPECT_EQ(apptools::workspaceFirst(c.tool), c.workspace);
        EXPECT_FALSE(apptools::toolTip(c.tool).isEmpty());
    }
    // Each entry misses a real raw value narrowly, by a letter or by case, or is empty.
    for (const char* other : {"snapshot", "Snapshots", "", "exportKeywordsCsv"})
        EXPECT_FALSE(apptools::fromRaw(QString::fromLatin1(other))) << other;
}

TEST(AppToolsActionTest, CompetitorsAndQuickURLsAreForAppStoreAppsOnly)
{
    for (AppToolsAction tool : apptools::kAll) {
        const bool appStoreOnly = tool == AppToolsAction::competitors || tool == AppToolsAction::quickURLs;
        EXPECT_TRUE(apptools::appliesTo(tool, Storefront::appStore));
        // The expected answer for the Play Store is the reverse of appStoreOnly: snapshots gives
        // false and so must apply, quickURLs gives true and so must not.
        EXPECT_EQ(apptools::appliesTo(tool, Storefront::playStore), !appStoreOnly)
            << apptools::rawValue(tool).toStdString();
    }
    // The same rule can be asked by intent kind: openBulkURLs is the kind quickURLs raises, so
    // both routes have to agree.
    EXPECT_FALSE(AppIntent::appliesTo(AppIntent::Kind::openBulkURLs, Storefront::playStore));
    EXPECT_TRUE(AppIntent::appliesTo(AppIntent::Kind::reviewAndPush, Storefront::playStore));
}

} // namespace
