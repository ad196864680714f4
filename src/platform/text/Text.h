#pragma once

// Every text rule the program uses lives here, so no file re-invents one.
//
// Store budgets count UTF-16 code units, exactly as QString::size() does; "characters" a person sees are
// grapheme clusters. Sameness of user texts is canonical equivalence; everything else compares exactly.

#include <QByteArray>
#include <QCollator>
#include <QString>
#include <QStringList>

#include <optional>

namespace text {

// Length as every store budget counts it: UTF-16 code units.
inline qsizetype budgetLength(const QString& s) { return s.size(); }

// User-perceived characters (extended grapheme clusters).
qsizetype graphemeCount(const QString& s);
// The first `count` user-perceived characters; never splits a cluster.
QString graphemePrefix(const QString& s, qsizetype count);
// The longest prefix of whole clusters whose UTF-16 length fits `budget`.
QString prefixWithinBudget(const QString& s, qsizetype budget);

// Equality under canonical equivalence (NFC); byte-equal texts take the fast path.
bool canonicallyEqual(const QString& a, const QString& b);

// Bytes read as UTF-8 only when they are valid UTF-8 throughout; nothing otherwise (never replacement marks).
std::optional<QString> strictUtf8(const QByteArray& bytes);

// `s` with every run of characters that `keep` refuses made one space (U+0020); kept characters stay as
// they are. Search rules use it to cut titles into words.
QString collapseRuns(const QString& s, bool (*keep)(QChar));

// Whether `s.toLower() == lowered`, without making the lower-cased copy when `s` is ASCII (lists of
// thousands of short terms ask this of every entry).
bool lowerEquals(QStringView s, QStringView lowered);

// The three trims. "Spaces" are Unicode space separators (Zs) and tab; "whitespace" adds the line breaks
// (LF, VT, FF, CR, NEL, LS, PS). The third trim is none at all.
QString trimSpaces(const QString& s);
QString trimWhitespace(const QString& s);
bool isSpace(char32_t c);
bool isWhitespace(char32_t c);
// Removes from both ends every character that `set` holds (characters of the Basic Multilingual Plane).
QString trimCharacters(const QString& s, QStringView set);

// True when the text holds a control character (C0, DEL, C1) or a line or paragraph separator: text that must
// never reach a single-line protocol field such as an HTTP header.
bool containsControlCharacter(const QString& s);

// Where a language model's JSON answer is read from: the text from the first "{" to the last "}" inclusive,
// or the whole text when either brace is missing or the last "}" comes before the first "{". Chatter around
// the object (and an array wrapped around one object) is left out.
QString jsonObjectSlice(const QString& reply);

// The order people read words in, case aside: the user's language, or English for a program started without
// one (the C locale's collation compares code units and ignores case folding).
QCollator readingCollator();

// Ordering by Unicode code point, not by UTF-16 unit (they differ once astral characters meet U+E000–U+FFFF).
int compareCodePoints(const QString& a, const QString& b);
inline bool codePointLess(const QString& a, const QString& b) { return compareCodePoints(a, b) < 0; }
void sortByCodePoint(QStringList& list);

// "1 locale", "0 locales", "2 locales". The plural form defaults to the singular with an "s".
QString countedNoun(qsizetype count, const QString& singular, const QString& pluralForm = {});

// Locale codes sorted by code point and joined with ", ".
QString joinCodes(QStringList codes);

} // namespace text
