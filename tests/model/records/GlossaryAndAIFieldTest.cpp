/*
 * Checks how stored text turns into typed values and back: a glossary term's JSON into a map of
 * forced translations, and the raw name of an AI field into its enum value. The AI field cases
 * also tie each field to its listing field, size class, character limit and prompt override, so a
 * change to one of those mappings fails here. No store is opened; the records are built on the
 * stack and read back through their getters.
 */
#include "model/records/AIField.h"
#include "model/records/AISuggestion.h"
#include "model/records/AppSettings.h"
#include "model/records/GlossaryTerm.h"

#include <gtest/gtest.h>

namespace {

using Map = QMap<QString, QString>;

TEST(GlossaryTermTest, DefaultsAndForcedTranslations)
{
    GlossaryTerm term;
    EXPECT_EQ(term.modeRaw(), QStringLiteral("keep"));
    EXPECT_EQ(term.translationsJSON(), QStringLiteral("{}"));
    EXPECT_TRUE(term.notes().isEmpty());

    // Translations come only from a JSON object whose values are all strings. One value of another
    // type empties the whole map: {"de-DE":"Fotos","count":1} gives {}, not the one good entry.
    const struct {
        const char* json;
        Map expected;
    } cases[] = {
        {"{}", {}},
        {"", {}},
        {"[]", {}},
        {"not json", {}},
        {R"("Fotos")", {}},
        {R"({"de-DE":"Fotos","fr-FR":"Photos"})", {{QStringLiteral("de-DE"), QStringLiteral("Fotos")},
                                                   {QStringLiteral("fr-FR"), QStringLiteral("Photos")}}},
        {R"({"de-DE":"Fotos","count":1})", {}},
        {R"({"de-DE":null})", {}},
        {R"({"de-DE":{"text":"Fotos"}})", {}},
    };
    for (const auto& c : cases) {
        // The same term is reused for each row, so the rows after the two-locale one also show
        // that an unreadable text does not leave the earlier map in place.
        term.setTranslationsJSON(QString::fromUtf8(c.json));
        EXPECT_EQ(term.translations(), c.expected) << c.json;
    }
}

TEST(AIFieldTest, RawValuesNameTheListingFields)
{
    const struct {
        AIField field;
        const char* raw;
        ListingField listing;
        AIFieldSize size;
        std::optional<int> limit;
    } cases[] = {
        {AIField::title, "title", ListingField::title, AIFieldSize::shortText, 30},
        {AIField::subtitle, "subtitle", ListingField::subtitle, AIFieldSize::shortText, 30},
        {AIField::keywords, "keywords", ListingField::keywords, AIFieldSize::shortText, 100},
        {AIField::description, "description", ListingField::appDescription, AIFieldSize::longText, std::nullopt},
        {AIField::promoText, "promoText", ListingField::promoText, AIFieldSize::shortText, 170},
        {AIField::whatsNew, "whatsNew", ListingField::whatsNew, AIFieldSize::longText, std::nullopt},
    };
    // Collects the fields in row order; the comparison with allCases() fails when the enum's list
    // gains, loses or moves a field and this table does not follow.
    QList<AIField> declared;
    for (const auto& c : cases) {
        declared.append(c.field);
        EXPECT_EQ(aifield::rawValue(c.field), QString::fromLatin1(c.raw));
        EXPECT_EQ(aifield::fromRaw(QString::fromLatin1(c.raw)), c.field);
        EXPECT_EQ(aifield::listingField(c.field), c.listing);
        EXPECT_EQ(aifield::sizeClass(c.field), c.size) << c.raw;
        EXPECT_EQ(aifield::fitLimit(c.field), c.limit) << c.raw;
    }
    EXPECT_EQ(aifield::allCases(), declared);
    // Matching is exact. "appDescription" is the listing field's name, not the AI field's raw
    // value, which is "description", so it gives no value, just as the capitalised form does.
    for (const char* other : {"Description", "appDescription", "", "url"})
        EXPECT_EQ(aifield::fromRaw(QString::fromLatin1(other)), std::nullopt) << other;
}

TEST(AIFieldTest, EachOverrideComesFromItsOwnSetting)
{
    // Four different texts, so that a field wired to a neighbour's setting returns the wrong
    // letter instead of passing by chance.
    AppSettings settings;
    settings.setTitlePromptOverride(QStringLiteral("T"));
    settings.setSubtitlePromptOverride(QStringLiteral("S"));
    settings.setKeywordsPromptOverride(QStringLiteral("K"));
    settings.setDescriptionPromptOverride(QStringLiteral("D"));
    EXPECT_EQ(aifield::promptOverride(settings, AIField::title), QStringLiteral("T"));
    EXPECT_EQ(aifield::promptOverride(settings, AIField::subtitle), QStringLiteral("S"));
    EXPECT_EQ(aifield::promptOverride(settings, AIField::keywords), QStringLiteral("K"));
    EXPECT_EQ(aifield::promptOverride(settings, AIField::description), QStringLiteral("D"));
    EXPECT_EQ(aifield::promptOverride(settings, AIField::promoText), std::nullopt);
    EXPECT_EQ(aifield::promptOverride(settings, AIField::whatsNew), std::nullopt);
    EXPECT_EQ(aifield::promptOverride(AppSettings(), AIField::title), std::nullopt);
}

TEST(AIFieldTest, NewSuggestionHoldsTheDefaults)
{
    const AISuggestion s;
    EXPECT_EQ(s.fieldRaw(), QStringLiteral("title"));
    EXPECT_EQ(s.locale(), QStringLiteral("en-US"));
    EXPECT_TRUE(s.text().isEmpty() && s.model().isEmpty() && s.promptHash().isEmpty());
    EXPECT_FALSE(s.accepted());
    EXPECT_EQ(s.appAscId(), std::nullopt);
    // The field goes in as an enum value and is kept as its raw text, which is what fieldRaw()
    // returns.
    const AISuggestion made(AIField::description, QStringLiteral("de-DE"), QStringLiteral("Text"), QStringLiteral("m"),
                            QStringLiteral("0123456789abcdef"), false, QDateTime::currentDateTimeUtc(), QStringLiteral("1"));
    EXPECT_EQ(made.fieldRaw(), QStringLiteral("description"));
}

} // namespace
