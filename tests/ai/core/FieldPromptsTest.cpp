/*
 * Checks both ends of generating listing fields: how reply lines are stripped and split into
 * variants, and how much of an app's description goes into the prompts. The reply tests work on
 * plain strings, while the prompt tests build an app in a store, change its en-US listing and look
 * for exact text in the result.
 */
#include "ai/core/FieldPrompts.h"
#include "ai/core/ListingPrompts.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/BlankTexts.h"
#include "support/PromptFixture.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::PromptFixture;

// At most one bullet and then one list number are removed, each only with a space after it or at
// the line's end, and last a surrounding pair of quotes. So "• 1. "Atlas Pro"" loses all three,
// "2.Atlas" stays for want of a space, and a lone quote stays because it is no pair.
TEST(FieldPromptsTest, ListMarkersGoOncePerLine)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("- Atlas"), QStringLiteral("Atlas")},
        {QStringLiteral("* - Atlas"), QStringLiteral("- Atlas")},  // only the first marker
        {QStringLiteral("• 1. \"Atlas Pro\""), QStringLiteral("Atlas Pro")},
        {QStringLiteral("– 12) Atlas"), QStringLiteral("Atlas")},
        {QStringLiteral("123. Atlas"), QStringLiteral("123. Atlas")},  // three digits are no list number
        {QStringLiteral("2.Atlas"), QStringLiteral("2.Atlas")},
        {QStringLiteral("\""), QStringLiteral("\"")},
        {QStringLiteral("\"\""), QString()},
        {QStringLiteral("•"), QString()},
    };
    for (const auto& [line, stripped] : cases)
        EXPECT_EQ(promptbuilder::stripNumbering(line), stripped) << line.toStdString();
}

TEST(FieldPromptsTest, ShortRepliesSplitIntoTrimmedLines)
{
    // Of the five lines here only two have text left: the empty one is dropped, and so are "  - "
    // and the final "-", which are nothing but markers. The carriage returns go with the trimming.
    EXPECT_EQ(promptbuilder::splitVariantLines(QStringLiteral("\t1. Atlas\r\n\n  - \n\"Trail\" \r\n-")),
              (QStringList{QStringLiteral("Atlas"), QStringLiteral("Trail")}));
    EXPECT_TRUE(promptbuilder::parseVariants(QStringLiteral(" \n\n "), AIField::title).isEmpty());
    // A keyword line with spaces after its commas comes back without them, within 100 characters.
    const QStringList keywords = promptbuilder::parseVariants(
        QStringLiteral("hiking, trail , maps, ") + QString(120, u'x'), AIField::keywords);
    // The 120 x's are dropped as a whole term, not cut to fit: the first three terms take 17
    // characters, and a comma with the fourth would make 138.
    EXPECT_EQ(keywords, QStringList{QStringLiteral("hiking,trail,maps")});
}

class LongDescriptionTest : public testsupport::StoreTest {};

TEST_F(LongDescriptionTest, ExcerptsAreCutInCharactersAPersonSees)
{
    AppRecord* app = PromptFixture::addBareApp(ctx());
    Localization* english = app->localization(QStringLiteral("en-US"));
    const QString accented = QStringLiteral("e\u0301");  // one character, two units
    // 1300 characters are 2600 UTF-16 units, longer than both excerpt limits. A cut at 600 units
    // would keep only 300 characters and fail the checks below.
    english->setAppDescription(accented.repeated(1300));

    const QString title = promptbuilder::variantsUserPrompt(AIField::title, QStringLiteral("en-US"), 1, *app, *english);
    // Matching the label before the excerpt and the line after it fixes its length at exactly 600
    // characters.
    EXPECT_TRUE(title.contains(QStringLiteral("(excerpt): ") + accented.repeated(600) + QStringLiteral("\nCurrent keywords")));
    // The field being generated is shown whole, and the excerpt repeats its start.
    const QString description
        = promptbuilder::variantsUserPrompt(AIField::description, QStringLiteral("en-US"), 1, *app, *english);
    EXPECT_TRUE(description.contains(QStringLiteral("Current description in en-US: ") + accented.repeated(1300) + u'\n'));

    const QString listing = promptbuilder::fullListingUserPrompt(*app, QStringLiteral("en-US"));
    // The full listing prompt has a larger limit, 1200 characters instead of 600.
    EXPECT_TRUE(listing.contains(QStringLiteral("(truncated):\n") + accented.repeated(1200) + u'\n'));
}

TEST_F(LongDescriptionTest, AnAppWithoutAnyLocaleShowsNoneAndAnEmptyExcerpt)
{
    AppRecord* app = PromptFixture::addBareApp(ctx());
    // en-US is the bare app's only listing, so after this there is none to fall back on for de-DE.
    // Missing short fields then read "(none)", while the description leaves an empty line.
    ctx().remove(app->localization(QStringLiteral("en-US")));
    EXPECT_EQ(promptbuilder::fullListingUserPrompt(*app, QStringLiteral("de-DE")),
              QStringLiteral("App name: Bare\nBundle ID: com.example.bare\nTarget locale: de-DE (German (Germany))\n"
                             "Current title: (none)\nCurrent subtitle: (none)\nCurrent keywords: (none)\n"
                             "Current description (truncated):\n\n\nWrite the listing in German (Germany). Return ONE "
                             "JSON object with the six keys defined in the system prompt. Nothing else."));
}

// A description in which nothing reads is sent as none, as the store would get it: the prompt reads as for an app
// with no description at all.
TEST_F(LongDescriptionTest, ABlankDescriptionIsSentAsNone)
{
    AppRecord* app = PromptFixture::addBareApp(ctx());
    Localization* english = app->localization(QStringLiteral("en-US"));
    english->setAppDescription(QString());
    // The reference comes from the same app and locale, so the description is all that can make a
    // later prompt differ.
    const QString withNone = promptbuilder::fullListingUserPrompt(*app, QStringLiteral("en-US"));
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        english->setAppDescription(blank.text.repeated(3));
        EXPECT_EQ(promptbuilder::fullListingUserPrompt(*app, QStringLiteral("en-US")), withNone) << blank.name;
    }
}

} // namespace
