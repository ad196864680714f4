// The keyword engine against plain references measured in the same run, with the ratios printed at the end:
// decoding and estimating a 200-result search answer against parsing its bytes as JSON; the field planner and
// the coverage report over 10,000 tracked keywords (half of the country's terms accented, as real ones in most
// languages are) against a loop that lower-cases every term; the CSV export of 10,000 keywords with 1,000,000
// scans against a bare SQLite read of the columns it shows.
#include "BareSqlite.h"
#include "BenchRanks.h"
#include "RatioReporter.h"

#include "clients/itunes/ITunesSearchProvider.h"
#include "keywords/engine/KeywordCoverage.h"
#include "keywords/engine/KeywordCSVExporter.h"
#include "keywords/engine/KeywordFieldOptimizer.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/Localization.h"

#include <benchmark/benchmark.h>

#include <QCollator>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sqlite3.h>

#include <cstdio>

namespace {

// The generated results carry trackIds 1000000 to 1000199, so the id 1000150 used below is found
// among them only while this stays above 150.
constexpr int kResults = 200;
constexpr int kKeywords = 10000;
// Multiplied by kKeywords this gives 100 x 10,000 = 1,000,000 scans. The ratio labels in main
// quote these sizes as plain text, so a change here has to be made there too.
constexpr int kScansPerKeyword = 100;

// One fixed instant for all generated dates and for the scan's evaluation, so the data does not
// shift with the day the benchmark is run.
const QDateTime kNow(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());

// The vocabulary behind both the search answer and the tracked terms. track() indexes it with a
// literal 100, so the list must keep at least that many entries.
const QStringList& words()
{
    // Built on the first call and kept for the life of the program, so handing out a reference is
    // sound and later calls cost no rebuilding.
    static const QStringList list = [] {
        QStringList made;
        const char* roots[] = {"photo", "video", "editor", "filter", "collage", "music", "notes", "budget", "habit",
                               "sleep", "recipe", "meal", "workout", "timer", "scanner", "translate", "weather",
                               "planner", "journal", "camera"};
        const char* tails[] = {"", "s", "er", "pro", "app"};
        // With the tails outside, an entry's index is 20 x tail + root: 0 to 19 are the bare
        // roots, 20 to 39 end in "s", and 23 is "filters".
        for (const char* tail : tails) {
            for (const char* root : roots)
                made.append(QString::fromLatin1(root) + QString::fromLatin1(tail));
        }
        return made;  // 100 words
    }();
    return list;
}

// The word with its first vowel accented ("phöto", "vídeo", "éditor"): a term the plain-word short cuts
// cannot take.
QString accented(const QString& word)
{
    // The two strings run in parallel: the position of a vowel here picks its marked form in the
    // next one. Each marked letter is a single UTF-16 unit, so indexing by QChar never splits one.
    static const QString vowels = QStringLiteral("aeiou");
    static const QString marked = QString::fromUtf8("\u00E1\u00E9\u00ED\u00F6\u00FC");
    QString made = word;
    // Iterating by reference detaches the copy, so the caller's word stays as it was. A word with
    // none of these vowels would come back unchanged.
    for (QChar& c : made) {
        if (const qsizetype v = vowels.indexOf(c); v >= 0) {
            c = marked[v];
            break;
        }
    }
    return made;
}

// Makes filler text of exactly the asked length from the word list. The same seed and length give
// the same text, so separately built answers are byte for byte alike.
QString sentence(int seed, int length)
{
    QString text;
    // Stepping by 7, which shares no factor with 100, visits every word before one repeats. Every
    // ninth counter value ends in a full stop: seed 0 starts "photo. budget scanner ".
    for (int i = seed; text.size() < length; ++i)
        text += words()[(i * 7) % words().size()] + (i % 9 == 0 ? QStringLiteral(". ") : QStringLiteral(" "));
    // The loop stops at or past the length, so the cut can fall inside a word: sentence(0, 12) is
    // "photo. budge".
    return text.left(length);
}

// An answer in the store's shape, with the members the store sends and the program ignores as well.
QByteArray searchAnswer()
{
    QJsonArray results;
    const char* genres[] = {"Photo & Video", "Productivity", "Utilities", "Lifestyle", "Entertainment"};
    for (int i = 0; i < kResults; ++i) {
        QJsonArray screenshots;
        for (int s = 0; s < 5; ++s)
            screenshots.append(QStringLiteral("https://is1-ssl.mzstatic.example/image/thumb/Purple%1/%2/392x696bb.jpg").arg(i).arg(s));
        // The numbers vary by index but stay in fixed ranges: names of 12 to 31 characters,
        // descriptions of 1500 to 3999, ratings from 3.5 to 4.9, and release dates up to 199 days
        // before kNow. The bulk of the bytes is in the descriptions, so their length largely
        // decides what the parse costs.
        results.append(QJsonObject{
            {"wrapperType", "software"}, {"kind", "software"}, {"trackId", 1000000 + i},
            {"trackName", sentence(i, 12 + i % 20)}, {"artistName", QStringLiteral("Studio %1").arg(i)},
            {"bundleId", QStringLiteral("com.studio%1.app").arg(i)},
            {"artworkUrl60", QStringLiteral("https://is1-ssl.mzstatic.example/%1/60x60bb.jpg").arg(i)},
            {"artworkUrl100", QStringLiteral("https://is1-ssl.mzstatic.example/%1/100x100bb.jpg").arg(i)},
            {"artworkUrl512", QStringLiteral("https://is1-ssl.mzstatic.example/%1/512x512bb.jpg").arg(i)},
            {"primaryGenreName", genres[i % 5]}, {"genres", QJsonArray{genres[i % 5], "Utilities"}},
            {"userRatingCount", (i * 7919) % 250000}, {"averageUserRating", 3.5 + (i % 15) / 10.0},
            {"currentVersionReleaseDate", kNow.addDays(-(i % 200)).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"))},
            {"description", sentence(i, 1500 + (i * 37) % 2500)},
            {"releaseNotes", sentence(i + 3, 300)}, {"price", 0.0}, {"currency", "USD"},
            {"formattedPrice", "Free"}, {"version", QStringLiteral("%1.%2").arg(i % 9).arg(i % 4)},
            {"screenshotUrls", screenshots}, {"supportedDevices", QJsonArray{"iPhone15-iPhone15", "iPadPro-iPadPro"}},
            {"languageCodesISO2A", QJsonArray{"EN", "DE", "FR"}}, {"minimumOsVersion", "15.0"},
            {"contentAdvisoryRating", "4+"}, {"sellerName", QStringLiteral("Studio %1 Ltd").arg(i)},
        });
    }
    return QJsonDocument(QJsonObject{{"resultCount", kResults}, {"results", results}}).toJson(QJsonDocument::Compact);
}

void BM_ParseAnswer_QJsonDocument(benchmark::State& state)
{
    // Built ahead of the loop, so only parsing is timed. BM_DecodeAndEstimate builds the same
    // bytes, which is what makes the two times comparable.
    const QByteArray body = searchAnswer();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(body).object().size());
}

void BM_DecodeAndEstimate(benchmark::State& state)
{
    const QByteArray body = searchAnswer();
    const QString term = QStringLiteral("photo editor");
    for (auto _ : state) {
        const keywords::ITunesSearchResponse response = keywords::decodeITunesSearchResponse(body);
        // The id 1000150 belongs to the result with index 150, so the tracked app is present in
        // the answer, at the 151st place. Decoding runs anew in each round and is timed together
        // with the evaluation.
        benchmark::DoNotOptimize(keywords::ITunesSearchProvider::evaluateScan(term, response.results, 1000150, kNow));
    }
}

// The container keeps the store and its records alive; the two plain pointers refer to records
// inserted into its context and must not be used once the container is gone.
struct Tracked {
    std::unique_ptr<ModelContainer> container;
    AppRecord* app = nullptr;
    Localization* locale = nullptr;
};

// 10,000 keywords of one app, half in the US storefront (half of those accented), most of them scanned, a few
// favourites.
void track(ModelContext& ctx, AppRecord* app)
{
    // The low two digits of i pick the first word and the next two the second, so all 10,000 pairs
    // differ. For i = 4321 these are words 21 and 43, and since 4321 % 4 is 1 the first is
    // accented: "vídeos filterer", in "us". Accents need i % 4 == 1, which is odd, so they fall on
    // US terms alone.
    for (int i = 0; i < kKeywords; ++i) {
        const QString first = words()[i % 100];
        const QString term = (i % 4 == 1 ? accented(first) : first) + u' ' + words()[(i / 100) % 100];
        auto* keyword = ctx.insert(std::make_unique<Keyword>(term, i % 2 ? QStringLiteral("us") : QStringLiteral("de")));
        // The benchmarks reach the keywords through app->keywords(), so each one has to be tied to
        // the app.
        keyword->setApp(app);
        // True for the multiples of 97 from 0 to 9991, which makes 104 favourites.
        keyword->setIsFavorite(i % 97 == 0);
        // Leaves 1,000 keywords without metrics, so the measured code also meets that case. These
        // indexes are all odd, so the gaps fall on US terms only: 4,000 of the 5,000 there have
        // metrics.
        if (i % 10 == 9)
            continue;  // never scanned
        // Values on the estimates' own grid, so many keywords tie as real ones do.
        const double popularity = 55.0 * (i % 26) / 25 + (i % 3 == 0 ? 15 : 0) + (i % 4) * 5;
        // The whole-number division i / 7 holds the first part steady for seven keywords in a row.
        // For i = 4321 it is 617, and 617 % 13 = 6 gives 25; 4321 % 5 = 1 adds 2, so difficulty is
        // 27. Popularity for the same keyword is 11 + 0 + 5 = 16. The highest possible values are
        // 58 and 85.
        const double difficulty = 50.0 * ((i / 7) % 13) / 12 + 20.0 * (i % 5) / 10;
        auto* metrics = ctx.insert(std::make_unique<KeywordMetrics>(popularity, difficulty, QStringLiteral("itunes-search-heuristic"), kNow));
        metrics->setKeyword(keyword);
    }
}

// Filled once in main before any benchmark runs and shared by the planner, coverage, sorting and
// lower-casing runs, so they all work on the same keywords.
Tracked g_tracked;

void BM_LowerTerms_PlainLoop(benchmark::State& state)
{
    for (auto _ : state) {
        // Every term lower-cased once: about the least a comparison of terms ignoring case must do.
        qsizetype total = 0;
        // Goes over the keywords of both countries, 10,000 in all, whereas the sorting reference
        // below takes only the 5,000 US terms.
        for (const Keyword* keyword : g_tracked.app->keywords()) {
            const QString lowered = keyword->term().toLower();
            // Passing the buffer's address on keeps the compiler from dropping the lower-casing as
            // unused work.
            benchmark::DoNotOptimize(lowered.constData());
            total += lowered.size();
        }
        benchmark::DoNotOptimize(total);
    }
}

// Context, not a target: the terms of the country put in reading order, which the planner's order also does.
void BM_SortCountryTerms(benchmark::State& state)
{
    // The terms are gathered before the timed loop, so the walk over the keywords does not count
    // towards the sort.
    QStringList terms;
    for (const Keyword* keyword : g_tracked.app->keywords()) {
        if (keyword->country() == u"us")
            terms.append(keyword->term());
    }
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state) {
        // Each round needs the unsorted order again, as sorting an already sorted list would be
        // cheaper. The copy shares its data until begin() detaches it, so a copy of the list,
        // though not of the characters, is part of the time.
        QStringList sorted = terms;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        benchmark::DoNotOptimize(sorted.data());
    }
}

void BM_Planner(benchmark::State& state)
{
    // Reads the shared app and locale in place, so every round plans from the same keywords.
    for (auto _ : state)
        benchmark::DoNotOptimize(keywordfieldoptimizer::plan(*g_tracked.app, *g_tracked.locale));
}

void BM_Coverage(benchmark::State& state)
{
    for (auto _ : state) {
        const keywordcoverage::Report report = keywordcoverage::report(*g_tracked.app, QStringLiteral("en-US"));
        // Packing works on the missing terms the report has just found, so both steps are timed as
        // one. The current keyword field comes from g_tracked.locale, the en-US record made in
        // main.
        benchmark::DoNotOptimize(keywordcoverage::packMissing(g_tracked.locale->keywords(), report.allMissing, 100));
    }
}

// Set in main before writeHistory and before the CSV runs, which both open the store at this path.
QString g_historyStore;

// The keywords through the store, then a million scans written straight into the file (a realistic top-apps
// text each), which is far quicker than a million records in a context.
void writeHistory(const QString& path)
{
    {
        auto container = ModelContainer::open(path);
        ModelContext& ctx = container->mainContext();
        auto* app = ctx.insert(std::make_unique<AppRecord>(QStringLiteral("1"), QStringLiteral("com.example.lens"),
                                                           QStringLiteral("Lens"), QStringLiteral("en-US"), std::nullopt,
                                                           1000150, Storefront::appStore, std::nullopt, kNow));
        auto* loc = ctx.insert(std::make_unique<Localization>(QStringLiteral("en-US"), QStringLiteral("Photo Editor Pro"),
                                                              QStringLiteral("Collage & Filters"),
                                                              QStringLiteral("photo,editor,collage"), QString(), QString(),
                                                              QString(), std::nullopt, std::nullopt, kNow));
        loc->setApp(app);
        track(ctx, app);
        // The keywords must be in the file before scans are written against them. The block then
        // ends and destroys the container, so the direct write below does not share the file with
        // an open context.
        ctx.save();
    }
    insertBenchRanks(path, kKeywords, kScansPerKeyword, kNow);
}

// From the store, as the bare read: opening it, which reads the keywords and their metrics, is timed with the
// export.
void BM_ExportCSV(benchmark::State& state)
{
    for (auto _ : state) {
        auto container = ModelContainer::open(g_historyStore);
        // writeHistory inserts a single AppRecord, so the first one fetched is the app that holds
        // all the keywords.
        AppRecord* app = container->mainContext().fetchFirst<AppRecord>();
        benchmark::DoNotOptimize(KeywordCSVExporter::makeCSV(*app));
        // Closing the store is left out of the time, but it has to happen in each round so that
        // the next one opens it afresh. It comes after the export because app belongs to this
        // container.
        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
}

void BM_ExportColumns_BareSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    // Opened once outside the loop, so the reference time covers the three reads and not the
    // opening of the file.
    sqlite3_open_v2(QFile::encodeName(g_historyStore).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        // Adding the three results together means that none of the reads goes unused. The
        // KeywordRank read goes through all 1,000,000 scans and so outweighs the other two.
        benchmark::DoNotOptimize(readEveryColumn(db, "SELECT term, country, tags, isFavorite, notes, app FROM Keyword")
                                 + readEveryColumn(db, "SELECT popularity, difficulty, keyword FROM KeywordMetrics")
                                 + readEveryColumn(db, "SELECT keyword, position, scannedAt FROM KeywordRank"));
    }
    sqlite3_close(db);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The folder is deleted with its contents when this object goes out of scope, so the stores
    // inside have to be closed before main returns.
    QTemporaryDir dir;
    std::printf("Generating %d keywords and %d scans...\n", kKeywords, kKeywords * kScansPerKeyword);
    // Generating the data takes a while, and without the flush the message could sit in a buffer
    // until it is done.
    std::fflush(stdout);

    // This store gets keywords and metrics but no scans; those go only into the history store,
    // which has a folder of its own because both files share a name.
    g_tracked.container = ModelContainer::open(dir.filePath(QStringLiteral("tracked/Quorvix.store")));
    ModelContext& ctx = g_tracked.container->mainContext();
    g_tracked.app = ctx.insert(std::make_unique<AppRecord>(QStringLiteral("1"), QStringLiteral("com.example.lens"),
                                                           QStringLiteral("Lens"), QStringLiteral("en-US"), std::nullopt,
                                                           1000150, Storefront::appStore, std::nullopt, kNow));
    // Unlike the history store's field, this one also holds the two-word entry "music player", so
    // the planner and the coverage run meet a phrase as well as single words.
    g_tracked.locale = ctx.insert(std::make_unique<Localization>(
        QStringLiteral("en-US"), QStringLiteral("Photo Editor Pro"), QStringLiteral("Collage & Filters"),
        QStringLiteral("photo,editor,collage,music player"), QString(), QString(), QString(), std::nullopt, std::nullopt, kNow));
    g_tracked.locale->setApp(g_tracked.app);
    track(ctx, g_tracked.app);
    ctx.save();

    g_historyStore = dir.filePath(QStringLiteral("history/Quorvix.store"));
    writeHistory(g_historyStore);

    using benchmark::RegisterBenchmark;
    // UseRealTime adds "/real_time" to the reported name, which is why the lookups below carry
    // that ending. Renaming a benchmark here means renaming it there. Both sides of each
    // comparison that does not involve sorting or notes use the same unit, and so do the sorting
    // ones.
    RegisterBenchmark("Answer/QJsonDocument", BM_ParseAnswer_QJsonDocument)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Answer/DecodeAndEstimate", BM_DecodeAndEstimate)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Keywords/LowerTerms", BM_LowerTerms_PlainLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
    RegisterBenchmark("Keywords/SortCountryTerms", BM_SortCountryTerms)->Unit(benchmark::kMicrosecond)->UseRealTime();
    RegisterBenchmark("Keywords/Planner", BM_Planner)->Unit(benchmark::kMicrosecond)->UseRealTime();
    RegisterBenchmark("Keywords/Coverage", BM_Coverage)->Unit(benchmark::kMicrosecond)->UseRealTime();
    RegisterBenchmark("CSV/BareSqlite", BM_ExportColumns_BareSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("CSV/Export", BM_ExportCSV)->Unit(benchmark::kMillisecond)->UseRealTime();

    // Takes the library's own options, such as --benchmark_filter, out of the arguments before the
    // runs start.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The reporter receives the times during this call, so the ratio and note lines can only
    // follow it.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // The measured run is named first and its plain reference second; swapping them would turn the
    // ratio upside down.
    reporter.ratio("decode + estimate a 200-result answer vs QJsonDocument", "Answer/DecodeAndEstimate/real_time",
                   "Answer/QJsonDocument/real_time", 3.0);
    reporter.ratio("plan the keyword field (10,000 keywords) vs lower-casing the terms", "Keywords/Planner/real_time",
                   "Keywords/LowerTerms/real_time", 10.0);
    reporter.ratio("coverage report + packing (10,000 keywords) vs lower-casing the terms",
                   "Keywords/Coverage/real_time", "Keywords/LowerTerms/real_time", 10.0);
    reporter.ratio("CSV of 10,000 keywords with 1,000,000 scans vs bare column read", "CSV/Export/real_time",
                   "CSV/BareSqlite/real_time", 3.0);
    // The sorting run appears only in note lines, which carry an explanation where the ratio lines
    // carry a number.
    reporter.note("plan the keyword field vs sorting the country's terms", "Keywords/Planner/real_time",
                  "Keywords/SortCountryTerms/real_time", "context: the country's 5,000 terms put in reading order");
    reporter.note("coverage report + packing vs sorting the country's terms", "Keywords/Coverage/real_time",
                  "Keywords/SortCountryTerms/real_time", "context: the country's 5,000 terms put in reading order");
    benchmark::Shutdown();
    g_tracked = {};  // closes the store while its folder still exists
    // The exit code is worked out first; only then are the locals destroyed, in reverse order, and
    // the temporary folder is removed with them.
    return reporter.exitCode();
}
