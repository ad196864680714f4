#include "app/sidebar/SidebarFilter.h"
#include "editor/LocaleFilter.h"
#include "keywords/engine/KeywordList.h"
#include "keywords/engine/LocaleCatalog.h"
#include "locales/AddLocaleState.h"
#include "markets/LocaleRailSnapshot.h"
#include "markets/MarketsRules.h"
#include "model/records/AppRecord.h"
#include "nav/ShortcutTable.h"
#include "platform/text/Text.h"
#include "research/Competitors.h"
#include "support/BlankTexts.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SidebarFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        add("Foodie Planner", "com.example.planner");
        add("Tide Tables", "com.example.tides");
        add("Garden Journal", "com.example.myapp", Storefront::playStore);
        add("Ärzte Finder", "de.example.aerzte");
    }
    void add(const char* name, const char* bundleId, Storefront store = Storefront::appStore)
    {
        owned.push_back(std::make_unique<AppRecord>(QString::fromUtf8(bundleId), QString::fromUtf8(bundleId),
                                                    QString::fromUtf8(name), QStringLiteral("en-US"), std::nullopt,
                                                    std::nullopt, store, std::nullopt, QDateTime()));
        apps.append(owned.back().get());
    }
    QStringList namesFor(const QString& query) const
    {
        QStringList names;
        for (const AppRecord* app : apps) {
            if (sidebarfilter::matches(*app, text::searchNeedle(query)))
                names.append(app->name());
        }
        return names;
    }

    std::vector<std::unique_ptr<AppRecord>> owned;
    QList<AppRecord*> apps;
};

TEST_F(SidebarFilterTest, MatchesNameOrBundleIdInAnyCaseAfterTrimmingSpaces)
{
    const struct {
        const char* query;
        QStringList expected;
    } cases[] = {
        {"", {"Foodie Planner", "Tide Tables", "Garden Journal", "Ärzte Finder"}},
        {"   ", {"Foodie Planner", "Tide Tables", "Garden Journal", "Ärzte Finder"}},
        {"  Foo ", {"Foodie Planner"}},
        {"\tTIDE\t", {"Tide Tables"}},
        {"example.my", {"Garden Journal"}},           // a Google Play app by its package name
        {"PLANNER", {"Foodie Planner"}},               // name and bundle id both match: listed once
        {"ärzte", {"Ärzte Finder"}},                   // Unicode lower-casing
        {"arzte", {}},                                 // accents are not folded
        {"tide\n", {}},                                // line breaks are not trimmed
        {"zzz", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesFor(QString::fromUtf8(c.query)), c.expected) << c.query;
}

TEST_F(SidebarFilterTest, TheBarShowsFromThreeAppsAndTheNoMatchLineQuotesTheQueryAsTyped)
{
    EXPECT_FALSE(sidebarfilter::showsFilterBar(2));
    EXPECT_TRUE(sidebarfilter::showsFilterBar(3));
    EXPECT_EQ(sidebarfilter::noMatchText(QStringLiteral(" zz %1 ")), "No apps match \" zz %1 \"");
}

// A filter in which nothing reads looks empty, and is: every filter and search field keeps every row for it,
// never "No apps match" over an empty-looking field. Each asks the one question text::searchNeedle answers.
TEST_F(SidebarFilterTest, AFilterInWhichNothingReadsFiltersNothingAnywhere)
{
    const QStringList everyApp{"Foodie Planner", "Tide Tables", "Garden Journal", "Ärzte Finder"};
    QList<competitors::CompetitorEntry> rivals(2);
    rivals[0].name = QStringLiteral("Tides Pro");
    rivals[1].name = QStringLiteral("Moon Phases");
    QList<LocaleRailSnapshot> rails(2);
    rails[0].locale = QStringLiteral("de-DE");
    rails[1].locale = QStringLiteral("fr-FR");
    const QList<localecatalog::Entry>& catalogue = localecatalog::appStoreEntries();
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        for (const QString& typed : {blank.text, QStringLiteral(" ") + blank.text + QStringLiteral("\t")}) {
            EXPECT_EQ(text::searchNeedle(typed), QString());
            EXPECT_EQ(namesFor(typed), everyApp);
            EXPECT_EQ(competitors::filteredCompetitors(typed, rivals).size(), 2);
            EXPECT_EQ(markets::filtered(rails, typed).size(), 2);
            LocaleFilter locales;
            locales.setSearchQuery(typed);
            EXPECT_FALSE(locales.isFiltering());
            EXPECT_EQ(addlocale::filteredEntries(catalogue, typed).size(), catalogue.size());
            EXPECT_FALSE(addlocale::hasSearch(typed));
            EXPECT_EQ(shortcuttable::filtered(typed).size(), shortcuttable::allGroups().size());
            keywords::KeywordFilter keywordFilter;
            keywordFilter.search = typed;
            EXPECT_FALSE(keywords::isFiltering(keywordFilter));
            EXPECT_EQ(keywords::filterSummary(keywordFilter), QString());
        }
    }
    // A text that reads keeps what draws nothing in it, as typed.
    EXPECT_EQ(text::searchNeedle(QStringLiteral("\u200BTide")), QStringLiteral("\u200Btide"));
    EXPECT_EQ(namesFor(QStringLiteral(" Tide\u200B")), QStringList());
}

} // namespace
