/*
 * Turns plain keyword data (a score, a list of ranks, a trend step, a target class, locale codes)
 * into face values holding the texts, colour roles and points to paint. Nothing is painted and no
 * state is kept: each result follows from the arguments, the translations and the locale data. The
 * metric ring works as a chain, value to goodness() to band() to color(), while its arc and number
 * read the raw value. The sparkline and its summary both reduce the ranks with presentRanks(), so
 * the line's colour and the sentence agree. The tier texts and the chip share targetLabel().
 */
#include "keywords/engine/KeywordCellFaces.h"

#include "keywords/engine/TargetLabel.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace keywords {

namespace {

// The texts of the keyword table's gauges and chips.
struct KeywordCells {
    // Gives the struct a static tr() without making it a QObject. The struct's name is the
    // translation context, so renaming it would cut the texts off from their existing
    // translations.
    Q_DECLARE_TR_FUNCTIONS(KeywordCells)
};

QString places(qint64 delta)
{
    return text::countedNoun(delta, KeywordCells::tr("position"));
}

QString scans(qsizetype count)
{
    return text::countedNoun(count, KeywordCells::tr("scan"));
}

} // namespace

// A lower-is-better score of 80 becomes 20 and so counts as low. Nothing is clamped here: a raw
// 120 would give −20, which still falls in the low band.
std::optional<double> MetricRingFace::goodness() const
{
    if (!value)
        return std::nullopt;
    return higherIsBetter ? *value : 100 - *value;
}

// Banding the unrounded goodness means the shown number can look one band off: a lower-is-better
// 40.4 reads "40" but has goodness 59.6, which is moderate, while exactly 40 gives 60 and is
// strong.
std::optional<ScoreBand> MetricRingFace::band() const
{
    const std::optional<double> g = goodness();
    if (!g)
        return std::nullopt;
    if (*g < 30)
        return ScoreBand::low;
    return *g < 60 ? ScoreBand::moderate : ScoreBand::strong;
}

ColorRole MetricRingFace::color() const
{
    const std::optional<ScoreBand> b = band();
    if (!b)
        return ColorRole::Secondary;
    switch (*b) {
    case ScoreBand::low: return ColorRole::Red;
    case ScoreBand::moderate: return ColorRole::Orange;
    case ScoreBand::strong: return ColorRole::Green;
    }
    // Reached only by a value outside the three enumerators. The switch has no default, so the
    // function needs this return.
    return ColorRole::Secondary;
}

// The clamp keeps the arc within one turn: 130 fills the circle and −5 leaves it empty.
double MetricRingFace::fraction() const
{
    return value ? std::clamp(*value / 100, 0.0, 1.0) : 0.0;
}

QString MetricRingFace::number() const
{
    // std::llround rounds halves away from zero, as the number is read; the band keeps the unrounded value.
    return value ? QString::number(std::llround(*value)) : QStringLiteral("\u2014");
}

QString MetricRingFace::label() const
{
    if (!value)
        return KeywordCells::tr("Score not available");
    const QString direction = higherIsBetter ? KeywordCells::tr("higher is better") : KeywordCells::tr("lower is better");
    // band() is absent only when the value is, and that case has returned above, so it can be
    // dereferenced here. The three-argument arg() fills the markers in one pass, so a percent sign
    // inside an inserted text is not taken for a marker.
    return KeywordCells::tr("Score %1 of 100 — %2 (%3)").arg(number(), scoreBandName(*band()), direction);
}

QString MetricRingFace::toolTip() const
{
    return value ? label() : KeywordCells::tr("No score yet — scan to populate");
}

QString scoreBandName(ScoreBand band)
{
    switch (band) {
    case ScoreBand::low: return KeywordCells::tr("low");
    case ScoreBand::moderate: return KeywordCells::tr("moderate");
    case ScoreBand::strong: return KeywordCells::tr("strong");
    }
    return {};
}

namespace {

// Drops the absent scans and keeps the order, so first() is the oldest rank found and last() the
// newest.
QList<qint64> presentRanks(const QList<std::optional<qint64>>& ranks)
{
    QList<qint64> present;
    for (const std::optional<qint64>& rank : ranks) {
        if (rank)
            present.append(*rank);
    }
    return present;
}

} // namespace

// For ranks 50, absent, 30 and a width of 100 the step is 50: points land at x 0 and 100, at
// 49/199 and 29/199 of the height. The line is green, and the end dot sits on the second point.
SparklineFace sparklineFace(const QList<std::optional<qint64>>& ranks, const QSizeF& size)
{
    SparklineFace face;
    const QList<qint64> present = presentRanks(ranks);
    // Two present ranks also mean at least two entries, so the division by ranks.size() - 1 below
    // never has a zero divisor.
    if (present.size() < 2)
        return face;
    // Only the two ends decide the colour: 5, 90, 5 keeps Secondary however far the middle strays.
    if (present.first() > present.last())
        face.color = ColorRole::Green;  // the number fell: the rank improved
    else if (present.first() < present.last())
        face.color = ColorRole::Red;
    // Absent scans keep their place on the x axis, so the line bridges them from one found rank to the next.
    const double step = size.width() / double(ranks.size() - 1);
    for (qsizetype i = 0; i < ranks.size(); ++i) {
        if (!ranks[i])
            continue;
        const qint64 rank = *ranks[i];
        // Maps rank 1 to the top edge (y 0) and rank 200 or worse to the bottom; 100 gives 99/199,
        // about half way. Ranks below 1 are drawn as 1, which keeps the point inside the height.
        const double f = rank >= 200 ? 1.0 : double(std::max<qint64>(rank, 1) - 1) / 199.0;
        face.points.append(QPointF(double(i) * step, size.height() * f));
    }
    // When the newest entry is present, the loop appended its point last, so that point's y is the
    // dot's.
    if (ranks.last())
        face.endDot = QPointF(size.width(), face.points.last().y());
    return face;
}

// Uses the same ends as sparklineFace(). The count covers found scans only: 40, absent, 25 reports
// a move from #40 to #25 over two scans, not three.
QString trendSummary(const QList<std::optional<qint64>>& ranks)
{
    const QList<qint64> present = presentRanks(ranks);
    if (present.size() < 2)
        return KeywordCells::tr("History needs 2+ scans — run another scan to start the trend line.");
    const qint64 first = present.first();
    const qint64 last = present.last();
    if (last < first) {
        return KeywordCells::tr("Trending up — rank improved from #%1 to #%2 over %3 (lower number = better position).")
            .arg(first)
            .arg(last)
            .arg(scans(present.size()));
    }
    if (first < last) {
        return KeywordCells::tr("Trending down — rank dropped from #%1 to #%2 over %3 (higher number = worse position).")
            .arg(first)
            .arg(last)
            .arg(scans(present.size()));
    }
    return KeywordCells::tr("Flat at #%1 over %2.").arg(last).arg(scans(present.size()));
}

QString sparklineAccessibleLabel()
{
    return KeywordCells::tr("Rank trend");
}

// The alternatives of the variant exclude one another, so at most one branch runs. Whatever a
// branch leaves unset keeps the face's default: an unchanged rank stays Secondary and has no
// accessible label.
TrendIndicatorFace trendIndicatorFace(const RankTrend& trend)
{
    TrendIndicatorFace face;
    if (std::holds_alternative<RankTrend::Unchanged>(trend.value)) {
        face.symbol = QStringLiteral("equal");
        face.toolTip = KeywordCells::tr("Same rank as last scan");
    } else if (const auto* up = std::get_if<RankTrend::Improved>(&trend.value)) {
        face.symbol = QStringLiteral("arrow.up");
        face.number = QString::number(up->delta);
        face.color = ColorRole::Green;
        // Each arg() call fills the lowest-numbered marker left, so the calls must follow the
        // numbering: places moved, old rank, new rank.
        face.toolTip = KeywordCells::tr("Moved up %1 (#%2 → #%3)").arg(places(up->delta)).arg(up->from).arg(up->to);
        face.accessibleLabel = KeywordCells::tr("Improved %1, now ranked %2").arg(places(up->delta)).arg(up->to);
    } else if (const auto* down = std::get_if<RankTrend::Declined>(&trend.value)) {
        face.symbol = QStringLiteral("arrow.down");
        face.number = QString::number(down->delta);
        face.color = ColorRole::Red;
        face.toolTip = KeywordCells::tr("Dropped %1 (#%2 → #%3)").arg(places(down->delta)).arg(down->from).arg(down->to);
        face.accessibleLabel = KeywordCells::tr("Dropped %1, now ranked %2").arg(places(down->delta)).arg(down->to);
    } else if (const auto* entered = std::get_if<RankTrend::Entered>(&trend.value)) {
        face.symbol = QStringLiteral("arrow.up.right.circle.fill");
        face.smallSymbol = false;
        face.color = ColorRole::Green;
        // The position may be missing even for a new entry; then one text without a number serves
        // both as tooltip and as accessible label.
        if (entered->at) {
            face.toolTip = KeywordCells::tr("Entered the App Store top 200 at #%1").arg(*entered->at);
            face.accessibleLabel = KeywordCells::tr("Newly ranking, entered at %1").arg(*entered->at);
        } else {
            face.toolTip = KeywordCells::tr("Newly ranking");
            face.accessibleLabel = face.toolTip;
        }
    } else if (std::holds_alternative<RankTrend::Lost>(trend.value)) {
        face.symbol = QStringLiteral("arrow.down.right.circle.fill");
        face.smallSymbol = false;
        face.color = ColorRole::Red;
        face.toolTip = KeywordCells::tr("No longer ranking in the App Store top 200 results");
        face.accessibleLabel = KeywordCells::tr("Lost ranking — no longer in App Store top 200");
    }
    // A first scan and no history draw nothing and say nothing.
    return face;
}

TargetFace targetFace(KeywordTarget target)
{
    switch (target) {
    case KeywordTarget::unknown:
        return {targetLabel(target), ColorRole::Secondary, KeywordCells::tr("Not scanned yet — hit Scan to classify.")};
    case KeywordTarget::lowPriority:
        return {targetLabel(target), ColorRole::Gray, KeywordCells::tr("Low demand. Skip unless it's a brand term.")};
    case KeywordTarget::easyWin:
        return {targetLabel(target), ColorRole::Green,
                KeywordCells::tr("Decent demand, barely any competition. Low-hanging fruit.")};
    case KeywordTarget::hiddenGem:
        return {targetLabel(target), ColorRole::Mint,
                KeywordCells::tr("High demand but shockingly low competition. Chase it.")};
    case KeywordTarget::sweetSpot:
        return {targetLabel(target), ColorRole::Teal,
                KeywordCells::tr("Good demand with light competition. Strong candidate.")};
    case KeywordTarget::goodTarget:
        return {targetLabel(target), ColorRole::Blue, KeywordCells::tr("Solid balance of demand and competition.")};
    case KeywordTarget::worthTrying:
        return {targetLabel(target), ColorRole::Indigo,
                KeywordCells::tr("Mid-tier on both axes. Test it; move on if rank doesn't move.")};
    case KeywordTarget::competitive:
        return {targetLabel(target), ColorRole::Orange,
                KeywordCells::tr("High demand, heavy competition. Realistic only with strong existing rankings.")};
    case KeywordTarget::toughFight:
        return {targetLabel(target), ColorRole::Red,
                KeywordCells::tr("Dominated by well-reviewed incumbents. Low ROI unless you have an edge.")};
    }
    // A value outside the enumerators is shown as unknown, but without advice.
    return {targetLabel(KeywordTarget::unknown), ColorRole::Secondary, QString()};
}

QString tierToolTip(KeywordTarget target)
{
    const TargetFace face = targetFace(target);
    return KeywordCells::tr("%1 — %2").arg(face.label, face.advice);
}

QString tierAccessibleLabel(KeywordTarget target)
{
    return KeywordCells::tr("Target tier: %1").arg(targetLabel(target));
}

// Six codes give four chips, "+2" and a tooltip with the fifth and sixth. Only `all` decides which
// codes appear and in what order; a code found in `included` alone is not shown.
LocaleChipsFace localeChipsFace(const QStringList& all, const QStringList& included)
{
    LocaleChipsFace face;
    if (all.isEmpty()) {
        face.emptyText = QStringLiteral("\u2014");
        face.emptyToolTip = KeywordCells::tr("No app locale targets this keyword's storefront");
        return face;
    }
    // Membership is an exact, case-sensitive match, so both lists must spell their codes alike.
    const QSet<QString> carrying(included.cbegin(), included.cend());
    // mid() stops at the end of a shorter list, so fewer than four codes need no check of their
    // own.
    for (const QString& code : all.mid(0, kShownLocaleChips)) {
        LocaleChipFace chip;
        chip.code = code;
        chip.flag = localeflag::flagEmoji(code);
        chip.included = carrying.contains(code);
        // englishName() gives the code itself where the locale data has no name for it.
        chip.toolTip = chip.included ? KeywordCells::tr("%1 — in keyword field").arg(localenames::englishName(code))
                                     : KeywordCells::tr("%1 — not in keyword field yet").arg(localenames::englishName(code));
        face.chips.append(chip);
    }
    if (all.size() > kShownLocaleChips) {
        face.moreText = KeywordCells::tr("+%1").arg(all.size() - kShownLocaleChips);
        face.moreToolTip = all.mid(kShownLocaleChips).join(QStringLiteral(", "));
    }
    return face;
}

ColorRole ratioColor(double ratio)
{
    if (ratio >= 1.5)
        return ColorRole::Green;
    if (ratio >= 1.0)
        return ColorRole::Mint;
    return ratio >= 0.75 ? ColorRole::Orange : ColorRole::Secondary;
}

// Both limits are inclusive: 10 is green, 11 and 50 orange, 51 plain. There is no lower bound, so
// an absent rank has to be handled before the call rather than passed as 0.
ColorRole rankColor(qint64 position)
{
    if (position <= 10)
        return ColorRole::Green;
    return position <= 50 ? ColorRole::Orange : ColorRole::Primary;
}

} // namespace keywords
