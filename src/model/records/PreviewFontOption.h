#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include <optional>

// The caption typefaces. The first three use the desktop's own font (default, rounded and serif designs) and
// have reserved raw texts; the others name a font family, which is their raw text.
enum class PreviewFontOption { system, rounded, serif, helveticaNeue, avenirNext, futura, georgia, newYork, menlo };

namespace previewfontoption {

QList<PreviewFontOption> allCases();
QString rawValue(PreviewFontOption option);
QString displayName(PreviewFontOption option);
// Exact and case-sensitive; any other text gives no value.
std::optional<PreviewFontOption> fromRaw(const QString& raw);
// How a panel's stored fontName reads: any text that is not a raw text is the system font.
PreviewFontOption ofStored(const QString& fontName);
// The font at a point size. The weight applies to the three system options only; a named face draws in the
// weight it has. A named face that is not installed falls back to whatever the font system picks.
QFont font(PreviewFontOption option, qreal pointSize, QFont::Weight weight);

} // namespace previewfontoption
