/*
 * Checks the keyword research text that is put into a prompt: which tracked keywords a locale,
 * storefront and scope select, which section each falls into, how many a section holds and how one
 * entry reads. The fixture supplies an app with keywords in some storefronts; tests that need full
 * control add their own for fr, where the app starts with none. Larger blocks are compared with
 * golden files, single rules with inline text.
 */
#include "ai/core/KeywordResearchBlock.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "support/Golden.h"
#include "support/PromptFixture.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::matchesGolden;
using testsupport::PromptFixture;

const QString kResearchGolden = QStringLiteral(QUORVIX_GOLDEN_DIR);

class KeywordResearchBlockTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        atlas = PromptFixture::addAtlas(ctx());
    }

    // Adds a keyword to the fr storefront. Positions are listed oldest first, and the last one
    // counts as the current rank.
    Keyword* add(const QString& term, bool favorite, std::optional<double> popularity,
                 std::optional<double> difficulty, const QList<std::optional<qint64>>& positions = {})
    {
        return PromptFixture::addKeyword(ctx(), atlas, term, QStringLiteral("fr"), favorite, popularity, difficulty,
                                         positions);
    }

    AppRecord* atlas = nullptr;
};

TEST_F(KeywordResearchBlockTest, EachScopeGivesItsBlock)
{
    struct Case {
        const char* golden;
        QString locale;
        std::optional<QString> country;
        KeywordResearchScope scope;
    };
    // Two rows share the de-DE golden file: naming storefront "de" with locale en-US must give the
    // same text as locale de-DE alone. The last row shows that "en_US" with an underscore finds
    // the us keywords too.
    const Case cases[] = {
        {"research-all-en-US.txt", QStringLiteral("en-US"), std::nullopt, KeywordResearchScope::allKeywords()},
        {"research-all-de-DE.txt", QStringLiteral("de-DE"), std::nullopt, KeywordResearchScope::allKeywords()},
        // An explicit storefront wins over the locale's.
        {"research-all-de-DE.txt", QStringLiteral("en-US"), QStringLiteral("de"), KeywordResearchScope::allKeywords()},
        {"research-favorites-de-DE.txt", QStringLiteral("de-DE"), std::nullopt, KeywordResearchScope::favoritesOnly()},
        {"research-terms-en-US.txt", QStringLiteral("en_US"), std::nullopt,
         KeywordResearchScope::onlyTerms({QStringLiteral("trail map"), QStringLiteral("gps")})},
    };
    for (const Case& c : cases) {
        const std::optional<QString> block = keywordResearchPromptBlock(*atlas, c.locale, c.country, c.scope);
        // Has to stop the test, because the next line dereferences the block.
        ASSERT_TRUE(block) << c.golden;
        EXPECT_TRUE(matchesGolden(kResearchGolden, QString::fromLatin1(c.golden), *block));
    }
}

TEST_F(KeywordResearchBlockTest, NothingLeftGivesNoBlockAtAll)
{
    EXPECT_EQ(keywordResearchPromptBlock(*atlas, QStringLiteral("ja")), std::nullopt);
    EXPECT_EQ(keywordResearchPromptBlock(*atlas, QStringLiteral("en-US"), std::nullopt,
                                         KeywordResearchScope::onlyTerms({QStringLiteral("Trail Map")})),
              std::nullopt);  // the scope's terms are lower-cased already
    // The explicit storefront has no keywords, and the us ones of the locale do not step in for
    // it.
    EXPECT_EQ(keywordResearchPromptBlock(*atlas, QStringLiteral("en-US"), QStringLiteral("fr")), std::nullopt);

    // This keyword fits no section: no favourite, popularity 10 against difficulty 80, and rank 99
    // lies before the cusp range. As the storefront does track something, the heading still
    // appears, alone.
    add(QStringLiteral("vieux"), false, 10, 80, {99});
    EXPECT_EQ(keywordResearchPromptBlock(*atlas, QStringLiteral("fr-FR")),
              QStringLiteral("KEYWORD RESEARCH (pre-tracked terms for this locale — weight these HEAVILY):"));
}

TEST_F(KeywordResearchBlockTest, EverySectionKeepsToItsCap)
{
    // Each loop aims at one section and adds more keywords than it may show. Popularity falls from
    // 90 to 81 here, so the order within the section is determined.
    for (int i = 0; i < 10; ++i)
        add(QStringLiteral("favori %1").arg(i), true, 90 - i, 10);
    for (int i = 0; i < 13; ++i)
        add(QStringLiteral("cible %1").arg(i), false, 72 - i, 30);
    // Popularity runs only from 60 to 66 over 30 keywords, so many of them tie.
    for (int i = 0; i < 30; ++i)
        add(QStringLiteral("autre %1").arg(i), false, 60 + i % 7, 70);
    // The ranks run from 101 to 143 in steps of 7, all within the cusp range of 101 to 150.
    for (int i = 0; i < 7; ++i)
        add(QStringLiteral("seuil %1").arg(i), false, 20, 40, {101 + 7 * i});
    EXPECT_TRUE(matchesGolden(kResearchGolden, QStringLiteral("research-caps-fr-FR.txt"),
                              keywordResearchPromptBlock(*atlas, QStringLiteral("fr-FR")).value_or(QString())));
}

TEST_F(KeywordResearchBlockTest, OnlyRanks101To150AreOnTheCusp)
{
    // Both edges are tested from either side, along with a keyword that was checked but has no
    // rank.
    const QList<std::pair<std::optional<qint64>, bool>> cases{
        {100, false}, {101, true}, {150, true}, {151, false}, {std::nullopt, false}};
    for (const auto& [position, onCusp] : cases) {
        Keyword* keyword = add(QStringLiteral("terme"), false, 40, 80, {position});
        const QString block = keywordResearchPromptBlock(*atlas, QStringLiteral("fr-FR")).value_or(QString());
        EXPECT_EQ(block.contains(QStringLiteral("On-the-cusp")), onCusp) << position.value_or(-1);
        // The keyword must go before the next round, or its section would still appear and spoil
        // the cases that expect none.
        ctx().remove(keyword);
    }
}

TEST_F(KeywordResearchBlockTest, AnEntryShowsOnlyWhatIsKnown)
{
    struct Case {
        std::optional<double> popularity;
        std::optional<double> difficulty;
        QList<std::optional<qint64>> positions;
        QString entry;
    };
    // Both scores are needed before an entry shows any, so 62.5 without a difficulty gives only
    // the dash. Scores are rounded, 62.5 to 63 and 18.49 to 18. In the last row the newest
    // position is empty, so the older rank 7 is not shown.
    const Case cases[] = {
        {std::nullopt, std::nullopt, {}, QStringLiteral("\"mot clé\" (—)")},
        {62.5, std::nullopt, {}, QStringLiteral("\"mot clé\" (—)")},
        {62.5, 18.49, {3}, QStringLiteral("\"mot clé\" (Easy Win) pop 63 / diff 18 rank #3")},
        {50, 50, {7, std::nullopt}, QStringLiteral("\"mot clé\" (Good Target) pop 50 / diff 50")},
    };
    for (const Case& c : cases) {
        const Keyword* keyword = add(QStringLiteral("mot clé"), false, c.popularity, c.difficulty, c.positions);
        EXPECT_EQ(keywordResearchLine(*keyword), c.entry);
    }
}

} // namespace
