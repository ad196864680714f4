/*
 * Builds a repeatable keyword store for benchmarks in two stages. The first goes through the
 * model: one app, its seven locales, and keywords whose words, countries, notes, tags and metrics
 * all follow from the loop index. The container is then closed, and the scans are added to the
 * same file over a separate SQLite connection. That second stage addresses keywords by the ids 1
 * to keywordCount, so the path must lead to a new store.
 */
#pragma once

#include "BenchRanks.h"

#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/Localization.h"

#include <QDateTime>
#include <QString>

// Gives 100 different words before it repeats: the root changes with each step and the ending
// after every 20. For i = 47 that is root 7 and ending 2, "budgeter".
inline QString benchWord(int i)
{
    static const char* roots[] = {"photo", "video", "editor", "filter", "collage", "music", "notes", "budget", "habit",
                                  "sleep", "recipe", "meal", "workout", "timer", "scanner", "translate", "weather",
                                  "planner", "journal", "camera"};
    static const char* tails[] = {"", "s", "er", "pro", "app"};
    return QString::fromLatin1(roots[i % 20]) + QString::fromLatin1(tails[(i / 20) % 5]);
}

// `keywordCount` keywords of one app (track id 1000150) in five countries, with notes, tags and metrics on most,
// a few favourites; then `scansPerKeyword` scans of each written straight into the file (a realistic top-apps
// text each), far quicker than records.
inline void writeKeywordStore(const QString& path, int keywordCount, int scansPerKeyword, const QDateTime& now)
{
    {
        auto container = ModelContainer::open(path);
        ModelContext& ctx = container->mainContext();
        // The track id lies outside the 1000000 to 1000003 that the scans name as top apps, so the
        // app never appears among its own competitors.
        auto* app = ctx.insert(std::make_unique<AppRecord>(QStringLiteral("1"), QStringLiteral("com.example.lens"),
                                                           QStringLiteral("Lens"), QStringLiteral("en-US"), std::nullopt,
                                                           1000150, Storefront::appStore, std::nullopt, now));
        const char* locales[] = {"en-US", "en-GB", "de-DE", "fr-FR", "ja", "es-MX", "pt-BR"};
        for (const char* code : locales) {
            auto* loc = ctx.insert(std::make_unique<Localization>(QString::fromLatin1(code), QStringLiteral("Photo Editor Pro"),
                                                                  QStringLiteral("Collage & Filters"),
                                                                  QStringLiteral("photo,editor,collage,photo editor,music player"),
                                                                  QString(), QString(), QString(), std::nullopt, std::nullopt, now));
            loc->setApp(app);
        }
        const char* countries[] = {"us", "gb", "de", "fr", "jp"};
        for (int i = 0; i < keywordCount; ++i) {
            // The two words together are unique up to 10,000 keywords; from there terms and
            // countries repeat. Keyword 2047 is "budgeter photos" in "de".
            auto* keyword = ctx.insert(std::make_unique<Keyword>(benchWord(i % 100) + u' ' + benchWord(i / 100),
                                                                 QString::fromLatin1(countries[i % 5])));
            keyword->setApp(app);
            keyword->setIsFavorite(i % 97 == 0);
            if (i % 3 == 0)
                keyword->setNotes(QStringLiteral("Competes with %1 and %2; watch the %3 results")
                                      .arg(benchWord(i + 7), benchWord(i + 11), benchWord(i + 3)));
            // The countries also go round in fives, so the tagged keywords are exactly the "us"
            // ones.
            if (i % 5 == 0)
                keyword->setTags({benchWord(i % 7), i % 2 ? QStringLiteral("Brand") : QStringLiteral("core")});
            // One keyword in ten stays without metrics, which covers that case too.
            if (i % 10 == 9)
                continue;
            // Popularity stays within 0 to 85 and difficulty within 0 to 58. For i = 27 they are
            // 2.2 + 15 + 15 = 32.2 and 12.5 + 4 = 16.5. The leading floating-point factors keep
            // the divisions from being cut to whole numbers.
            const double popularity = 55.0 * (i % 26) / 25 + (i % 3 == 0 ? 15 : 0) + (i % 4) * 5;
            const double difficulty = 50.0 * ((i / 7) % 13) / 12 + 20.0 * (i % 5) / 10;
            ctx.insert(std::make_unique<KeywordMetrics>(popularity, difficulty, QStringLiteral("itunes-search-heuristic"), now))
                ->setKeyword(keyword);
        }
        ctx.save();
    }
    insertBenchRanks(path, keywordCount, scansPerKeyword, now);
}
