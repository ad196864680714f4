#pragma once

#include "clients/itunes/ITunesSearchResponse.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The store publishes no search volumes and no competition figures, so both are estimated from one search
// answer: how much the results are about the term (popularity) and how strong the apps are that rank for it
// (difficulty). Pure functions, safe on any thread. Both are absent exactly when there are no results,
// otherwise 0 to 100 at full precision.
namespace keywords::estimates {

// The title holds `term` (already lower-cased by the caller): a phrase (a term with a space) anywhere, a
// single word only where it stands between non-[a-z0-9] characters or the ends of the title.
bool titleMatches(const QString& title, const QString& term);

// The title, with every run outside [a-z0-9] made one space, is the term, starts with it or ends with it as
// a whole word. The term is taken as given (already lower-cased, not normalised).
bool isExactTitleMatch(const QString& title, const QString& term);

// 55 × share of the first 25 titles that match + 15 for an exact title among the first 5 + 20/10/0 for one,
// two or more genres among the first 10 + 10 × share of the first 10 whose description repeats the term
// more than four times.
std::optional<double> popularity(const QString& term, const QList<ITunesSearchResult>& results);

// Over the first 10: rating volume (mean log10 of the rating counts, up to 50), rating quality (mean rating
// above 4, up to 15), freshness (15 × share updated within 90 days of `now`) and title crowding (20 × share
// of titles that match).
std::optional<double> difficulty(const QString& term, const QList<ITunesSearchResult>& results, const QDateTime& now);

// A release date in exactly the internet date-time form with fractional seconds and a zone ("Z" or
// "+hh:mm"); any other form, one without a fraction among them, gives none.
std::optional<QDateTime> parseReleaseDate(const QString& text);

} // namespace keywords::estimates
