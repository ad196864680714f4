/*
 * Checks how RevenueSettings turns typed text into a stored earnings bucket, vendor number and
 * display currency. The rule tests call its static functions on tables of cases and need no store.
 * The other tests run on a fixture with a real store and follow one path: load, a setter that
 * holds the typed text, then a finish call that checks, cleans and saves it. The display currency
 * skips the last step, as its setter saves at once. Results are read back from the AppSettings
 * record, in several tests after reopen(), so that what was saved is seen and not what the
 * settings object holds.
 */
#include "model/records/AppSettings.h"
#include "revenue/RevenueSettings.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// One row of the normalizing table. An expected absence is written as "" and not as a null
// pointer, because the loop dereferences preview to see whether it is empty.
struct Bucket {
    const char* typed;
    const char* saved;    // "" for none
    const char* preview;  // "" for no line
};

TEST(RevenueSettingsRulesTest, ABucketIsSavedWithoutItsPrefixAndTrailingSlash)
{
    const Bucket cases[] = {
        {"gs://my-earnings/", "my-earnings", "Saved as: my-earnings (gs:// prefix and trailing slash stripped)"},
        {"  my-earnings\t", "my-earnings", "Saved as: my-earnings (gs:// prefix and trailing slash stripped)"},
        {"my-earnings", "my-earnings", "Saved as: my-earnings"},
        {"GS://my-earnings", "GS://my-earnings", "Saved as: GS://my-earnings"},
        {"gs://my-earnings//", "my-earnings/", "Saved as: my-earnings/ (gs:// prefix and trailing slash stripped)"},
        {"gs://pubsite_prod_rev_1/earnings/x/", "pubsite_prod_rev_1/earnings/x",
         "Saved as: pubsite_prod_rev_1/earnings/x (gs:// prefix and trailing slash stripped)"},
        {"gs://", "", ""},
        {"   ", "", ""},
    };
    for (const Bucket& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(RevenueSettings::normalizeBucket(typed), QString::fromUtf8(c.saved)) << c.typed;
        const std::optional<QString> preview = RevenueSettings::bucketPreview(typed);
        EXPECT_EQ(preview.value_or(QString()), QString::fromUtf8(c.preview)) << c.typed;
        // value_or() above makes a missing preview and an empty one look alike, so presence is
        // compared separately: a field that comes out empty must give no preview at all.
        EXPECT_EQ(preview.has_value(), *c.preview != '\0') << c.typed;
    }
}

// What Cloud Storage refuses to name a bucket, checked after the "gs://" and the trailing slash are gone.
TEST(RevenueSettingsRulesTest, ABucketNameCloudStorageCannotHaveIsRefusedSayingWhy)
{
    const QString allowed = QStringLiteral("only lowercase letters, digits, dashes (-), underscores (_) and dots.");
    // The longest name allowed without a dot, and also the longest part allowed between dots; the
    // cases below add to it to step just over a limit.
    const QString a63(63, u'a');
    const QString dotted = a63 + u'.' + QString(63, u'b') + u'.' + QString(63, u'c');  // 191 characters
    const struct {
        QString typed;
        QString problem;  // empty when the name is taken
    } cases[] = {
        {QStringLiteral("gs://pubsite_prod_rev_01234567890987654321/"), {}},
        {QStringLiteral("my-earnings.example.com"), {}},
        {QStringLiteral("abc"), {}},
        {a63, {}},
        {dotted, {}},
        {QStringLiteral("gs://"), {}},  // clears the bucket
        {QString(), {}},
        {QStringLiteral("gs://Bad Bucket/../x?y#z"), QStringLiteral("A bucket name can't contain “B”: ") + allowed},
        {QStringLiteral("GS://my-earnings"), QStringLiteral("A bucket name can't contain “G”: ") + allowed},
        {QStringLiteral("pubsite_prod_rev_1/earnings"), QStringLiteral("A bucket name can't contain “/”: ") + allowed},
        {QStringLiteral("gs://my-earnings//"), QStringLiteral("A bucket name can't contain “/”: ") + allowed},
        {QStringLiteral("bücket"), QStringLiteral("A bucket name can't contain “ü”: ") + allowed},
        {QStringLiteral("my😀bucket"), QStringLiteral("A bucket name can't contain “😀”: ") + allowed},
        {QStringLiteral("my bucket"), QStringLiteral("A bucket name can't contain spaces: ") + allowed},
        {QStringLiteral("ab"), QStringLiteral("A bucket name has at least 3 characters.")},
        {QStringLiteral("-earnings"), QStringLiteral("A bucket name starts and ends with a lowercase letter or a digit.")},
        {QStringLiteral("earnings_"), QStringLiteral("A bucket name starts and ends with a lowercase letter or a digit.")},
        {a63 + u'a', QStringLiteral("A bucket name without dots has at most 63 characters.")},
        {dotted + u'.' + QString(30, u'd'), {}},  // 222 characters
        {dotted + u'.' + QString(31, u'd'), QStringLiteral("A bucket name has at most 222 characters.")},
        {a63 + QStringLiteral("a.example"), QStringLiteral("A bucket name has at most 63 characters between two dots.")},
        {QStringLiteral("a..b"), QStringLiteral("A bucket name can't have two dots in a row.")},
        {QStringLiteral("gs://my..earnings.example.com/"), QStringLiteral("A bucket name can't have two dots in a row.")},
        {QStringLiteral("192.168.5.4"), QStringLiteral("A bucket name can't be an IP address such as 192.168.5.4.")},
        {QStringLiteral("googearnings"), QStringLiteral("A bucket name can't begin with “goog”.")},
        {QStringLiteral("my-google-earnings"),
         QStringLiteral("A bucket name can't contain “google” or a spelling close to it.")},
        {QStringLiteral("my-g00gle-earnings"),
         QStringLiteral("A bucket name can't contain “google” or a spelling close to it.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(RevenueSettings::bucketProblem(c.typed).value_or(QString()), c.problem);
        // An engaged optional holding an empty message would pass the comparison above, yet
        // callers would take it for a refusal.
        EXPECT_EQ(RevenueSettings::bucketProblem(c.typed).has_value(), !c.problem.isEmpty());
    }
}

TEST(RevenueSettingsRulesTest, AVendorNumberIsDigitsWithBlanksAroundThemAtMost)
{
    // Blanks are accepted around the digits but not between them, and a blank field is no problem
    // because it clears the number. The last case uses full-width digits, which QChar::isDigit()
    // accepts, so the rule has to compare against ASCII 0 to 9.
    const QString why = QStringLiteral("A vendor number has only digits, such as 85012345.");
    const struct {
        const char* typed;
        QString problem;
    } cases[] = {{"85012345", {}}, {" 85012345\t", {}}, {"", {}}, {" \t", {}},
                 {"85-012345", why}, {"A1B2C3D4E5", why}, {"8501 2345", why}, {"８５０１２３４５", why}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(RevenueSettings::vendorNumberProblem(QString::fromUtf8(c.typed)).value_or(QString()), c.problem);
    }
}

TEST(RevenueSettingsRulesTest, ACurrencyOutsideTheListComesFirstAsTheCurrentOne)
{
    // CLP is not among the 35 listed currencies, so it is put in front and gives 36 entries, with
    // USD, the first of the list, moved to index 1. EUR is listed, so nothing is added and the
    // size stays 35.
    const QList<RevenueSettings::Option> clp = RevenueSettings::pickerOptions(QStringLiteral("CLP"));
    ASSERT_EQ(clp.size(), 36);
    EXPECT_EQ(clp.first(), (RevenueSettings::Option{QStringLiteral("CLP"), QStringLiteral("CLP — current")}));
    EXPECT_EQ(clp[1].label, QStringLiteral("$ USD — US Dollar"));
    const QList<RevenueSettings::Option> eur = RevenueSettings::pickerOptions(QStringLiteral("EUR"));
    ASSERT_EQ(eur.size(), 35);
    EXPECT_EQ(eur.last(), (RevenueSettings::Option{QStringLiteral("UAH"), QStringLiteral("₴ UAH — Ukrainian Hryvnia")}));
}

// Store fixture that counts updates of the AppSettings record with a trigger, so a test can tell
// that nothing was written even where a needless write would leave the same values behind.
class RevenueSettingsTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the trigger can only be created on an AppSettings
        // table that exists.
        StoreTest::SetUp();
        // TEMP tables and triggers belong to one SQLite connection and vanish with it, so writes()
        // is for tests that do not call reopen().
        exec(QStringLiteral("CREATE TEMP TABLE settingsWrites(kind TEXT)"));
        // Fires once for each updated row, however many columns change, and not for an INSERT, so
        // creating the record is not counted.
        exec(QStringLiteral("CREATE TEMP TRIGGER countWrites AFTER UPDATE ON AppSettings BEGIN "
                            "INSERT INTO settingsWrites VALUES('UPDATE'); END"));
    }
    qint64 writes() { return storedRows(QStringLiteral("settingsWrites")); }
    // Saves a record with all three values filled in, CLP being a currency outside the picker's
    // list. Tests that then expect writes() to be 0 rely on the new record reaching the database
    // as an INSERT with no UPDATE after it.
    AppSettings* storeSettings()
    {
        AppSettings* settings = AppSettings::fetchOrCreate(ctx());
        settings->setAppleVendorNumber(QStringLiteral("85012345"));
        settings->setPlayEarningsBucket(QStringLiteral("pubsite_prod_rev_1"));
        settings->setRevenueDisplayCurrency(QStringLiteral("CLP"));
        ctx().save();
        return settings;
    }
};

TEST_F(RevenueSettingsTest, ALoadShowsTheStoredValuesAndWritesNothing)
{
    storeSettings();
    RevenueSettings settings(ctx());
    settings.load();
    // The second load runs with the values already in place and must not write either.
    settings.load();
    EXPECT_EQ(settings.vendorNumber(), QStringLiteral("85012345"));
    EXPECT_EQ(settings.bucket(), QStringLiteral("pubsite_prod_rev_1"));
    EXPECT_EQ(settings.displayCurrency(), QStringLiteral("CLP"));
    EXPECT_EQ(writes(), 0);
    // The trigger sees just what reached the database; this also rules out a pending change that
    // some later save would carry along.
    EXPECT_FALSE(ctx().hasChanges());
}

// A field's text is stored when it is finished, the vendor number without the blanks around it; each value is
// written on its own, so a text still being typed in another field never reaches the record with it.
TEST_F(RevenueSettingsTest, AFinishedFieldIsStoredTrimmedAndOnItsOwn)
{
    RevenueSettings settings(ctx());
    settings.load();
    settings.setVendorNumber(QStringLiteral(" 85012345 "));
    settings.setBucket(QStringLiteral("gs://pubsite_prod_rev_1/"));
    // Dereferencing the fetched record is fine here because load() has created one when none was
    // stored.
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->appleVendorNumber(), std::nullopt);
    // This saves straight away, trimmed and in capitals, as "EUR". It is placed between typing and
    // finishing on purpose: the save must not take the unfinished bucket or vendor number with it.
    settings.setDisplayCurrency(QStringLiteral(" eur"));
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->playEarningsBucket(), std::nullopt);
    EXPECT_TRUE(settings.finishVendorNumber());
    EXPECT_EQ(settings.vendorNumber(), QStringLiteral("85012345"));
    // Finishing one field leaves the other unfinished one out of the record.
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->playEarningsBucket(), std::nullopt);
    EXPECT_TRUE(settings.finishBucket());
    EXPECT_EQ(settings.bucket(), QStringLiteral("pubsite_prod_rev_1"));
    reopen();
    const AppSettings* stored = ctx().fetchFirst<AppSettings>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->appleVendorNumber(), QStringLiteral("85012345"));
    EXPECT_EQ(stored->playEarningsBucket(), QStringLiteral("pubsite_prod_rev_1"));
    EXPECT_EQ(stored->revenueDisplayCurrency(), QStringLiteral("EUR"));

    RevenueSettings again(ctx());
    again.load();
    // Blanks count as clearing the field: the record goes back to no value, not to an empty
    // string. The bucket was not touched and has to survive finishEditing(), and an empty currency
    // falls back to USD.
    again.setVendorNumber(QStringLiteral(" \t"));
    again.finishEditing();
    again.setDisplayCurrency(QString());
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->appleVendorNumber(), std::nullopt);
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->playEarningsBucket(), QStringLiteral("pubsite_prod_rev_1"));
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->revenueDisplayCurrency(), QStringLiteral("USD"));
}

TEST_F(RevenueSettingsTest, AChangeBeforeTheFirstLoadKeepsTheOtherStoredValues)
{
    storeSettings();
    RevenueSettings settings(ctx());
    // No load() comes before this setter, so it has to fetch the stored values itself. Otherwise
    // the vendor number would still be empty here and finishEditing() could wipe the stored one.
    settings.setBucket(QStringLiteral("gs://other/"));
    EXPECT_EQ(settings.vendorNumber(), QStringLiteral("85012345"));
    EXPECT_EQ(writes(), 0);
    settings.finishEditing();
    const AppSettings* stored = ctx().fetchFirst<AppSettings>();
    EXPECT_EQ(stored->appleVendorNumber(), QStringLiteral("85012345"));
    EXPECT_EQ(stored->revenueDisplayCurrency(), QStringLiteral("CLP"));
    EXPECT_EQ(stored->playEarningsBucket(), QStringLiteral("other"));
    // finishEditing() covers both text fields, but the vendor number is unchanged, so a single
    // update for the bucket is expected.
    EXPECT_EQ(writes(), 1);
}

// A name the store cannot have is held for the field to show, while the record keeps the one it had, through
// changes of the other values too, until a good one is finished.
TEST_F(RevenueSettingsTest, ARefusedBucketOrVendorNumberLeavesTheStoredOneInPlace)
{
    storeSettings();
    RevenueSettings settings(ctx());
    settings.load();
    settings.setBucket(QStringLiteral("gs://Bad Bucket/../x?y#z"));
    settings.setVendorNumber(QStringLiteral("A1B2C3D4E5"));
    EXPECT_FALSE(settings.finishBucket());
    EXPECT_FALSE(settings.finishVendorNumber());
    // Finishing everything again, and then saving a currency, are two more chances for the refused
    // texts to slip into the record.
    settings.finishEditing();
    settings.setDisplayCurrency(QStringLiteral("eur"));
    // The refused text stays exactly as typed, without even the prefix removed, so the user can
    // correct it.
    EXPECT_EQ(settings.bucket(), QStringLiteral("gs://Bad Bucket/../x?y#z"));
    EXPECT_EQ(settings.vendorNumber(), QStringLiteral("A1B2C3D4E5"));
    reopen();
    const AppSettings* stored = ctx().fetchFirst<AppSettings>();
    EXPECT_EQ(stored->playEarningsBucket(), QStringLiteral("pubsite_prod_rev_1"));
    EXPECT_EQ(stored->appleVendorNumber(), QStringLiteral("85012345"));
    EXPECT_EQ(stored->revenueDisplayCurrency(), QStringLiteral("EUR"));

    // A new object starts from the stored values, and valid texts finished together replace both
    // of them.
    RevenueSettings again(ctx());
    again.load();
    again.setBucket(QStringLiteral("gs://pubsite_prod_rev_2/"));
    again.setVendorNumber(QStringLiteral("85099999"));
    again.finishEditing();
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->playEarningsBucket(), QStringLiteral("pubsite_prod_rev_2"));
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->appleVendorNumber(), QStringLiteral("85099999"));
}

TEST_F(RevenueSettingsTest, AFirstLoadWithoutARecordCreatesOneWithEmptyFieldsAndUsd)
{
    RevenueSettings settings(ctx());
    settings.load();
    EXPECT_EQ(settings.vendorNumber(), QString());
    EXPECT_EQ(settings.bucket(), QString());
    EXPECT_EQ(settings.displayCurrency(), QStringLiteral("USD"));
    // No save is called in this test, so finding exactly one record after reopening shows that
    // load() itself stored it. An unset vendor number is an empty string in the settings object
    // but no value in the record.
    reopen();
    ASSERT_EQ(ctx().fetch<AppSettings>().size(), 1);
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->appleVendorNumber(), std::nullopt);
}

} // namespace
