/*
 * Checks how an app's tracked keywords compare with the keyword field of one locale, and how
 * missing terms are packed into a field. report takes the app and a locale code and sorts the
 * keywords of that locale's country into deployed and missing groups. packMissing works on plain
 * inputs instead: a field, candidate keywords in order and a limit, giving back the extended field
 * and the terms it took. Both tests of report and both of packing create their keywords through
 * the fixture's app.
 */
#include "keywords/engine/EngineFixture.h"
#include "keywords/engine/KeywordCoverage.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;
namespace coverage = keywordcoverage;

class KeywordCoverageTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before ctx() is used to add the app that the tests hang their
        // locales and keywords on.
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"));
    }
    static QStringList terms(const QList<Keyword*>& keywords)
    {
        QStringList out;
        for (const Keyword* k : keywords)
            out.append(k->term());
        return out;
    }
    // Keywords for packMissing: only their terms matter.
    QList<Keyword*> keywords(const QStringList& list)
    {
        // The list keeps the order of the given terms, which matters because packMissing takes
        // candidates in that order.
        QList<Keyword*> made;
        for (const QString& term : list)
            made.append(addKeyword(ctx(), app, term));
        return made;
    }

    AppRecord* app = nullptr;
};

TEST_F(KeywordCoverageTest, AReportSplitsTheMissingTermsOfTheLocalesCountry)
{
    // Messy on purpose: spaces and a tab surround some terms, one entry is empty and one is
    // capitalised. Splitting, trimming and lower-casing leave the four terms photo, editor,
    // collage and cheap.
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("photo , Editor,,collage,\tcheap"));
    addKeyword(ctx(), app, QStringLiteral("Editor"), QStringLiteral("us"), false, 50, 50);          // deployed
    addKeyword(ctx(), app, QStringLiteral("cheap"), QStringLiteral("US"), false, 10, 10);           // deployed, Low Priority
    addKeyword(ctx(), app, QStringLiteral("free"), QStringLiteral("us"), false, 10, 10);            // Low Priority: never missing
    addKeyword(ctx(), app, QStringLiteral("filters "), QStringLiteral("us"), false, 45, 10);        // trailing space: missing
    addKeyword(ctx(), app, QStringLiteral("tough"), QStringLiteral("us"), true, 80, 90);            // favourite
    addKeyword(ctx(), app, QStringLiteral("easy"), QStringLiteral("us"), false, 45, 10);            // priority
    addKeyword(ctx(), app, QStringLiteral("unscanned"), QStringLiteral("us"));                     // other
    addKeyword(ctx(), app, QStringLiteral("zero"), QStringLiteral("us"), false, 0, std::nullopt);  // other
    addKeyword(ctx(), app, QStringLiteral("fotos"), QStringLiteral("de"), true, 80, 10);            // another country

    const coverage::Report report = coverage::report(*app, QStringLiteral("en-US"));
    EXPECT_EQ(report.country, QStringLiteral("us"));
    EXPECT_EQ(report.deployedTerms, (QSet<QString>{"photo", "editor", "collage", "cheap"}));
    // The country is compared without regard to case, so "cheap" under "US" belongs here, while
    // "fotos" of "de" does not. Tracked terms keep their own spelling, including the trailing
    // space of "filters ".
    EXPECT_EQ(terms(report.trackedTerms),
              (QStringList{"Editor", "cheap", "free", "filters ", "tough", "easy", "unscanned", "zero"}));
    // Counted over tracked keywords, not over the field: "Editor" and "cheap" are deployed, while
    // photo and collage are in the field but not tracked. The total of 8 is these 2, the 5 missing
    // and the Low Priority "free".
    EXPECT_EQ(report.deployedCount, 2);
    EXPECT_EQ(report.totalCount, 8);
    EXPECT_EQ(terms(report.missingFavorites), QStringList{"tough"});
    EXPECT_EQ(terms(report.missingPriority), (QStringList{"filters ", "easy"}));
    EXPECT_EQ(terms(report.missingOther), (QStringList{"unscanned", "zero"}));
    // A favourite first, then by class, then popularity (none counts 0: the unscanned keyword and the one at
    // 0 keep their order).
    EXPECT_EQ(terms(report.allMissing), (QStringList{"tough", "filters ", "easy", "unscanned", "zero"}));
}

TEST_F(KeywordCoverageTest, TheLocaleIsMatchedExactly)
{
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("photo"));
    addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("us"), false, 50, 50);
    addKeyword(ctx(), app, QStringLiteral("cheap"), QStringLiteral("us"), false, 10, 10);
    // The country still comes out as us, so both keywords are counted, but no localization has
    // this exact code and no field is found. That makes "photo" missing although the en-US field
    // holds it; "cheap" stays out as Low Priority.
    const coverage::Report underscore = coverage::report(*app, QStringLiteral("en_US"));
    EXPECT_TRUE(underscore.deployedTerms.isEmpty());
    EXPECT_EQ(terms(underscore.allMissing), QStringList{"photo"});
    EXPECT_EQ(underscore.deployedCount, 0);
    EXPECT_EQ(underscore.totalCount, 2);

    // A code without a region still gives a country: ja leads to jp, where nothing is tracked.
    const coverage::Report elsewhere = coverage::report(*app, QStringLiteral("ja"));
    EXPECT_EQ(elsewhere.country, QStringLiteral("jp"));
    EXPECT_EQ(elsewhere.totalCount, 0);
    EXPECT_TRUE(elsewhere.allMissing.isEmpty());
}

TEST_F(KeywordCoverageTest, PackingAppendsWhatFitsInCharactersAndInUnits)
{
    // 47 + 1 + 47 = 95 units, which leaves room for a comma and four more.
    const QString ninetyFive = QString(47, u'a') + u',' + QString(47, u'b');
    struct Case {
        QString field;
        QStringList terms;
        qsizetype limit;
        QString packed;
        QStringList added;
    };
    const Case cases[] = {
        {QString(), {"photo", "editor"}, 100, "photo,editor", {"photo", "editor"}},
        {" photo , Editor,,", {"EDITOR", "photo", " collage\t", "collage"}, 100, "photo,Editor,collage", {"collage"}},
        {ninetyFive, {"four"}, 100, ninetyFive + ",four", {"four"}},                     // exactly 100
        {ninetyFive, {"fives", "six"}, 100, ninetyFive + ",six", {"six"}},               // a later, shorter one fits
        {QString(101, u'x'), {"a"}, 100, QString(101, u'x'), {}},                        // already too long
        // One flag is 1 character but 4 units: 24 flags are 24 characters and 96 units.
        {QString(), {QString(24, u'z'), "\U0001F1E9\U0001F1EA"}, 30, QString(24, u'z') + ",\U0001F1E9\U0001F1EA", {QString(24, u'z'), "\U0001F1E9\U0001F1EA"}},
        {QString(), {"e\u0301", "\u00E9t\u00E9"}, 5, "e\u0301,\u00E9t\u00E9", {"e\u0301", "\u00E9t\u00E9"}},
        {QString(), {"e\u0301", "\u00E9t\u00E9", "x"}, 4, "e\u0301,x", {"e\u0301", "x"}},
    };
    for (const Case& c : cases) {
        // Keywords of earlier cases remain in the app, which does no harm: packMissing sees just
        // the list passed to it.
        const coverage::Packed packed = coverage::packMissing(c.field, keywords(c.terms), c.limit);
        EXPECT_EQ(packed.field, c.packed) << c.field.toStdString();
        EXPECT_EQ(packed.added, c.added) << c.field.toStdString();
    }
}

TEST_F(KeywordCoverageTest, APackedFieldNeverExceedsTheStoresHundredUnits)
{
    // Thirty terms of a flag and a letter: 89 characters with their commas, but 179 UTF-16 units, a field the
    // store would refuse. Sixteen of them make 95 units.
    QStringList flags;
    // Letters repeat after 26 terms, but the 16 expected ones run from a to p and are distinct.
    for (int i = 0; i < 30; ++i)
        flags.append(QStringLiteral("\U0001F1E9\U0001F1EA") + QString(QChar(u'a' + i % 26)));
    const coverage::Packed packed = coverage::packMissing(QString(), keywords(flags), 100);
    EXPECT_LE(packed.field.size(), 100);
    // A seventeenth term would need 95 + 1 + 5 = 101 units, so the unit bound stops the packing
    // well before the character limit does.
    EXPECT_EQ(packed.added, flags.mid(0, 16));
}

} // namespace
