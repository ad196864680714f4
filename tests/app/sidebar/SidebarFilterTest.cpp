#include "app/sidebar/SidebarFilter.h"
#include "model/records/AppRecord.h"
#include "platform/text/Text.h"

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

} // namespace
