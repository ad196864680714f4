#pragma once

#include <QCollator>
#include <QStringView>

#include <array>
#include <optional>

namespace text {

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

} // namespace text
