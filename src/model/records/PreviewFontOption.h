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
// The menu's name: the face the option draws (see face()), not the name its raw text was chosen for.
QString displayName(PreviewFontOption option);
// Exact and case-sensitive; any other text gives no value.
std::optional<PreviewFontOption> fromRaw(const QString& raw);
// How a panel's stored fontName reads: any text that is not a raw text is the system font.
PreviewFontOption ofStored(const QString& fontName);
// The file a caption face is drawn from. Every option draws one packaged font file registered by path, never
// the font system's own pick, so a panel paints the same pixels on every machine.
struct Face {
    QString file;           // absolute path, empty when the package's file is not installed
    QString family;         // the family the file registers
    QFont::Weight weight;   // the weight of that file
};
// The face for an option and a requested weight. The weight chooses a file for the three system options only
// (black or semibold); a named option draws the face it names for either line.
Face face(PreviewFontOption option, QFont::Weight weight);
// Whether an option that should draw the headline black and the subheadline semibold has one packaged weight
// only, so both lines are drawn in it (the rounded and serif designs).
bool hasOneWeight(PreviewFontOption option);
// Registers every face file once (main thread, before any worker lays out text). A missing file is logged.
void registerFaces();
// The font at a point size, drawn from face(); emoji fall back to the packaged colour emoji file.
QFont font(PreviewFontOption option, qreal pointSize, QFont::Weight weight);

} // namespace previewfontoption
