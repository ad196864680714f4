/*
 * Checks which tracked keywords the panel lists for a storefront country, in what order and with
 * which rank text, and how a locale code is turned into that country. The fixture stores keywords
 * with a history of scans and compares the resulting list as plain strings. One test reads the
 * list a second time through a fresh context, to show that the order does not depend on objects
 * held in memory.
 */
#include "markets/KeywordPanelRules.h"

#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "support/PromptFixture.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PromptFixture;

class KeywordPanelRulesTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = PromptFixture::addBareApp(ctx());
    }
    // Positions run from the oldest scan to the newest. An empty optional is a scan that did not
    // find the app, and an empty list means no scans.
    Keyword* track(const QString& term, const QString& country, const QList<std::optional<qint64>>& positions = {})
    {
        return PromptFixture::addKeyword(ctx(), app, term, country, false, std::nullopt, std::nullopt, positions);
    }
    // Term and rank text of each listed keyword, in order.
    QStringList listed(const QString& country)
    {
        QStringList out;
        for (const keywordpanel::PanelKeyword& entry : keywordpanel::panelKeywords(*app, country))
            out << entry.keyword->term() + u' ' + keywordpanel::rankText(entry);
        return out;
    }

    AppRecord* app = nullptr;
};

TEST(KeywordPanelCountryTest, ALocaleShowsTheStorefrontItsKeywordsAreTrackedUnder)
{
    // A region in the code decides the country, with either separator. Codes without one need a
    // mapping: "ja" gives "jp".
    const std::pair<const char*, const char*> cases[] = {
        {"en-US", "us"}, {"pt-BR", "br"}, {"de-DE", "de"}, {"ja", "jp"}, {"zh-Hans", "cn"}, {"en_US", "us"},
    };
    for (const auto& [locale, country] : cases)
        EXPECT_EQ(keywordpanel::panelCountry(QString::fromLatin1(locale)), QString::fromLatin1(country)) << locale;
}

TEST_F(KeywordPanelRulesTest, BestNewestRankFirstThenUnrankedByCodePoint)
{
    track(QStringLiteral("c"), QStringLiteral("us"), {3});
    track(QStringLiteral("a"), QStringLiteral("us"));
    track(QStringLiteral("b"), QStringLiteral("US"), {1});  // the stored country's case does not matter
    track(QStringLiteral("apple"), QStringLiteral("us"));
    // Upper case sorts before lower case by code point, so "Zoo" comes ahead of "a".
    track(QStringLiteral("Zoo"), QStringLiteral("us"));
    track(QStringLiteral("lost"), QStringLiteral("us"), {2, std::nullopt});  // found once, not any more
    track(QStringLiteral("elsewhere"), QStringLiteral("de"), {1});
    ctx().save();

    EXPECT_EQ(listed(QStringLiteral("us")),
              (QStringList{"b #1", "c #3", "Zoo —", "a —", "apple —", "lost —"}));
    EXPECT_EQ(listed(QStringLiteral("de")), QStringList{"elsewhere #1"});
    EXPECT_TRUE(listed(QStringLiteral("fr")).isEmpty());
}

TEST_F(KeywordPanelRulesTest, AmongScansOfTheSameTimeTheFirstStoredIsTheNewest)
{
    Keyword* keyword = track(QStringLiteral("tide"), QStringLiteral("jp"));
    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // Both scans carry the same instant, so time cannot separate them. Position 5 is inserted
    // first and must be the one shown.
    for (const qint64 position : {5, 9})
        ctx().insert(std::make_unique<KeywordRank>(at, position, QStringLiteral("[]")))->setKeyword(keyword);
    ctx().save();
    EXPECT_EQ(listed(QStringLiteral("jp")), QStringList{"tide #5"});
    // The same read from a fresh context, as the store holds it.
    reopen();
    // The record has to be fetched again, since the earlier pointer belonged to the context that
    // was replaced.
    app = ctx().fetchFirst<AppRecord>();
    EXPECT_EQ(listed(QStringLiteral("jp")), QStringList{"tide #5"});
}

} // namespace
