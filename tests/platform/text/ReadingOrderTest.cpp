#include "platform/text/ReadingOrder.h"

#include "platform/text/Text.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <tuple>

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

QCollator caseInsensitive(const QLocale& locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

TEST(ReadingOrderTest, PlainWordsSkipTheCollatorAndGetItsAnswer)
{
    const QCollator english = caseInsensitive(QLocale(QLocale::English, QLocale::UnitedStates));
    const text::ReadingOrder order(english);
    ASSERT_TRUE(order.comparesPlainWordsDirectly());

    const std::tuple<const char16_t*, const char16_t*, int> cases[] = {
        {u"photo", u"PHOTO", 0},           {u"photo", u"photo editor", -1}, {u"photo editor", u"photos", -1},
        {u"9 lives", u"a team", -1},       {u"Zebra", u"apple", 1},         {u"", u"a", -1},
        {u"caf\u00E9", u"cafe", 1},        {u"co-op", u"coop", sign(english.compare(u"co-op", u"coop"))},
        {u"stra\u00DFe", u"strasse", sign(english.compare(u"stra\u00DFe", u"strasse"))},
    };
    for (const auto& [a, b, expected] : cases) {
        EXPECT_EQ(sign(order.compare(QStringView(a), QStringView(b))), expected)
            << QString::fromUtf16(a).toStdString() << " / " << QString::fromUtf16(b).toStdString();
    }

    // Terms mixing plain characters with ones the collator must see agree with it everywhere.
    const char16_t alphabet[] = u"aAbBzZ09 -'\u00E9\u00DF\u0301";
    QRandomGenerator random(20261212);
    const auto term = [&] {
        QString made;
        for (int n = random.bounded(0, 6); n > 0; --n)
            made.append(QChar(alphabet[random.bounded(qsizetype(std::size(alphabet) - 1))]));
        return made;
    };
    for (int i = 0; i < 5000; ++i) {
        const QString a = term();
        const QString b = term();
        ASSERT_EQ(sign(order.compare(a, b)), sign(english.compare(a, b))) << a.toStdString() << " / " << b.toStdString();
    }
}

TEST(ReadingOrderTest, LanguagesThatTailorPlainLettersAlwaysAskTheCollator)
{
    const std::tuple<QLocale::Language, const char16_t*, const char16_t*> tailored[] = {
        {QLocale::Danish, u"aa", u"z"},      // "aa" is the letter after z
        {QLocale::Czech, u"ch", u"hz"},      // "ch" comes after every h
        {QLocale::Turkish, u"I", u"i"},      // I is the capital of dotless i
        {QLocale::Lithuanian, u"y", u"j"},   // y comes before j
        {QLocale::Estonian, u"z", u"t"},     // z comes after s
    };
    for (const auto& [language, a, b] : tailored) {
        const QCollator collator = caseInsensitive(QLocale(language));
        const int expected = sign(collator.compare(QStringView(a), QStringView(b)));
        if (expected == sign(QStringView(a).compare(QStringView(b), Qt::CaseInsensitive)))
            continue;  // this machine's collation data lacks the tailoring
        const text::ReadingOrder order(collator);
        EXPECT_FALSE(order.comparesPlainWordsDirectly()) << QLocale::languageToString(language).toStdString();
        EXPECT_EQ(sign(order.compare(QStringView(a), QStringView(b))), expected);
    }
}

// Random terms of plain and accented letters, and pairs that differ only by a mark or by case, ordered by the
// reading order of each language against its collator; the short cuts (heads, leading numbers) included.
TEST(ReadingOrderTest, AccentedAndPlainTermsAgreeWithTheCollatorInEveryLanguage)
{
    const char16_t plain[] = u"abcdeghilnorsuyzAEIOUZ09  ";
    const char16_t accented[] = u"\u00E9\u00E8\u00EA\u00EB\u00E1\u00E0\u00E2\u00E4\u00E5\u00E3\u00E7\u00F1\u00F6\u00F3"
                                u"\u00F4\u00F5\u00FC\u00FA\u00ED\u00EE\u00FD\u00C9\u00C4\u00D6\u00DC\u00C5"
                                u"\u010D\u0161\u017E\u0159\u011B\u016F\u0105\u0119\u0117\u012F\u0173\u016B\u011F"
                                u"\u015F\u0131\u0130\u00E6\u00F8\u00DF\u0142\u0219\u021B\u010C\u0160\u017D";
    const QString marks = QStringLiteral("aeiou");  // letters a pair swaps for a marked form
    QRandomGenerator random(20261213);
    const auto pick = [&random](const char16_t* from, qsizetype size) { return QChar(from[random.bounded(size)]); };
    const auto term = [&] {
        QString made;
        for (int n = random.bounded(0, 16); n > 0; --n) {
            made.append(random.bounded(3) == 0 ? pick(accented, qsizetype(std::size(accented) - 1))
                                               : pick(plain, qsizetype(std::size(plain) - 1)));
        }
        return made;
    };
    // The same term with one letter given a mark or changed in case: alike for the heads, so the collator's
    // lower levels decide.
    const auto sibling = [&](QString made) {
        if (made.isEmpty())
            return made;
        const qsizetype at = random.bounded(made.size());
        if (random.bounded(2) == 0)
            made[at] = made[at].isUpper() ? made[at].toLower() : made[at].toUpper();
        else if (marks.contains(made[at]))
            made[at] = QString(made[at]).append(QChar(0x301)).normalized(QString::NormalizationForm_C).front();
        return made;
    };

    const QLocale before;
    const char* languages[] = {"en_US", "de_DE", "fr_FR", "sv_SE", "es_ES", "da_DK", "cs_CZ", "tr_TR",
                               "lt_LT", "et_EE", "pl_PL", "hr_HR"};
    for (const char* name : languages) {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        const QCollator collator = text::readingCollator();
        const text::ReadingOrder order(collator);
        for (int i = 0; i < 4000; ++i) {
            const QString a = term();
            const QString b = i % 2 ? sibling(a) : term();
            const int expected = sign(collator.compare(a, b));
            const text::ReadingOrder::Key keyA = order.keyOf(a);
            const text::ReadingOrder::Key keyB = order.keyOf(b);
            ASSERT_EQ(sign(order.compare(a, keyA, b, keyB)), expected)
                << name << ": " << a.toStdString() << " / " << b.toStdString();
            const std::optional<quint64> numberA = order.leadingNumber(keyA);
            const std::optional<quint64> numberB = order.leadingNumber(keyB);
            if (numberA && numberB && *numberA != *numberB) {
                ASSERT_EQ(*numberA < *numberB ? -1 : 1, expected)
                    << name << ": " << a.toStdString() << " / " << b.toStdString();
            }
        }
    }
    QLocale::setDefault(before);

    // The short cut is taken where the language allows it, and not where a mark makes another letter.
    const text::ReadingOrder german(caseInsensitive(QLocale(QLocale::German, QLocale::Germany)));
    EXPECT_TRUE(german.foldsLetter(QChar(0xE4)));  // "ä" is an "a"
    EXPECT_TRUE(german.foldsLetter(QChar(0xC9)));  // "É" is an "e"
    EXPECT_FALSE(german.foldsLetter(QChar(0xDF)));  // "ß" is two letters
    const QCollator swedish = caseInsensitive(QLocale(QLocale::Swedish, QLocale::Sweden));
    if (swedish.compare(u"\u00E4", u"z") > 0) {  // this machine's collation data has the tailoring
        EXPECT_FALSE(text::ReadingOrder(swedish).foldsLetter(QChar(0xE4)));
    }
}

} // namespace
