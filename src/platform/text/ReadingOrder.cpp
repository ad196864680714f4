#include "platform/text/ReadingOrder.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace text {

namespace {

// The lower-cased code unit of a plain word character (ASCII letter, digit or space), 0 for any other.
constexpr std::array<char16_t, 128> kPlainKeys = [] {
    std::array<char16_t, 128> keys{};
    keys[u' '] = u' ';
    for (char16_t c = u'0'; c <= u'9'; ++c)
        keys[c] = c;
    for (char16_t c = u'a'; c <= u'z'; ++c) {
        keys[c] = c;
        keys[c - u'a' + u'A'] = c;
    }
    return keys;
}();

// A plain character's place among the 37 in order (space, digits, letters), from 1; 0 pads a short text.
// Twelve places in base 38 fit one 64-bit number (38^12 < 2^64), so a head holds twelve characters.
constexpr qsizetype kHeadLength = 12;
constexpr quint64 kHeadBase = 38;

constexpr std::array<quint8, 128> kPlainPlaces = [] {
    std::array<quint8, 128> places{};
    quint8 next = 1;
    for (char16_t c = 0; c < 128; ++c) {
        if (kPlainKeys[c] != 0 && kPlainKeys[c] == c)
            places[c] = next++;
    }
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        places[c] = places[c - u'A' + u'a'];
    return places;
}();

// The order of two plain texts by their lower-cased code units; the heads (their first twelve) are equal.
int compareTails(QStringView a, QStringView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = kHeadLength; i < common; ++i) {
        const char16_t ka = kPlainKeys[a[i].unicode()];
        const char16_t kb = kPlainKeys[b[i].unicode()];
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// The order by lower-cased code units of two plain texts.
int comparePlain(QStringView a, const ReadingOrder::Key& keyA, QStringView b, const ReadingOrder::Key& keyB)
{
    if (keyA.head != keyB.head)
        return keyA.head < keyB.head ? -1 : 1;
    return compareTails(a, b);
}

quint64 plainHead(QStringView s)
{
    quint64 head = 0;
    for (qsizetype i = 0; i < kHeadLength; ++i)
        head = head * kHeadBase + (i < s.size() ? kPlainPlaces[s[i].unicode()] : 0);
    return head;
}

int comparePlain(QStringView a, QStringView b)
{
    ReadingOrder::Key keyA;
    ReadingOrder::Key keyB;
    keyA.head = plainHead(a);
    keyB.head = plainHead(b);
    return comparePlain(a, keyA, b, keyB);
}

// The plain characters a folded letter is checked against, in their order: space, digits, letters.
QList<QChar> plainSingles()
{
    QList<QChar> singles;
    for (char16_t c = 0; c < 128; ++c) {
        if (kPlainKeys[c] == c)
            singles.append(QChar(c));
    }
    return singles;
}

// Whether the collator orders plain words as comparePlain() does: every pair of single characters (case
// included, so a language where I and i are different letters fails), and every word of one or two
// lower-case characters in order, which finds any two-letter contraction ("aa", "ch", "dz", "ll", "ng").
bool ordersPlainWordsByCodeUnit(const QCollator& collator)
{
    QStringList singles;
    for (char16_t c = 0; c < 128; ++c) {
        if (kPlainKeys[c] != 0)
            singles.append(QString(QChar(c)));
    }
    for (const QString& a : singles) {
        for (const QString& b : singles) {
            if (sign(collator.compare(a, b)) != comparePlain(a, b))
                return false;
        }
    }
    QStringList words;
    for (const QString& a : singles) {
        if (a.front().isUpper())
            continue;
        words.append(a);
        for (const QString& b : singles) {
            if (!b.front().isUpper())
                words.append(a + b);
        }
    }
    std::sort(words.begin(), words.end(), [](const QString& a, const QString& b) { return comparePlain(a, b) < 0; });
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (sign(collator.compare(words[i - 1], words[i])) != comparePlain(words[i - 1], words[i]))
            return false;
    }
    return true;
}

// The lower-case ASCII letter an accented letter is written on ("e" for "É"), when it is one such letter with
// marks only; 0 otherwise ("æ", "ø", "ß", "ł" and "đ" have no base letter).
char16_t baseLetter(char16_t c)
{
    const QString decomposed = QString(QChar(c)).normalized(QString::NormalizationForm_D);
    if (decomposed.size() < 2 || decomposed.front().unicode() >= 128 || !decomposed.front().isLetter())
        return 0;
    const bool marksOnly = std::all_of(decomposed.cbegin() + 1, decomposed.cend(),
                                       [](QChar m) { return m.category() == QChar::Mark_NonSpacing; });
    return marksOnly ? kPlainKeys[decomposed.front().unicode()] : 0;
}

// Whether the collator weighs the accented letter `c` as its base letter `b` first, whatever plain character
// stands beside it: against every other plain character alone, and in two-character words where the other
// character must decide ("éa" before "eb", "xé" between "xd" and "xf"), which also finds a contraction or an
// expansion that involves the letter.
bool readsAsBase(const QCollator& collator, QChar c, QChar b, const QList<QChar>& singles)
{
    const auto word = [](QChar x, QChar y) {
        QString made(2, Qt::Uninitialized);
        made[0] = x;
        made[1] = y;
        return made;
    };
    const qsizetype at = singles.indexOf(b);
    for (qsizetype i = 0; i < singles.size(); ++i) {
        if (i != at && sign(collator.compare(QString(c), QString(singles[i]))) != (i < at ? 1 : -1))
            return false;
    }
    for (qsizetype i = 1; i < singles.size(); ++i) {
        const QChar lower = singles[i - 1];
        const QChar higher = singles[i];
        if (collator.compare(word(c, lower), word(b, higher)) >= 0
            || collator.compare(word(b, lower), word(c, higher)) >= 0)
            return false;
    }
    for (const QChar x : singles) {
        if (at + 1 < singles.size() && collator.compare(word(x, c), word(x, singles[at + 1])) >= 0)
            return false;
        if (at > 0 && collator.compare(word(x, c), word(x, singles[at - 1])) <= 0)
            return false;
    }
    return true;
}

} // namespace

ReadingOrder::ReadingOrder(QCollator collator)
    : m_collator(std::move(collator))
    , m_plainWordsDirect(ordersPlainWordsByCodeUnit(m_collator))
{
    for (char16_t c = 0; c < 128; ++c)
        m_places[c] = kPlainPlaces[c];
    if (!m_plainWordsDirect)
        return;
    const QList<QChar> singles = plainSingles();
    for (char16_t c = 0xC0; c < kFoldedEnd; ++c) {
        const char16_t base = baseLetter(c);
        if (base != 0 && readsAsBase(m_collator, QChar(c), QChar(base), singles))
            m_places[c] = kPlainPlaces[base];
    }
}

ReadingOrder::Key ReadingOrder::keyOf(QStringView s) const
{
    // A character without a place (m_places holds the plain ones and the letters folded to them) leaves the text
    // to the collator; most texts that do are told by their first few characters.
    char16_t seen = 0;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= kFoldedEnd || m_places[u] == 0)
            return Key{};
        seen |= u;
    }
    // Most significant first, so comparing the numbers compares the characters in order; a shorter text's zero
    // padding sorts it before any longer one it begins.
    const qsizetype headLength = std::min(s.size(), kHeadLength);
    quint64 head = 0;
    for (qsizetype i = 0; i < headLength; ++i)
        head = head * kHeadBase + m_places[s[i].unicode()];
    for (qsizetype i = headLength; i < kHeadLength; ++i)
        head *= kHeadBase;
    return Key{head, seen < 128, true};
}

int ReadingOrder::compareFoldedTails(QStringView a, QStringView b) const
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = kHeadLength; i < common; ++i) {
        const quint8 pa = m_places[a[i].unicode()];
        const quint8 pb = m_places[b[i].unicode()];
        if (pa != pb)
            return pa < pb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int ReadingOrder::compareBeyondHeads(QStringView a, const Key& keyA, QStringView b, const Key& keyB) const
{
    if (m_plainWordsDirect && keyA.plain && keyB.plain)
        return comparePlain(a, keyA, b, keyB);
    if (m_plainWordsDirect && keyA.folded && keyB.folded) {
        // The base letters decide where they differ; texts alike but for their marks are the collator's.
        if (const int byBase = compareFoldedTails(a, b); byBase != 0)
            return byBase;
    }
    return m_collator.compare(a, b);
}

} // namespace text
