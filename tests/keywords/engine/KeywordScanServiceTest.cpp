/*
 * Runs KeywordScanService against a fake iTunes server and a fixed clock, then checks the phases
 * it reports, the requests it sends and the records it leaves. A run looks up the app's track id
 * if it has none, searches for the keywords one after another and stores a rank, and metrics when
 * there were results, for each search that succeeds. It ends in Done with a count and the
 * failures, or in Error when the lookup fails. The ids of failed keywords stay with the service
 * for a retry. AppScanSlots is shared by all services and keeps scans of one app from overlapping.
 */
#include "keywords/engine/AppScanSlots.h"
#include "keywords/engine/EngineFixture.h"
#include "keywords/engine/KeywordScanService.h"

#include "clients/itunes/ITunesSearchProvider.h"
#include "support/BlankTexts.h"
#include "support/FakeItunes.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

namespace {

using namespace enginetest;
using testsupport::run;
using testsupport::waitUntil;
using Phase = KeywordScanPhase;

// The clock of both the provider and the service, so scan and update times can be compared
// exactly.
const QDateTime kNow = utc(2024, 6, 1, 12);

// A result with only a title and a genre: for the term of its title it scores popularity 90 and difficulty 20.
QJsonObject plainResult(qint64 trackId, const QString& title)
{
    return QJsonObject{{"trackId", trackId}, {"trackName", title}, {"primaryGenreName", "Productivity"}};
}

class KeywordScanServiceTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Set before the service is made, so the fake's address is in place whenever the provider
        // reads it.
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        // The lookup finds the app in the US store only, under id 999. results() uses the same id
        // for the app's own place.
        itunes.addApp(QStringLiteral("com.example.notes"), QStringLiteral("us"), {999, QStringLiteral("Notes"), {}, {}, {}});
        service = makeService();
        // The observer is the context object, so a test can cut this connection and leave others
        // alone. The phase is copied at each signal, which gives the whole course of a run and not
        // just its end.
        QObject::connect(service.get(), &KeywordScanService::phaseChanged, &observer,
                         [this] { phases.append(service->phase()); });
    }
    void TearDown() override
    {
        // Lets go of the service before the address is unset and the store is taken down, as it
        // was built on both.
        service.reset();
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }
    // Each call gives a service of its own on the same server, store and clock. It takes ctx() as
    // it is now, so a test makes a new one after reopening the store. Only the service made in
    // SetUp() is recorded in `phases`.
    std::shared_ptr<KeywordScanService> makeService()
    {
        return std::make_shared<KeywordScanService>(
            std::make_unique<keywords::ITunesSearchProvider>(&network, 200, [] { return kNow; }), ctx(),
            [] { return kNow; });
    }
    // The app ranks at `position` (none: absent) among three results for `term`.
    void results(const QString& term, std::optional<int> position, const QString& country = QStringLiteral("us"))
    {
        // The first title is the term and the other two do not hold it. For "notes" at position 2
        // the ids are 101, 999, 103. Without a position no index compares equal, so the app's id
        // is left out.
        QJsonArray list;
        for (int i = 1; i <= 3; ++i)
            list.append(plainResult(position == i ? 999 : 100 + i, i == 1 ? term : QStringLiteral("Other %1").arg(i)));
        itunes.setSearchResults(term, country, list);
    }
    // Gives each search as term/country in the order the server received them, so one comparison
    // covers which were sent, where and in what order.
    QStringList searchedTerms() const
    {
        QStringList out;
        for (const fake::RecordedRequest& r : itunes.searches())
            out.append(r.queryValue(QStringLiteral("term")) + u'/' + r.queryValue(QStringLiteral("country")));
        return out;
    }

    fake::FakeItunes itunes;
    QNetworkAccessManager network;
    std::shared_ptr<KeywordScanService> service;
    QObject observer;
    QList<Phase> phases;
};

TEST_F(KeywordScanServiceTest, ARunResolvesTheAppThenStoresEachKeywordsRankAndMetrics)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Notes"));
    addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"));
    addKeyword(ctx(), app, QStringLiteral("notizen"), QStringLiteral("de"));
    ctx().save();
    results(QStringLiteral("notes"), 2);
    results(QStringLiteral("notizen"), std::nullopt, QStringLiteral("de"));

    EXPECT_TRUE(run(service->scanAll(app)));

    // The lookup is shown as a step of its own with the count still at 0. The count in a Running
    // phase is that of keywords already finished: "notizen" starts at 1 of 2. A keyword whose app
    // is not among the results still counts as done.
    const QList<Phase> expected{
        Phase::Running{0, 2, QStringLiteral("Resolving app\u2026")},
        Phase::Running{0, 2, std::nullopt},
        Phase::Running{0, 2, QStringLiteral("notes")},
        Phase::Running{1, 2, QStringLiteral("notizen")},
        Phase::Done{2, {}},
    };
    EXPECT_EQ(phases, expected);
    ASSERT_EQ(itunes.lookups().size(), 1);
    // The lookup uses the country of the first keyword.
    EXPECT_EQ(itunes.lookups().front().queryValue(QStringLiteral("country")), QStringLiteral("us"));
    EXPECT_EQ(searchedTerms(), (QStringList{"notes/us", "notizen/de"}));

    // The test saves nothing after the run, so what is found after reopening was saved by the
    // service.
    reopen();
    app = ctx().fetchFirst<AppRecord>();
    EXPECT_EQ(app->itunesTrackId(), 999);
    for (Keyword* k : app->keywords()) {
        ASSERT_EQ(k->ranks().size(), 1);
        const KeywordRank* rank = k->ranks().front();
        EXPECT_EQ(rank->scannedAt(), kNow);
        EXPECT_EQ(rank->topApps().size(), 3);
        EXPECT_EQ(rank->topApps().front().name, k->term());
        EXPECT_EQ(rank->position(), k->term() == u"notes" ? std::optional<qint64>(2) : std::nullopt);
        ASSERT_TRUE(k->metrics());
        // One matching result alone scores 55 + 15 + 20 = 90 and a difficulty of 20. Here one
        // title of three holds the term, so the 55 and the difficulty fall to a third: about 53.3
        // and 6.7.
        EXPECT_EQ(k->metrics()->popularity(), 55.0 / 3 + 15 + 20);
        EXPECT_EQ(k->metrics()->difficulty(), 20.0 / 3);
        EXPECT_EQ(k->metrics()->source(), QStringLiteral("itunes-search-heuristic"));
        EXPECT_EQ(k->metrics()->updatedAt(), kNow);
    }

    // The id is known now: the next run looks nothing up.
    service = makeService();
    // The store was reopened, so this needs the new service and the app fetched from the new
    // context.
    EXPECT_TRUE(run(service->scanAll(app)));
    EXPECT_EQ(itunes.lookups().size(), 1);
}

// Keywords stored with a country in which nothing reads (two Hangul fillers, taken by the country field as letters)
// were searched in that "storefront", one request each. They are never searched: each fails naming its country
// by code point, the others are scanned, and the app is looked up in the first country that names a storefront.
TEST_F(KeywordScanServiceTest, AKeywordWhoseCountryNamesNoStorefrontIsNeverSearched)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Notes"));
    QList<Keyword*> blanks;
    QStringList expectedFailures;
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        blanks << addKeyword(ctx(), app, QStringLiteral("tides"), blank.text);
        QString named;
        // Goes by code point, not by UTF-16 unit, so a character beyond U+FFFF is named once. The
        // hex digits are in upper case and padded to four: 0xAD becomes ⟨U+00AD⟩.
        for (const char32_t c : blank.text.toUcs4())
            named += QStringLiteral("⟨U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0')
                + QStringLiteral("⟩");
        expectedFailures << QStringLiteral("'tides' (%1): No storefront country to search in.").arg(named);
    }
    // Added last, so the lookup has to pass over all the blank countries to reach this one.
    addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"));
    ctx().save();
    results(QStringLiteral("notes"), 1);

    EXPECT_TRUE(run(service->scanAll(app)));
    ASSERT_EQ(itunes.lookups().size(), 1);
    EXPECT_EQ(itunes.lookups().front().queryValue(QStringLiteral("country")), QStringLiteral("us"));
    EXPECT_EQ(searchedTerms(), QStringList{"notes/us"});
    const auto* done = std::get_if<Phase::Done>(&service->phase());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->count, 1);
    EXPECT_EQ(done->failures, expectedFailures);
    // The keywords that were refused without a search are kept as failed, just like those whose
    // search went wrong.
    EXPECT_EQ(service->lastFailedIds(), QList<KeywordId>(blanks.cbegin(), blanks.cend()));
}

TEST_F(KeywordScanServiceTest, AFailureKeepsItsCauseAndOnlyTheFailedKeywordIsRetried)
{
    // The track id is given, so the run needs no lookup and goes straight to the searches.
    AppRecord* app = addApp(ctx(), QStringLiteral("Notes"), 999);
    Keyword* a = addKeyword(ctx(), app, QStringLiteral("alpha"));
    Keyword* b = addKeyword(ctx(), app, QStringLiteral("beta"), QStringLiteral("gb"));
    Keyword* c = addKeyword(ctx(), app, QStringLiteral("gamma"));
    Keyword* d = addKeyword(ctx(), app, QStringLiteral("delta"));
    itunes.failSearch(QStringLiteral("beta"), 403);
    itunes.failSearch(QStringLiteral("gamma"), 503);
    // Status 0 stands for a request that gets no HTTP answer at all, which is reported as a
    // network error.
    itunes.failSearch(QStringLiteral("delta"), 0);

    run(service->scanAll(app));
    const auto* done = std::get_if<Phase::Done>(&service->phase());
    ASSERT_TRUE(done);
    // Counts only what succeeded: alpha. The three failures do not end the run and are listed in
    // the order of the keywords.
    EXPECT_EQ(done->count, 1);
    ASSERT_EQ(done->failures.size(), 3);
    EXPECT_EQ(done->failures[0], QStringLiteral("'beta' (gb): HTTP 403"));
    EXPECT_EQ(done->failures[1], QStringLiteral("'gamma' (us): HTTP 503"));
    // Only the start is compared, as the rest is the text of the network error.
    EXPECT_TRUE(done->failures[2].startsWith(QStringLiteral("'delta' (us): Network: "))) << done->failures[2].toStdString();
    EXPECT_EQ(service->lastFailedIds(), (QList<KeywordId>{b, c, d}));
    EXPECT_EQ(a->ranks().size(), 1);
    EXPECT_TRUE(b->ranks().isEmpty());

    itunes.clearSearchFailures();
    // Forgets the requests of the first run, so the list below holds only those of the retry.
    // Alpha must not be among them.
    itunes.server().clearRequests();
    ctx().remove(d);  // gone before the retry: not retried
    EXPECT_TRUE(run(service->retryFailed(app)));
    EXPECT_EQ(searchedTerms(), (QStringList{"beta/gb", "gamma/us"}));
    EXPECT_EQ(service->phase(), Phase(Phase::Done{2, {}}));
    EXPECT_TRUE(service->lastFailedIds().isEmpty());
    EXPECT_EQ(b->ranks().size(), 1);

    // Nothing left to retry: nothing happens at all.
    phases.clear();
    // False means that no run was started, so no phase is reported and the search count stays at
    // the two of the retry.
    EXPECT_FALSE(run(service->retryFailed(app)));
    EXPECT_TRUE(phases.isEmpty());
    EXPECT_EQ(itunes.searches().size(), 2);
}

TEST_F(KeywordScanServiceTest, ALookupThatFailsEndsTheRunBeforeAnyKeyword)
{
    struct Case {
        std::optional<int> status;  // none: the store knows no such app
        QString bundleId;
        QString text;
    };
    const Case cases[] = {
        {503, QStringLiteral("com.example.notes"), QStringLiteral("Lookup failed: HTTP 503")},
        {std::nullopt, QStringLiteral("com.example.unknown"),
         QStringLiteral("Could not find this app on iTunes (com.example.unknown in de).")},
    };
    // The first keyword is German, so the lookup goes to "de", as the second message shows.
    for (const Case& c : cases) {
        AppRecord* app = addApp(ctx(), c.bundleId, std::nullopt, Storefront::appStore, c.bundleId);
        Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("notizen"), QStringLiteral("de"));
        addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"));
        // Saved beforehand, so that the check for pending changes at the end speaks of the run
        // alone.
        ctx().save();
        // The service and the server are shared by both cases, so the failure of the first must be
        // cleared before the second.
        if (c.status)
            itunes.failWith(*c.status);
        else
            itunes.clearFailure();

        // True says that a run took place, not that it succeeded. The outcome is in the phase.
        EXPECT_TRUE(run(service->scanAll(app)));
        EXPECT_EQ(service->phase(), Phase(Phase::Error{c.text}));
        EXPECT_TRUE(itunes.searches().isEmpty());
        EXPECT_EQ(app->itunesTrackId(), std::nullopt);
        EXPECT_TRUE(keyword->ranks().isEmpty());
        EXPECT_FALSE(ctx().hasChanges());
    }
}

TEST_F(KeywordScanServiceTest, AKeywordOrAppDeletedWhileTheRunWaitsIsSkipped)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Notes"), 999);
    Keyword* a = addKeyword(ctx(), app, QStringLiteral("alpha"));
    Keyword* b = addKeyword(ctx(), app, QStringLiteral("beta"));
    Keyword* c = addKeyword(ctx(), app, QStringLiteral("gamma"));
    Keyword* d = addKeyword(ctx(), app, QStringLiteral("delta"));
    ctx().save();
    // Gamma both fails and is deleted during its request. A failure of a keyword that is gone is
    // not reported, so the list of failures stays empty.
    itunes.failSearch(QStringLiteral("gamma"), 500);
    // While alpha's and gamma's requests are out, alpha and gamma are deleted; beta goes too, before its turn.
    QObject::connect(&itunes.server(), &fake::FakeHttpServer::requestReceived, &observer,
                     [&](const fake::RecordedRequest& r) {
                         const QString term = r.queryValue(QStringLiteral("term"));
                         if (term == u"alpha") {
                             ctx().remove(a);
                             ctx().remove(b);
                         } else if (term == u"gamma") {
                             ctx().remove(c);
                         }
                     });
    run(service->scanAll(app));
    // Of four keywords only delta is counted: alpha's answer had nowhere to go, beta was not
    // searched and gamma was gone when its error came.
    EXPECT_EQ(service->phase(), Phase(Phase::Done{1, {}}));
    EXPECT_TRUE(service->lastFailedIds().isEmpty());
    EXPECT_EQ(searchedTerms(), (QStringList{"alpha/us", "gamma/us", "delta/us"}));
    EXPECT_EQ(storedRows(QStringLiteral("KeywordRank")), 1);
    EXPECT_EQ(d->ranks().size(), 1);

    // The app itself goes while a request is out: the run ends there and writes nothing.
    AppRecord* other = addApp(ctx(), QStringLiteral("Other"), 777);
    addKeyword(ctx(), other, QStringLiteral("first"));
    addKeyword(ctx(), other, QStringLiteral("second"));
    ctx().save();
    // The first handler stays connected but reacts only to alpha and gamma, which this app does
    // not have.
    QObject::connect(&itunes.server(), &fake::FakeHttpServer::requestReceived, &observer,
                     [&](const fake::RecordedRequest& r) {
                         if (r.queryValue(QStringLiteral("term")) == u"first")
                             ctx().remove(other);
                     });
    run(service->scanAll(other));
    // Losing the app ends the run as done with nothing counted, not as an error.
    EXPECT_EQ(service->phase(), Phase(Phase::Done{0, {}}));
    EXPECT_FALSE(searchedTerms().contains(QStringLiteral("second/us")));
    EXPECT_EQ(storedRows(QStringLiteral("KeywordRank")), 1);
    EXPECT_EQ(storedRows(QStringLiteral("AppRecord")), 1);
}

TEST_F(KeywordScanServiceTest, MetricsFollowTheLatestResultUnlessTheSearchFoundNothing)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Notes"), 999);
    Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), false, 50, 60);
    Keyword* empty = addKeyword(ctx(), app, QStringLiteral("nothing"), QStringLiteral("us"), false, 50, 60);
    Keyword* fresh = addKeyword(ctx(), app, QStringLiteral("void"));
    addRank(ctx(), keyword, utc(2024, 1, 1), 7);
    // Kept to show below that a scan updates this record and does not put a new one in its place.
    KeywordMetrics* before = keyword->metrics();
    const QDateTime oldUpdate = empty->metrics()->updatedAt();
    // A single result, the app itself under the keyword's own term, gives position 1 and the full
    // 90 and 20. The other two terms have no results set up.
    itunes.setSearchResults(QStringLiteral("notes"), QStringLiteral("us"), QJsonArray{plainResult(999, QStringLiteral("Notes"))});

    run(service->scanAll(app));
    EXPECT_EQ(keyword->metrics(), before);  // the one metrics record, changed in place
    EXPECT_EQ(before->popularity(), 90);
    EXPECT_EQ(before->difficulty(), 20);
    EXPECT_EQ(before->updatedAt(), kNow);
    EXPECT_EQ(keyword->ranks().size(), 2);
    // The scan at the fixed time in June is newer than the one of January, so it is now the
    // latest.
    EXPECT_EQ(keyword->latestRank()->position(), 1);

    // No results: a rank without a position or top apps, and the metrics (or their absence) untouched.
    ASSERT_EQ(empty->ranks().size(), 1);
    EXPECT_EQ(empty->ranks().front()->position(), std::nullopt);
    EXPECT_EQ(empty->ranks().front()->topAppsJSON(), QStringLiteral("[]"));
    EXPECT_EQ(empty->metrics()->popularity(), 50);
    EXPECT_EQ(empty->metrics()->updatedAt(), oldUpdate);
    EXPECT_EQ(fresh->metrics(), nullptr);
    // A search that finds nothing is a finished scan and not a failure, so all three keywords
    // count.
    EXPECT_EQ(service->phase(), Phase(Phase::Done{3, {}}));
}

TEST_F(KeywordScanServiceTest, AnEmptyListIsDoneAtOnceAndKeepsTheLastFailures)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Notes"), 999);
    Keyword* failing = addKeyword(ctx(), app, QStringLiteral("failing"));
    itunes.failSearch(QString(), 500);
    run(service->scanAll(app));
    ASSERT_EQ(service->lastFailedIds(), QList<KeywordId>{failing});
    ctx().save();

    // Nothing is searched and the run ends at zero, yet the earlier failure stays on the list, so
    // it can still be retried. Clearing it here would lose it without a new attempt.
    EXPECT_TRUE(run(service->scan({}, app)));
    EXPECT_EQ(service->phase(), Phase(Phase::Done{0, {}}));
    EXPECT_EQ(service->lastFailedIds(), QList<KeywordId>{failing});
    EXPECT_EQ(itunes.searches().size(), 1);
}

// Starts a scan at once and sets the flag when it has ended. The service is taken by value, so the
// coroutine's frame keeps it alive for as long as the scan lasts. The app and the flag are plain
// pointers, and the caller must keep them valid until then.
QCoro::Task<> scanAndMark(std::shared_ptr<KeywordScanService> service, AppRecord* app, bool* ended)
{
    co_await service->scanAll(app);
    *ended = true;
}

TEST_F(KeywordScanServiceTest, ScansAskedForDuringARunWaitTheirTurnAcrossTheProgram)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Notes"), 999);
    AppRecord* other = addApp(ctx(), QStringLiteral("Other"), 777);
    Keyword* notes = addKeyword(ctx(), app, QStringLiteral("notes"));
    addKeyword(ctx(), other, QStringLiteral("other"));
    // Keeps each request open for a while, so that scans running side by side would show.
    itunes.server().setLatency(std::chrono::milliseconds(50));
    // A second service has a queue of its own and meets the first only at the shared slots.
    auto second = makeService();
    QList<Phase> secondPhases;
    QObject::connect(second.get(), &KeywordScanService::phaseChanged, &observer,
                     [&] { secondPhases.append(second->phase()); });

    // Each search for the term comes after the one before it was stored: the scans never overlap.
    int notesSearches = 0;
    QObject::connect(&itunes.server(), &fake::FakeHttpServer::requestReceived, &observer,
                     [&](const fake::RecordedRequest& r) {
                         // Compares first and counts after: the first search must find 0 stored
                         // ranks, the second 1, the third 2. A search sent before the previous
                         // result was stored would find one too few.
                         if (r.queryValue(QStringLiteral("term")) == u"notes") {
                             EXPECT_EQ(notes->ranks().size(), notesSearches++);
                         }
                     });

    bool firstEnded = false;
    auto first = scanAndMark(service, app, &firstEnded);
    // The slot is taken within the call itself, before the event loop runs, so a scan asked for
    // right after it already finds the app busy.
    EXPECT_TRUE(AppScanSlots::instance().isBusy(app));
    // The same app again in this service, another app in this service, the same app in another service:
    // each waits, none is lost, and no two scans of one app overlap.
    bool againEnded = false;
    bool otherEnded = false;
    bool elsewhereEnded = false;
    auto again = scanAndMark(service, app, &againEnded);
    auto otherApp = scanAndMark(service, other, &otherEnded);
    auto elsewhere = scanAndMark(second, app, &elsewhereEnded);
    // The wait names no term: none of the run is current yet.
    EXPECT_EQ(secondPhases, (QList<Phase>{Phase::Running{0, 1, std::nullopt, true}}));
    EXPECT_EQ(itunes.searches().size(), 0);  // the first request is still on its way
    // The four scans make progress only while this wait runs the event loop.
    ASSERT_TRUE(waitUntil([&] { return firstEnded && againEnded && otherEnded && elsewhereEnded; }));
    EXPECT_FALSE(AppScanSlots::instance().isBusy(app));
    EXPECT_FALSE(service->isRunning());
    EXPECT_FALSE(second->isRunning());
    // This service ran its requests in the order they were asked for: the other app came last.
    EXPECT_EQ(searchedTerms(), (QStringList{"notes/us", "notes/us", "notes/us", "other/us"}));
    // Three scans of the app were asked for and three ranks are stored, so waiting requests are
    // not merged into one.
    EXPECT_EQ(notes->ranks().size(), 3);
    EXPECT_EQ(service->phase(), Phase(Phase::Done{1, {}}));
    EXPECT_EQ(secondPhases.last(), Phase(Phase::Done{1, {}}));
}

// A name longer than any store allows, 300 letters, is kept whole, as long as any view shows a name; megabytes of
// one are cut there, between whole characters, and end in "…", so that wherever the name shows it says it goes on.
TEST_F(KeywordScanServiceTest, AHostileAnswersTextsAreStoredCutToASaneLength)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Notes"), 999);
    Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("notes"));
    // Megabytes of name and developer, with a letter and its combining mark astride the cut, and an artwork
    // address as long.
    const QString name = QString(510, u'n') + QStringLiteral("e\u0301") + QString(2'000'000, u'x');
    // One code unit per letter, so the cut here has no combining mark to step around.
    const QString developer = QString(3'000'000, u'\u00E9');
    const QString address = QStringLiteral("https://cdn.example/") + QString(1'000'000, u'a');
    QJsonObject hostile = fake::FakeItunes::searchResult(999, name);
    hostile.insert(QStringLiteral("artistName"), developer);
    hostile.insert(QStringLiteral("artworkUrl60"), address);
    const QString longName(300, u'S');
    itunes.setSearchResults(QStringLiteral("notes"), QStringLiteral("us"),
                            QJsonArray{hostile, fake::FakeItunes::searchResult(5, QStringLiteral("Fine")),
                                       fake::FakeItunes::searchResult(6, longName)});

    EXPECT_TRUE(run(service->scanAll(app)));
    EXPECT_EQ(service->phase(), Phase(Phase::Done{1, {}}));
    reopen();
    keyword = ctx().fetchFirst<Keyword>();
    ASSERT_EQ(keyword->ranks().size(), 1);
    const KeywordRank* rank = keyword->ranks().front();
    // Texts far too long do not cost the app its place: the result still counts at position 1.
    EXPECT_EQ(rank->position(), 1);
    EXPECT_LT(rank->topAppsJSON().size(), 5000);
    const QList<TopAppSnapshot> top = rank->topApps();
    ASSERT_EQ(top.size(), 3);
    const QString ellipsis(QChar(0x2026));
    // A cut text is at most 512 code units long, 511 and the ellipsis. The 511th unit here is the
    // e and the 512th its accent, so the cut moves back before the e and 510 letters remain.
    EXPECT_EQ(top[0].name, QString(510, u'n') + ellipsis);  // the accented letter is not split from its mark
    EXPECT_EQ(top[0].artistName, QString(511, u'\u00E9') + ellipsis);
    // An address that is too long is dropped, not cut, as a shortened address would point
    // somewhere else.
    EXPECT_EQ(top[0].iconURL, std::nullopt);
    EXPECT_EQ(top[1].name, QStringLiteral("Fine"));
    EXPECT_EQ(top[1].iconURL, fake::FakeItunes::artworkAddress(5, 60));
    EXPECT_EQ(top[2].name, longName);
}

TEST_F(KeywordScanServiceTest, ARunGoesOnWhenItsOwnerLetsGo)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Notes"), 999);
    Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("notes"));
    // Keeps the request open, so the run is still waiting when the service is let go.
    itunes.server().setLatency(std::chrono::milliseconds(30));
    auto task = service->scanAll(app);
    // The recorder reads the phase through the fixture's pointer, which is null after the reset
    // below. A phase reported after that would go through the null pointer.
    QObject::disconnect(service.get(), nullptr, &observer, nullptr);
    service.reset();
    // The test no longer holds the service to ask it, so the freed slot is the sign that the run
    // has ended.
    ASSERT_TRUE(waitUntil([&] { return !AppScanSlots::instance().isBusy(app); }));
    EXPECT_EQ(keyword->ranks().size(), 1);
    EXPECT_EQ(storedRows(QStringLiteral("KeywordRank")), 1);
}

} // namespace
