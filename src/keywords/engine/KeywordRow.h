#pragma once

#include "model/records/KeywordTarget.h"
#include "model/records/RankTrend.h"
#include "model/records/TopAppSnapshot.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AppRecord;
class Keyword;
class KeywordRank;

namespace keywords {

// How many scans a row shows as its history.
inline constexpr qsizetype kRowHistoryLength = 12;

// The newest scans of each keyword, newest first by KeywordRank::newestFirst's rule, at most `count` each,
// read for the whole list at once (unsaved scans included, pending deletes left out). Every keyword gets an
// entry. Throws StoreError when the store cannot be read.
QHash<const Keyword*, QList<KeywordRank*>> recentScans(const QList<Keyword*>& keywords,
                                                        qsizetype count = kRowHistoryLength);

// What a row shows of a keyword's newest scans: their positions, newest first by KeywordRank::newestFirst's
// rule (at most kRowHistoryLength), and the newest one's time and top-apps text.
struct RowScans {
    QList<std::optional<qint64>> positionsNewestFirst;
    QDateTime latestAt;
    QString latestTopAppsJSON;

    static RowScans of(const QList<KeywordRank*>& newestFirst);
};

// The row scans of each keyword, read for the whole list at once (unsaved scans included, pending deletes
// left out) from the store's columns, without making a record of a scan: a list of thousands of keywords costs
// two statements. Every keyword gets an entry. Throws StoreError when the store cannot be read.
QHash<const Keyword*, RowScans> recentRowScans(const QList<Keyword*>& keywords);

// What one list build learns once from the app's listings, so that every row answers "is the term in the
// keyword field of a locale of its country" with look-ups. A locale belongs to countryForLocale() of its code;
// a keyword-field term is one comma-separated piece, trimmed of spaces and tabs, lower-cased, not empty.
struct KeywordRowContext {
    QHash<QString, QSet<QString>> termsByCountry;      // only countries with at least one term
    QHash<QString, QStringList> localesByCountry;      // locale codes by code point
    QHash<QString, QSet<QString>> termsByLocale;       // every locale, possibly an empty set

    static KeywordRowContext make(const AppRecord& app);
};

// One row of the tracked-keywords table: a snapshot of a keyword, its metrics and its newest scans. Nothing
// updates a row; a change shows when the row is built again.
struct KeywordRow {
    Keyword* keyword = nullptr;
    QString term;                 // as stored
    QString termLowercased;       // not trimmed
    QString country;              // lower-cased
    bool isFavorite = false;
    QStringList tags;
    QDateTime addedAt;
    std::optional<double> popularity;
    std::optional<double> difficulty;
    std::optional<double> popDiffRatio;  // popularity ÷ max(difficulty, 1) when both are known
    KeywordTarget target = KeywordTarget::unknown;
    bool trackedInMetadata = false;      // the term is in the keyword field of a locale of its country
    QStringList localesForStorefront;    // the app's locales of the keyword's country, by code point
    QStringList localesIncluded;         // those whose keyword field holds the term
    std::optional<qint64> latestRankPosition;
    bool hasLatestRank = false;
    std::optional<QDateTime> latestRankAt;
    QString topAppsJSON;                 // of the newest scan, as stored
    QList<std::optional<qint64>> history;  // positions of the newest scans (at most 12), oldest first
    RankTrend trend;

    // The top apps of the newest scan; empty when its text does not decode. Decoded when asked, so a list
    // build decodes nothing and a table decodes only the rows it draws.
    QList<TopAppSnapshot> topApps() const { return TopAppSnapshot::decodeList(topAppsJSON); }
};

// The row of `keyword` from its newest scans, newest first (as recentScans() gives them).
KeywordRow makeRow(const Keyword& keyword, const KeywordRowContext& context, const QList<KeywordRank*>& newestFirst);
KeywordRow makeRow(const Keyword& keyword, const KeywordRowContext& context, const RowScans& scans);
// The row of one keyword as it is now, its scans read alone: what a view redraws when one keyword changed.
KeywordRow makeRow(const Keyword& keyword, const KeywordRowContext& context);
// Sets the row's three answers about the listing's keyword fields (its locales of the country, those holding the
// term, and whether any does) from a context made after the fields changed; the rest of the row stays.
void applyListingCoverage(KeywordRow& row, const KeywordRowContext& context);
// One row per keyword of the app, in the order of its keyword list, from one read of their scans.
QList<KeywordRow> buildRows(const AppRecord& app);

} // namespace keywords
