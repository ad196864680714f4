/*
 * Checks the rules of a scan over several countries, then whole runs against a fake iTunes server.
 * A run takes seed terms and a set of countries, goes through the pairs country by country, reuses
 * or creates the keyword of each pair and has the scan service scan it. The run tests start a run,
 * wait until it ends and compare its state and progress, the searches the server received and the
 * keywords stored with their scan counts. The run and the service work on the store's records, so
 * both are released before the store is torn down.
 */
#include "keywords/tools/CountryScan.h"

#include "clients/itunes/ITunesSearchProvider.h"
#include "keywords/engine/AppScanSlots.h"
#include "keywords/engine/EngineFixture.h"
#include "keywords/engine/KeywordScanService.h"
#include "support/FakeItunes.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

namespace {

using namespace enginetest;
using testsupport::waitUntil;
using Progress = CountryScanRun::Progress;
using State = CountryScanRun::State;

TEST(CountryScanRulesTest, TheCountLineCountsSeedsTimesCountriesAndEstimatesOneAndAHalfSecondsAScan)
{
    // At 1.5 seconds a scan, 39 scans take 58.5 seconds and show as 59, while 40 reach 60 and
    // switch to minutes. Both units round up: 1.5 seconds becomes 2, and 61.5 seconds becomes 2
    // minutes. With no scans the estimate is dropped, and a count of one takes the singular.
    const struct {
        qsizetype seeds, countries;
        const char* line;
    } cases[] = {
        {3, 2, "3 keywords × 2 countries = 6 scans · ~9s"},
        {1, 1, "1 keyword × 1 country = 1 scan · ~2s"},
        {39, 1, "39 keywords × 1 country = 39 scans · ~59s"},
        {40, 1, "40 keywords × 1 country = 40 scans · ~1 min"},
        {41, 1, "41 keywords × 1 country = 41 scans · ~2 min"},
        {10, 5, "10 keywords × 5 countries = 50 scans · ~2 min"},
        {0, 3, "0 keywords × 3 countries = 0 scans"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(countryscan::summaryText(c.seeds, c.countries), QString::fromUtf8(c.line));
}

TEST(CountryScanRulesTest, TheGridAndItsPresets)
{
    const QList<countryscan::Country>& list = countryscan::countries();
    // An assertion that ends the test, because first() and last() below need a list that is not
    // empty.
    ASSERT_EQ(list.size(), 41);
    EXPECT_STREQ(list.first().code, "us");
    EXPECT_STREQ(list.last().name, "South Africa");
    // Label and size in one string, so that the order of the presets is checked along with their
    // sizes.
    QStringList sizes;
    for (const countryscan::Preset& preset : countryscan::presets())
        sizes << QStringLiteral("%1:%2").arg(QString::fromLatin1(preset.label)).arg(preset.codes.size());
    EXPECT_EQ(sizes, (QStringList{"English-speaking:6", "EU:14", "APAC:11"}));
    // Every preset code is in the grid.
    for (const countryscan::Preset& preset : countryscan::presets()) {
        // The comparison is exact, so a preset code in another letter case than the grid's would
        // fail here.
        for (const QString& code : preset.codes)
            EXPECT_TRUE(std::any_of(list.cbegin(), list.cend(), [&](const auto& c) { return code == c.code; })) << code.toStdString();
    }
    // The second preset is "EU", as the list above has just shown.
    const countryscan::Preset& eu = countryscan::presets().at(1);
    QSet<QString> picked(eu.codes.cbegin(), eu.codes.cend());
    EXPECT_TRUE(countryscan::presetSelected(eu, picked));
    // A preset counts as selected only while all its codes are picked; taking one of the 14 away
    // is enough to undo it.
    picked.remove(QStringLiteral("at"));
    EXPECT_FALSE(countryscan::presetSelected(eu, picked));
    // An empty preset has no code missing, yet must not show as selected.
    EXPECT_FALSE(countryscan::presetSelected({"none", {}}, picked));
}

class CountryScanRunTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        app = addApp(ctx(), QStringLiteral("Notes"));
        // The provider keeps working through a pointer to network, so the service is released in
        // TearDown while that member is still alive. One service serves all the runs of a test.
        service = std::make_shared<KeywordScanService>(
            std::make_unique<keywords::ITunesSearchProvider>(&network, 200), ctx());
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion can leave its run going; it is waited for
        // here, before anything it uses is taken away.
        if (run) {
            EXPECT_TRUE(waitUntil([this] { return !run->isRunning(); }));
        }
        run.reset();
        service.reset();
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }
    // Makes the look-up of the app succeed in this one country; elsewhere the server does not know
    // it.
    void knownIn(const QString& country) { itunes.addApp(QStringLiteral("com.example.notes"), country, {999, QStringLiteral("Notes"), {}, {}, {}}); }
    // Passes the seeds and countries through runTerms and runCountries, so the order of the pairs
    // comes from those and not from the caller. It replaces the previous run, which should have
    // ended by then.
    void start(const QList<Keyword*>& seeds, const QSet<QString>& countries)
    {
        run = CountryScanRun::start(*app, ctx(), service, countryscan::runTerms(seeds), countryscan::runCountries(countries));
    }
    bool ended() const { return !run->isRunning(); }
    // In order of arrival and over the whole test: the searches of an earlier run stay in the
    // list.
    QStringList searches() const
    {
        QStringList out;
        for (const fake::RecordedRequest& r : itunes.searches())
            out << r.queryValue(QStringLiteral("term")) + u'/' + r.queryValue(QStringLiteral("country"));
        return out;
    }
    // term/country and the number of stored scans of every keyword of the app, in the app's order.
    QStringList tracked() const
    {
        QStringList out;
        for (const Keyword* keyword : app->keywords())
            out << QStringLiteral("%1/%2:%3").arg(keyword->term(), keyword->country()).arg(keyword->ranks().size());
        return out;
    }

    fake::FakeItunes itunes;
    QNetworkAccessManager network;
    AppRecord* app = nullptr;
    std::shared_ptr<KeywordScanService> service;
    // Null until the first start(); TearDown and the stop handler check for that.
    std::shared_ptr<CountryScanRun> run;
};

TEST_F(CountryScanRunTest, SeedsAndSelectionAreTakenAsTheRunNeedsThem)
{
    // Four keywords in two countries besides "us", with three distinct terms and two favourites;
    // the last argument of addKeyword makes a favourite.
    Keyword* photo = addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("us"), true);
    addKeyword(ctx(), app, QStringLiteral("Editor"), QStringLiteral("DE"), true);
    addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("xx"));
    addKeyword(ctx(), app, QStringLiteral("apple"), QStringLiteral("us"));
    // Lower-cased, without "us"; a code the grid does not list is kept.
    EXPECT_EQ(countryscan::preselection(*app), (QSet<QString>{"de", "xx"}));
    EXPECT_EQ(countryscan::seedKeywords(*app, countryscan::Scope::favoritesOnly).size(), 2);
    // Every keyword, repeats of a term included; the run's terms drop exact repeats only, capitals first.
    const QList<Keyword*> all = countryscan::seedKeywords(*app, countryscan::Scope::allKeywords);
    EXPECT_EQ(all.size(), 4);
    EXPECT_EQ(all.first(), photo);
    EXPECT_EQ(countryscan::runTerms(all), (QStringList{"Editor", "apple", "photo"}));
    // Both halves are lower-cased, so pairs that differ only in case share one key and are not
    // cloned twice.
    EXPECT_EQ(countryscan::cloneKey(QStringLiteral("Photo Editor"), QStringLiteral("DE")), QStringLiteral("photo editor|de"));
    // A country in which nothing reads names no storefront to clone into.
    addKeyword(ctx(), app, QStringLiteral("tides"), QStringLiteral(u"\u3164\u3164"));
    // U+3164 is the Hangul filler: Unicode classes it as a letter, so trimming white space would
    // not remove it, though it shows as a blank.
    EXPECT_EQ(countryscan::preselection(*app), (QSet<QString>{"de", "xx"}));
}

TEST_F(CountryScanRunTest, PairsRunCountryByCountryReusingWhatIsTrackedWhateverItsCase)
{
    // Known in de alone is enough: the look-up happens in the first pair's country, and its result
    // serves the fr pairs too.
    knownIn(QStringLiteral("de"));
    addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("us"), true);
    addKeyword(ctx(), app, QStringLiteral("Editor"), QStringLiteral("DE"), true);
    addKeyword(ctx(), app, QStringLiteral("PHOTO"), QStringLiteral("fr"));  // not a seed, but tracked in fr
    ctx().save();

    // The countries are a set, so the order written here means nothing; the run has to sort them
    // itself.
    start(countryscan::seedKeywords(*app, countryscan::Scope::favoritesOnly), {"fr", "de"});
    ASSERT_TRUE(waitUntil([this] { return ended(); }));
    EXPECT_EQ(run->state(), State::finished);
    // Two favourite terms in two countries make four pairs.
    EXPECT_EQ(run->progress(), (Progress{4, 4, QStringLiteral("done")}));
    // de first, then fr; each term in order. The seed in its own country and the differently cased keyword in
    // fr are scanned as they are; only the two missing pairs are cloned.
    EXPECT_EQ(searches(), (QStringList{"Editor/DE", "photo/de", "Editor/fr", "PHOTO/fr"}));
    // Clones are appended in the order they were made. The us seed keeps zero scans because us was
    // not picked, and a seed's own country is not added by itself.
    EXPECT_EQ(tracked(), (QStringList{"photo/us:0", "Editor/DE:1", "PHOTO/fr:1", "photo/de:1", "Editor/fr:1"}));
    EXPECT_FALSE(ctx().hasChanges());

    // A second run finds the clones of the first and makes none.
    start(countryscan::seedKeywords(*app, countryscan::Scope::favoritesOnly), {"fr", "de"});
    ASSERT_TRUE(waitUntil([this] { return ended(); }));
    // Three keywords from the set-up and two clones, as after the first run.
    EXPECT_EQ(app->keywords().size(), 5);
}

TEST_F(CountryScanRunTest, StopTakesEffectAfterThePairUnderWayIsStored)
{
    knownIn(QStringLiteral("de"));
    addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), true);
    addKeyword(ctx(), app, QStringLiteral("journal"), QStringLiteral("us"), true);
    ctx().save();
    // The server is the context object as well, so the connection ends with it.
    QObject::connect(&itunes.server(), &fake::FakeHttpServer::requestReceived, &itunes.server(),
                     [this](const fake::RecordedRequest& request) {
                         // The look-up also reaches this server; only a search means that a pair
                         // is being scanned. Stop is therefore asked for after the request went
                         // out and before its answer is handled.
                         if (request.path == QStringLiteral("/search") && run)
                             run->stop();
                     });

    start(countryscan::seedKeywords(*app, countryscan::Scope::allKeywords), {"de", "fr"});
    ASSERT_TRUE(waitUntil([this] { return ended(); }));
    EXPECT_EQ(run->state(), State::stopped);
    // One of four: the pair whose search was out is finished and counted, and the next is not
    // begun.
    EXPECT_EQ(run->progress(), (Progress{1, 4, QStringLiteral("stopped")}));
    // "journal" sorts before "notes", though it was added second.
    EXPECT_EQ(searches(), QStringList{"journal/de"});
    EXPECT_EQ(tracked(), (QStringList{"notes/us:0", "journal/us:0", "journal/de:1"}));
    EXPECT_FALSE(ctx().hasChanges());
}

TEST_F(CountryScanRunTest, AnAppThatCannotBeLookedUpEndsTheRunWithTheServicesMessage)
{
    // Both failures end the run alike and differ only in the message. The second round finds the
    // clone left by the first and reuses it, which is why the stored keywords are the same after
    // each.
    const struct {
        int status;  // 0: the app is simply unknown there
        const char* message;
    } cases[] = {
        {0, "Could not find this app on iTunes (com.example.notes in de)."},
        {503, "Lookup failed: "},
    };
    addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), true);
    knownIn(QStringLiteral("fr"));  // known elsewhere, but the look-up is in the first pair's storefront
    ctx().save();
    for (const auto& c : cases) {
        if (c.status)
            itunes.failWith(c.status);
        // If fr came first, the look-up would succeed and the run would go on; sorting puts de
        // first.
        start(countryscan::seedKeywords(*app, countryscan::Scope::favoritesOnly), {"fr", "de"});
        ASSERT_TRUE(waitUntil([this] { return ended(); }));
        EXPECT_EQ(run->state(), State::failed);
        EXPECT_TRUE(run->errorMessage().startsWith(QString::fromUtf8(c.message))) << run->errorMessage().toStdString();
        // The progress is left at the failing pair; its clone stays, stored, without a scan.
        EXPECT_EQ(run->progress(), (Progress{0, 2, QStringLiteral("notes · DE")}));
        // The look-up comes before the search, so a failed one sends no search at all.
        EXPECT_TRUE(searches().isEmpty());
        EXPECT_EQ(tracked(), (QStringList{"notes/us:0", "notes/de:0"}));
        EXPECT_FALSE(ctx().hasChanges());
        // Lifts the status set in this round, so that it does not carry over to a later one.
        itunes.clearFailure();
    }
}

TEST_F(CountryScanRunTest, APairWaitsForAnotherScanOfTheAppAndIsNeverTakenAsScanned)
{
    knownIn(QStringLiteral("de"));
    addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), true);
    ctx().save();

    // Another scan of the app holds it: the pair waits, says so, and starts once the app is free.
    auto other = std::make_optional<AppScanSlots::Slot>(app);
    start(countryscan::seedKeywords(*app, countryscan::Scope::favoritesOnly), {"de"});
    // True as soon as start() returns, before any event has been handled.
    EXPECT_TRUE(run->waitingForApp());
    EXPECT_EQ(run->progress(), (Progress{0, 1, QStringLiteral("notes · DE")}));
    // Without this no event would have been handled since start(), and the empty list would show
    // little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(searches().isEmpty());
    // Destroying the slot frees the app; the run picks the pair up while the wait below handles
    // events.
    other.reset();
    ASSERT_TRUE(waitUntil([this] { return ended(); }));
    EXPECT_EQ(run->state(), State::finished);
    EXPECT_EQ(tracked(), (QStringList{"notes/us:0", "notes/de:1"}));

    // Stopped while it waits: nothing is scanned and the pair is not counted.
    other.emplace(app);
    start(countryscan::seedKeywords(*app, countryscan::Scope::favoritesOnly), {"fr"});
    ASSERT_TRUE(run->waitingForApp());
    run->stop();
    // The slot is still held here, so the run ends without ever getting the app.
    ASSERT_TRUE(waitUntil([this] { return ended(); }));
    EXPECT_EQ(run->state(), State::stopped);
    EXPECT_EQ(run->progress(), (Progress{0, 1, QStringLiteral("stopped")}));
    // The one search is that of the first run.
    EXPECT_EQ(searches(), QStringList{"notes/de"});
    // No "notes" in fr was made: a pair stopped while waiting leaves no clone behind.
    EXPECT_EQ(app->keywords().size(), 2);
}

TEST_F(CountryScanRunTest, AKeywordDeletedDuringTheRunIsTrackedAgainRatherThanScannedDeleted)
{
    knownIn(QStringLiteral("de"));
    addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), true);
    Keyword* inFrance = addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("fr"));
    ctx().save();
    // While the first pair's search is out, the user deletes the keyword the second pair would reuse.
    QObject::connect(&itunes.server(), &fake::FakeHttpServer::requestReceived, &itunes.server(),
                     [&](const fake::RecordedRequest& request) {
                         // The handler runs for each request; the second condition keeps the
                         // search for fr from deleting the keyword again.
                         if (request.path == QStringLiteral("/search") && !inFrance->isDeleted()) {
                             ctx().remove(inFrance);
                             ctx().save();
                         }
                     });
    start(countryscan::seedKeywords(*app, countryscan::Scope::favoritesOnly), {"de", "fr"});
    ASSERT_TRUE(waitUntil([this] { return ended(); }));
    EXPECT_EQ(run->state(), State::finished);
    EXPECT_EQ(searches(), (QStringList{"notes/de", "notes/fr"}));
    // "notes/fr" now comes last, after the de clone. The keyword deleted would have stood second,
    // so this is a new one with a scan of its own.
    EXPECT_EQ(tracked(), (QStringList{"notes/us:0", "notes/de:1", "notes/fr:1"}));
}

} // namespace
