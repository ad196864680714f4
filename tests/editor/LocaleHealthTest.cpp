/*
 * Checks the flag emoji chosen for a locale code, and the per-field health shown for a locale
 * under each store's rules. The health tests build a Localization in memory, hand it to
 * LocaleHealth with a storefront, and pass the snapshots from fields() to the static cellLook and
 * helpText, so counts, colours and wording are checked from the same state. LocaleHealth reads the
 * locale it was given on each call, so that locale must outlive it; the snapshots are fetched
 * again after a change.
 */
#include "editor/LocaleHealth.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleFlag.h"
#include "support/BlankTexts.h"

#include <gtest/gtest.h>

namespace {

struct FlagCase {
    const char* code;
    const char16_t* flag;  // null: the white flag
};

class FlagTableTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(FlagTableTest, TheSecondPartOrTheTableGivesTheRegion)
{
    const FlagCase& c = GetParam();
    // The white flag is taken from the code under test, so those rows prove that the fallback was
    // chosen, not which emoji it is.
    const QString expected = c.flag ? QString::fromUtf16(c.flag) : localeflag::whiteFlag();
    EXPECT_EQ(localeflag::flagEmoji(QString::fromUtf8(c.code)), expected) << c.code;
}

// Letters are upper-cased and shifted by 0x1F1A5: U is 0x55 and gives 0x1F1FA, the first half of
// the US flag. The digit 1 is 0x31 and gives 0x1F1D6 by the same sum, which is why xx-12 yields
// two odd symbols instead of the white flag. Empty parts are skipped, so -en-- is read as plain en
// and finds its region in the table, while second parts of three or four characters, such as 419
// and Hans, give no region.
INSTANTIATE_TEST_SUITE_P(Codes, FlagTableTest, ::testing::Values(
    FlagCase{"en_US", u"\U0001F1FA\U0001F1F8"},
    FlagCase{"en-US", u"\U0001F1FA\U0001F1F8"},
    FlagCase{"pt-br", u"\U0001F1E7\U0001F1F7"},
    FlagCase{"fr-CA", u"\U0001F1E8\U0001F1E6"},
    FlagCase{"ja", u"\U0001F1EF\U0001F1F5"},
    FlagCase{"ZH", u"\U0001F1E8\U0001F1F3"},
    FlagCase{"de-DE-x", u"\U0001F1E9\U0001F1EA"},
    FlagCase{"-en--", u"\U0001F1FA\U0001F1F8"},
    FlagCase{"xx-12", u"\U0001F1D6\U0001F1D7"},  // shifted all the same, not a regional indicator
    FlagCase{"zh-Hans", nullptr},
    FlagCase{"es-419", nullptr},
    FlagCase{"zh-Hant-TW", nullptr},  // only the second part counts
    FlagCase{"it", nullptr},          // a language is never a region
    FlagCase{"de", nullptr},
    FlagCase{"", nullptr},
    FlagCase{"--", nullptr}));

// Unlike the editor fixture's locales, this one has no texts, no app and no store, so each text a
// test leaves alone counts as empty.
Localization locale(const QString& code)
{
    return Localization(code, {}, {}, {}, {}, {}, {}, std::nullopt, std::nullopt, QDateTime());
}

TEST(LocaleHealthTest, ANewAppStoreLocaleIsEmptyAndMissesItsRequiredTexts)
{
    const Localization loc = locale(QStringLiteral("de-DE"));
    const LocaleHealth health(Storefront::appStore, loc);
    const QList<LocaleHealth::FieldSnapshot> fields = health.fields();
    QStringList labels;
    for (const auto& f : fields)
        labels << f.label + u':' + f.full;
    // The order is part of the contract: the tests below pick snapshots by index, with 0 the
    // title, 1 the subtitle, 2 the keywords and 4 the promo text.
    EXPECT_EQ(labels, QStringList({"T:Title", "S:Subtitle", "K:Keywords", "D:Description", "P:Promo",
                                   "W:What's new"}));
    EXPECT_EQ(health.emptyCount(), 6);
    EXPECT_EQ(health.overLimitCount(), 0);
    EXPECT_TRUE(health.missesRequired());
    // Nothing here differs from its baseline, so the two looks differ only by whether the text is
    // required. An empty optional text is no fault and keeps the green of a field in sync.
    const LocaleHealth::CellLook requiredEmpty{ColorRole::Red, false, ColorRole::Red, 0.1, ColorRole::Red, 0.5};
    const LocaleHealth::CellLook optionalEmpty{ColorRole::Secondary, false, ColorRole::Secondary, 0.08,
                                               ColorRole::Green, 0.35};
    for (const auto& f : fields)
        EXPECT_EQ(LocaleHealth::cellLook(f), f.isRequired ? requiredEmpty : optionalEmpty) << f.full.toStdString();
    EXPECT_EQ(LocaleHealth::helpText(fields[0]), QStringLiteral("Title: empty (required)"));
    EXPECT_EQ(LocaleHealth::helpText(fields[1]), QStringLiteral("Subtitle: empty"));
}

TEST(LocaleHealthTest, EachStateHasItsLookAndHelp)
{
    Localization loc = locale(QStringLiteral("de-DE"));
    // A baseline with no text makes the keywords dirty by clearing, while the subtitle's equal
    // baseline and text make it clean. The promo text has no baseline set, so any content is a
    // change.
    loc.setBaseline(ListingField::keywords, QStringLiteral("alt,old"));
    loc.setBaseline(ListingField::subtitle, QStringLiteral("Same"));
    loc.setSubtitle(QStringLiteral("Same"));
    // Budgets count UTF-16 units, not visible characters: 29 letters and one emoji of two units
    // make 31, one over the title's 30, although a reader sees 30.
    loc.setTitle(QString(29, u'a') + QString::fromUtf16(u"\U0001F44D"));  // 31 units
    loc.setAppDescription(QString(4000, u'd'));
    loc.setPromoText(QStringLiteral("New promo"));
    const LocaleHealth health(Storefront::appStore, loc);
    const QList<LocaleHealth::FieldSnapshot> f = health.fields();
    EXPECT_EQ(health.overLimitCount(), 1);  // 4000 is within its budget
    EXPECT_EQ(health.emptyCount(), 2);      // keywords and what's new
    EXPECT_FALSE(health.missesRequired());

    // The title has changed as well, but being over the limit takes precedence in both the help
    // and the colours.
    EXPECT_EQ(LocaleHealth::helpText(f[0]), QString::fromUtf8("Title: 31 of 30 characters — over the limit"));
    EXPECT_EQ(LocaleHealth::cellLook(f[0]),
              (LocaleHealth::CellLook{ColorRole::Red, true, ColorRole::Red, 1, ColorRole::Red, 1}));
    EXPECT_EQ(LocaleHealth::helpText(f[1]), QStringLiteral("Subtitle: 4 of 30 characters"));
    EXPECT_EQ(LocaleHealth::cellLook(f[1]),
              (LocaleHealth::CellLook{ColorRole::Primary, false, ColorRole::Green, 0.12, ColorRole::Green, 0.35}));
    EXPECT_EQ(LocaleHealth::helpText(f[2]), QStringLiteral("Keywords: empty"));  // cleared: dirty, but empty
    // The cleared keywords look like any empty optional text except for the last colour, which is
    // orange because of the edit.
    EXPECT_EQ(LocaleHealth::cellLook(f[2]), (LocaleHealth::CellLook{ColorRole::Secondary, false, ColorRole::Secondary,
                                                                     0.08, ColorRole::Orange, 0.5}));
    EXPECT_EQ(LocaleHealth::helpText(f[4]), QString::fromUtf8("Promo: 9 of 170 characters — unpushed changes"));
    EXPECT_EQ(LocaleHealth::cellLook(f[4]),
              (LocaleHealth::CellLook{ColorRole::Orange, false, ColorRole::Orange, 0.15, ColorRole::Orange, 0.5}));

    // While the locale's last push is not confirmed, its changed texts are that push's, not unpushed ones.
    loc.setUnconfirmedPushAt(QDateTime::currentDateTimeUtc());
    const QList<LocaleHealth::FieldSnapshot> checking = health.fields();
    EXPECT_EQ(LocaleHealth::helpText(checking[4]), QString::fromUtf8("Promo: 9 of 170 characters — push not confirmed"));
    EXPECT_EQ(LocaleHealth::cellLook(checking[4]), (LocaleHealth::CellLook{ColorRole::Primary, false,
                                                                           ColorRole::Secondary, 0.12,
                                                                           ColorRole::Secondary, 0.45}));
    // The edit's orange gives way to the neutral colour for an emptied text too, not only for one
    // with content.
    EXPECT_EQ(LocaleHealth::cellLook(checking[2]), (LocaleHealth::CellLook{ColorRole::Secondary, false,
                                                                           ColorRole::Secondary, 0.08,
                                                                           ColorRole::Secondary, 0.45}));
    // A text equal to its baseline was not part of the push, so its help stays the plain count.
    EXPECT_EQ(LocaleHealth::helpText(checking[1]), QStringLiteral("Subtitle: 4 of 30 characters"));
    loc.setUnconfirmedPushAt(std::nullopt);

    // One character past the description's 4000 adds a second field to the title, which is still
    // over. The same health object is asked again, so a count cached at construction would fail
    // here.
    loc.setAppDescription(QString(4001, u'd'));
    EXPECT_EQ(health.overLimitCount(), 2);  // read anew on every call
}

// A text in which nothing reads is measured as it is sent: empty, and missing where the store requires it, never
// "1 of 30 characters — unpushed changes" with a green cell. Keywords that are all blank are no keywords.
TEST(LocaleHealthTest, ABlankTextIsEmptyAndMissingWhereRequired)
{
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        Localization loc = locale(QStringLiteral("de-DE"));
        loc.setTitle(blank.text);
        loc.setAppDescription(QStringLiteral("Description"));
        // U+200B is the zero-width space. 200 of them exceed the promo budget of 170, so a count
        // of raw units would report this field as over the limit.
        loc.setPromoText(QString(200, QChar(0x200B)));  // longer than its budget, yet nothing of it is sent
        loc.setKeywords(testsupport::blankKeywordList());
        const LocaleHealth health(Storefront::appStore, loc);
        const QList<LocaleHealth::FieldSnapshot> f = health.fields();
        EXPECT_EQ(f[0].count, 0);
        EXPECT_EQ(LocaleHealth::helpText(f[0]), QStringLiteral("Title: empty (required)"));
        EXPECT_EQ(LocaleHealth::cellLook(f[0]),
                  (LocaleHealth::CellLook{ColorRole::Red, false, ColorRole::Red, 0.1, ColorRole::Red, 0.5}));
        EXPECT_EQ(LocaleHealth::helpText(f[2]), QStringLiteral("Keywords: empty"));
        EXPECT_EQ(LocaleHealth::helpText(f[4]), QStringLiteral("Promo: empty"));
        EXPECT_TRUE(health.missesRequired());
        EXPECT_EQ(health.emptyCount(), 5);  // all but the description
        EXPECT_EQ(health.overLimitCount(), 0);

        // The same rule is checked for Google Play, where the short description is required and
        // comes second in the list.
        Localization play = locale(QStringLiteral("de-DE"));
        play.setTitle(QStringLiteral("App"));
        play.setShortDescription(blank.text);
        play.setFullDescription(QStringLiteral("Long text"));
        const LocaleHealth playHealth(Storefront::playStore, play);
        EXPECT_TRUE(playHealth.missesRequired());
        EXPECT_EQ(LocaleHealth::helpText(playHealth.fields()[1]),
                  QStringLiteral("Short description: empty (required)"));
    }
}

TEST(LocaleHealthTest, AGooglePlayLocaleMeasuresThreeRequiredTexts)
{
    Localization loc = locale(QStringLiteral("en-US"));
    loc.setTitle(QStringLiteral("App"));
    loc.setFullDescription(QStringLiteral("Long text"));
    // 40 units would break the App Store's subtitle budget of 30, so the zero over-limit count
    // below shows that only the chosen store's texts are measured.
    loc.setSubtitle(QString(40, u's'));  // not a Google Play text
    const LocaleHealth health(Storefront::playStore, loc);
    const QList<LocaleHealth::FieldSnapshot> f = health.fields();
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[1].full, QStringLiteral("Short description"));
    EXPECT_EQ(f[1].limit, 80);
    for (const auto& s : f)
        EXPECT_TRUE(s.isRequired);
    EXPECT_EQ(health.emptyCount(), 1);
    EXPECT_TRUE(health.missesRequired());
    EXPECT_EQ(health.overLimitCount(), 0);
}

} // namespace
