/*
 * Checks the rules that decide which suggested terms become tracked keywords, and in which
 * country, against a real store holding one bare app. Terms are matched without regard to case,
 * but only within one country. The tests track some keywords, save, call a rule, then read the
 * app's keywords back to see what was created. The adding calls save by themselves, which the
 * tests confirm by finding no pending changes.
 */
#include "keywords/suggestions/SuggestionRules.h"

#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "support/PromptFixture.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PromptFixture;

// Gives each test a fresh bare app in the store, with helpers to track keywords and look them up
// again.
class SuggestionRulesTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the app is added through its ctx().
        StoreTest::SetUp();
        app = PromptFixture::addBareApp(ctx());
    }
    Keyword* track(const QString& term, const QString& country, bool favorite = false)
    {
        return PromptFixture::addKeyword(ctx(), app, term, country, favorite);
    }
    Keyword* find(const QString& term, const QString& country) const
    {
        // Matches case exactly, unlike the rules under test, so "Surf" and "surf" can be told
        // apart. Returns null when nothing matches.
        for (Keyword* keyword : app->keywords()) {
            if (keyword->term() == term && keyword->country() == country)
                return keyword;
        }
        return nullptr;
    }
    qsizetype countOf(const QString& term) const
    {
        // Ignores case and country alike, so a duplicate added under another spelling or in
        // another country still shows up in the count.
        return std::count_if(app->keywords().cbegin(), app->keywords().cend(),
                             [&](const Keyword* k) { return k->term().compare(term, Qt::CaseInsensitive) == 0; });
    }

    AppRecord* app = nullptr;
};

TEST_F(SuggestionRulesTest, SeedsAreEveryCountrysTermsOnceInCodePointOrder)
{
    track(QStringLiteral("tide"), QStringLiteral("us"), true);
    track(QStringLiteral("Moon"), QStringLiteral("gb"));
    track(QStringLiteral("tide"), QStringLiteral("de"));
    track(QStringLiteral("apple"), QStringLiteral("us"), true);
    ctx().save();

    // All four keywords are seeds; the duplicate "tide" goes only when they are turned into terms.
    EXPECT_EQ(suggestions::seedKeywords(*app, false).size(), 4);
    // Capitals sort before small letters by code point, so "Moon" precedes "apple".
    EXPECT_EQ(suggestions::seedTerms(suggestions::seedKeywords(*app, false)),
              (QStringList{"Moon", "apple", "tide"}));
    // "tide" survives the favourites filter through its us keyword, though the de one is no
    // favourite.
    EXPECT_EQ(suggestions::seedTerms(suggestions::seedKeywords(*app, true)), (QStringList{"apple", "tide"}));
    // The set holds terms in lower case, so a lookup in it has to be lowered too.
    EXPECT_EQ(tracking::trackedTermsInCountry(*app, QStringLiteral("gb")), QSet<QString>{QStringLiteral("moon")});
}

TEST_F(SuggestionRulesTest, SelectedTermsSkipWhatTheCountryTracksInAnyCase)
{
    track(QStringLiteral("Tide Chart"), QStringLiteral("us"));
    track(QStringLiteral("moon"), QStringLiteral("de"));
    ctx().save();

    // Only "tide chart" meets a us keyword, "Tide Chart". The batch's own terms are not folded
    // against each other, which is why both spellings of surf go in.
    const tracking::TrackResult result = suggestions::addSelectedTerms(
        ctx(), *app, QStringLiteral("us"), {QStringLiteral("tide chart"), QStringLiteral("moon"), QStringLiteral("Surf"),
                                           QStringLiteral("surf")});
    EXPECT_EQ(result.added, 3);  // moon is tracked only in de; Surf and surf are both new
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(result.addedTerms, (QSet<QString>{"moon", "Surf", "surf"}));
    ASSERT_NE(find(QStringLiteral("moon"), QStringLiteral("us")), nullptr);
    EXPECT_EQ(countOf(QStringLiteral("tide chart")), 1);
    Keyword* surf = find(QStringLiteral("Surf"), QStringLiteral("us"));
    ASSERT_NE(surf, nullptr);
    // A term picked by hand brings no scan results, so it starts with neither metrics nor ranks.
    EXPECT_EQ(surf->metrics(), nullptr);
    EXPECT_TRUE(surf->ranks().isEmpty());
    EXPECT_FALSE(ctx().hasChanges());  // saved
}

TEST_F(SuggestionRulesTest, AcceptedCandidatesAreTestedInTheCountryTheyAreCreatedIn)
{
    // The sheet's country may have moved to us since the run scanned jp: a term tracked in jp is still tracked.
    track(QStringLiteral("Tide"), QStringLiteral("jp"));
    ctx().save();
    // The numbers after the country are popularity and difficulty, and the last value is the app's
    // position in the search, absent when it was not found there.
    const QList<AutoAcceptedCandidate> accepted{
        {QUuid::createUuid(), QStringLiteral("tide"), QStringLiteral("jp"), 50, 20, KeywordTarget::goodTarget, 4},
        {QUuid::createUuid(), QStringLiteral("surf"), QStringLiteral("jp"), 74.5, 10, KeywordTarget::easyWin, std::nullopt},
        {QUuid::createUuid(), QStringLiteral("wave"), QStringLiteral("jp"), 40, 30, KeywordTarget::worthTrying, 12},
    };

    // No country is passed: each candidate is checked and created in its own, so "tide" meets the
    // "Tide" tracked in jp.
    const tracking::TrackResult result = suggestions::addAcceptedCandidates(ctx(), *app, accepted);
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(countOf(QStringLiteral("tide")), 1);

    Keyword* surf = find(QStringLiteral("surf"), QStringLiteral("jp"));
    ASSERT_NE(surf, nullptr);
    ASSERT_NE(surf->metrics(), nullptr);
    EXPECT_EQ(surf->metrics()->popularity(), 74.5);
    EXPECT_EQ(surf->metrics()->difficulty(), 10);
    EXPECT_EQ(surf->metrics()->source(), QStringLiteral("itunes-search-heuristic"));
    EXPECT_TRUE(surf->ranks().isEmpty());  // no rank, no scan row

    Keyword* wave = find(QStringLiteral("wave"), QStringLiteral("jp"));
    ASSERT_NE(wave, nullptr);
    ASSERT_EQ(wave->ranks().size(), 1);
    EXPECT_EQ(wave->ranks().first()->position(), 12);
    // The rank row stores an empty JSON list of top apps, not an empty string.
    EXPECT_EQ(wave->ranks().first()->topAppsJSON(), QStringLiteral("[]"));
    EXPECT_FALSE(ctx().hasChanges());

    // A second press meets the earlier additions again.
    const tracking::TrackResult again = suggestions::addAcceptedCandidates(ctx(), *app, accepted);
    // Pressing twice must be harmless: "tide" was there from the start, and "surf" and "wave" now
    // are as well.
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.skipped, 3);
}

TEST_F(SuggestionRulesTest, SeedNamesAreTrackedOnlyInTheSeedsCountryAndAddInCodePointOrder)
{
    track(QStringLiteral("tide chart"), QStringLiteral("de"));
    track(QStringLiteral("Moon"), QStringLiteral("us"));
    ctx().save();
    const QStringList found{"moon", "Tide Chart", "Photo", "photo", "moon"};
    EXPECT_TRUE(suggestions::isTrackedIn(*app, QStringLiteral("MOON"), QStringLiteral("us")));
    EXPECT_FALSE(suggestions::isTrackedIn(*app, QStringLiteral("moon"), QStringLiteral("de")));
    // The found order is kept. "Moon" in us removes both "moon" entries, whatever their case.
    EXPECT_EQ(suggestions::addableSuggestions(*app, found, QStringLiteral("us")),
              (QStringList{"Tide Chart", "Photo", "photo"}));
    // Nothing in de matches "moon", so both copies stay: this step filters tracked terms but does
    // not remove repeats.
    EXPECT_EQ(suggestions::addableSuggestions(*app, found, QStringLiteral("de")),
              (QStringList{"moon", "Photo", "photo", "moon"}));
    // Code point order again: P, Z, a, p.
    EXPECT_EQ(suggestions::bulkAddOrder({"photo", "Zebra", "Photo", "apple"}),
              (QStringList{"Photo", "Zebra", "apple", "photo"}));
}

} // namespace
