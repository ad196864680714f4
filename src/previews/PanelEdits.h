#pragma once

#include "model/records/PreviewFontOption.h"
#include "model/records/PreviewLayout.h"

#include <QColor>
#include <QString>

#include <optional>

class PreviewSlot;

// The panel editor's rules: what each control shows of a panel and what it writes. Counts are of visible
// characters (an emoji is one), not of UTF-16 units, because a caption's budget is what a reader sees.
namespace paneledits {

inline constexpr int kHeadlineLimit = 30;
inline constexpr int kSubheadlineLimit = 50;
// The sliders share the canvas's pinch limits.
inline constexpr double kPhoneScaleMin = 0.5;
inline constexpr double kPhoneScaleMax = 1.5;
inline constexpr double kHeadlineScaleMin = 0.6;
inline constexpr double kHeadlineScaleMax = 1.6;

// The characters a caption's counter shows: none for a caption in which nothing reads, which draws nothing.
qsizetype characterCount(const QString& text);
// Past the limit, not at it: 30 characters are fine, 31 warn.
bool headlineTooLong(const QString& headline);
// Any text that is none of the three layouts shows (and draws) as headline above.
PreviewLayout shownLayout(const PreviewSlot& slot);
// Any text that is none of the nine faces shows as the system face.
PreviewFontOption shownFont(const PreviewSlot& slot);
// "#RRGGBB" in upper case, each component rounded half away from zero; none for an invalid colour (the caller
// keeps the text it had).
std::optional<QString> hexFromColor(const QColor& color);
// "1.00×"
QString scaleText(double scale);

// Both offsets 0 and the scale 1, compared exactly: the reset has nothing to do.
bool phoneIsDefault(const PreviewSlot& slot);
bool headlineIsDefault(const PreviewSlot& slot);
void resetPhone(PreviewSlot& slot);
void resetHeadline(PreviewSlot& slot);

} // namespace paneledits
