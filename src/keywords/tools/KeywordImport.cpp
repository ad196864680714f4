/*
 * Turns the comma-separated keyword fields of an app's localizations into entries to choose from,
 * and inserts the chosen ones as tracked keywords. offeredEntries() cuts the fields of one source,
 * or of all of them, into entries and counts what it leaves out. importSelected() takes such
 * entries with the keys picked from them, works out each one's country through
 * importTargetCountry() and skips pairs that are already tracked. The offer and the import must be
 * given the same source value, because it decides how the country is found.
 */
#include "keywords/tools/KeywordImport.h"

#include "clients/itunes/StorefrontCountry.h"
#include "keywords/engine/KeywordFieldOptimizer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <QDateTime>

#include <algorithm>

namespace keywordtools {

namespace {

// Only the term's letter case is folded, so "Photo" and "PHOTO" in "de" both give "photo|de"; the
// country goes in as passed.
QString pairKey(const QString& term, const QString& country)
{
    return term.toLower() + u'|' + country;
}

} // namespace

QStringList splitKeywordField(const QString& field)
{
    return keywordfieldoptimizer::fieldTerms(field);
}

QList<Localization*> importSources(const AppRecord& app)
{
    QList<Localization*> sources;
    for (Localization* localization : app.localizations()) {
        if (!text::isBlank(localization->keywords()))
            sources.append(localization);
    }
    const QString primary = app.primaryLocale();
    std::stable_sort(sources.begin(), sources.end(), [&primary](const Localization* a, const Localization* b) {
        // Two localizations that both carry the primary code must compare as equivalent, hence the
        // look at the other side before answering true; std::stable_sort needs a strict order.
        if (a->locale() == primary)
            return b->locale() != primary;
        if (b->locale() == primary)
            return false;
        return a->locale() < b->locale();
    });
    return sources;
}

ImportOffer offeredEntries(const AppRecord& app, const QString& selectedLocale)
{
    ImportOffer offer;
    // As splitKeywordField() splits, without making a string of a term that is not offered.
    const auto add = [&offer](const Localization& localization) {
        const QString field = localization.keywords();
        const QStringView whole(field);
        qsizetype from = 0;
        // The bound includes the size so that the text after the last comma gets its turn. For
        // "a,,b" the starts are 0, 2 and 3: "a" is taken, the empty piece skipped, "b" runs to the
        // end at 4, and the next start, 5, ends the loop.
        while (from <= whole.size()) {
            qsizetype comma = whole.indexOf(u',', from);
            if (comma < 0)
                comma = whole.size();
            const QStringView term = text::trimSpaces(whole.mid(from, comma - from));
            from = comma + 1;
            // A keyword in which nothing reads is no keyword.
            if (text::isBlank(term))
                continue;
            // Length is tested first, so an overlong term counts as too long even once the limit
            // is reached. A term of 100 units passes and one of 101 does not. The limit is shared
            // by all sources, with the primary locale's terms taken first.
            if (term.size() > kLongestImportTerm)
                ++offer.tooLong;
            else if (offer.entries.size() >= kMostImportTerms)
                ++offer.pastTheLimit;
            else
                offer.entries.append({localization.locale(), term.toString()});
        }
    };
    if (selectedLocale == kAllLocales) {
        for (const Localization* source : importSources(app))
            add(*source);
    } else if (const Localization* chosen = app.localization(selectedLocale)) {
        add(*chosen);
    }
    return offer;
}

QList<ImportEntry> parsedEntries(const AppRecord& app, const QString& selectedLocale)
{
    return offeredEntries(app, selectedLocale).entries;
}

QString importTargetCountry(const QString& selectedLocale, const QString& pickedCountry, const QString& locale)
{
    if (selectedLocale == kAllLocales)
        return keywords::countryForLocale(locale);
    const QString country = text::trimSpaces(pickedCountry).toLower();
    return country.isEmpty() ? QStringLiteral("us") : country;
}

QString initialImportSource(const AppRecord& app)
{
    const QList<Localization*> sources = importSources(app);
    if (sources.size() >= 2)
        return kAllLocales;
    return sources.isEmpty() ? app.primaryLocale() : sources.first()->locale();
}

QString openingImportCountry(const QString& source, const QString& current)
{
    return source != kAllLocales && current == QLatin1String("us") ? keywords::countryForLocale(source) : current;
}

TrackedKeywords::TrackedKeywords(const AppRecord& app)
{
    for (const Keyword* keyword : app.keywords())
        m_keys.insert(pairKey(keyword->term(), keyword->country()));
}

bool TrackedKeywords::contains(const QString& term, const QString& country) const
{
    return m_keys.contains(pairKey(term, country));
}

qsizetype importSelected(ModelContext& context, AppRecord& app, const QList<ImportEntry>& entries,
                         const QSet<QString>& selectedKeys, const QString& selectedLocale, const QString& pickedCountry)
{
    const TrackedKeywords tracked(app);
    // `tracked` is a snapshot from before the first insert, so pairs made in this call are
    // remembered here. Otherwise "Photo,photo", whose entries share one key, would be inserted
    // twice.
    QSet<QString> made;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qsizetype inserted = 0;
    for (const ImportEntry& entry : entries) {
        const QString country = importTargetCountry(selectedLocale, pickedCountry, entry.locale);
        if (!selectedKeys.contains(entry.key()) || tracked.contains(entry.term, country))
            continue;
        const QString key = pairKey(entry.term, country);
        if (made.contains(key))
            continue;
        made.insert(key);
        context.insert(std::make_unique<Keyword>(entry.term, country, QStringList(), QString(), false, now))->setApp(&app);
        ++inserted;
    }
    // One save covers the whole batch; the number returned counts insertions, whether or not this
    // save succeeds.
    context.saveLeavingFailure();
    return inserted;
}

} // namespace keywordtools
