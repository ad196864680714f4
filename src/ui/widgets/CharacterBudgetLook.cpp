/*
 * Turns a text's length and its budget into plain values that say what to draw: text, colour
 * roles, opacities and badge. Both entry points return a default, invisible look when there is no
 * budget, and otherwise take their warning colour from the same band, so counter and bar change
 * colour at the same counts. Nothing is kept between calls.
 */
#include "ui/widgets/CharacterBudgetLook.h"


#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace budget {

namespace {

// The texts of the counter and its badge.
struct CharacterCounter {
    // Sets the context under which translations of these texts are looked up; under another name
    // they would no longer be found.
    Q_DECLARE_TR_FUNCTIONS(CharacterCounter)
};

// The warning band the counter and the fill bar share: over the budget, past 90 % of it, past 75 % of it.
std::optional<ColorRole> band(double ratio)
{
    // The bounds are exclusive: with a budget of 30, 23 to 27 are yellow, 28 to 30 orange, and red
    // starts at 31.
    if (ratio > 1)
        return ColorRole::Red;
    if (ratio > 0.9)
        return ColorRole::Orange;
    if (ratio > 0.75)
        return ColorRole::Yellow;
    return std::nullopt;
}

// Callers must rule out a limit of 0 or less first.
double ratio(qint64 count, qint64 limit)
{
    return double(count) / double(limit);
}

} // namespace

CounterLook counterLook(qint64 count, qint64 limit, std::optional<qint64> graphemeCount)
{
    CounterLook look;
    if (limit <= 0)
        return look;
    look.visible = true;
    look.text = QStringLiteral("%1/%2").arg(count).arg(limit);
    look.colour = band(ratio(count, limit)).value_or(ColorRole::Secondary);
    const qint64 remaining = limit - count;
    look.toolTip = remaining < 0
        ? CharacterCounter::tr("%1 over the limit. The store counts encoded length, not visible characters — "
                               "non-Latin scripts (Thai, Arabic, Devanagari) often count longer than they look.")
              .arg(-remaining)
        : CharacterCounter::tr("%1 characters left. The store counts encoded length, not visible characters.")
              .arg(remaining);
    look.accessibleText = CharacterCounter::tr("%1 of %2 characters used").arg(count).arg(limit);

    // Fewer visible characters than units means some take more than one. This badge goes before
    // the plain one and appears at any ratio, even 2 units for 1 character.
    const bool strict = graphemeCount && *graphemeCount < count;
    if (strict) {
        look.badge = CounterLook::Badge::strict;
        look.badgeSymbol = QStringLiteral("exclamationmark.circle.fill");
        look.badgeColour = ColorRole::Orange;
        look.badgeFillOpacity = 0.18;
        look.badgeToolTip =
            CharacterCounter::tr("This text contains non-Latin characters or emoji that count for more than one "
                                 "each in App Store Connect / Google Play. Strict count = %1; visible chars = %2. "
                                 "Trim if you're near the limit.")
                .arg(count)
                .arg(*graphemeCount);
        look.badgeAccessibleText =
            CharacterCounter::tr("Strict count is higher than visible characters — %1 versus %2. Non-Latin or emoji "
                                 "content.")
                .arg(count)
                .arg(*graphemeCount);
    } else if (ratio(count, limit) >= 0.75) {
        // Here 0.75 itself counts, unlike in the yellow band: 75 of 100 shows this badge while the
        // text stays secondary.
        look.badge = CounterLook::Badge::plain;
        look.badgeSymbol = QStringLiteral("info.circle");
        look.badgeColour = ColorRole::Secondary;
        look.badgeFillOpacity = 0.12;
        look.badgeToolTip =
            CharacterCounter::tr("Stores count by encoded length, not visible characters. Non-Latin scripts (Thai, "
                                 "Arabic, Devanagari) and emoji often count for more than they look — this badge "
                                 "appears when the difference matters for your text.");
        look.badgeAccessibleText =
            CharacterCounter::tr("Strict character count — stores count encoded length, not visible characters.");
    }
    return look;
}

FillBarLook fillBarLook(qint64 count, qint64 limit)
{
    FillBarLook look;
    if (limit <= 0)
        return look;
    look.visible = true;
    const double r = ratio(count, limit);
    // Only the width is clamped: 45 of 30 fills the whole track, and the unclamped 1.5 still picks
    // red below.
    look.fraction = std::clamp(r, 0.0, 1.0);
    // Unlike the counter, any text below the yellow band is green, so an empty field stands out as empty.
    if (const std::optional<ColorRole> warning = band(r))
        look.colour = *warning;
    else if (r > 0)
        look.colour = ColorRole::Green;
    else
        look.opacity = 0.3;
    return look;
}

} // namespace budget
