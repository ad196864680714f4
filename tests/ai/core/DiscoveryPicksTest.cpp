/*
 * Checks that selected discovery candidates become tracked keywords in the country they were
 * scanned in, and how the outcome is worded. The fixture adds one app to the test's store;
 * candidates are built in memory, handed over with the chosen terms, and judged by the returned
 * counts and by the keywords the app then holds.
 */
#include "ai/core/DiscoveryPicks.h"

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

class DiscoveryPicksTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = PromptFixture::addBareApp(ctx());
    }
    // Popularity 61 and difficulty 22 are the same for all candidates; the rank is the only score
    // a test varies, unset by default.
    static AIDiscoveredCandidate candidate(const QString& term, const QString& country, std::optional<qint64> rank = {})
    {
        AIDiscoveredCandidate scored;
        scored.id = QUuid::createUuid();
        scored.term = term;
        scored.country = country;
        scored.popularity = 61;
        scored.difficulty = 22;
        scored.rank = rank;
        return scored;
    }
    QStringList termsIn(const QString& country) const
    {
        QStringList terms;
        for (const Keyword* keyword : app->keywords()) {
            if (keyword->country() == country)
                terms.append(keyword->term());
        }
        // Sorting makes the comparison independent of storage order. It is case-sensitive, so
        // "Tide" comes before "surf".
        terms.sort();
        return terms;
    }

    AppRecord* app = nullptr;
};

TEST_F(DiscoveryPicksTest, PicksAreTestedInTheStorefrontTheyWereScannedIn)
{
    // The candidates were scanned in gb; "tide" is tracked there, "surf" only in us.
    PromptFixture::addKeyword(ctx(), app, QStringLiteral("Tide"), QStringLiteral("gb"), false);
    PromptFixture::addKeyword(ctx(), app, QStringLiteral("surf"), QStringLiteral("us"), false);
    // Saving here leaves no pending changes, so the hasChanges() check at the end sees only what
    // addSelectedPicks left behind.
    ctx().save();
    const QList<AIDiscoveredCandidate> candidates{candidate(QStringLiteral("tide"), QStringLiteral("gb")),
                                                  candidate(QStringLiteral("surf"), QStringLiteral("gb"), 7),
                                                  candidate(QStringLiteral("wave"), QStringLiteral("gb"))};

    const tracking::TrackResult picks =
        discovery::addSelectedPicks(ctx(), *app, {QStringLiteral("tide"), QStringLiteral("surf"), QStringLiteral("kite")},
                                    candidates);

    EXPECT_EQ(picks.added, 1);  // "wave" is not selected, "kite" names no candidate
    // "tide" matches the stored "Tide" whatever the letter case and is skipped; the us "surf" does
    // not block the one for gb.
    EXPECT_EQ(picks.skipped, 1);
    EXPECT_EQ(picks.addedTerms, QSet<QString>{QStringLiteral("surf")});
    EXPECT_EQ(termsIn(QStringLiteral("gb")), (QStringList{"Tide", "surf"}));
    EXPECT_EQ(termsIn(QStringLiteral("us")), QStringList{"surf"});
    for (const Keyword* keyword : app->keywords()) {
        if (keyword->country() != QLatin1String("gb") || keyword->term() != QLatin1String("surf"))
            continue;
        // The scan's numbers must travel with the new keyword: popularity 61 into its metrics,
        // rank 7 as its single rank entry.
        ASSERT_NE(keyword->metrics(), nullptr);
        EXPECT_EQ(keyword->metrics()->popularity(), std::optional<double>(61));
        ASSERT_EQ(keyword->ranks().size(), 1);
        EXPECT_EQ(keyword->ranks().first()->position(), std::optional<qint64>(7));
    }
    // The picks are already saved when the call returns.
    EXPECT_FALSE(ctx().hasChanges());
}

TEST_F(DiscoveryPicksTest, TheSkippedLineNamesTheCounts)
{
    EXPECT_EQ(tracking::addedMessage({3, 2, {}}, QStringLiteral("us")), QStringLiteral("Added 3. 2 already tracked in US."));
}

} // namespace
