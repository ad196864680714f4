/*
 * Checks the functions that turn a model's reply into usable field text, and the hash made from a
 * prompt. Two tables share one case type and drive the cut at a word boundary and the fitting of
 * keyword lists; a further test checks which treatment a field gets. The rest covers the removal
 * of lead-ins, code fences and quotes, and the hash values. The tests share no state, so their
 * order does not matter.
 */
#include "ai/core/AIService.h"
#include "ai/core/TextFitting.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char16_t* in;
    // Counted in UTF-16 units, as QString::size() counts, so an emoji such as U+1F389 takes two
    // and a combining accent adds one to its letter.
    int limit;
    const char16_t* out;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of FitCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.in).toStdString() << " @" << c.limit;
}

class TruncateTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(TruncateTest, CutsAtAWordWhenThatKeepsEnough)
{
    const QString out = ai::truncateAtWordBoundary(QString::fromUtf16(GetParam().in), GetParam().limit);
    EXPECT_EQ(out, QString::fromUtf16(GetParam().out));
    // Holds the table to its own limits: a row whose expected text is too long would pass the
    // comparison above but fail here.
    EXPECT_LE(out.size(), GetParam().limit);  // the budget the editor and the push count
}

// In "Calm notes and lists, reminders everywhere" the last space within the first 30 units is at
// 21. As 21 ≥ 18 the cut falls there, and the trailing comma goes too, leaving 20 units. In the
// row that starts with a dash the space is at 27, and trimming the dash in front and the comma
// behind leaves 25. In the flag row "Travel " takes 7 units and five flags 20, so 27 fit and a
// sixth flag would make 31.
INSTANTIATE_TEST_SUITE_P(Cases, TruncateTest, ::testing::Values(
    FitCase{u"Notes", 30, u"Notes"},
    FitCase{u"  Notes and lists \n", 30, u"Notes and lists"},
    FitCase{u"Notes, lists.", 30, u"Notes, lists."},                                      // within: no punctuation trim
    FitCase{u"Quick Notes and Lists for Every Day Work", 30, u"Quick Notes and Lists for"},  // space after 25 ≥ 18
    FitCase{u"Big Supercalifragilisticexpialidocious", 30, u"Big Supercalifragilisticexpial"},  // space after 3 < 18
    FitCase{u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 30, u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
    FitCase{u"Calm notes and lists, reminders everywhere", 30, u"Calm notes and lists"},  // the comma goes too
    FitCase{u"Plan trips, budgets \u2014 and every little detail too", 30, u"Plan trips, budgets \u2014 and"},
    FitCase{u"\u2014Organise every note, list, plan and idea", 30, u"Organise every note, list"},
    FitCase{u"Short notes. Long lists; tidy \u2013 calm: every day", 30, u"Short notes. Long lists; tidy"},
    FitCase{u"Discover delightful recipes for every season, from quick weeknight dinners to slow Sunday roasts, "
            u"with shopping lists that sort themselves and timers that keep you on track.", 170,
            u"Discover delightful recipes for every season, from quick weeknight dinners to slow Sunday roasts, "
            u"with shopping lists that sort themselves and timers that keep you on"},
    // Twenty characters but forty UTF-16 units: cut to the thirty units the title may hold.
    FitCase{u"\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389"
            u"\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389", 30,
            u"\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389"
            u"\U0001F389\U0001F389\U0001F389\U0001F389\U0001F389"},
    // 29 characters, 31 units (two combining accents): over the budget, so cut at the word.
    FitCase{u"Cafe\u0301 Cre\u0300me Notes & Lists Plus", 30, u"Cafe\u0301 Cre\u0300me Notes & Lists"},
    // Flags are four units each; the cut never splits one.
    FitCase{u"Travel \U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EE\U0001F1F9\U0001F1EA\U0001F1F8"
            u"\U0001F1EC\U0001F1E7", 30,
            u"Travel \U0001F1EF\U0001F1F5\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EE\U0001F1F9\U0001F1EA\U0001F1F8"}));

class KeywordFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(KeywordFitTest, KeepsTermsInOrderWhileTheyFit)
{
    const QString out = ai::fitKeywordList(QString::fromUtf16(GetParam().in), GetParam().limit);
    EXPECT_EQ(out, QString::fromUtf16(GetParam().out));
    EXPECT_LE(out.size(), GetParam().limit);
}

// In the first row 5 + 1 + 4 gives exactly 10, and gamma would make 16. In the second the long
// term would bring the total to 18, and the list ends there even though "alpha,b" would take just
// 7 units. A first term over the limit gives an empty list, not a cut word.
INSTANTIATE_TEST_SUITE_P(Cases, KeywordFitTest, ::testing::Values(
    FitCase{u"alpha,beta,gamma", 10, u"alpha,beta"},                  // exactly ten with the comma
    FitCase{u"alpha,verylongterm,b", 12, u"alpha"},                    // stops at the first misfit
    FitCase{u" notes , , lists,Notes,\ttodo\t,,", 100, u"notes,lists,todo"},
    FitCase{u"\u00C4pfel,\u00E4pfel,Birnen", 100, u"\u00C4pfel,Birnen"},  // repeats ignore case
    FitCase{u"a, b\n,c", 100, u"a,b\n,c"},                            // line breaks are not trimmed
    FitCase{u"", 100, u""},
    FitCase{u" , ,", 100, u""},
    FitCase{u"toolongforthelimit", 5, u""},
    // Ten characters but twelve units: the second term would break the budget.
    FitCase{u"cafe\u0301,nai\u0308ve", 10, u"cafe\u0301"},
    FitCase{u"\U0001F389,\U0001F388", 4, u"\U0001F389"}));

TEST(FitToFieldTest, EachFieldHasItsOwnFitting)
{
    const QString longText = QStringLiteral("word ").repeated(1000);
    // Six words with their spaces fill the 30 units a title may hold; the cut drops the last
    // space, hence 29. For promotional text 34 words fill 170 units and leave 169.
    EXPECT_EQ(ai::fitToField(AIField::title, longText).size(), 29);
    EXPECT_EQ(ai::fitToField(AIField::subtitle, longText).size(), 29);
    EXPECT_EQ(ai::fitToField(AIField::promoText, longText).size(), 169);
    // Eighty repeats of one term collapse into a single one, so the length limit does not come
    // into play.
    EXPECT_EQ(ai::fitToField(AIField::keywords, QStringLiteral("a,").repeated(80)), QStringLiteral("a"));
    // Description and release notes come back unchanged at 5000 units, even with the trailing
    // space.
    EXPECT_EQ(ai::fitToField(AIField::description, longText), longText);
    EXPECT_EQ(ai::fitToField(AIField::whatsNew, longText), longText);
}

TEST(CleanReplyTest, RemovesTheWrappingAroundAPlainAnswer)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The lead-in has to go before the fence: in the row with both, the fence opens the text only
    // once the first line is gone. Quotes are removed as a pair, so two of them give an empty text
    // while a lone one stays. A language tag goes with its opening fence.
    const Case cases[] = {
        {"Here's the translation:\n\nBonjour le monde", "Bonjour le monde"},
        {"  HERE IS your text in French:\nSalut\n", "Salut"},
        {"heres the answer:  \n\nHola", "Hola"},
        {"Here's the translation:\r\n\r\nBonjour", "Bonjour"},
        {"Translation:\nHallo", "Hallo"},
        {"Release notes:\n\n- Fixes", "- Fixes"},
        {"```\nBug fixes\n```", "Bug fixes"},
        {"```markdown\nNew: widgets\n```", "New: widgets"},
        {"```", ""},
        {"Here's the translation:\n```\nHallo\n```", "Hallo"},
        {"\"Quoted text\"", "Quoted text"},
        {"\"\"", ""},
        {"\"", "\""},
        {"\"Only at the start", "\"Only at the start"},
        {"Here's a thought: no line break follows", "Here's a thought: no line break follows"},
        {"Here is\nline two: x\n\nBody", "Here is\nline two: x\n\nBody"},  // the lead-in stays on its first line
        {"Intro\nHere's the text:\nBody", "Intro\nHere's the text:\nBody"},
        {"Hereafter: x\ny", "Hereafter: x\ny"},  // "here" must end at a word boundary
        {"  Plain answer  ", "Plain answer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AIService::cleanReply(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;

    // A quote that carries a combining mark is another character, not a quote.
    const QString marked = QString::fromUtf16(u"\"\u0301abc\"");
    EXPECT_EQ(AIService::cleanReply(marked), marked);
    // The dot stops at every kind of line break, not only at a line feed.
    const QString separated = QString::fromUtf16(u"Here is one\u2028two:\nBody");
    // U+2028 ends the first line before the colon is reached, so "Here is one" does not count as a
    // lead-in and the text stays whole.
    EXPECT_EQ(AIService::cleanReply(separated), separated);
}

TEST(PromptHashTest, SixteenHexDigitsOfTheDigestOfModelSystemAndUser)
{
    struct Case {
        const char16_t* system;
        const char16_t* user;
        const char16_t* model;
        const char* hash;
    };
    // The first two rows differ in the model alone and must give different hashes. Empty parts
    // still produce a hash, and the last row has accented letters and an emoji, so its value also
    // depends on how the text is encoded.
    const Case cases[] = {
        {u"You write App Store titles.", u"Write 3 titles for Notes.", u"anthropic/claude-sonnet-4.5", "75371a84d384e432"},
        {u"You write App Store titles.", u"Write 3 titles for Notes.", u"openai/gpt-5", "94c71a09be500304"},
        {u"", u"", u"", "75a11da44c802486"},
        {u"Syst\u00E8me", u"\u00C9cris \U0001F600", u"m", "93be6e71fc7f850e"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AIService::promptHash(QString::fromUtf16(c.system), QString::fromUtf16(c.user),
                                        QString::fromUtf16(c.model)),
                  QString::fromLatin1(c.hash));
    }
}

} // namespace
