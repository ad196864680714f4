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
inline qsizetype budgetLength(QStringView s) { return s.size(); }

// User-perceived characters (extended grapheme clusters).
qsizetype graphemeCount(const QString& s);
// The same count where only "at most `bound` or more" matters: exact up to `bound`, `bound + 1` for any longer
// text. Segments only as much of the text as it takes to pass the bound, so a 4,000-character description is
// not walked whole to learn that it is longer than 200.
qsizetype graphemeCountUpTo(QStringView s, qsizetype bound);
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
QStringView trimSpaces(QStringView s);
QString trimWhitespace(const QString& s);
// What every search field matches with: the query trimmed of spaces and tabs (line breaks stay), lower-cased;
// accents are kept. A query in which nothing reads (isBlank) is the empty text: a filter of nothing filters nothing.
QString searchNeedle(const QString& query);
bool isSpace(char32_t c);
bool isWhitespace(char32_t c);
// Removes from both ends every character that `set` holds (characters of the Basic Multilingual Plane).
QString trimCharacters(const QString& s, QStringView set);

// True when the text holds a control character (C0, DEL, C1) or a line or paragraph separator: text that must
// never reach a single-line protocol field such as an HTTP header.
bool containsControlCharacter(const QString& s);

// Whether a tab of an outside text stays a tab or becomes a space (fields whose text is one line hold no tab).
enum class Tabs { keep, asSpaces };

// Text from outside (a model's reply) as a stored listing text may hold it. Every line break (CR LF, CR, NEL,
// LS, PS) becomes a line feed; a tab stays or becomes a space as `tabs` says; every other control character (C0,
// DEL, C1), noncharacter, unpaired surrogate and explicit direction embedding, override or isolate (U+202A to
// U+202E, U+2066 to U+2069) is dropped. The implicit marks (LRM, RLM, ALM) and the joiners stay: scripts need
// them. A text that holds none of these comes back as it is.
QString cleanOutsideText(const QString& s, Tabs tabs);
// Outside text set into one line of the program's own (a message, an activity event's detail, a log line):
// cleaned as cleanOutsideText cleans it with tabs as spaces, and each line break (CR LF as one) made one space,
// so a server's text can never start a line of its own in what quotes it.
QString outsideTextLine(const QString& s);
// `s` with each line break (LF, CR LF as one, CR, VT, FF, NEL, LS, PS) made one space; nothing else changes.
QString foldedLineBreaks(const QString& s);

// Text shown as it will be sent, with every character that draws nothing made visible as "⟨U+XXXX⟩": control
// characters other than the line feed and the tab (a carriage return before a line feed reads as the line
// break it ends), format characters (zero-width spaces, direction marks, embeddings, overrides and isolates,
// the soft hyphen) except the two joiners that shape letters and emoji, the line and paragraph separators,
// noncharacters and unpaired surrogates.
QString withVisibleMarkers(const QString& s);
// `s` as a message quotes it: itself, or when nothing in it reads (isBlank) each of its characters written as
// withVisibleMarkers writes one ("⟨U+3164⟩"), so that a message never quotes what the reader cannot see.
QString quotedCharacters(const QString& s);
// `s` without the format characters (zero-width spaces, direction marks, the soft hyphen, the word joiner, the byte
// order mark, stray tag characters) but those that draw with what they belong to: the two joiners that shape
// letters and emoji, and the tags of an emoji tag sequence (a base emoji, tags U+E0020 to U+E007E, the cancel tag
// U+E007F), such as England's flag. For a short text that is searched for as it reads (a keyword), where an
// invisible character would make a different search of the same-looking words.
QString withoutFormatCharacters(const QString& s);
// Whether `s` holds nothing that reads: only white space, line breaks, format characters (zero-width spaces,
// joiners, direction marks, tags), the other characters Unicode lets a renderer ignore (variation selectors, the
// combining grapheme joiner, the Hangul fillers) and combining marks with no letter to sit on, or nothing at all.
// A field of a model's reply that is blank is an empty field.
bool isBlank(QStringView s);
// `s` as a field that is sent, counted or judged ready takes it: the empty text when it is blank (isBlank), else
// `s` itself, byte for byte. One rule for every place that asks whether a text holds something.
QString emptyIfBlank(const QString& s);

// Outside text (an app's name, a stored value) set among the program's own words: wrapped in a first-strong
// isolate (U+2068 … U+2069), so its direction is its own and nothing in it can reorder what follows. Isolates
// the text leaves open are closed inside the wrapper and a stray closer is left out, so the wrapper always
// closes where it should.
QString isolated(const QString& s);

// `s` as a voice reads it: without the directional isolates (U+2066 to U+2069) that isolated() and outside text
// put in. They steer only how the text is drawn; spoken or matched, they would be stray characters.
QString withoutIsolates(const QString& s);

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

// `s` as one sentence of a text made of several (an accessible name read from a card's title, its subtitle and its
// action): it keeps the mark it ends in ("." "!" "?" "…" or a full-width one, before any closing quotes or
// brackets) or gains a full stop, and loses the white space at its ends; an empty text stays empty. A template that
// joins sentences so made with spaces never reads a mark doubled ("the existing listing.. Action").
QString sentence(const QString& s);

// Locale codes sorted by code point and joined with ", ".
QString joinCodes(QStringList codes);
// Items as a sentence lists them, in the order given: "A", "A and B", "A, B, and C".
QString joinAsList(const QStringList& items);

} // namespace text
