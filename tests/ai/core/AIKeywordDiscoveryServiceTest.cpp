#include "ai/core/AIKeywordDiscoveryService.h"
#include "ai/core/AIService.h"
#include "clients/itunes/ITunesSearchProvider.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/FakeItunes.h"
#include "support/FakeOpenRouter.h"
#include "support/LogCapture.h"
#include "support/PromptFixture.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

#include <memory>

namespace {

using fake::ChatAnswer;
using fake::FakeItunes;
using fake::FakeOpenRouter;
using testsupport::PromptFixture;
using testsupport::run;
using Phase = DiscoveryPhase;

constexpr qint64 kTrackId = 777;

// A proposal reply of plain terms.
QString proposalReply(const QStringList& terms)
{
    QJsonArray items;
    for (const QString& term : terms)
        items.append(QJsonObject{{"term", term}, {"en", ""}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"terms", items}}).toJson(QJsonDocument::Compact));
}

QStringList termsOf(const QList<AIDiscoveredCandidate>& candidates)
{
    QStringList terms;
    for (const AIDiscoveredCandidate& c : candidates)
        terms << c.term;
    return terms;
}

class AIKeywordDiscoveryServiceTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        qputenv("QUORVIX_OPENROUTER_ORIGIN", openRouter.origin().toUtf8());
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        app = PromptFixture::addBareApp(ctx());
        PromptFixture::addKeyword(ctx(), app, QStringLiteral("Budget Planner"), QStringLiteral("US"), false);
        PromptFixture::addKeyword(ctx(), app, QStringLiteral("haushaltsbuch"), QStringLiteral("de"), false);
        ai = std::make_shared<AIService>(OpenRouterClient(&network, [] { return QStringLiteral("sk-or-v1-test"); }), ctx());
        service = std::make_shared<AIKeywordDiscoveryService>(
            ai, std::make_unique<keywords::ITunesSearchProvider>(&network, 200));
        service->setPacing(std::chrono::milliseconds(1));
        QObject::connect(service.get(), &AIKeywordDiscoveryService::phaseChanged, service.get(),
                         [this] { phases.append(service->phase()); });
        // Each chat gets the next round's reply; once they run out, replies name no term.
        openRouter.answerChats([this](const fake::CapturedChat& chat) -> std::optional<fake::Reply> {
            prompts << chat.user();
            if (!rawReplies.isEmpty())
                return FakeOpenRouter::chatReply(ChatAnswer(rawReplies.takeFirst()), chat.model);
            const QStringList terms = rounds.isEmpty() ? QStringList() : rounds.takeFirst();
            return FakeOpenRouter::chatReply(ChatAnswer(proposalReply(terms)), chat.model);
        });
    }
    void TearDown() override
    {
        service.reset();
        ai.reset();
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }

    void discover(KeywordTarget minTarget = KeywordTarget::goodTarget, std::shared_ptr<AIKeywordDiscoveryService::Token> token = {},
                  int ideaCount = 10)
    {
        run(service->run(app, QStringLiteral("en-US"), kTrackId, QStringLiteral("m/x"), ideaCount, minTarget,
                         std::move(token)));
    }
    void classify(const QString& term, KeywordTarget target)
    {
        itunes.setSearchResults(term, QStringLiteral("us"), FakeItunes::resultsClassedAs(term, target));
    }

    FakeOpenRouter openRouter;
    FakeItunes itunes;
    QNetworkAccessManager network;
    AppRecord* app = nullptr;
    std::shared_ptr<AIService> ai;
    std::shared_ptr<AIKeywordDiscoveryService> service;
    QList<QStringList> rounds;
    QStringList rawReplies;  // answered before any round, word for word
    QStringList prompts;
    QList<Phase> phases;
};

TEST_F(AIKeywordDiscoveryServiceTest, RoundsScoreFreshTermsUntilThreeRoundsInARowBringNone)
{
    classify(QStringLiteral("expense tracker"), KeywordTarget::easyWin);
    classify(QStringLiteral("money diary"), KeywordTarget::lowPriority);
    classify(QStringLiteral("receipt scanner"), KeywordTarget::goodTarget);
    // Empty, empty (the tracked term, in any case of its country), fresh, then empty rounds: the fresh round
    // resets the count, so the sixth round ends the run. A repeat within a reply is scanned once; a term tracked
    // in another country is fresh here; an unmeasured term (no search results) is rejected as unknown.
    rounds = {{},
              {QStringLiteral("budget planner")},
              {QStringLiteral("Expense Tracker"), QStringLiteral("expense tracker"), QStringLiteral("haushaltsbuch"),
               QStringLiteral("money diary"), QStringLiteral("unheard of")},
              {QStringLiteral("expense tracker")}};
    discover();

    EXPECT_EQ(openRouter.chats().size(), 6);
    EXPECT_EQ(service->phase(), Phase(Phase::Done{1, 4}));
    EXPECT_EQ(termsOf(service->accepted()), QStringList{"expense tracker"});
    EXPECT_EQ(termsOf(service->rejected()), (QStringList{"haushaltsbuch", "money diary", "unheard of"}));
    EXPECT_EQ(service->rejected().last().target, KeywordTarget::unknown);
    EXPECT_EQ(service->accepted().first().target, KeywordTarget::easyWin);
    EXPECT_EQ(service->accepted().first().country, QStringLiteral("us"));
    EXPECT_TRUE(phases.contains(Phase(Phase::Scanning{2, 1, QStringLiteral("haushaltsbuch")})));

    // Later rounds are told what was scored: accepted first, then measured rejections, never the unknown one.
    const QString later = prompts.at(3);
    EXPECT_TRUE(later.contains(QStringLiteral("expense tracker (pop 63, diff 10, ratio ×6.25, accepted)"))) << later.toStdString();
    EXPECT_TRUE(later.contains(QStringLiteral("money diary (pop 0")));
    EXPECT_FALSE(later.contains(QStringLiteral("unheard of (pop")));
    EXPECT_TRUE(later.contains(QStringLiteral("expense tracker, haushaltsbuch, money diary, unheard of")));

    // A second run keeps the lists and the seen terms; its own count starts from 0.
    rounds = {{QStringLiteral("money diary"), QStringLiteral("receipt scanner")}};
    discover(KeywordTarget::lowPriority);
    EXPECT_EQ(termsOf(service->accepted()), (QStringList{"expense tracker", "receipt scanner"}));
    EXPECT_EQ(service->phase(), Phase(Phase::Done{2, 1}));
}

// Terms and glosses come from the model: nothing that draws nothing, breaks a line or reorders text reaches the
// lists or a store search, a flag made of tags reaches them whole, and a term longer than the keyword field's 100
// units is no term.
TEST_F(AIKeywordDiscoveryServiceTest, ProposedTermsReachTheListsAndSearchesAsCleanLinesThatFitTheKeywordField)
{
    const QString esc(QChar(0x1B));
    const QString rlo(QChar(0x202E));
    const QString hundred(100, u'a');
    // England's flag is a black flag and tag characters; a tag anywhere else draws nothing.
    const QString england = QString::fromUcs4(U"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F");
    const QString strayTag = QString::fromUcs4(U"\U000E0041");
    const struct {
        QString term;
        QString gloss;
        QString kept;  // the candidate's term; empty when the term is dropped
        QString meaning;
    } cases[] = {
        {"rec" + esc + "eipt " + rlo + "scanner", "Scan" + esc + " receipts" + rlo, "receipt scanner", "scan receipts"},
        {"photo\r\ncollage\u2028maker", "Photo\ncollage", "photo collage maker", "photo collage"},
        {esc + "meal" + QChar(0x9B) + " planner\t", {}, "meal planner", {}},
        {hundred + esc + rlo, {}, hundred, {}},
        {"budget " + esc + rlo + QString(400, u'x') + "\nplanner", {}, {}, {}},
        {hundred + u'b', {}, {}, {}},
        {"London " + england + "\u200B tours", "\u200B\u2060", "london " + england + " tours", {}},
        {"tide" + strayTag + " chart", "Tide " + england, "tide chart", "tide " + england},
    };
    QJsonArray items;
    QStringList kept;
    QStringList meanings;
    for (const auto& c : cases) {
        items.append(QJsonObject{{"term", c.term}, {"en", c.gloss}});
        if (!c.kept.isEmpty()) {
            kept << c.kept;
            meanings << c.meaning;
        }
    }
    rawReplies = {QString::fromUtf8(QJsonDocument(QJsonObject{{"terms", items}}).toJson(QJsonDocument::Compact))};
    discover(KeywordTarget::lowPriority);

    const QList<AIDiscoveredCandidate> candidates = service->accepted() + service->rejected();
    EXPECT_EQ(termsOf(candidates), kept);
    QStringList shownMeanings;
    for (const AIDiscoveredCandidate& c : candidates)
        shownMeanings << c.englishMeaning.value_or(QString());
    EXPECT_EQ(shownMeanings, meanings);
    QStringList searched;
    for (const fake::RecordedRequest& search : itunes.searches()) {
        searched << search.queryValue(QStringLiteral("term"));
        EXPECT_FALSE(search.target.toUpper().contains("%1B")) << search.target.constData();
        EXPECT_FALSE(search.target.toUpper().contains("%E2%80%AE")) << search.target.constData();
    }
    EXPECT_EQ(searched, kept);
}

// Each scan waits its pacing (1.5 s in use), so a round scans no more fresh terms than it asked for, whatever the
// reply holds; the terms it leaves are not seen, so a later round may bring them back.
TEST_F(AIKeywordDiscoveryServiceTest, ARoundScansAtMostTheIdeasItAskedFor)
{
    const auto numbered = [](int count) {
        QStringList terms;
        for (int i = 1; i <= count; ++i)
            terms << QStringLiteral("idea %1").arg(i);
        return terms;
    };
    const struct {
        const char* name;
        int ideaCount;
        QStringList reply;
        QStringList scanned;
    } cases[] = {
        {"more than asked", 5, numbered(12), numbered(5)},
        {"a runaway reply", 10, numbered(300), numbered(10)},
        {"fewer than asked", 10, numbered(3), numbered(3)},
        // Tracked terms and repeats are not fresh, so they take no place.
        {"tracked and repeated first", 3,
         QStringList{"budget planner", "idea 1", "Idea 1", "idea 2", "budget planner", "idea 3", "idea 4"},
         numbered(3)},
    };
    for (const auto& c : cases) {
        service->reset();
        const qsizetype searchesBefore = itunes.searches().size();
        rounds = {c.reply};
        discover(KeywordTarget::goodTarget, {}, c.ideaCount);

        QStringList searched;
        for (const fake::RecordedRequest& search : itunes.searches().mid(searchesBefore))
            searched << search.queryValue(QStringLiteral("term"));
        EXPECT_EQ(searched, c.scanned) << c.name;
        EXPECT_EQ(termsOf(service->rejected()), c.scanned) << c.name;
        EXPECT_EQ(service->sessionSeen(), QSet<QString>(c.scanned.cbegin(), c.scanned.cend())) << c.name;
        EXPECT_EQ(service->phase(), Phase(Phase::Done{0, c.scanned.size()})) << c.name;
    }
}

TEST_F(AIKeywordDiscoveryServiceTest, AFailedSearchGoesOnAndA403EndsTheRun)
{
    QStringList terms;
    for (int i = 1; i <= 8; ++i)
        terms << QStringLiteral("term number %1").arg(i);
    rounds = {terms};
    itunes.failSearch(QStringLiteral("term number 5"), 500);
    itunes.failSearch(QStringLiteral("term number 7"), 403);
    const testsupport::LogCapture log;
    discover();

    const auto* error = std::get_if<Phase::Error>(&service->phase());
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->text.startsWith(QStringLiteral("Apple's iTunes Search API has rate-limited this IP (HTTP 403).")));
    EXPECT_TRUE(error->text.endsWith(QStringLiteral("Scanned 7 terms so far."))) << error->text.toStdString();
    EXPECT_TRUE(phases.contains(Phase(Phase::Scanning{6, 0, QStringLiteral("term number 6")})));
    EXPECT_EQ(termsOf(service->rejected()).last(), QStringLiteral("term number 7"));
    EXPECT_EQ(service->rejected().size(), 7);
    EXPECT_EQ(service->lastScanError(), std::optional<QString>(QStringLiteral("HTTP 403")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[AIKeywordDiscovery] rank failed for 'term number 5': HTTP 500")))
        << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(openRouter.chats().size(), 1);
}

TEST_F(AIKeywordDiscoveryServiceTest, CancellationAndFailedProposals)
{
    // Cancelled before it starts: no call at all.
    auto token = std::make_shared<AIKeywordDiscoveryService::Token>();
    token->cancel();
    discover(KeywordTarget::goodTarget, token);
    EXPECT_EQ(service->phase(), Phase(Phase::Cancelled{0, 0}));
    EXPECT_TRUE(openRouter.chats().isEmpty());

    // Cancelled while its first term waits for its search: no search is sent and nothing is filed, yet the
    // round's terms count as seen.
    rounds = {{QStringLiteral("first term"), QStringLiteral("second term")}};
    QObject::connect(service.get(), &AIKeywordDiscoveryService::phaseChanged, service.get(), [this] {
        if (std::holds_alternative<Phase::Scanning>(service->phase()))
            service->cancel();
    });
    discover();
    EXPECT_EQ(service->phase(), Phase(Phase::Cancelled{0, 0}));
    EXPECT_TRUE(service->rejected().isEmpty());
    EXPECT_TRUE(itunes.searches().isEmpty());
    EXPECT_TRUE(service->sessionSeen().contains(QStringLiteral("first term")));
    EXPECT_TRUE(service->sessionSeen().contains(QStringLiteral("second term")));

    // The proposal call itself fails: its message ends the run.
    service->reset();
    openRouter.server().script(fake::Reply(500));
    discover();
    ASSERT_TRUE(std::holds_alternative<Phase::Error>(service->phase()));
    EXPECT_EQ(std::get<Phase::Error>(service->phase()).text, std::get<AIService::Error>(ai->phase()).text);
}

// A reply that cannot be read ends the run as a failure naming the cause, never as "Done" with nothing found; an
// empty list of terms is a readable reply that simply found nothing.
TEST_F(AIKeywordDiscoveryServiceTest, AnUnreadableProposalReplyEndsTheRunWithItsCause)
{
    const struct {
        const char* reply;
        const char* cause;
    } cases[] = {
        {"Here are some ideas: budget, money", "it is not JSON (illegal value at character 1)"},
        {"{\"ideas\": [\"budget app\"]}", "it has no \"terms\" list"},
        {"{\"terms\": [\"budget app\", {\"term\": \"money\"}]}", "its \"terms\" list holds items of another kind"},
    };
    for (const auto& c : cases) {
        service->reset();
        rawReplies = {QString::fromUtf8(c.reply)};
        discover();
        ASSERT_TRUE(std::holds_alternative<Phase::Error>(service->phase())) << c.reply;
        EXPECT_EQ(std::get<Phase::Error>(service->phase()).text,
                  QStringLiteral("The model's reply could not be read: %1. Try again or switch model.")
                      .arg(QString::fromUtf8(c.cause)));
    }
    service->reset();
    rawReplies = {QStringLiteral("{\"terms\": []}")};
    discover();
    EXPECT_TRUE(std::holds_alternative<Phase::Done>(service->phase()));
}

TEST_F(AIKeywordDiscoveryServiceTest, AnEarlierCallsErrorNeverEndsARunWithoutLocalizations)
{
    ai->setPhase(AIService::Error{QStringLiteral("an earlier failure")});
    for (Localization* localization : app->localizations())
        ctx().remove(localization);
    ctx().save();
    discover();
    EXPECT_EQ(service->phase(), Phase(Phase::Done{0, 0}));
    EXPECT_TRUE(openRouter.chats().isEmpty());
    EXPECT_EQ(ai->phase(), AIService::Phase(AIService::Error{QStringLiteral("an earlier failure")}));
}

TEST(AIDiscoveredCandidateTest, CandidatesSortByOpportunityKeepingTiesInOrder)
{
    const auto candidate = [](const char* term, double popularity, double difficulty) {
        return AIDiscoveredCandidate{{}, QString::fromLatin1(term), QStringLiteral("us"), popularity, difficulty,
                                     KeywordTarget::unknown, std::nullopt, false, std::nullopt};
    };
    QList<AIDiscoveredCandidate> list{candidate("easy", 30, 20),    candidate("zero", 0, 5),
                                      candidate("ratio2a", 40, 20), candidate("fifty", 50, 0),
                                      candidate("fiftyb", 50, 0.5), candidate("ratio2b", 60, 30),
                                      candidate("best", 80, 40)};
    sortCandidatesByOpportunity(list);
    EXPECT_EQ(termsOf(list), (QStringList{"fifty", "fiftyb", "ratio2a", "ratio2b", "best", "easy", "zero"}));
}

} // namespace
