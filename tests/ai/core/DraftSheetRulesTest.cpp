#include "ai/core/DraftSheetRules.h"

#include "ai/core/AIService.h"
#include "ai/core/ListingDraft.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// The sheet's own model field against the default "openai/gpt-5": spaces and tabs at the ends are no choice,
// a line break is part of what was typed, and naming the default is no override.
TEST(DraftSheetRulesTest, TheModelFieldOverridesOnlyWithAnotherId)
{
    const QString fallback = QStringLiteral("openai/gpt-5");
    struct Case {
        const char* typed;
        const char* used;
        bool overridden;
    };
    const Case cases[] = {
        {"", "openai/gpt-5", false},
        {" \t ", "openai/gpt-5", false},
        {"openai/gpt-5", "openai/gpt-5", false},
        {"\topenai/gpt-5 ", "openai/gpt-5", false},
        {" mistral/large ", "mistral/large", true},
        {"OpenAI/GPT-5", "OpenAI/GPT-5", true},
        {"\n", "\n", true},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(AIService::effectiveModel(typed, fallback), QString::fromUtf8(c.used)) << c.typed;
        EXPECT_EQ(draftsheet::isModelOverridden(typed, fallback), c.overridden) << c.typed;
    }
}

// Only a wholly blank field (white space, line breaks and format characters) becomes empty; any other text stays
// byte for byte, its spaces, line breaks and invisible characters included.
TEST(DraftSheetRulesTest, ABlankFieldIsShownEmptyAndAnyOtherStaysAsDrafted)
{
    const struct {
        AIField field;
        QString drafted;
        QString shown;
    } cases[] = {
        {AIField::keywords, QStringLiteral("\n"), QString()},
        {AIField::keywords, QStringLiteral("\n,\n"), QString()},
        {AIField::keywords, QStringLiteral("map,\n,trail"), QStringLiteral("map,\n,trail")},
        {AIField::title, QStringLiteral(" \u2028 "), QString()},
        {AIField::description, QStringLiteral("\n\t\n"), QString()},
        {AIField::description, QStringLiteral("\nLine one.\n"), QStringLiteral("\nLine one.\n")},
        {AIField::whatsNew, QStringLiteral(","), QStringLiteral(",")},
        {AIField::description, QStringLiteral("\u200B"), QString()},
        {AIField::keywords, QStringLiteral("\u200B,\u2060 ,\uFEFF"), QString()},
        {AIField::promoText, QStringLiteral("\u200E\n\u00AD\u200D"), QString()},
        {AIField::subtitle, QStringLiteral("\u200BTrail\u200B"), QStringLiteral("\u200BTrail\u200B")},
    };
    for (const auto& c : cases) {
        ListingDraft draft;
        draft.setText(c.field, c.drafted);
        const ListingDraft shown = draftsheet::shownDraft(draft);
        EXPECT_EQ(shown.text(c.field), c.shown) << c.drafted.toStdString();
        EXPECT_EQ(draftsheet::startsTicked(shown, c.field), !c.shown.isEmpty()) << c.drafted.toStdString();
    }
}

TEST(DraftSheetRulesTest, TheSummaryCountsTheFieldsAndNamesOnlyAnOverride)
{
    EXPECT_EQ(draftsheet::appliedSummary(QStringLiteral("ja"), 1, std::nullopt),
              QStringLiteral("AI-generated listing applied to Japanese (1 field)"));
    EXPECT_EQ(draftsheet::appliedSummary(QStringLiteral("xx-unknown"), 6, QStringLiteral("m/x")),
              QStringLiteral("AI-generated listing applied to xx-unknown (6 fields) · model: m/x"));
}

} // namespace
