#include "clients/itunes/StorefrontCountry.h"

#include "support/BlankTexts.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* locale;
    const char* country;
};

TEST(StorefrontCountryTest, MapsLocaleCodesToCountries)
{
    const Case cases[] = {
        // a region wins as it is, lower-cased, whatever its form; either separator
        {"en-US", "us"}, {"en_GB", "gb"}, {"pt-PT", "pt"}, {"es-MX", "mx"}, {"nb-NO", "no"},
        {"es-419", "419"}, {"zh-HK", "hk"}, {"zh_TW", "tw"}, {"de-at", "at"}, {"fr_CA", "ca"},
        // no region: the language's usual country, any case
        {"en", "us"}, {"EN", "us"}, {"pt", "br"}, {"ca", "es"}, {"sv", "se"}, {"ar", "sa"},
        {"uk", "ua"}, {"he", "il"}, {"hi", "in"}, {"ms", "my"}, {"zh", "cn"}, {"ja", "jp"},
        // languages without a usual country
        {"nb", "us"}, {"sr", "us"}, {"fil", "us"},
        // the Chinese scripts, as a two-subtag code only
        {"zh-Hans", "cn"}, {"zh-Hant", "tw"}, {"zh_hant", "tw"}, {"ZH-HANS", "cn"}, {"zh-Hant-TW", "cn"},
        // any other script falls back to the language
        {"sr-Latn", "us"}, {"uz-Cyrl", "us"}, {"ar-Arab", "sa"}, {"sr-Latn-RS", "us"}, {"en-Hant", "us"},
        // only the second subtag is a region
        {"en-GB-oxendict", "gb"}, {"pt_BR_x", "br"},
        // odd input: empty subtags are dropped, nothing fails, the result is never empty
        {"", "us"}, {"-", "us"}, {"__", "us"}, {"en--US", "us"}, {"-en-US", "us"}, {"en-US-", "us"},
        {"_fr_", "fr"}, {"de-", "de"}, {"x", "us"}, {"  ", "us"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keywords::countryForLocale(QString::fromUtf8(c.locale)), QString::fromUtf8(c.country))
            << "locale \"" << c.locale << "\"";
    }
}

// A region subtag in which nothing reads names no storefront: the locale's country is its language's, as without
// one, so a discovery or an import never searches in it.
TEST(StorefrontCountryTest, ARegionInWhichNothingReadsLeavesTheCountryToTheLanguage)
{
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        EXPECT_EQ(keywords::countryForLocale(QStringLiteral("de-") + blank.text), QStringLiteral("de"));
        EXPECT_EQ(keywords::countryForLocale(QStringLiteral("en_") + blank.text), QStringLiteral("us"));
    }
    EXPECT_EQ(keywords::countryForLocale(QStringLiteral(u"en-\u3164\u3164")), QStringLiteral("us"));
}

} // namespace
