/*
 * Checks the English name that text::englishLocaleName gives for a locale code, and that a code it
 * cannot name comes back unchanged.
 */
#include "platform/text/LocaleName.h"

#include <gtest/gtest.h>

namespace {

TEST(LocaleNameTest, EnglishNamesWithTheCodeAsFallback)
{
    // Hyphen and underscore both separate the parts, as in de-DE and pt_BR. A null string gives an
    // empty name.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("de-DE"), QStringLiteral("German (Germany)")},
        {QStringLiteral("zh-Hans"), QStringLiteral("Chinese (Simplified)")},
        {QStringLiteral("es-419"), QStringLiteral("Spanish (Latin America)")},
        {QStringLiteral("pt_BR"), QStringLiteral("Portuguese (Brazil)")},
        {QStringLiteral("ja"), QStringLiteral("Japanese")},
        {QStringLiteral("xx-YY"), QStringLiteral("xx-YY")},
        {QStringLiteral("qq"), QStringLiteral("qq")},
        {QStringLiteral("not a code"), QStringLiteral("not a code")},
        {QString(), QString()},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(text::englishLocaleName(code), name) << code.toStdString();
}

} // namespace
