#pragma once

#include <QList>
#include <QString>

class QFont;

// Whether the installed fonts draw every language the program offers as a listing locale. Each offered locale's
// native name and a sample of its script are laid out as the views lay out text, with the font's fallbacks;
// a character that no installed face holds comes out as the missing-glyph box and is reported here.
namespace scriptcoverage {

struct Gap {
    QString locale;   // the catalogue's code
    QString text;     // the native name or the sample that did not draw whole
    QString missing;  // the characters drawn as the box, in order, each once
};

// A sample sentence in the script the locale is written in; empty when no sample of that script is known.
QString sampleFor(const QString& localeCode);

// The characters of `text` that `font` and its fallbacks draw as the missing-glyph box, each once.
QString missingCharacters(const QString& text, const QFont& font);

// Every gap of every locale either store's catalogue offers, in catalogue order; a locale whose script has no
// sample is reported with the sample text empty.
QList<Gap> gaps(const QFont& font);

// One line per gap, for a report.
QString describe(const Gap& gap);

}  // namespace scriptcoverage
