#pragma once

// Every text rule the program uses lives here, so no file re-invents one.
//
// Store budgets count UTF-16 code units, exactly as QString::size() does; "characters" a person sees are
// grapheme clusters. Sameness of user texts is canonical equivalence; everything else compares exactly.

#include <QByteArray>
#include <QCollator>
#include <QString>
#include <QStringList>

#include <array>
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
// accents are kept.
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

// Text shown as it will be sent, with every character that draws nothing made visible as "⟨U+XXXX⟩": control
// characters other than the line feed and the tab (a carriage return before a line feed reads as the line
// break it ends), format characters (zero-width spaces, direction marks, embeddings, overrides and isolates,
// the soft hyphen) except the two joiners that shape letters and emoji, the line and paragraph separators,
// noncharacters and unpaired surrogates.
QString withVisibleMarkers(const QString& s);

// Outside text (an app's name, a stored value) set among the program's own words: wrapped in a first-strong
// isolate (U+2068 … U+2069), so its direction is its own and nothing in it can reorder what follows. Isolates
// the text leaves open are closed inside the wrapper and a stray closer is left out, so the wrapper always
// closes where it should.
QString isolated(const QString& s);

// Where a language model's JSON answer is read from: the text from the first "{" to the last "}" inclusive,
// or the whole text when either brace is missing or the last "}" comes before the first "{". Chatter around
// the object (and an array wrapped around one object) is left out.
QString jsonObjectSlice(const QString& reply);

// The order people read words in, case aside: the user's language, or English for a program started without
// one (the C locale's collation compares code units and ignores case folding).
QCollator readingCollator();

// A collator's order with a short cut for plain words. Lists of thousands of keyword terms are sorted often,
// and nearly every term is ASCII letters, digits and spaces; where the collator's language tailors none of
// those (no "aa" after "z", no "ch" after "h", no dotless i), two such texts compare as their lower-cased code
// units, which is the collator's own answer at a fraction of its cost. The collator itself is asked whether
// that holds, once; every other text goes to it.
//
// Accented Latin letters ride along where the language reads one as its base letter with a mark ("é" as an
// "e", "ö" as an "o" in German, but not in Swedish, where it is a letter after "z"): the collator is asked,
// letter by letter and beside every plain neighbour, whether the letter weighs as its base letter first and
// differs only at a lower level. Two texts of such letters whose base letters differ are ordered by those
// letters; texts alike but for their marks, and every other text, go to the collator.
class ReadingOrder {
public:
    explicit ReadingOrder(QCollator collator);

    // What the order reads of a text, made once for a text that a sort compares many times. Only the order
    // that made a key may read it.
    struct Key {
        quint64 head = 0;     // the first twelve base letters, case and marks aside, as one number (folded only)
        bool plain = false;   // letters, digits and spaces of ASCII only
        bool folded = false;  // plain, or with accented letters this order reads as their base letters
    };
    Key keyOf(QStringView s) const;

    // Negative, zero or positive as `a` sorts before, with or after `b`.
    int compare(QStringView a, QStringView b) const { return compare(a, keyOf(a), b, keyOf(b)); }
    // The same, with the texts' keys made beforehand. Two folded texts that differ in their first twelve
    // base letters are ordered here, inline; that is most pairs a sort meets.
    int compare(QStringView a, const Key& keyA, QStringView b, const Key& keyB) const
    {
        if (m_plainWordsDirect && keyA.folded && keyB.folded && keyA.head != keyB.head)
            return keyA.head < keyB.head ? -1 : 1;
        return compareBeyondHeads(a, keyA, b, keyB);
    }

    // A number that orders a text by its first twelve base letters as compare() does: of two texts with
    // different numbers, the smaller sorts first; with equal numbers compare() decides. None for a text the
    // collator must see.
    std::optional<quint64> leadingNumber(const Key& key) const
    {
        return m_plainWordsDirect && key.folded ? std::optional<quint64>(key.head) : std::nullopt;
    }

    // Whether plain words skip the collator in this language.
    bool comparesPlainWordsDirectly() const { return m_plainWordsDirect; }
    // Whether this accented letter is read as its base letter, skipping the collator.
    bool foldsLetter(QChar c) const
    {
        return c.unicode() >= 0x80 && c.unicode() < kFoldedEnd && m_places[c.unicode()] != 0;
    }

private:
    // Accented letters considered: Latin-1 and Latin Extended-A, which most European languages write with,
    // and Latin Extended-B up to Romanian's comma-below letters.
    static constexpr char16_t kFoldedEnd = 0x21C;

    int compareBeyondHeads(QStringView a, const Key& keyA, QStringView b, const Key& keyB) const;
    int compareFoldedTails(QStringView a, QStringView b) const;

    QCollator m_collator;
    bool m_plainWordsDirect;
    // Each character's place among the plain ones (space, digits, letters; from 1), accented letters at their
    // base letter's place when the collator agrees; 0 for any other character.
    std::array<quint8, kFoldedEnd> m_places{};
};

// Ordering by Unicode code point, not by UTF-16 unit (they differ once astral characters meet U+E000–U+FFFF).
int compareCodePoints(const QString& a, const QString& b);
inline bool codePointLess(const QString& a, const QString& b) { return compareCodePoints(a, b) < 0; }
void sortByCodePoint(QStringList& list);

// "1 locale", "0 locales", "2 locales". The plural form defaults to the singular with an "s".
QString countedNoun(qsizetype count, const QString& singular, const QString& pluralForm = {});

// Locale codes sorted by code point and joined with ", ".
QString joinCodes(QStringList codes);
// Items as a sentence lists them, in the order given: "A", "A and B", "A, B, and C".
QString joinAsList(const QStringList& items);

} // namespace text
