/*
 * Fills a model context with the same small set of app records on each run. Two entry points each
 * build one app and hang locales, glossary terms and keywords on it through the shared helpers,
 * which tests can also call for extra rows. Each helper hands a new record to the context, then
 * links it to its parent through the raw pointer it got back. The helpers never save; the two
 * entry points do so once, after their last insert, so rows a test adds later stay pending until
 * it saves them.
 */
#include "support/PromptFixture.h"

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/GlossaryTerm.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"

namespace testsupport {

namespace {

// One fixed UTC time stands in for the clock, so dates come out the same on each run; rank dates
// count forward from it.
const QDateTime kStamp(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);

AppRecord* addApp(ModelContext& context, const QString& ascId, const QString& bundleId, const QString& name)
{
    return context.insert(std::make_unique<AppRecord>(ascId, bundleId, name, QStringLiteral("en-US"), std::nullopt,
                                                      std::nullopt, Storefront::appStore, std::nullopt, kStamp));
}

} // namespace

AppRecord* PromptFixture::addAtlas(ModelContext& context)
{
    AppRecord* app = addApp(context, QStringLiteral("atlas-1"), QStringLiteral("com.example.atlas"),
                            QStringLiteral("Atlas Notes"));
    // The outer spaces, trailing blank lines and inner line break are deliberate test data:
    // tidying them would hide whether a reader trims the brief.
    app->setAppBrief(QStringLiteral("  Offline notes and maps for hikers.\nSyncs across devices; no account.\n\n"));
    addLocale(context, app, QStringLiteral("en-US"), QStringLiteral("Atlas Notes"),
              QStringLiteral("Trail notes, offline"), QStringLiteral("hiking,trail,notes,offline,map"),
              QStringLiteral("Atlas Notes keeps your trail notes and maps offline.\n\n• Pin notes to the map\n"
                             "• Works without signal"),
              QStringLiteral("New: trail mode."), QStringLiteral("Bug fixes."));
    addLocale(context, app, QStringLiteral("de-DE"), QStringLiteral("Atlas Notizen"),
              QStringLiteral("Wandernotizen offline"), QStringLiteral("wandern,notizen,karte"),
              QStringLiteral("Atlas Notizen speichert Notizen und Karten offline."));
    // The locale record exists but all its texts are empty, which is a different case from having
    // no ja record.
    addLocale(context, app, QStringLiteral("ja"), {}, {}, {}, {});

    addGlossaryTerm(context, app, QStringLiteral(" Atlas "), QStringLiteral("keep"));
    addGlossaryTerm(context, app, QStringLiteral("Trail Mode"), QStringLiteral("translate"),
                    QStringLiteral("{\"de-DE\": \"Wandermodus\", \"fr-FR\": \"Mode rando\"}"));
    // The German key is present with an empty value, unlike a missing key, while French has a real
    // translation.
    addGlossaryTerm(context, app, QStringLiteral("Offline Maps"), QStringLiteral("translate"),
                    QStringLiteral("{\"fr-FR\": \"Cartes hors ligne\", \"de-DE\": \"\"}"));
    addGlossaryTerm(context, app, QStringLiteral(" \t "), QStringLiteral("keep"));
    addGlossaryTerm(context, app, QStringLiteral("Summit"), QStringLiteral("shout"));

    // us: a favourite on the cusp, a priority target, another term, a low-priority term on the cusp, and one never
    // scanned.
    addKeyword(context, app, QStringLiteral("hiking notes"), QStringLiteral("us"), true, 57.6, 31.2, {90, 112});
    addKeyword(context, app, QStringLiteral("trail map"), QStringLiteral("us"), false, 45, 10, {8});
    addKeyword(context, app, QStringLiteral("offline maps"), QStringLiteral("us"), false, 80, 60, {});
    addKeyword(context, app, QStringLiteral("gps"), QStringLiteral("us"), false, 20, 50, {130});
    // Upper-case "US", where the rows above use "us", is passed on as written. With no values and
    // no positions, this keyword gets neither a metrics record nor a rank.
    addKeyword(context, app, QStringLiteral("camping"), QStringLiteral("US"), false);
    // de: a favourite, a term whose latest scan missed the app, a term with popularity only.
    addKeyword(context, app, QStringLiteral("wandern"), QStringLiteral("de"), true, 75.5, 30, {40});
    // Ranked 20 on 1 March and not found on 2 March, so the older position must not be mistaken
    // for the latest.
    addKeyword(context, app, QStringLiteral("karte"), QStringLiteral("de"), false, 55, 45, {20, std::nullopt});
    addKeyword(context, app, QStringLiteral("notizen"), QStringLiteral("de"), false, 50, std::nullopt, {});
    context.save();
    return app;
}

AppRecord* PromptFixture::addBareApp(ModelContext& context)
{
    AppRecord* app = addApp(context, QStringLiteral("bare-1"), QStringLiteral("com.example.bare"),
                            QStringLiteral("Bare"));
    addLocale(context, app, QStringLiteral("en-US"), QStringLiteral("Bare"), {}, QStringLiteral("plain"),
              QStringLiteral("A plain app."));
    context.save();
    return app;
}

Localization* PromptFixture::addLocale(ModelContext& context, AppRecord* app, const QString& code,
                                       const QString& title, const QString& subtitle, const QString& keywords,
                                       const QString& description, const QString& promoText, const QString& whatsNew)
{
    Localization* localization = context.insert(std::make_unique<Localization>(
        code, title, subtitle, keywords, description, promoText, whatsNew, std::nullopt, std::nullopt, kStamp));
    localization->setApp(app);
    return localization;
}

Keyword* PromptFixture::addKeyword(ModelContext& context, AppRecord* app, const QString& term, const QString& country,
                                   bool favorite, std::optional<double> popularity, std::optional<double> difficulty,
                                   const QList<std::optional<qint64>>& positions, const QString& notes,
                                   const QStringList& tags)
{
    // The constructor takes tags before notes, the reverse of this function's own parameters.
    Keyword* keyword = context.insert(std::make_unique<Keyword>(term, country, tags, notes, favorite, kStamp));
    keyword->setApp(app);
    // Tests whether a value was given, not its size: a popularity of 0 still makes a record, and
    // one missing value stays null beside the other.
    if (popularity || difficulty) {
        KeywordMetrics* metrics = context.insert(
            std::make_unique<KeywordMetrics>(popularity, difficulty, QStringLiteral("itunes-search"), kStamp));
        metrics->setKeyword(keyword);
    }
    // The index is the number of days after kStamp, so list order is scan order: {90, 112} gives
    // 90 on 1 March and 112 on 2 March, the latest. An empty list adds no ranks.
    for (qsizetype i = 0; i < positions.size(); ++i) {
        KeywordRank* rank = context.insert(
            std::make_unique<KeywordRank>(kStamp.addDays(i), positions[i], QStringLiteral("[]")));
        rank->setKeyword(keyword);
    }
    return keyword;
}

void PromptFixture::addGlossaryTerm(ModelContext& context, AppRecord* app, const QString& term, const QString& mode,
                                    const QString& translationsJSON)
{
    GlossaryTerm* entry = context.insert(std::make_unique<GlossaryTerm>());
    entry->setTerm(term);
    // The mode goes in as raw text with no check here, which is how an unknown one such as "shout"
    // can be stored.
    entry->setModeRaw(mode);
    entry->setTranslationsJSON(translationsJSON);
    entry->setApp(app);
}

} // namespace testsupport
