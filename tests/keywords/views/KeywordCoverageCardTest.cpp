#include "keywords/views/KeywordCoverageCard.h"

#include "keywords/engine/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

const QDateTime kNow = utc(2026, 3, 4, 12);
const QDateTime kAdded = utc(2026, 1, 1);

class KeywordCoverageCardTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"));
    }
    // A missing term of the Easy Win class, so packing offers it in the order added.
    void missing(const QString& term) { addKeyword(ctx(), app, term, QStringLiteral("us"), false, 45, 10); }

    AppRecord* app = nullptr;
};

TEST_F(KeywordCoverageCardTest, PacksWhatFitsAndSaves)
{
    const QString ninetyFive = QString(47, u'a') + u',' + QString(47, u'b');
    const QString ninetyNine = QString(49, u'a') + u',' + QString(49, u'b');
    const struct {
        const char* name;
        QString field;
        QStringList missing;
        QString packed;
        QStringList added;
        std::optional<QString> error;
    } cases[] = {
        {"spaces after commas go", "alpha, beta", {"gamma", "delta"}, "alpha,beta,gamma,delta", {"gamma", "delta"}, {}},
        {"a long term is passed over for a later short one", ninetyFive, {"tenletters", "abc"}, ninetyFive + ",abc",
         {"abc"}, {}},
        {"terms alike but for case go in once", "", {"Gamma", "gamma"}, "Gamma", {"Gamma"}, {}},
        {"99 characters take nothing", ninetyNine, {"x"}, ninetyNine, {},
         "Nothing to add — everything that fits is already in your keywords field."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (Keyword* keyword : app->keywords())
            ctx().remove(keyword);
        for (Localization* loc : app->localizations())
            ctx().remove(loc);
        Localization* loc = addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, c.field);
        loc->setUpdatedAt(kAdded);
        for (const QString& term : c.missing)
            missing(term);
        ctx().save();

        const KeywordCoverageCard::PackOutcome outcome = KeywordCoverageCard::pack(*app, ctx(), kNow);
        EXPECT_EQ(outcome.added, c.added);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(loc->keywords(), c.packed);
        EXPECT_EQ(loc->updatedAt(), c.added.isEmpty() ? kAdded : kNow);
        // Written and saved, or nothing at all; never a baseline.
        EXPECT_FALSE(ctx().hasChanges());
        EXPECT_EQ(loc->baseline(ListingField::keywords), c.field);
    }
}

TEST_F(KeywordCoverageCardTest, WithoutThePrimaryLocalizationNothingIsWritten)
{
    addLocale(ctx(), app, QStringLiteral("en-GB"), {}, {}, QStringLiteral("alpha"));
    missing(QStringLiteral("beta"));
    ctx().save();
    const KeywordCoverageCard::PackOutcome outcome = KeywordCoverageCard::pack(*app, ctx(), kNow);
    EXPECT_EQ(outcome.error, QStringLiteral("No en-US localization loaded."));
    EXPECT_TRUE(outcome.added.isEmpty());
    EXPECT_FALSE(ctx().hasChanges());
    // Every tracked term counts as not deployed.
    const keywordcoverage::Report report = KeywordCoverageCard::report(*app);
    EXPECT_EQ(report.deployedCount, 0);
    EXPECT_EQ(report.totalCount, 1);
}

TEST_F(KeywordCoverageCardTest, AFailedSaveSaysWhyAndKeepsTheWrittenField)
{
    Localization* loc = addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("alpha"));
    missing(QStringLiteral("beta"));
    ctx().save();
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Localization BEGIN "
                        "SELECT RAISE(ABORT, 'disk full'); END"));
    const KeywordCoverageCard::PackOutcome outcome = KeywordCoverageCard::pack(*app, ctx(), kNow);
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.error->startsWith(QStringLiteral("Couldn't save: "))) << outcome.error->toStdString();
    EXPECT_TRUE(outcome.added.isEmpty());
    EXPECT_EQ(loc->keywords(), QStringLiteral("alpha,beta"));
    EXPECT_EQ(loc->updatedAt(), kNow);
    EXPECT_TRUE(ctx().hasChanges());
}

TEST_F(KeywordCoverageCardTest, SummaryAndBannerTexts)
{
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("one,two,three"));
    EXPECT_EQ(KeywordCoverageCard::summary(KeywordCoverageCard::report(*app)),
              "No keywords tracked for US yet. Add a few to see coverage.");
    EXPECT_EQ(KeywordCoverageCard::coverage(KeywordCoverageCard::report(*app)), std::nullopt);

    addKeyword(ctx(), app, QStringLiteral("fotos"), QStringLiteral("de"), true, 45, 10);  // another country
    for (const char* term : {"one", "two", "three"})
        addKeyword(ctx(), app, QString::fromLatin1(term), QStringLiteral("us"), false, 45, 10);
    addKeyword(ctx(), app, QStringLiteral("free"), QStringLiteral("us"), false, 10, 10);  // Low Priority
    addKeyword(ctx(), app, QStringLiteral("cheap"), QStringLiteral("us"), false, 10, 10);
    keywordcoverage::Report report = KeywordCoverageCard::report(*app);
    EXPECT_EQ(KeywordCoverageCard::summary(report), "3 of 5 tracked terms deployed");
    EXPECT_EQ(KeywordCoverageCard::coverage(report), 60.0);
    EXPECT_TRUE(report.allMissing.isEmpty());  // the card says "All tracked terms deployed"

    addKeyword(ctx(), app, QStringLiteral("star"), QStringLiteral("us"), true);
    EXPECT_EQ(KeywordCoverageCard::summary(KeywordCoverageCard::report(*app)),
              "3 of 6 tracked terms deployed · 1 favorite missing");
    addKeyword(ctx(), app, QStringLiteral("moon"), QStringLiteral("US"), true);
    EXPECT_EQ(KeywordCoverageCard::summary(KeywordCoverageCard::report(*app)),
              "3 of 7 tracked terms deployed · 2 favorites missing");

    const QString english = QStringLiteral("English (United States)");
    EXPECT_EQ(KeywordCoverageCard::title(english), "Keyword coverage · English (United States)");
    EXPECT_EQ(KeywordCoverageCard::bannerText(1, english), "Added 1 keyword to English (United States)");
    EXPECT_EQ(KeywordCoverageCard::bannerText(3, english), "Added 3 keywords to English (United States)");
    EXPECT_EQ(KeywordCoverageCard::bannerAccessibleText(1),
              "Added 1 keyword to the keywords field. Click Review in Markets to verify.");
    EXPECT_EQ(KeywordCoverageCard::missingButtonText(2), "2 missing");
    EXPECT_EQ(KeywordCoverageCard::reviewToolTip(english),
              "Open the English (United States) listing in Markets to see the updated keywords field.");
}

} // namespace
