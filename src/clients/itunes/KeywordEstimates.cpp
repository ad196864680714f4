/*
 * Scores one search answer by two weighted sums, popularity and difficulty, each held within 0 to
 * 100. Both lower-case the term once, look only at the leading results and share the same title
 * test. An empty answer returns before any share is computed, which keeps the divisors above zero.
 * Release dates are parsed strictly, and only for the freshness part of difficulty.
 */
#include "clients/itunes/KeywordEstimates.h"

#include "platform/text/Text.h"

#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace keywords::estimates {

namespace {

// Upper bounds, cut to the number of results: with 3 results the title share is taken over 3, not
// 25.
constexpr qsizetype kTitleWindow = 25;
constexpr qsizetype kDetailWindow = 10;
constexpr qsizetype kExactWindow = 5;
constexpr int kDescriptionRepeats = 5;
constexpr qint64 kFreshMilliseconds = 7'776'000'000;  // 90 days

// Text must be lower-cased before it gets here, as capitals count as boundaries. So do accented
// letters: "caf" stands as a whole word in "café".
bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

QString titleOf(const ITunesSearchResult& result)
{
    return result.trackName.value_or(QString());
}

// Expects both arguments lower-cased. An empty term is turned away first, because `indexOf` would
// find it at position 0.
bool loweredTitleMatches(const QString& lowered, const QString& term)
{
    if (term.isEmpty())
        return false;
    qsizetype at = lowered.indexOf(term);
    if (at < 0)
        return false;
    if (term.contains(u' '))
        return true;
    // Any occurrence standing as a whole word will do; a low surrogate before or after is part of a
    // character outside [a-z0-9], as the word boundary wants.
    for (; at >= 0; at = lowered.indexOf(term, at + 1)) {
        // For "art" in "smart art" the hit at 2 fails, as "m" stands before it; the search resumes
        // at 3 and the hit at 6 passes, with a space before it and the end of the title after it.
        const qsizetype end = at + term.size();
        const bool before = at == 0 || !isWordChar(lowered.at(at - 1));
        const bool after = end == lowered.size() || !isWordChar(lowered.at(end));
        if (before && after)
            return true;
    }
    return false;
}

// Non-overlapping occurrences, each search starting where the previous one ended; stops counting at `enough`.
int occurrences(const QString& text, const QString& term, int enough)
{
    int count = 0;
    // An empty term would never move `at` forward and would count up to `enough`, so `popularity`
    // rules it out before calling.
    for (qsizetype at = text.indexOf(term, 0, Qt::CaseInsensitive); at >= 0 && count < enough;
         at = text.indexOf(term, at + term.size(), Qt::CaseInsensitive))
        ++count;
    return count;
}

double clampScore(double value)
{
    return std::max(0.0, std::min(100.0, value));
}

} // namespace

bool titleMatches(const QString& title, const QString& term)
{
    return loweredTitleMatches(title.toLower(), term);
}

bool isExactTitleMatch(const QString& title, const QString& term)
{
    // "Chess - Play & Learn" becomes "chess play learn": "chess" and "learn" match at the ends,
    // "play" does not. A term holding punctuation, such as "to-do", cannot match, since the hyphen
    // is gone from the title.
    const QString words = text::collapseRuns(title.toLower(), isWordChar);
    const QString normal = words.trimmed();  // only spaces remain outside the words
    return normal == term || normal.startsWith(term + u' ') || normal.endsWith(u' ' + term);
}

std::optional<double> popularity(const QString& term, const QList<ITunesSearchResult>& results)
{
    if (results.isEmpty())
        return std::nullopt;
    const QString q = term.toLower();

    const qsizetype top25 = std::min(results.size(), kTitleWindow);
    qsizetype titled = 0;
    for (qsizetype i = 0; i < top25; ++i)
        titled += loweredTitleMatches(titleOf(results[i]).toLower(), q) ? 1 : 0;
    const double titleShare = double(titled) / double(top25);

    const qsizetype top5 = std::min(results.size(), kExactWindow);
    // One exact title earns the whole bonus and further ones add nothing, so the loop stops at the
    // first.
    double exactBonus = 0;
    for (qsizetype i = 0; i < top5; ++i) {
        if (isExactTitleMatch(titleOf(results[i]), q)) {
            exactBonus = 15;
            break;
        }
    }

    const qsizetype top10 = std::min(results.size(), kDetailWindow);
    QSet<QString> genres;
    qsizetype repeating = 0;
    for (qsizetype i = 0; i < top10; ++i) {
        const ITunesSearchResult& r = results[i];
        if (r.primaryGenreName)
            genres.insert(*r.primaryGenreName);
        if (!q.isEmpty() && r.description
            && occurrences(r.description->toLower(), q, kDescriptionRepeats) >= kDescriptionRepeats)
            ++repeating;
    }
    // Results without a genre are not counted, so an answer naming no genre at all also gets the
    // 20.
    const double genreBonus = genres.size() <= 1 ? 20 : genres.size() == 2 ? 10 : 0;
    const double descriptionShare = double(repeating) / double(top10);

    // The parts add up to at most 100. With 20 of 25 titles matching, an exact title, two genres
    // and 3 of 10 descriptions repeating the term: 44 + 15 + 10 + 3 = 72.
    return clampScore(55 * titleShare + exactBonus + genreBonus + 10 * descriptionShare);
}

std::optional<double> difficulty(const QString& term, const QList<ITunesSearchResult>& results, const QDateTime& now)
{
    if (results.isEmpty())
        return std::nullopt;
    const QString q = term.toLower();
    const qsizetype top10 = std::min(results.size(), kDetailWindow);
    const qint64 nowMs = now.toMSecsSinceEpoch();

    double logSum = 0;
    double ratingSum = 0;
    int rated = 0;
    int fresh = 0;
    int crowded = 0;
    for (qsizetype i = 0; i < top10; ++i) {
        const ITunesSearchResult& r = results[i];
        // A missing or negative count is taken as 0, and the 1 added makes that log10(1) = 0
        // instead of minus infinity.
        logSum += std::log10(double(std::max<qint64>(r.userRatingCount.value_or(0), 0)) + 1);
        if (r.averageUserRating) {
            ratingSum += *r.averageUserRating;
            ++rated;
        }
        if (r.currentVersionReleaseDate) {
            // A date after now counts as fresh as well.
            const std::optional<QDateTime> released = parseReleaseDate(*r.currentVersionReleaseDate);
            // Exactly 90 days old is still fresh. A missing or unreadable date is not, but its
            // result stays in the divisor.
            if (released && nowMs - released->toMSecsSinceEpoch() <= kFreshMilliseconds)
                ++fresh;
        }
        crowded += loweredTitleMatches(titleOf(r).toLower(), q) ? 1 : 0;
    }
    const double n = double(top10);
    // Apps with 999 ratings each give a mean of 3 and so 25 points; the cap of 50 is reached at a
    // mean of 6, about a million ratings.
    const double volume = std::min(logSum / n / 6 * 50, 50.0);
    // Averaged over the rated apps only, so unrated ones do not pull it down: a mean of 4.6 gives
    // 9 points, 4 or less gives none.
    const double quality = rated == 0 ? 0 : std::clamp((ratingSum / rated - 4) * 15, 0.0, 15.0);
    // `n` is a double, which keeps these divisions from dropping the fraction: 3 fresh of 8 give
    // 5.625.
    const double freshness = 15 * fresh / n;
    const double crowding = 20 * crowded / n;
    return clampScore(volume + quality + freshness + crowding);
}

std::optional<QDateTime> parseReleaseDate(const QString& text)
{
    // Made once and shared by every caller, on any thread (a const QRegularExpression may be used concurrently).
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})\\.([0-9]+)(Z|([+-])([0-9]{2}):([0-9]{2}))$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto number = [&m](int group) { return m.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QString fraction = m.captured(7);
    // The fraction is brought to exactly three digits to read as milliseconds: "5" becomes 500,
    // "123456" becomes 123.
    const QTime time(number(4), number(5), number(6), fraction.left(3).leftJustified(3, u'0').toInt());
    // The pattern checks only digits and layout; a 30 February or a second of 60 is caught here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    // Groups 9 to 11 hold text only for a numeric offset, so "Z" keeps the offset of 0.
    if (m.capturedView(8) != u"Z") {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // Seconds east of UTC: "-07:30" gives -(25200 + 1800) = -27000.
        offset = (hours * 3600 + minutes * 60) * (m.capturedView(9) == u"-" ? -1 : 1);
    }
    return QDateTime(date, time, QTimeZone(offset));
}

} // namespace keywords::estimates
