/*
 * Drives the suggestion service end to end against a fake iTunes server. A test first scripts the
 * titles or the failure that a search term returns, then runs generate or autoDiscover and
 * compares the terms, scores, phases and request counts that result. Single seed searches yield
 * candidate terms, and automatic mode then searches for the candidates themselves and keeps those
 * that reach a wanted class. The fixture builds a new service for each test and records both phase
 * streams, so tests can check the path of a run as well as its end.
 */
#include "keywords/engine/KeywordSuggestionBatchService.h"

#include "clients/itunes/ITunesSearchProvider.h"
#include "support/FakeItunes.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

namespace {

using fake::FakeItunes;
using testsupport::run;
using BatchPhase = SuggestionPhase;
using AutoPhase = SuggestionAutoPhase;

QSet<QString> asSet(const QStringList& list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

QJsonArray titles(const QStringList& names)
{
    return FakeItunes::titledResults(names);
}

class KeywordSuggestionBatchServiceTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // The origin is set before the provider is built, so the fake server's address is in place
        // whenever the provider reads it.
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        service = std::make_shared<KeywordSuggestionBatchService>(
            std::make_unique<keywords::ITunesSearchProvider>(&network, 200));
        // The slot reads the phase back from the service when the signal fires, so the list holds
        // one entry per signal in the order of emission. Using observer as the context ends the
        // connection when the fixture's observer goes.
        QObject::connect(service.get(), &KeywordSuggestionBatchService::phaseChanged, &observer,
                         [this] { phases.append(service->phase()); });
        QObject::connect(service.get(), &KeywordSuggestionBatchService::autoPhaseChanged, &observer,
                         [this] { autoPhases.append(service->autoPhase()); });
    }
    void TearDown() override
    {
        // The service is dropped first, while the network manager its provider points to still
        // exists, and before the environment goes back.
        service.reset();
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        IsolatedTest::TearDown();
    }
    // Keeps the service's own order, so tests of ranking can compare lists directly. Tests that
    // don't care about order wrap the result in asSet.
    QStringList suggestedTerms() const
    {
        QStringList out;
        for (const KeywordSuggestion& s : service->suggestions())
            out.append(s.term);
        return out;
    }
    QStringList acceptedTerms() const
    {
        QStringList out;
        for (const AutoAcceptedCandidate& c : service->autoAccepted())
            out.append(c.term);
        return out;
    }

    fake::FakeItunes itunes;
    QNetworkAccessManager network;
    std::shared_ptr<KeywordSuggestionBatchService> service;
    QObject observer;
    QList<BatchPhase> phases;
    QList<AutoPhase> autoPhases;
};

TEST_F(KeywordSuggestionBatchServiceTest, ATitleGivesItsWordsAndNeighbouringPairs)
{
    struct Case {
        const char* title;
        QStringList terms;
    };
    // One word of 26 letters, used below to show that an overlong word is dropped and forms no
    // pair with the word after it.
    const QString longWord(26, u'w');
    // Pairs join neighbours among the words that survive, not neighbours in the title: with "Pro"
    // and "Best" gone, "editor filters" is a pair. "Pro" is as long as the kept "caf", so it isn't
    // length that removes it. Letters outside the plain Latin ones act as separators, which turns
    // the accented word into "caf" and leaves the Japanese title with no terms.
    const Case cases[] = {
        {"Photo Editor Pro: Best Filters & Effects!",
         {"photo", "editor", "filters", "effects", "photo editor", "editor filters", "filters effects"}},
        {"Caf\u00E9 Finder", {"caf", "finder", "caf finder"}},
        {"Go to my Notes", {"notes"}},  // short words and stop words go, and do not pair
        {"Fourteen-chars Fifteen_letters", {"fourteen", "chars", "fifteen", "letters", "fourteen chars", "chars fifteen",
                                            "fifteen letters"}},
        {"Abcdefghijklmnop Qrstuvwxyzabcdef", {"abcdefghijklmnop", "qrstuvwxyzabcdef"}},  // the pair is 33 long
        {"\u65E5\u672C\u8A9E\u306E\u30A2\u30D7\u30EA", {}},
        {"", {}},
    };
    // Compared as sets, so neither the order of the terms nor a repeated one matters here.
    for (const Case& c : cases)
        EXPECT_EQ(asSet(KeywordSuggestionBatchService::candidateTerms(QString::fromUtf8(c.title))), asSet(c.terms)) << c.title;
    EXPECT_TRUE(KeywordSuggestionBatchService::candidateTerms(longWord + QStringLiteral(" notes")) == QStringList{"notes"});
    // Pins the size of the stop word list: adding or removing a word must change this number too.
    EXPECT_EQ(KeywordSuggestionBatchService::stopWords().size(), 48);
}

// Titles come from the store search: a line break or a tab in one separates words as a space does, and never ends
// up inside a suggested term (or the searches that scan it).
TEST_F(KeywordSuggestionBatchServiceTest, LineBreaksAndTabsInTitlesSeparateWords)
{
    // A carriage return plus line feed makes one gap, so "tide chart" still pairs. The second
    // title uses the Unicode line separator, a tab and a trailing line feed, and its "Pro" is
    // dropped as in the cases above.
    itunes.setSearchResults(QStringLiteral("sea"), QStringLiteral("us"),
                            titles({QStringLiteral("Tide\r\nChart"), QStringLiteral("Surf\u2028Report\tPro\n")}));
    EXPECT_TRUE(run(service->generate({"sea"}, QStringLiteral("us"), {})));
    EXPECT_EQ(asSet(suggestedTerms()), asSet({"chart", "report", "surf", "surf report", "tide", "tide chart"}));
}

TEST_F(KeywordSuggestionBatchServiceTest, SuggestionsRankTermsByTheSeedsThatProducedThem)
{
    // Both seeds yield "planner" and "recipe planner", which puts these two ahead of the terms
    // only one seed yields. A seed isn't suggested from its own results, and that match ignores
    // case: "Meal" gives no "meal". The exclusion covers the exact term only, so "tracked" goes
    // while "tracked thing" stays.
    itunes.setSearchResults(QStringLiteral("recipe"), QStringLiteral("de"),
                            titles({"Recipe Planner", "Meal Planner", "Tracked Thing"}));
    itunes.setSearchResults(QStringLiteral("Meal"), QStringLiteral("de"), titles({"Recipe Planner Pro", "Meal Prep"}));
    itunes.failSearch(QStringLiteral("broken"), 403);

    EXPECT_TRUE(run(service->generate({"recipe", "broken", "Meal"}, QStringLiteral("de"), {"tracked"})));
    // The first entry has no current seed, as nothing has been searched yet. The failing seed
    // still counts as processed: the number goes from 1 to 2 after "broken", and the run ends in
    // Done with the number of suggestions.
    const QList<BatchPhase> expected{
        BatchPhase::Running{0, 3, std::nullopt},
        BatchPhase::Running{0, 3, QStringLiteral("recipe")},
        BatchPhase::Running{1, 3, QStringLiteral("broken")},
        BatchPhase::Running{2, 3, QStringLiteral("Meal")},
        BatchPhase::Done{9},
    };
    EXPECT_EQ(phases, expected);
    // "recipe" comes from Meal's titles only and "meal" from recipe's only; "tracked" is excluded.
    EXPECT_EQ(suggestedTerms(), (QStringList{"planner", "recipe planner", "meal", "meal planner", "meal prep",
                                             "prep", "recipe", "thing", "tracked thing"}));
    // "recipe planner" is second because it ties with "planner" on two seeds and ties are put in
    // alphabetical order.
    const KeywordSuggestion& top = service->suggestions()[1];
    EXPECT_EQ(top.score, 2);
    // The sources are sorted, not listed in search order: "recipe" was searched first, but the
    // capital M comes before a lowercase r.
    EXPECT_EQ(top.sources, (QStringList{"Meal", "recipe"}));
    EXPECT_EQ(service->suggestions()[2].sources, QStringList{"recipe"});
    EXPECT_NE(service->suggestions()[0].id, service->suggestions()[1].id);
}

TEST_F(KeywordSuggestionBatchServiceTest, AtMostSixtySuggestionsAndNoneWithoutSeeds)
{
    QStringList many;
    // Each title gives three words and two pairs, so 20 titles make 100 distinct terms, well above
    // the limit of 60. They all come from one seed, so the cut falls on alphabetical order alone.
    for (int i = 0; i < 20; ++i)
        many.append(QStringLiteral("w%1a w%1b w%1c").arg(i, 2, 10, QChar(u'0')));
    itunes.setSearchResults(QStringLiteral("seed"), QStringLiteral("us"), titles(many));
    run(service->generate({"seed"}, QStringLiteral("us"), {}));
    EXPECT_EQ(service->phase(), BatchPhase(BatchPhase::Done{60}));
    ASSERT_EQ(service->suggestions().size(), 60);
    const QStringList terms = suggestedTerms();
    EXPECT_EQ(terms.front(), QStringLiteral("w00a"));
    EXPECT_TRUE(std::is_sorted(terms.cbegin(), terms.cend()));

    // The count restarts here so that the zero below speaks for the run without seeds alone. That
    // run must also replace the 60 earlier suggestions with none.
    itunes.server().clearRequests();
    run(service->generate({}, QStringLiteral("us"), {}));
    EXPECT_EQ(service->phase(), BatchPhase(BatchPhase::Done{0}));
    EXPECT_TRUE(service->suggestions().isEmpty());
    EXPECT_EQ(itunes.server().requestCount(), 0);
}

TEST_F(KeywordSuggestionBatchServiceTest, AutomaticModeKeepsCandidatesOfTheWantedClassOrBetter)
{
    itunes.setSearchResults(QStringLiteral("seed"), QStringLiteral("us"),
                            titles({"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"}));
    const std::pair<const char*, KeywordTarget> classes[] = {
        {"alpha", KeywordTarget::easyWin},     {"bravo", KeywordTarget::worthTrying},
        {"charlie", KeywordTarget::goodTarget}, {"delta", KeywordTarget::toughFight},
        {"echo", KeywordTarget::lowPriority},
    };
    // Each term's own search is scripted so that its results are rated as the given class;
    // "foxtrot" fails instead.
    for (const auto& [term, target] : classes)
        itunes.setSearchResults(QString::fromLatin1(term), QStringLiteral("us"),
                                FakeItunes::resultsClassedAs(QString::fromLatin1(term), target));
    itunes.failSearch(QStringLiteral("foxtrot"), 500);

    EXPECT_TRUE(run(service->autoDiscover({"seed"}, QStringLiteral("us"), {}, 999, KeywordTarget::goodTarget, 10)));
    // "bravo" is refused, so worthTrying ranks below goodTarget.
    EXPECT_EQ(acceptedTerms(), (QStringList{"alpha", "charlie"}));
    const AutoAcceptedCandidate& alpha = service->autoAccepted().front();
    EXPECT_EQ(alpha.target, KeywordTarget::easyWin);
    EXPECT_EQ(alpha.popularity, 62.5);
    EXPECT_EQ(alpha.difficulty, 10);
    EXPECT_EQ(alpha.country, QStringLiteral("us"));
    EXPECT_EQ(alpha.rank, std::nullopt);
    EXPECT_EQ(service->autoAccepted()[1].target, KeywordTarget::goodTarget);
    EXPECT_EQ(autoPhases.front(), AutoPhase(AutoPhase::GatheringCandidates{}));
    EXPECT_EQ(autoPhases[1], AutoPhase(AutoPhase::Scanning{1, 0, 6, QStringLiteral("alpha")}));
    // Two accepted out of six scanned: the failed "foxtrot" counts as scanned and doesn't end the
    // run.
    EXPECT_EQ(service->autoPhase(), AutoPhase(AutoPhase::Done{2, 6}));

    // Enough is enough: with two wanted the run stops after charlie; with none wanted nothing is scanned.
    itunes.server().clearRequests();
    // With lowPriority as the bar, "alpha" and "bravo" both qualify, so the limit of 2 is reached
    // after two scans, giving Done{2, 2}.
    run(service->autoDiscover({"seed"}, QStringLiteral("us"), {}, 999, KeywordTarget::lowPriority, 2));
    EXPECT_EQ(service->autoPhase(), AutoPhase(AutoPhase::Done{2, 2}));
    EXPECT_EQ(acceptedTerms(), (QStringList{"alpha", "bravo"}));
    itunes.server().clearRequests();
    run(service->autoDiscover({"seed"}, QStringLiteral("us"), {}, 999, KeywordTarget::easyWin, 0));
    // A limit of 0 still gathers candidates from the seed, which is why one search is expected
    // below, but scans none of them.
    EXPECT_EQ(service->autoPhase(), AutoPhase(AutoPhase::Done{0, 0}));
    EXPECT_EQ(itunes.searches().size(), 1);  // the title search only
}

TEST_F(KeywordSuggestionBatchServiceTest, CancellingStopsBeforeTheNextCandidateAndKeepsWhatWasAccepted)
{
    itunes.setSearchResults(QStringLiteral("seed"), QStringLiteral("us"), titles({"Alpha", "Bravo", "Charlie", "Delta"}));
    // Every candidate would be accepted and the limit of 10 is out of reach, so only the cancel
    // can stop this run early.
    for (const char* term : {"alpha", "bravo", "charlie", "delta"})
        itunes.setSearchResults(QString::fromLatin1(term), QStringLiteral("us"),
                                FakeItunes::resultsClassedAs(QString::fromLatin1(term), KeywordTarget::easyWin));
    // Cancels at the moment the server receives the search for "charlie", so the request is
    // already on its way when the service learns of it.
    QObject::connect(&itunes.server(), &fake::FakeHttpServer::requestReceived, &observer,
                     [this](const fake::RecordedRequest& r) {
                         if (r.queryValue(QStringLiteral("term")) == u"charlie")
                             service->cancelAutoDiscover();
                     });
    // Started but not awaited, so that generate can be tried while this run is under way. The
    // refused call reports false and must not disturb the run.
    auto running = service->autoDiscover({"seed"}, QStringLiteral("us"), {}, 999, KeywordTarget::unknown, 10);
    EXPECT_FALSE(run(service->generate({"seed"}, QStringLiteral("us"), {})));  // one operation at a time
    ASSERT_TRUE(testsupport::waitUntil([this] { return !service->isRunning(); }));
    // Three scans had begun, "charlie" included, and two were accepted; "delta" is never reached.
    EXPECT_EQ(service->autoPhase(), AutoPhase(AutoPhase::Cancelled{2, 3}));
    EXPECT_EQ(acceptedTerms(), (QStringList{"alpha", "bravo"}));  // charlie's answer came after the cancel
}

TEST_F(KeywordSuggestionBatchServiceTest, CancellingWhileGatheringSendsNoFurtherSearch)
{
    const QStringList seeds{"first", "second", "third", "fourth"};
    for (const QString& seed : seeds)
        itunes.setSearchResults(seed, QStringLiteral("us"), titles({seed + QStringLiteral(" Planner")}));
    // Stays at -1 if the cancel hook never fires, so the assertion on 2 also proves that the
    // cancel took place during the second seed.
    qsizetype atCancel = -1;
    QObject::connect(&itunes.server(), &fake::FakeHttpServer::requestReceived, &observer,
                     [this, &atCancel](const fake::RecordedRequest& r) {
                         if (r.queryValue(QStringLiteral("term")) == u"second") {
                             service->cancelAutoDiscover();
                             atCancel = itunes.server().requestCount();
                         }
                     });
    // A cancelled run still reports true; false is what a refused start gives.
    EXPECT_TRUE(run(service->autoDiscover(seeds, QStringLiteral("us"), {}, 999, KeywordTarget::unknown, 10)));
    ASSERT_EQ(atCancel, 2);
    EXPECT_EQ(itunes.server().requestCount(), atCancel);  // neither the other seeds nor any candidate
    EXPECT_EQ(service->autoPhase(), AutoPhase(AutoPhase::Cancelled{0, 0}));
    // The first seed's words stay suggested; the answer that came after the cancel is not kept.
    EXPECT_EQ(asSet(suggestedTerms()), (QSet<QString>{"planner", "first planner"}));
    // The suggestion phase is closed with Done and the two terms kept so far, rather than left in
    // Running. "first" isn't among them because it is the seed itself.
    EXPECT_EQ(service->phase(), BatchPhase(BatchPhase::Done{2}));
}

} // namespace
