#pragma once

#include <QList>
#include <QString>

namespace testsupport {

// Texts in which nothing reads, as a person can paste them into any field: a zero-width space, the combining
// grapheme joiner, the Hangul filler, a soft hyphen, the Mongolian vowel separator (a space before Unicode 6.3, a
// format character since), a combining mark with no letter to sit on, a word joiner with spaces and a line break
// around it. Each is one or more UTF-16 units long, so a count that does not ask whether a
// text is blank reads it as filled.
struct BlankText {
    const char* name;
    QString text;
};

inline QList<BlankText> blankTexts()
{
    return {
        {"zero-width space", QStringLiteral(u"\u200B")},
        {"combining grapheme joiner", QStringLiteral(u"\u034F")},
        {"Hangul filler", QStringLiteral(u"\u3164")},
        {"soft hyphen", QStringLiteral(u"\u00AD")},
        {"Mongolian vowel separator", QStringLiteral(u"\u180E")},
        {"mark without a base", QStringLiteral(u"\u0301")},
        {"word joiner among spaces", QStringLiteral(u" \u2060\n ")},
    };
}

// A keyword list whose every keyword is blank: commas hold no keyword apart.
inline QString blankKeywordList()
{
    return QStringLiteral(u"\u034F,\u200B");
}

} // namespace testsupport
