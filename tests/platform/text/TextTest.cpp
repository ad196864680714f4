/*
 * Pins down the text helpers with tables of input and expected output: counting and cutting by
 * grapheme cluster, comparing, trimming, wording, and cleaning text that comes from outside. Much
 * of it turns on the difference between UTF-16 units, code points and clusters, so the inputs are
 * full of surrogate pairs, combining marks and characters that draw nothing. Tables whose inputs
 * may contain NUL use string views and go through fromView, while the others use plain terminated
 * literals. The cases are independent of each other and share just constants and row types.
 */
#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <string_view>
#include <tuple>

namespace {

// One text with its two lengths: units counts UTF-16 code units, graphemes counts what a reader
// sees as single characters.
struct LengthCase {
    const char* name;
    const char16_t* text;
    qsizetype units;
    qsizetype graphemes;
};

class TextLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(TextLengthTest, BudgetCountsUnitsAndPeopleCountClusters)
{
    const QString s = QString::fromUtf16(GetParam().text);
    EXPECT_EQ(text::budgetLength(s), GetParam().units);
    EXPECT_EQ(text::graphemeCount(s), GetParam().graphemes);
    // The bounded count agrees at its bound and says "more" one below it.
    const qsizetype n = GetParam().graphemes;
    // A result no larger than the bound is the exact count. One cluster too many gives bound + 1,
    // whatever the real length: the seven letters of the ascii case give 7 for a bound of 7 or 12,
    // and also 7 for a bound of 6, where it means "more than 6".
    EXPECT_EQ(text::graphemeCountUpTo(s, n), n);
    EXPECT_EQ(text::graphemeCountUpTo(s, n + 5), n);
    // The empty text has no bound below its count; n - 1 would be negative.
    if (n > 0) {
        EXPECT_EQ(text::graphemeCountUpTo(s, n - 1), n);
    }
}

// Long texts are segmented in growing heads: a cluster cut by a head's end, or a head of only short clusters,
// must never change the answer.
TEST(TextLengthTest, BoundedCountAcrossHeadsOfLongTexts)
{
    // Each text is one cluster written repeats times, so the expected result is the smaller of
    // repeats and bound + 1: 300 accented letters with a bound of 199 give 200, and 150 of them
    // give 150.
    struct Case { const char16_t* unit; qsizetype repeats; qsizetype bound; qsizetype expected; };
    const Case cases[] = {
        {u"e\u0301", 300, 199, 200},                                        // two units a cluster
        {u"e\u0301", 150, 199, 150},
        {u"\U0001F468\u200D\U0001F469\u200D\U0001F467", 100, 199, 100},     // eight units a cluster
        {u"\U0001F468\u200D\U0001F469\u200D\U0001F467", 250, 199, 200},
        {u"\U0001F1E9\U0001F1EA", 199, 199, 199},                            // flags pair across every cut
        {u"\U0001F1E9\U0001F1EA", 200, 199, 200},
        {u"a", 4000, 199, 200},
        {u"a", 199, 199, 199},
    };
    // Scripts whose letters stand alone beside marks that join them: the count agrees with the full segmentation
    // at every bound.
    const char16_t* const sentences[] = {
        u"Planifiez vos itin\u00E9raires, e\u0301te\u0301 compris. ",
        u"\u041F\u043B\u0430\u043D \u0439\u0306 \u0434\u0430\u0301. ",
        u"\u30AA\u30D5\u30E9\u30A4\u30F3\u3067\u304B\u3099\uFF76\uFF9E\u3001\u68EE\u3002",
        u"\u0E27\u0E32\u0E07\u0E41\u0E1C\u0E19\u0E40\u0E2A\u0E49\u0E19\u0E17\u0E32\u0E07 \u0E19\u0E33 ",
        u"\u062E\u0637\u0637 \u0645\u064E\u0633\u0627\u0631\u0627\u062A\u0643\u060C \u0600\u0661 ",
        u"\u0911\u092B\u093C\u0932\u093E\u0907\u0928 \u0915\u094D\u0937 \u092E\u093E\u0930\u094D\u0917\u0964 ",
        u"\uD55C\uAE00 \u1100\u1161\u11A8 \uAC00\u11A8 ",
        u"\U0001F97E\U0001F3FD \u00A9\u200D\u00AE \U0001F1E9\U0001F1EA\r\n\u2014\u200B ",
    };
    // Forty copies put cluster edges at many different offsets. A bound of 0 has to give 1 for
    // these texts, since none is empty, and 5000 lies above the length of every one of them, so
    // there the full count comes back.
    for (const char16_t* sentence : sentences) {
        const QString s = QString::fromUtf16(sentence).repeated(40);
        for (qsizetype bound : {0, 1, 69, 199, 5000})
            EXPECT_EQ(text::graphemeCountUpTo(s, bound), std::min(text::graphemeCount(s), bound + 1))
                << QString::fromUtf16(sentence).toStdString() << " at " << bound;
    }
    // The fixed number is needed beside the comparison with graphemeCount: a mistake that both
    // counting functions share would pass the comparison alone.
    for (const Case& c : cases) {
        const QString s = QString::fromUtf16(c.unit).repeated(c.repeats);
        EXPECT_EQ(text::graphemeCountUpTo(s, c.bound), c.expected) << c.repeats << " of " << QString::fromUtf16(c.unit).size();
        EXPECT_EQ(text::graphemeCountUpTo(s, c.bound), std::min(text::graphemeCount(s), c.bound + 1));
    }
}

// The name field becomes part of the test name, so it has to be unique and made of letters, digits
// or underscores. In the latin case the soft hyphen U+00AD counts as a cluster of its own although
// it usually draws nothing, which is how nine units give nine clusters.
INSTANTIATE_TEST_SUITE_P(Cases, TextLengthTest, ::testing::Values(
    LengthCase{"empty", u"", 0, 0},
    LengthCase{"ascii", u"Quorvix", 7, 7},
    LengthCase{"skinTone", u"\U0001F44D\U0001F3FD", 4, 1},                       // thumbs up with a skin-tone modifier
    LengthCase{"flags", u"\U0001F1E9\U0001F1EA\U0001F1EF\U0001F1F5", 8, 2},     // two flags, DE and JP
    LengthCase{"combining", u"e\u0301te\u0301", 5, 3},                              // combining acute accents
    LengthCase{"thai", u"\u0E17\u0E35\u0E48", 3, 1},                           // Thai consonant with vowel and tone mark
    LengthCase{"zwjFamily", u"\U0001F468\u200D\U0001F469\u200D\U0001F467", 8, 1},   // family joined by ZWJ
    LengthCase{"astral", u"\U00020BB7", 2, 1},
    LengthCase{"latin", u"Caf\u00E9 \u00A9\u00AD\u0219\u02B0", 9, 9},                 // below the combining marks
    LengthCase{"lineEnds", u"a\r\nb\n", 5, 4}),                                          // CR LF is one
    [](const auto& info) { return std::string(info.param.name); });                                // astral ideograph

TEST(TextCutTest, PrefixesNeverSplitACluster)
{
    // Three units but two clusters, the accented e and the x. A prefix of one cluster therefore
    // holds two units, and asking for more clusters than there are returns the whole text.
    const QString accented = QString::fromUtf16(u"e\u0301x");
    EXPECT_EQ(text::graphemePrefix(accented, 1), QString::fromUtf16(u"e\u0301"));
    EXPECT_EQ(text::graphemePrefix(accented, 9), accented);
    EXPECT_EQ(text::graphemePrefix(accented, 0), QString());

    // The thumb and its skin tone are two surrogate pairs in one cluster, so the text takes 2 + 4
    // = 6 units. A budget of 5 has room for part of the emoji, but the cut goes back to the end of
    // "ab".
    const QString thumbs = QString::fromUtf16(u"ab\U0001F44D\U0001F3FD");
    EXPECT_EQ(text::prefixWithinBudget(thumbs, 5), QStringLiteral("ab"));
    EXPECT_EQ(text::prefixWithinBudget(thumbs, 6), thumbs);
    EXPECT_EQ(text::prefixWithinBudget(thumbs, 0), QString());
}

TEST(TextEqualityTest, CanonicalEquivalenceOnly)
{
    // Different spellings of the same character compare equal, but case and compatibility forms
    // still count. Replacing canonical normalization by a compatibility one would make the
    // ligature row fail.
    struct Case { const char16_t* a; const char16_t* b; bool equal; };
    const Case cases[] = {
        {u"caf\u00E9", u"cafe\u0301", true},   // precomposed and decomposed
        {u"\u212B", u"\u00C5", true},          // Angstrom sign is canonically A with ring
        {u"\uFB01", u"fi", false},             // a compatibility ligature is not the same text
        {u"Abc", u"abc", false},
        {u"", u"", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::canonicallyEqual(QString::fromUtf16(c.a), QString::fromUtf16(c.b)), c.equal)
            << QString::fromUtf16(c.a).toStdString();
    }
}

TEST(TextEqualityTest, LowerEqualsIsToLowerThenEquality)
{
    // The second argument has to be in lower case already, because just the first one is lowered.
    // That is why "Us" does not match "US": it becomes "us", which differs. The characters @ and `
    // are 0x40 and 0x60, apart by the same 0x20 as an ASCII letter and its capital, so a
    // comparison that merely ignores that bit fails the last row.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"US", "us", true}, {"us", "us", true}, {"Us", "US", false}, {"u", "us", false}, {"", "", true},
        {"A-1 b", "a-1 b", true}, {"\u00C9t\u00E9", "\u00E9t\u00E9", true}, {"\u00C9", "e", false},
        {"\u212A", "k", true},  // the Kelvin sign lower-cases to an ASCII letter
        {"@", "`", false},
    };
    for (const auto& [s, lowered, equal] : cases)
        EXPECT_EQ(text::lowerEquals(QString::fromUtf8(s), QString::fromUtf8(lowered)), equal) << s << " / " << lowered;
}

TEST(TextCollapseTest, EveryRunOfRefusedCharactersBecomesOneSpace)
{
    // The predicate says which characters stay. The four characters between Photo and Editor
    // become one space, and so do the two surrogates of the emoji. Runs at the start or end also
    // leave a space, since nothing is trimmed.
    const auto latin = [](QChar c) { return c.isLetter() && c.unicode() < 0x80; };
    EXPECT_EQ(text::collapseRuns(QStringLiteral("Photo -- Editor!"), latin), QStringLiteral("Photo Editor "));
    EXPECT_EQ(text::collapseRuns(QStringLiteral("  a\U0001F4F7b"), latin), QStringLiteral(" a b"));
    EXPECT_EQ(text::collapseRuns(QString(), latin), QString());
}

TEST(TextTrimTest, SpacesAndWhitespaceDiffer)
{
    // The spaces column is the result of trimSpaces and the whitespace column that of
    // trimWhitespace. A tab counts for both, but a line break stops trimSpaces: "\t a \n" loses
    // its front and keeps the space before the line feed, because that space is no longer at the
    // end.
    struct Case { const char16_t* in; const char16_t* spaces; const char16_t* whitespace; };
    const Case cases[] = {
        {u"\t a \n", u"a \n", u"a"},
        {u"\u00A0x\u3000", u"x", u"x"},               // no-break and ideographic spaces are spaces
        {u"\u2028x\r\n", u"\u2028x\r\n", u"x"},       // line breaks are whitespace, not spaces
        {u"\u200Bx\u200B", u"\u200Bx\u200B", u"\u200Bx\u200B"},  // zero-width space is a format character
        {u"  \U0001F600  ", u"\U0001F600", u"\U0001F600"},
        {u" \t ", u"", u""},
    };
    for (const Case& c : cases) {
        const QString in = QString::fromUtf16(c.in);
        EXPECT_EQ(text::trimSpaces(in), QString::fromUtf16(c.spaces));
        EXPECT_EQ(text::trimWhitespace(in), QString::fromUtf16(c.whitespace));
    }
}

TEST(TextUtf8Test, OnlyWholeUtf8IsText)
{
    // An empty input is valid and gives an empty string, which is different from the nullopt that
    // stands for bytes that are not UTF-8.
    EXPECT_EQ(text::strictUtf8("caf\xC3\xA9"), QStringLiteral("caf\u00E9"));
    EXPECT_EQ(text::strictUtf8(QByteArray()), QString());
    // These fail in three ways: bytes that never occur in UTF-8, a two-byte sequence cut after its
    // first byte, and ED A0 80, which would encode the surrogate U+D800.
    for (const QByteArray& bytes : {QByteArray("bad \xff\xfe"), QByteArray("cut \xC3"), QByteArray("\xED\xA0\x80")})
        EXPECT_EQ(text::strictUtf8(bytes), std::nullopt) << bytes.toHex().constData();
}

TEST(TextOrderTest, CodePointOrderPutsAstralAfterPrivateUseAndFullwidth)
{
    const QString fullwidth = QString::fromUtf16(u"\uFF01");
    const QString emoji = QString::fromUtf16(u"\U0001F600");
    // UTF-16 units would order the surrogate (D83D) before FF01.
    EXPECT_LT(QString::compare(emoji, fullwidth), 0);
    // The emoji is U+1F600 and so comes after U+FF01 by code point. U+D7FF is the last code point
    // below the surrogates, so it sorts before the emoji in either order.
    EXPECT_LT(text::compareCodePoints(fullwidth, emoji), 0);
    EXPECT_GT(text::compareCodePoints(emoji, QString::fromUtf16(u"\uD7FF")), 0);
    EXPECT_EQ(text::compareCodePoints(QStringLiteral("ab"), QStringLiteral("ab")), 0);
    EXPECT_LT(text::compareCodePoints(QStringLiteral("ab"), QStringLiteral("abc")), 0);

    QStringList list{emoji, QStringLiteral("z"), fullwidth, QStringLiteral("Z")};
    text::sortByCodePoint(list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("Z"), QStringLiteral("z"), fullwidth, emoji}));
}

TEST(TextCountTest, CountedNounsAndCodeLists)
{
    // The plural adds an s unless a third argument gives another form, and zero takes the plural.
    EXPECT_EQ(text::countedNoun(0, QStringLiteral("locale")), QStringLiteral("0 locales"));
    EXPECT_EQ(text::countedNoun(1, QStringLiteral("locale")), QStringLiteral("1 locale"));
    EXPECT_EQ(text::countedNoun(2, QStringLiteral("locale")), QStringLiteral("2 locales"));
    EXPECT_EQ(text::countedNoun(3, QStringLiteral("entry"), QStringLiteral("entries")), QStringLiteral("3 entries"));

    // The codes are sorted as well as joined, so the order in which a caller gathered them does
    // not show.
    EXPECT_EQ(text::joinCodes({QStringLiteral("fr-FR"), QStringLiteral("de-DE"), QStringLiteral("en-US")}),
              QStringLiteral("de-DE, en-US, fr-FR"));
    EXPECT_EQ(text::joinCodes({}), QString());
}

// A sentence of a text joined from several ends once: its own mark, or a full stop.
TEST(TextSentenceTest, EndsInOneMark)
{
    // Space around the text goes first. A closing mark counts even when a quote or bracket follows
    // it, so "(see the listing.)" stays as it is while "(see the listing)" gets its full stop
    // outside. The dot inside "v2.0" does not end it, and a text of nothing but space gives an
    // empty string, not a lone full stop.
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"Set the app brief", "Set the app brief."},
        {"Drafts fall back to the existing listing.", "Drafts fall back to the existing listing."},
        {"Ready to push?", "Ready to push?"},
        {"Pushed!", "Pushed!"},
        {"Loading\u2026", "Loading\u2026"},
        {"She said \u201cGo.\u201d", "She said \u201cGo.\u201d"},
        {"(see the listing.)", "(see the listing.)"},
        {"(see the listing)", "(see the listing)."},
        {"\u6f6e\u898b\u8868\u3002", "\u6f6e\u898b\u8868\u3002"},
        {"  Spaced out.  \n", "Spaced out."},
        {"v2.0", "v2.0."},
        {"", ""},
        {" \n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::sentence(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextSliceTest, JsonObjectSliceRunsFromTheFirstToTheLastBrace)
{
    // The slice needs an opening brace with a closing one after it; otherwise the text comes back
    // whole. It goes by the outermost braces and does not parse what is between them, so nested
    // objects stay together and the brackets of an array around them are dropped.
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"Sure! {\"a\":1} Hope that helps.", "{\"a\":1}"},
        {"[{\"a\":{\"b\":2}}]", "{\"a\":{\"b\":2}}"},
        {"no braces", "no braces"},
        {"only { opening", "only { opening"},
        {"only } closing", "only } closing"},
        {"} backwards {", "} backwards {"},
        {"{}", "{}"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text::jsonObjectSlice(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(TextTrimTest, TrimCharactersTakesRunsFromBothEnds)
{
    // Just the listed characters are taken, and the first other one stops the run. The space is
    // not in the set, so " a. " keeps even its full stop, and the comma inside "Hello, world" is
    // out of reach from both ends.
    const QStringView set = u"\u2013\u2014,.;:";
    EXPECT_EQ(text::trimCharacters(QString::fromUtf16(u",.\u2014Hello, world;:\u2013"), set), QStringLiteral("Hello, world"));
    EXPECT_EQ(text::trimCharacters(QStringLiteral(" a. "), set), QStringLiteral(" a. "));
    EXPECT_EQ(text::trimCharacters(QStringLiteral(",;"), set), QString());
    EXPECT_EQ(text::trimCharacters(QString::fromUtf16(u"\U0001F600."), set), QString::fromUtf16(u"\U0001F600"));
}

TEST(TextControlTest, ControlCharactersAndLineSeparatorsAreFound)
{
    // The characters found are those below U+0020, U+007F to U+009F as sampled here, and the two
    // Unicode separators for lines and paragraphs. Tab and line feed are among them, so this suits
    // values of one line.
    for (const char16_t* s : {u"a\nb", u"a\rb", u"\tab", u"a\u0001", u"a\u007F", u"a\u0085", u"a\u009F", u"a\u2028",
                              u"a\u2029"})
        EXPECT_TRUE(text::containsControlCharacter(QString::fromUtf16(s))) << QString::fromUtf16(s).toStdString();
    // A no-break space and a zero-width space do not count as control characters, though the
    // second draws nothing.
    for (const char16_t* s : {u"", u"sk-or-v1-abc", u"  spaces  ", u"\u00A0nbsp", u"\u200Bzw", u"\U0001F600"})
        EXPECT_FALSE(text::containsControlCharacter(QString::fromUtf16(s))) << QString::fromUtf16(s).toStdString();
}

} // namespace

namespace {

using namespace std::string_view_literals;

// Passes the length along. QString::fromUtf16 without one stops at the first NUL, which would cut
// the c0Controls text after its first letter and leave the rest untested.
QString fromView(std::u16string_view s)
{
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

// A row for cleanOutsideText. The literals need their sv suffix: a view built from a bare pointer
// would end at the first NUL.
struct CleanCase {
    const char* name;
    std::u16string_view in;  // may hold NUL
    text::Tabs tabs;
    std::u16string_view out;
};

class CleanOutsideTextTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanOutsideTextTest, KeepsLinesAndDropsWhatDrawsNothing)
{
    EXPECT_EQ(text::cleanOutsideText(fromView(GetParam().in), GetParam().tabs), fromView(GetParam().out));
}

// Each kind of line break becomes one line feed, with CR LF taken as a pair, while vertical tab
// and form feed are dropped like other controls. Embeddings, overrides and isolates go, but the
// text between them stays. A tab is kept or turned into a space as the caller asks.
INSTANTIATE_TEST_SUITE_P(Cases, CleanOutsideTextTest, ::testing::Values(
    CleanCase{"plain", u"Trail maps, offline.\nNo account."sv, text::Tabs::keep,
              u"Trail maps, offline.\nNo account."sv},
    CleanCase{"c0Controls", u"a\u0000b\u001Bc\u0007d\u0008e\u000Bf\u000Cg\u007Fh"sv, text::Tabs::keep, u"abcdefgh"sv},
    CleanCase{"c1Controls", u"a\u0080b\u009Bc\u009Fd"sv, text::Tabs::keep, u"abcd"sv},
    CleanCase{"lineBreaksBecomeLineFeeds", u"a\r\nb\rc\u0085d\u2028e\u2029f"sv, text::Tabs::keep,
              u"a\nb\nc\nd\ne\nf"sv},
    CleanCase{"tabsKept", u"a\tb"sv, text::Tabs::keep, u"a\tb"sv},
    CleanCase{"tabsAsSpaces", u"a\tb"sv, text::Tabs::asSpaces, u"a b"sv},
    CleanCase{"noncharacters", u"a\uFFFEb\uFFFFc\uFDD0d\U0001FFFEe"sv, text::Tabs::keep, u"abcde"sv},
    CleanCase{"overridesAndEmbeddings", u"\u202ERTL\u202C \u202Aa\u202Bb\u202Dc\u202C"sv, text::Tabs::keep,
              u"RTL abc"sv},
    CleanCase{"isolates", u"\u2066a\u2069\u2067b\u2069\u2068c\u2069"sv, text::Tabs::keep, u"abc"sv},
    // Right-to-left scripts need their implicit marks, and emoji and Persian need the joiners.
    CleanCase{"marksAndJoinersStay", u"\u05D0\u200F1\u061C\u200E \u0645\u200C\u06CC \U0001F468\u200D\U0001F469"sv,
              text::Tabs::keep, u"\u05D0\u200F1\u061C\u200E \u0645\u200C\u06CC \U0001F468\u200D\U0001F469"sv},
    CleanCase{"astralKept", u"\U0001F44D\U00020BB7"sv, text::Tabs::keep, u"\U0001F44D\U00020BB7"sv}),
    [](const auto& info) { return std::string(info.param.name); });

// What quotes outside text in one line of its own: every break a space, a CR LF pair one space, the rest cleaned.
TEST(OutsideTextLine, EveryLineBreakIsOneSpace)
{
    // Each break gives its own space and runs are not collapsed, so two line feeds leave two
    // spaces. Of a terminal escape sequence just the escape character goes: the "[2J" after it is
    // ordinary text and stays. Tabs become spaces here without being asked for.
    const struct {
        const char* name;
        std::u16string_view in;
        std::u16string_view out;
    } cases[] = {
        {"LF", u"bad\n2026 [Store] FORGED"sv, u"bad 2026 [Store] FORGED"sv},
        {"CRLF", u"bad\r\nforged"sv, u"bad forged"sv},
        {"CR", u"bad\rforged"sv, u"bad forged"sv},
        {"NEL", u"bad\u0085forged"sv, u"bad forged"sv},
        {"LS", u"bad\u2028forged"sv, u"bad forged"sv},
        {"PS", u"bad\u2029forged"sv, u"bad forged"sv},
        {"VTAndFF", u"a\u000Bb\u000Cc"sv, u"abc"sv},
        {"tabsAndControls", u"a\tb\u001B[2J\u202Ec"sv, u"a b[2Jc"sv},
        {"twoBreaksTwoSpaces", u"a\n\nb"sv, u"a  b"sv},
        {"oneLineAlready", u"plain"sv, u"plain"sv},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text::outsideTextLine(fromView(c.in)), fromView(c.out));
    }
    // The listing fields keep their lines: only the one-line form folds them.
    EXPECT_EQ(text::cleanOutsideText(QStringLiteral("a\r\nb"), text::Tabs::keep), QStringLiteral("a\nb"));
    // Folding alone turns a vertical tab into a space, while outsideTextLine drops it, as the
    // VTAndFF row shows.
    EXPECT_EQ(text::foldedLineBreaks(QStringLiteral("a\u000Bb\r\nc\rd")), QStringLiteral("a b c d"));
}

TEST(CleanOutsideText, DropsUnpairedSurrogatesAndKeepsPairs)
{
    // The two halves of one emoji, kept apart by a letter so that they do not form a pair. They
    // are added as QChar values because a universal character name in a literal may not name a
    // surrogate.
    const QString lone
        = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") + QChar(0xDC4D) + QStringLiteral("c");
    EXPECT_EQ(text::cleanOutsideText(lone, text::Tabs::keep), QStringLiteral("abc"));
    const QString paired = QStringLiteral("a\U0001F44D");
    EXPECT_EQ(text::cleanOutsideText(paired, text::Tabs::keep), paired);
}

// A row of input and expected output, used for both withVisibleMarkers and
// withoutFormatCharacters.
struct MarkerCase {
    const char* name;
    std::u16string_view in;
    std::u16string_view out;
};

class VisibleMarkersTest : public ::testing::TestWithParam<MarkerCase> {};

// Unlike the cleaning functions, this one loses nothing: what cannot be seen is replaced by its
// code point in angle brackets.
TEST_P(VisibleMarkersTest, ShowsEveryCharacterThatDrawsNothing)
{
    EXPECT_EQ(text::withVisibleMarkers(fromView(GetParam().in)), fromView(GetParam().out));
}

// Code points are written with at least four hexadecimal digits, so NUL reads U+0000 and a tag
// character U+E0041. A carriage return is left alone in front of a line feed and marked anywhere
// else. Tabs, line feeds and the two joiners stay as they are, since they shape the text around
// them.
INSTANTIATE_TEST_SUITE_P(Cases, VisibleMarkersTest, ::testing::Values(
    MarkerCase{"plain", u"Trail maps\n\tNo account"sv, u"Trail maps\n\tNo account"sv},
    MarkerCase{"controls", u"a\u0000b\u001Bc\u0085d\u007F"sv, u"a⟨U+0000⟩b⟨U+001B⟩c⟨U+0085⟩d⟨U+007F⟩"sv},
    MarkerCase{"loneCarriageReturn", u"a\r\nb\rc"sv, u"a\r\nb⟨U+000D⟩c"sv},
    MarkerCase{"zeroWidthAndMarks", u"a\u200Bb\u200Ec\uFEFFd\u00ADe"sv, u"a⟨U+200B⟩b⟨U+200E⟩c⟨U+FEFF⟩d⟨U+00AD⟩e"sv},
    MarkerCase{"overrides", u"\u202ERTL\u202C \u2067x\u2069"sv, u"⟨U+202E⟩RTL⟨U+202C⟩ ⟨U+2067⟩x⟨U+2069⟩"sv},
    MarkerCase{"separatorsAndNoncharacters", u"a\u2028b\uFFFEc\U0010FFFF"sv, u"a⟨U+2028⟩b⟨U+FFFE⟩c⟨U+10FFFF⟩"sv},
    MarkerCase{"tagCharacter", u"a\U000E0041"sv, u"a⟨U+E0041⟩"sv},
    MarkerCase{"joinersStay", u"\U0001F468\u200D\U0001F469 \u0645\u200C\u06CC"sv,
               u"\U0001F468\u200D\U0001F469 \u0645\u200C\u06CC"sv}),
    [](const auto& info) { return std::string(info.param.name); });

// England's flag: a black flag, the tags of "gbeng" and the cancel tag.
constexpr std::u16string_view kEngland = u"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"sv;

class WithoutFormatCharactersTest : public ::testing::TestWithParam<MarkerCase> {};

// Tag characters draw nothing alone, but after a black flag they select a regional flag. They can
// therefore be judged only by what stands before and after them, not one character at a time.
TEST_P(WithoutFormatCharactersTest, DropsWhatDrawsNothingAndKeepsWhatDrawsWithItsNeighbours)
{
    EXPECT_EQ(text::withoutFormatCharacters(fromView(GetParam().in)), fromView(GetParam().out));
}

// Tags stay when a black flag, at least one tag and the cancel tag follow each other directly in
// the input. If a zero-width space breaks the run, removing it does not join the pieces again: all
// the tags go and the black flag remains. A tag after the cancel tag belongs to no flag and is
// dropped too.
INSTANTIATE_TEST_SUITE_P(Cases, WithoutFormatCharactersTest, ::testing::Values(
    MarkerCase{"plain", u"tide chart"sv, u"tide chart"sv},
    MarkerCase{"zeroWidthAndMarks", u"\uFEFFtide\u200B\u00AD chart\u2060\u200E"sv, u"tide chart"sv},
    MarkerCase{"joinersStay", u"\U0001F468\u200D\U0001F469 \u0645\u200C\u06CC"sv,
               u"\U0001F468\u200D\U0001F469 \u0645\u200C\u06CC"sv},
    MarkerCase{"flagSequenceStays", u"london \U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F tours"sv,
               u"london \U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F tours"sv},
    MarkerCase{"flagAfterFormatCharacter", u"\u200B\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F\u200B"sv,
               kEngland},
    MarkerCase{"twoFlagsInARow", u"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"sv,
               u"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"sv},
    MarkerCase{"strayTagsAfterALetter", u"a\U000E0041\U000E007Fb"sv, u"ab"sv},
    MarkerCase{"tagsWithoutTheirCancelTag", u"\U0001F3F4\U000E0067\U000E0062 x"sv, u"\U0001F3F4 x"sv},
    MarkerCase{"aCancelTagAlone", u"\U0001F3F4\U000E007F"sv, u"\U0001F3F4"sv},
    MarkerCase{"tagsBrokenByAFormatCharacter", u"\U0001F3F4\U000E0067\u200B\U000E0062\U000E007F"sv, u"\U0001F3F4"sv},
    MarkerCase{"loneTagAfterAFlag", u"\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F\U000E0041"sv,
               kEngland}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextBlankTest, OnlyWhatDrawsNothingIsBlank)
{
    // A combining mark is blank without a base, even after a space, but not after a letter. U+3164
    // is a Hangul filler and blank, whereas U+3131 is a visible letter of the same block. Tags are
    // blank without their flag, and a NUL does not count as blank.
    const struct {
        std::u16string_view text;
        bool blank;
    } cases[] = {
        {u""sv, true},
        {u" \t\n\r\u2028\u3000"sv, true},
        {u"\u200B"sv, true},
        {u"\uFEFF\u200E\u2060\u00AD\u200D\u200C \n"sv, true},
        {u"\U000E0067\U000E007F"sv, true},
        // Marks with nothing to sit on, and what Unicode lets a renderer skip: the combining grapheme joiner, a
        // variation selector, the Hangul fillers.
        {u"\u0301"sv, true},
        {u" \u0301\u20DD "sv, true},
        {u"\u034F"sv, true},
        {u"\uFE0F"sv, true},
        {u"\u3164"sv, true},
        {u"\u115F\u1160"sv, true},
        {u"\uFFA0"sv, true},
        {u"e\u0301"sv, false},
        {u"\u2764\uFE0F"sv, false},
        {u"\u3131"sv, false},
        {u"."sv, false},
        {u"\u200Ba"sv, false},
        {kEngland, false},
        {u"\u0000"sv, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text::isBlank(fromView(c.text)), c.blank) << fromView(c.text).toStdString();
        // What is sent and counted of it: nothing for a blank text, the text itself, byte for byte, otherwise.
        EXPECT_EQ(text::emptyIfBlank(fromView(c.text)), c.blank ? QString() : fromView(c.text));
    }
}

// A row of input and expected output, used for both isolated and withoutIsolates. The texts are
// terminated literals, so they cannot hold NUL.
struct IsolateCase {
    const char* name;
    const char16_t* in;
    const char16_t* out;
};

class IsolatedTest : public ::testing::TestWithParam<IsolateCase> {};

// Isolation keeps the direction of a quoted text from reordering what is around it. That holds
// only if the wrapper's own closer, U+2069, is the one that ends it, so the isolates inside each
// paragraph have to balance.
TEST_P(IsolatedTest, WrapsEachParagraphAndAlwaysCloses)
{
    EXPECT_EQ(text::isolated(QString::fromUtf16(GetParam().in)), QString::fromUtf16(GetParam().out));
}

// A closer without an opener would end the wrapper early and is left out, while an isolate still
// open gets a closer of its own before the wrapper's. In eachParagraph the first line therefore
// ends in two closers and the others in one, and the line breaks stay outside, CR LF included. An
// open override needs no closer, because the end of the isolate around it ends it as well.
INSTANTIATE_TEST_SUITE_P(Cases, IsolatedTest, ::testing::Values(
    IsolateCase{"empty", u"", u"\u2068\u2069"},
    IsolateCase{"plain", u"Atlas", u"\u2068Atlas\u2069"},
    IsolateCase{"overrideStaysInside", u"\u202EAtlas", u"\u2068\u202EAtlas\u2069"},
    IsolateCase{"strayCloserLeftOut", u"a\u2069b", u"\u2068ab\u2069"},
    IsolateCase{"openIsolateClosed", u"a\u2067b", u"\u2068a\u2067b\u2069\u2069"},
    IsolateCase{"balancedKept", u"\u2066a\u2069b", u"\u2068\u2066a\u2069b\u2069"},
    IsolateCase{"eachParagraph", u"a\u2067b\nc\r\nd", u"\u2068a\u2067b\u2069\u2069\n\u2068c\u2069\r\n\u2068d\u2069"}),
    [](const auto& info) { return std::string(info.param.name); });

class WithoutIsolatesTest : public ::testing::TestWithParam<IsolateCase> {};

// Undoes the wrapping of isolated, for text that is wanted without it.
TEST_P(WithoutIsolatesTest, DropsEveryIsolateAndNothingElse)
{
    EXPECT_EQ(text::withoutIsolates(QString::fromUtf16(GetParam().in)), QString::fromUtf16(GetParam().out));
}

// The four characters U+2066 to U+2069 go wherever they stand, paired or not needed. Overrides,
// their closer U+202C and the right-to-left mark stay, so this does not replace cleanOutsideText.
// In roundTrip both paragraphs lose their wrapper and the line feed between them remains.
INSTANTIATE_TEST_SUITE_P(Cases, WithoutIsolatesTest, ::testing::Values(
    IsolateCase{"empty", u"", u""},
    IsolateCase{"none", u"Tide Tables", u"Tide Tables"},
    IsolateCase{"wrapped", u"Restore \u2068Tide Tables\u2069", u"Restore Tide Tables"},
    IsolateCase{"everyKind", u"\u2066a\u2069\u2067b\u2069\u2068c\u2069", u"abc"},
    IsolateCase{"marksAndOverridesStay", u"\u2068\u202Ea\u200Fb\u202C\u2069", u"\u202Ea\u200Fb\u202C"},
    IsolateCase{"roundTrip", u"\u2068a\u2069\n\u2068b\u2069", u"a\nb"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
