/*
 * Builds the rows of the tracked-keywords table from an app's listings, its keywords and their
 * newest scans. Listings become a KeywordRowContext of look-up tables, scans become RowScans, and
 * makeRow() joins both with the keyword's own fields and metrics. buildRows() prepares context and
 * scans once before its loop, while the two-argument makeRow() reads the scans of a single keyword
 * through the same path. Scan reads are grouped by ModelContext; a keyword without a context is
 * served from the ranks linked to it in memory. Terms on both sides of a coverage test pass
 * through toLower() and lookupForm(), otherwise equal texts could miss each other.
 */
#include "keywords/engine/KeywordRow.h"

#include "clients/itunes/StorefrontCountry.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace keywords {

namespace {

// Membership compares texts under canonical equivalence; hashing the composed form makes that a look-up.
// Plain ASCII is its own composed form and skips the work.
QString lookupForm(const QString& s)
{
    const bool ascii = std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x80; });
    return ascii ? s : s.normalized(QString::NormalizationForm_C);
}

// Cuts a keyword field at its commas into a set of comparable terms, so repeats collapse and blank
// pieces vanish: " Photo Editor,,CAMERA,camera" gives "photo editor" and "camera". A phrase stays
// one term; its words are not split.
QSet<QString> keywordFieldTerms(const QString& field)
{
    QSet<QString> terms;
    for (const QStringView piece : QStringView(field).split(u',', Qt::SkipEmptyParts)) {
        const QStringView trimmed = text::trimSpaces(piece);
        if (!text::isBlank(trimmed))
            terms.insert(lookupForm(trimmed.toString().toLower()));
    }
    return terms;
}

} // namespace

QHash<const Keyword*, QList<KeywordRank*>> recentScans(const QList<Keyword*>& keywords, qsizetype count)
{
    QHash<const Keyword*, QList<KeywordRank*>> scans;
    scans.reserve(keywords.size());
    // The store is asked per context, so keywords are sorted into one group for each context and
    // every group costs one read instead of one read per keyword.
    QHash<ModelContext*, QList<const Record*>> byContext;
    for (const Keyword* keyword : keywords) {
        if (ModelContext* context = keyword->context()) {
            byContext[context].append(keyword);
        } else {
            // A keyword no context holds yet has only the scans linked to it in memory.
            QList<KeywordRank*> newest = KeywordRank::newestFirst(keyword->ranks());
            if (newest.size() > count)
                newest.resize(count);
            // Inserted even when the list is empty, so a keyword without scans still has an entry.
            scans.insert(keyword, newest);
        }
    }
    for (auto it = byContext.cbegin(); it != byContext.cend(); ++it) {
        const QHash<const Record*, QList<Record*>> found =
            it.key()->fetchNewestPerOwner(RecordType::KeywordRank, it.value(), QStringLiteral("scannedAt"), count);
        for (auto f = found.cbegin(); f != found.cend(); ++f) {
            // The owners handed to the fetch were Keyword pointers, which is what makes casting
            // them back from Record valid.
            QList<KeywordRank*>& typed = scans[static_cast<const Keyword*>(f.key())];
            typed.reserve(f.value().size());
            for (Record* r : f.value())
                typed.append(static_cast<KeywordRank*>(r));
        }
    }
    return scans;
}

RowScans RowScans::of(const QList<KeywordRank*>& newestFirst)
{
    RowScans scans;
    if (newestFirst.isEmpty())
        return scans;
    // The input may hold more scans than a row shows; with 20 scans only the first 12 positions
    // are taken, which are the newest because of the order the caller must supply.
    const qsizetype shown = std::min(newestFirst.size(), kRowHistoryLength);
    scans.positionsNewestFirst.reserve(shown);
    for (qsizetype i = 0; i < shown; ++i)
        scans.positionsNewestFirst.append(newestFirst[i]->position());
    scans.latestAt = newestFirst.first()->scannedAt();
    scans.latestTopAppsJSON = newestFirst.first()->topAppsJSON();
    return scans;
}

QHash<const Keyword*, RowScans> recentRowScans(const QList<Keyword*>& keywords)
{
    QHash<const Keyword*, RowScans> scans;
    scans.reserve(keywords.size());
    QHash<ModelContext*, QList<const Record*>> byContext;
    for (const Keyword* keyword : keywords) {
        if (ModelContext* context = keyword->context())
            byContext[context].append(keyword);
        else
            scans.insert(keyword, RowScans::of(KeywordRank::newestFirst(keyword->ranks())));
    }
    const QString date = QStringLiteral("scannedAt");
    for (auto it = byContext.cbegin(); it != byContext.cend(); ++it) {
        // The positions of the history, then the texts of the newest scan alone: a top-apps text is long.
        const QHash<const Record*, QList<FieldValue>> positions = it.key()->newestFieldsPerOwner(
            RecordType::KeywordRank, it.value(), date, kRowHistoryLength, {QStringLiteral("position")});
        const QHash<const Record*, QList<FieldValue>> newest = it.key()->newestFieldsPerOwner(
            RecordType::KeywordRank, it.value(), date, 1, {date, QStringLiteral("topAppsJSON")});
        // Walks the keywords asked for, not the ones found: operator[] then creates an entry for a
        // keyword that has no scans too.
        for (const Record* keyword : it.value()) {
            RowScans& row = scans[static_cast<const Keyword*>(keyword)];
            for (const FieldValue& position : positions.value(keyword)) {
                const auto* value = std::get_if<qint64>(&position);
                // A scan that holds no position stays in the list as an empty optional. Dropping
                // it would shift the history and make an older position look like the latest one.
                row.positionsNewestFirst.append(value ? std::optional<qint64>(*value) : std::nullopt);
            }
            const QList<FieldValue> latest = newest.value(keyword);
            // The two values stand in the order the fields were requested, time first and text
            // second. With no scan the list is empty, and the row keeps its null time and empty
            // text.
            if (latest.size() == 2) {
                row.latestAt = fromMicroseconds(std::get<qint64>(latest[0]));
                if (const auto* text = std::get_if<QString>(&latest[1]))
                    row.latestTopAppsJSON = *text;
            }
        }
    }
    return scans;
}

KeywordRowContext KeywordRowContext::make(const AppRecord& app)
{
    KeywordRowContext context;
    for (const Localization* loc : app.localizations()) {
        const QString country = countryForLocale(loc->locale());
        context.localesByCountry[country].append(loc->locale());
        QSet<QString> terms = keywordFieldTerms(loc->keywords());
        if (!terms.isEmpty())
            context.termsByCountry[country].unite(terms);
        // Must come after the union above, since the set is moved away here. An empty set is
        // stored as well, so the locale is known even when its keyword field has no terms.
        context.termsByLocale.insert(loc->locale(), std::move(terms));
    }
    for (QStringList& locales : context.localesByCountry)
        text::sortByCodePoint(locales);
    return context;
}

KeywordRow makeRow(const Keyword& keyword, const KeywordRowContext& context, const QList<KeywordRank*>& newestFirst)
{
    return makeRow(keyword, context, RowScans::of(newestFirst));
}

// The overload that does the work; the other two only obtain the RowScans first. Everything is
// copied into the row except the keyword, which is kept as a plain pointer the row does not own.
KeywordRow makeRow(const Keyword& keyword, const KeywordRowContext& context, const RowScans& scans)
{
    KeywordRow row;
    row.keyword = const_cast<Keyword*>(&keyword);
    row.term = keyword.term();
    row.termLowercased = keyword.term().toLower();
    row.country = keyword.country().toLower();
    row.isFavorite = keyword.isFavorite();
    row.tags = keyword.tags();
    row.addedAt = keyword.addedAt();
    if (const KeywordMetrics* metrics = keyword.metrics()) {
        row.popularity = metrics->popularity();
        row.difficulty = metrics->difficulty();
    }
    row.target = keywordtarget::classify(row.popularity, row.difficulty);
    // The floor of 1 avoids a division by zero and keeps tiny difficulties from inflating the
    // ratio: 40 over 20 gives 2, 40 over 0.5 gives 40 rather than 80.
    if (row.popularity && row.difficulty)
        row.popDiffRatio = *row.popularity / std::max(*row.difficulty, 1.0);

    const QList<std::optional<qint64>>& positions = scans.positionsNewestFirst;
    if (!positions.isEmpty()) {
        // Tells a keyword that was scanned but has no position from one never scanned;
        // latestRankPosition is empty in both cases.
        row.hasLatestRank = true;
        row.latestRankPosition = positions.first();
        row.latestRankAt = scans.latestAt;
        row.topAppsJSON = scans.latestTopAppsJSON;
        row.history.reserve(positions.size());
        // Scans arrive newest first and the history runs oldest first, so positions 3, 5, 8 are
        // appended as 8, 5, 3.
        for (qsizetype i = positions.size() - 1; i >= 0; --i)
            row.history.append(positions[i]);
    }
    row.trend = RankTrend::ofPositions(positions);

    // Reads row.country and row.termLowercased, so both have to be set before this call.
    applyListingCoverage(row, context);
    return row;
}

// Overwrites its three answers completely, so it can be repeated on an existing row. The country
// is looked up in lower case, hence the context's country keys must be lower-case to match.
void applyListingCoverage(KeywordRow& row, const KeywordRowContext& context)
{
    row.localesForStorefront = context.localesByCountry.value(row.country);
    row.localesIncluded.clear();
    const QString term = lookupForm(row.termLowercased);
    // The list shares its data with the context's copy; as_const keeps the loop from detaching it.
    for (const QString& locale : std::as_const(row.localesForStorefront)) {
        const auto terms = context.termsByLocale.constFind(locale);
        if (terms != context.termsByLocale.cend() && terms->contains(term))
            row.localesIncluded.append(locale);
    }
    // The country's set is the union of its locales' sets, so this is true exactly when
    // localesIncluded is not empty.
    const auto countryTerms = context.termsByCountry.constFind(row.country);
    row.trackedInMetadata = countryTerms != context.termsByCountry.cend() && countryTerms->contains(term);
}

KeywordRow makeRow(const Keyword& keyword, const KeywordRowContext& context)
{
    const QList<Keyword*> one{const_cast<Keyword*>(&keyword)};
    return makeRow(keyword, context, recentRowScans(one).value(&keyword));
}

QList<KeywordRow> buildRows(const AppRecord& app)
{
    // Built before the loop because the listings and the scans are the costly part; each row
    // afterwards needs look-ups only.
    const KeywordRowContext context = KeywordRowContext::make(app);
    const QHash<const Keyword*, RowScans> scans = recentRowScans(app.keywords());
    QList<KeywordRow> rows;
    rows.reserve(app.keywords().size());
    for (const Keyword* keyword : app.keywords())
        rows.append(makeRow(*keyword, context, scans.value(keyword)));
    return rows;
}

} // namespace keywords
