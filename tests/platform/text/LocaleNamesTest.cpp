/*
 * Checks that localenames::englishName gives the English name of a locale code, or the code
 * exactly as passed when there is no name for it, and that calls spread over threads give the same
 * answers.
 */
#include "platform/text/LocaleNames.h"

#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* code;
    const char* name;
};

class LocaleNamesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(LocaleNamesTest, IcuNamesTheCodeOrTheCodeStandsForItself)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(localenames::englishName(QString::fromUtf8(c.code)), QString::fromUtf8(c.name)) << c.code;
}

INSTANTIATE_TEST_SUITE_P(Codes, LocaleNamesTest, ::testing::Values(
    NameCase{"de-DE", "German (Germany)"},
    NameCase{"en_US", "English (United States)"},
    NameCase{"pt-br", "Portuguese (Brazil)"},
    NameCase{"zh-Hans", "Chinese (Simplified)"},
    NameCase{"zh-Hant-TW", "Chinese (Traditional, Taiwan)"},
    NameCase{"es-419", "Spanish (Latin America)"},
    NameCase{"ja", "Japanese"},
    NameCase{"xx-YY", "xx-YY"},    // ICU would only echo it: "xx (YY)"
    NameCase{"abc-DE", "abc-DE"},  // a region it knows does not name an unknown language
    NameCase{"", ""},
    NameCase{"--", "--"},
    NameCase{"und", "und"}));

TEST(LocaleNamesCacheTest, ManyThreadsGetTheSameNames)
{
    // Odd indexes repeat fr-FR 200 times and even ones hold 200 different codes, q0 to q398, so
    // calls for one shared code run among calls for new ones.
    QStringList codes;
    for (int i = 0; i < 400; ++i)
        codes << (i % 2 ? QStringLiteral("fr-FR") : QStringLiteral("q%1").arg(i));
    const QStringList names = QtConcurrent::blockingMapped(codes, [](const QString& code) {
        return localenames::englishName(code);
    });
    // blockingMapped keeps the order of its input, so each name is checked against the code at the
    // same index.
    for (qsizetype i = 0; i < codes.size(); ++i)
        EXPECT_EQ(names[i], i % 2 ? QStringLiteral("French (France)") : codes[i]);
}

} // namespace
