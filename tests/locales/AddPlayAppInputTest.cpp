/*
 * Checks the rules applied to what is typed when a Play app is added: how blank fields are filled
 * in, which names are refused, and which rows the locale picker offers. The tests need neither a
 * store nor a network, since they call methods of the input value and free functions in addplayapp
 * and compare the results with literals.
 */
#include "locales/AddPlayAppInput.h"

#include "platform/text/LocaleFlag.h"
#include "support/BlankTexts.h"

#include <gtest/gtest.h>

namespace {

using addplayapp::CatalogueLocale;
using addplayapp::LocaleChoice;

TEST(AddPlayAppInput, TrimsSpacesAndTabsAndFillsTheBlanks)
{
    // The name and locale hold only spaces, so the name falls back to the trimmed package name and
    // the locale to en-US; the package name keeps its capitals.
    const AddPlayAppInput typed{QStringLiteral("\t com.Example.App "), QStringLiteral("   "), QStringLiteral(" ")};
    EXPECT_EQ(typed.trimmed().packageName, "com.Example.App");
    EXPECT_EQ(typed.nameOrPackage(), "com.Example.App");
    EXPECT_EQ(typed.localeOrDefault(), "en-US");
    const AddPlayAppInput named{QStringLiteral("com.a.b"), QStringLiteral(" My App "), QStringLiteral("pt-BR")};
    EXPECT_EQ(named.nameOrPackage(), "My App");
    EXPECT_EQ(named.localeOrDefault(), "pt-BR");
    // A line break is no space: it stays, and the package check refuses it.
    const AddPlayAppInput broken{QStringLiteral("com.a.b\n"), {}, {}};
    EXPECT_EQ(broken.trimmed().packageName, "com.a.b\n");
}

// A name in which nothing reads names nothing: it is refused as typed, and never stored in place of the package name.
TEST(AddPlayAppInput, ADisplayNameThatShowsNothingNamesNothing)
{
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        // The appended U+3164 is drawn as nothing but is not a space or tab, so trimming leaves it
        // and the name is never simply empty.
        const AddPlayAppInput typed{QStringLiteral("com.a.b"), blank.text + QStringLiteral(u"\u3164"), {}};
        EXPECT_EQ(typed.nameOrPackage(), "com.a.b");
        EXPECT_TRUE(addplayapp::displayNameProblem(typed.displayName).has_value());
    }
    // Empty or space-only names are no problem, as they mean the package name is used. One
    // invisible character beside readable letters is accepted too.
    for (const char* fine : {"", "   ", "\t", "Recipes", " Recipes\u200B"})
        EXPECT_EQ(addplayapp::displayNameProblem(QString::fromUtf8(fine)), std::nullopt) << fine;
}

TEST(AddPlayAppInput, KnowsAPackageNameWhenItSeesOne)
{
    for (const char* good : {"com.example.app", "com.Example.App_2", "a.b", "io.z9.x_"})
        EXPECT_EQ(addplayapp::packageNameProblem(QString::fromUtf8(good)), std::nullopt) << good;
    // An empty name gets no message, so nullopt alone does not prove that a package name was
    // typed.
    EXPECT_EQ(addplayapp::packageNameProblem(QString()), std::nullopt);
    EXPECT_EQ(addplayapp::packageNameProblem(QStringLiteral("com.example-app")),
              "A package name is two or more parts joined by dots, each starting with a letter and holding only "
              "letters, digits and underscores — e.g. com.acme.recipes.");
}

TEST(AddPlayAppInput, OffersTheCurrentLocaleFirstWhenTheCatalogueLacksIt)
{
    const QList<CatalogueLocale> catalogue{{QStringLiteral("en-US"), QStringLiteral("English (United States)")},
                                           {QStringLiteral("de-DE"), QStringLiteral("German")}};
    // de-DE is in the catalogue, so it stays in second place and gets no extra row.
    EXPECT_EQ(addplayapp::localeChoices(QStringLiteral("de-DE"), catalogue),
              (QList<LocaleChoice>{{"en-US", "🇺🇸  English (United States) — en-US"},
                                   {"de-DE", "🇩🇪  German — de-DE"}}));
    EXPECT_EQ(addplayapp::localeChoices(QStringLiteral("xx-YY"), catalogue).first(),
              (LocaleChoice{"xx-YY", "xx-YY — current"}));
    EXPECT_EQ(addplayapp::localeChoices(QString(), catalogue).size(), 2);
    EXPECT_EQ(addplayapp::localeChoices(QStringLiteral("en-US"), {}),
              (QList<LocaleChoice>{{"en-US", "en-US — current"}}));

    // Every row of the store's own catalogue reads as its flag, two spaces, its name and its code.
    const QList<CatalogueLocale> play = addplayapp::googlePlayCatalogue();
    const QList<LocaleChoice> choices = addplayapp::localeChoices(QStringLiteral("en-US"), play);
    // This must stop the test on a mismatch, because the loop indexes both lists with one counter.
    ASSERT_EQ(choices.size(), play.size());
    for (qsizetype i = 0; i < play.size(); ++i)
        EXPECT_EQ(choices[i].label, localeflag::flagEmoji(play[i].code) + QStringLiteral("  ") + play[i].englishName
                                        + QStringLiteral(" — ") + play[i].code);
    EXPECT_EQ(choices.first().label, "🇺🇸  English (United States) — en-US");
}

} // namespace
