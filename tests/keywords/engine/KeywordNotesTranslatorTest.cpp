/*
 * Runs KeywordNotesTranslator against a fake chat server inside the test process and a store that
 * can be reopened. A test scripts an answer for each country's prompt, runs translate() to its end
 * and compares the notes on the keywords, the status texts and the requests the server captured.
 * The second argument of translate() decides whether keywords that already have a note are
 * translated again. The last test calls the grouping by country alone, with neither store nor
 * server.
 */
#include "keywords/engine/KeywordNotesTranslator.h"

#include "ai/core/AIService.h"
#include "keywords/engine/EngineFixture.h"
#include "support/FakeOpenRouter.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

namespace {

using namespace enginetest;
using fake::ChatAnswer;
using testsupport::run;
using testsupport::waitUntil;

// Wraps the pairs of term and gloss in the object a chat answers with: karte and map become
// {"translations":{"karte":"map"}}.
QString glosses(const QJsonObject& translations)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("translations"), translations}}).toJson(QJsonDocument::Compact));
}

// The sentence a scripted answer is matched by. The full stop belongs to it, and the tests pass
// the code in upper case, so a request naming the country in lower case would miss its answer.
QString prompt(const QString& country)
{
    return QStringLiteral("Storefront country: ") + country + u'.';
}

class KeywordNotesTranslatorTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Set before the client is built, so the fake's address is in place whenever the client
        // reads it.
        qputenv("QUORVIX_OPENROUTER_ORIGIN", fake.origin().toUtf8());
        app = addApp(ctx(), QStringLiteral("Notes"));
        auto ai = std::make_shared<AIService>(
            OpenRouterClient(&network, [] { return std::optional<QString>(QStringLiteral("sk-or-v1-test")); }), ctx());
        translator = std::make_shared<KeywordNotesTranslator>(std::move(ai), ctx());
        // The translator is also the context object, so the connection ends with it. An unset
        // status is skipped and a status signalled twice in a row is recorded once, which lets a
        // test compare the whole list.
        QObject::connect(translator.get(), &KeywordNotesTranslator::stateChanged, translator.get(), [this] {
            if (translator->status() && (statuses.isEmpty() || statuses.last() != *translator->status()))
                statuses << *translator->status();
        });
    }
    void TearDown() override
    {
        translator.reset();
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        StoreTest::TearDown();
    }
    // The countries the calls named, in order.
    QStringList calledCountries() const
    {
        // Cuts each user message at its first full stop and takes the last word: "Storefront
        // country: DE." gives "DE". This needs that sentence to come first in the message.
        QStringList countries;
        for (const fake::CapturedChat& chat : fake.chats())
            countries << chat.user().section(u'.', 0, 0).section(u' ', -1);
        return countries;
    }

    fake::FakeOpenRouter fake;
    QNetworkAccessManager network;
    AppRecord* app = nullptr;
    std::shared_ptr<KeywordNotesTranslator> translator;
    QStringList statuses;
};

TEST_F(KeywordNotesTranslatorTest, OneCallPerLowerCasedCountryInAscendingOrder)
{
    Keyword* karte = addKeyword(ctx(), app, QStringLiteral("Karte"), QStringLiteral("de"));
    Keyword* wandern = addKeyword(ctx(), app, QStringLiteral("wandern"), QStringLiteral("DE"));
    Keyword* hiking = addKeyword(ctx(), app, QStringLiteral("hiking"), QStringLiteral("us"));
    Keyword* twin = addKeyword(ctx(), app, QStringLiteral("hiking"), QStringLiteral("US"));
    ctx().save();
    fake.answerChatsContaining(prompt(QStringLiteral("DE")),
                               ChatAnswer(glosses({{"karte", "map"}, {"Wandern", "hiking"}})));
    fake.answerChatsContaining(prompt(QStringLiteral("US")), ChatAnswer(glosses({{"hiking", "hiking trips"}})));

    EXPECT_TRUE(run(translator->translate(app, true)));

    EXPECT_EQ(calledCountries(), (QStringList{"DE", "US"}));
    EXPECT_EQ(fake.chats().front().body.value(QStringLiteral("model")).toString(),
              QStringLiteral("anthropic/claude-sonnet-4.5"));
    // Keys match the terms case aside; the same term twice gets the gloss twice.
    EXPECT_EQ(karte->notes(), QStringLiteral("map"));
    EXPECT_EQ(wandern->notes(), QStringLiteral("hiking"));
    EXPECT_EQ(hiking->notes(), QStringLiteral("hiking trips"));
    EXPECT_EQ(twin->notes(), QStringLiteral("hiking trips"));
    // The counts are of keywords, not of distinct spellings: the two US keywords are both "hiking"
    // and still count as 2 terms.
    EXPECT_EQ(statuses, (QStringList{"Preparing…", "Translating 2 terms from DE…", "Translating 2 terms from US…",
                                     "Translated 4 keywords to English."}));
    EXPECT_FALSE(translator->isTranslating());
    // The test does not save after translating, so a note found after reopening was saved by the
    // translator.
    reopen();
    EXPECT_EQ(ctx().fetch<Keyword>().front()->notes(), QStringLiteral("map"));
}

TEST_F(KeywordNotesTranslatorTest, AFailingCountryKeepsTheOthersNotesAndIsNamed)
{
    Keyword* karte = addKeyword(ctx(), app, QStringLiteral("karte"), QStringLiteral("de"));
    karte->setNotes(QStringLiteral("old"));
    Keyword* hiking = addKeyword(ctx(), app, QStringLiteral("hiking"), QStringLiteral("us"));
    ctx().save();
    // DE comes before US, so this failure also shows that the run goes on to the next country.
    fake.answerChatsContaining(prompt(QStringLiteral("DE")), fake::Reply::json(500, QByteArray("{}")));
    fake.answerChatsContaining(prompt(QStringLiteral("US")), ChatAnswer(glosses({{"hiking", "hiking"}})));

    run(translator->translate(app, true));

    EXPECT_EQ(karte->notes(), QStringLiteral("old"));
    EXPECT_EQ(hiking->notes(), QStringLiteral("hiking"));
    EXPECT_EQ(*translator->status(), QStringLiteral("Translated 1 keyword to English."));
    ASSERT_EQ(translator->failures().size(), 1);
    EXPECT_TRUE(translator->failures().front().startsWith(QStringLiteral("DE failed: ")));
    EXPECT_TRUE(statuses.contains(translator->failures().front()));

    // Every country failing: the outcome says nothing came back.
    ctx().remove(hiking);
    // Only the German keyword is left, and its call fails again.
    run(translator->translate(app, true));
    EXPECT_EQ(*translator->status(),
              QStringLiteral("No translations were returned. Try again or pick a different model in Settings."));
}

TEST_F(KeywordNotesTranslatorTest, FillingOnlyEmptyNotesSkipsNotedKeywordsOrSaysThereIsNothingToDo)
{
    Keyword* noted = addKeyword(ctx(), app, QStringLiteral("karte"), QStringLiteral("de"));
    noted->setNotes(QStringLiteral("a map"));
    Keyword* blank = addKeyword(ctx(), app, QStringLiteral("wandern"), QStringLiteral("de"));
    // A note of nothing but white space counts as empty and is filled.
    blank->setNotes(QStringLiteral(" \n"));
    ctx().save();
    // The answer offers a gloss for the noted keyword too, which must not reach it.
    fake.setDefaultChatAnswer(ChatAnswer(glosses({{"karte", "map"}, {"wandern", "hiking"}})));

    run(translator->translate(app, false));
    ASSERT_EQ(fake.chats().size(), 1);
    EXPECT_FALSE(fake.chats().front().user().contains(QStringLiteral("- karte")));
    EXPECT_EQ(noted->notes(), QStringLiteral("a map"));
    EXPECT_EQ(blank->notes(), QStringLiteral("hiking"));

    // The first run filled the blank note, so this one finds no work and sends no request: the
    // count stays at 1.
    run(translator->translate(app, false));
    EXPECT_EQ(fake.chats().size(), 1);
    EXPECT_EQ(*translator->status(), QStringLiteral("Nothing to translate — every keyword already has a note."));
}

TEST_F(KeywordNotesTranslatorTest, WhatChangedDuringTheWaitIsNotWrittenOver)
{
    Keyword* typed = addKeyword(ctx(), app, QStringLiteral("karte"), QStringLiteral("de"));
    Keyword* gone = addKeyword(ctx(), app, QStringLiteral("wandern"), QStringLiteral("de"));
    Keyword* kept = addKeyword(ctx(), app, QStringLiteral("berg"), QStringLiteral("de"));
    ctx().save();
    // The delay holds the answer back long enough for the edits below to fall within the wait.
    fake.answerChatsContaining(prompt(QStringLiteral("DE")),
                               fake::FakeOpenRouter::chatReply(ChatAnswer(glosses(
                                                                   {{"karte", "map"}, {"wandern", "hiking"},
                                                                    {"berg", "mountain"}})))
                                   .after(std::chrono::milliseconds(300)));

    bool ended = false;
    // A QCoro task starts at once and goes on when its Task is dropped. Everything is passed as a
    // parameter because parameters are kept in the coroutine's frame, while captures would die
    // with the lambda at the end of this statement.
    [](std::shared_ptr<KeywordNotesTranslator> t, AppRecord* a, bool* ended) -> QCoro::Task<> {
        co_await t->translate(a, false);
        *ended = true;
    }(translator, app, &ended);
    // Once the server has the request, the run has chosen its keywords and is waiting for the
    // answer.
    ASSERT_TRUE(waitUntil([this] { return fake.requests().size() == 1; }));
    // A second start while the run waits is refused.
    EXPECT_FALSE(run(translator->translate(app, true)));
    typed->setNotes(QStringLiteral("my own words"));
    ctx().remove(gone);
    ctx().save();
    ASSERT_TRUE(waitUntil([&ended] { return ended; }));

    EXPECT_EQ(typed->notes(), QStringLiteral("my own words"));
    EXPECT_TRUE(gone->notes().isEmpty());
    EXPECT_EQ(kept->notes(), QStringLiteral("mountain"));
    // Three glosses came back but one was written: the typed note is no longer empty and the
    // deleted keyword takes none.
    EXPECT_EQ(*translator->status(), QStringLiteral("Translated 1 keyword to English."));
}

TEST(KeywordCountryGroupsTest, GroupsByLowerCasedCountryInAscendingOrderKeepingTheirOrder)
{
    Keyword a(QStringLiteral("a"), QStringLiteral("us"));
    Keyword b(QStringLiteral("b"), QStringLiteral("DE"));
    Keyword c(QStringLiteral("c"), QStringLiteral("de"));
    Keyword d(QStringLiteral("d"), QStringLiteral("Us"));
    // The input order us, DE, de, Us gives "de" with b and c, then "us" with a and d: the groups
    // are sorted by key, the keywords within them are not.
    const QList<keywords::CountryGroup> groups = keywords::groupKeywordsByCountry({&a, &b, &c, &d});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].key, QStringLiteral("de"));
    EXPECT_EQ(groups[0].keywords, (QList<Keyword*>{&b, &c}));
    EXPECT_EQ(groups[1].key, QStringLiteral("us"));
    EXPECT_EQ(groups[1].keywords, (QList<Keyword*>{&a, &d}));
}

} // namespace
