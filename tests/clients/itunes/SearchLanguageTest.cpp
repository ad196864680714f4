/*
 * Checks the table that pairs storefront countries with search languages, first as a whole against
 * a stored text copy and then through sample look-ups.
 */
#include "clients/itunes/SearchLanguage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

namespace {

// The table as text, one "country lang" line per country in table order.
QString rendered()
{
    QString text;
    for (const keywords::SearchLanguageRow& row : keywords::searchLanguageTable()) {
        for (const QString& country : row.countries)
            text += country + u' ' + row.lang + u'\n';
    }
    return text;
}

TEST(SearchLanguageTest, TheTableMatchesItsGoldenCopy)
{
    QFile golden(QStringLiteral(QUORVIX_GOLDEN_DIR "/search-languages.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << golden.fileName().toStdString();
    EXPECT_EQ(rendered(), QString::fromUtf8(golden.readAll()));

    QSet<QString> countries;
    for (const keywords::SearchLanguageRow& row : keywords::searchLanguageTable()) {
        for (const QString& country : row.countries) {
            // The golden comparison cannot catch a repeated country if the copy repeats it too,
            // and such a country would have two languages.
            EXPECT_FALSE(countries.contains(country)) << "listed twice: " << country.toStdString();
            countries.insert(country);
        }
    }
}

TEST(SearchLanguageTest, CountriesAreLowerCasedAndUnknownOnesSearchInUSEnglish)
{
    // Country and language codes are easily confused: sv as a country gives es_es, while se gives
    // sv_se. The empty code, zz and 419 fall back to en_us.
    const std::pair<const char*, const char*> cases[] = {
        {"MX", "es_mx"}, {"mx", "es_mx"}, {"sv", "es_es"}, {"se", "sv_se"}, {"El", "el_gr"}, {"cy", "el_gr"},
        {"us", "en_us"}, {"gb", "en_us"}, {"zz", "en_us"}, {"", "en_us"}, {"419", "en_us"},
    };
    for (const auto& [country, lang] : cases)
        EXPECT_EQ(keywords::searchLanguage(QString::fromLatin1(country)), QString::fromLatin1(lang)) << country;
}

} // namespace
