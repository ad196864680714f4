#include "workspace/NewVersionRule.h"

#include "support/BlankTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(NewVersionRule, TheSuggestedVersionRaisesTheLastNumber)
{
    const struct {
        const char* after;
        const char* suggested;
    } cases[] = {
        {"1.0", "1.1"},
        {"1.0.1", "1.0.2"},
        {"2.3.9", "2.3.10"},
        {"7", "8"},
        {"1.05", "1.6"},      // written without leading zeros
        {"1..2", "1.3"},      // empty pieces are skipped
        {".1.", "2"},
        {"1.2b", "1.1"},      // a piece that is no number counts as 0
        {"1. 2", "1.1"},      // nor is one with a space
        {"+3.-2", "3.-1"},    // a sign is part of the number
        {"1.+", "1.1"},
        {"", ""},             // nothing to raise: the text comes back
        {".", "."},
        {"...", "..."},
        {"99999999999999999999.4", "0.5"},                 // too large for 64 bits counts as 0
        {"1.9223372036854775806", "1.9223372036854775807"},
        {"1.9223372036854775807", "1.9223372036854775807"},  // the largest number cannot grow: unchanged
        {"9223372036854775808", "1"},
        {"-9223372036854775808", "-9223372036854775807"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(newversion::suggestedNextVersion(QString::fromUtf8(c.after)), c.suggested) << c.after;
    // Digits of other scripts are no numbers either.
    EXPECT_EQ(newversion::suggestedNextVersion(QStringLiteral("\u0661.\u0662")), "0.1");
}

TEST(NewVersionRule, TheFieldStartsAfterTheEditedVersionOrAfterOnePointZero)
{
    EXPECT_EQ(newversion::prefill(std::nullopt), "1.1");
    EXPECT_EQ(newversion::prefill(QStringLiteral("2.4")), "2.5");
    EXPECT_EQ(newversion::prefill(QString()), "");  // a pulled but empty version suggests nothing
}

TEST(NewVersionRule, PlatformNamesAreExactAndDefaultToIOS)
{
    const struct {
        std::optional<QString> code;
        const char* name;
    } cases[] = {
        {std::nullopt, "iOS"},        {QStringLiteral("IOS"), "iOS"},
        {QStringLiteral("MAC_OS"), "macOS"}, {QStringLiteral("TV_OS"), "tvOS"},
        {QStringLiteral("VISION_OS"), "visionOS"}, {QStringLiteral("tv_os"), "iOS"},
        {QStringLiteral("WATCH_OS"), "iOS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(newversion::platformName(c.code), c.name) << c.code.value_or("(none)").toStdString();
}

// A version in which nothing reads is no version: it is never sent, whatever draws nothing in it.
TEST(NewVersionRule, OnlyATextThatReadsMayBeCreated)
{
    const struct {
        QString typed;
        bool creatable;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("\t \t"), false},
        {QStringLiteral("\u00A0\u3000"), false},  // no-break and ideographic spaces are spaces
        {QStringLiteral("\n"), false},
        {QStringLiteral(" 1.2 "), true},
        {QStringLiteral("\u200B1.2"), true},
        {QStringLiteral("x"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(newversion::canCreate(c.typed), c.creatable) << c.typed.toStdString();
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        EXPECT_FALSE(newversion::canCreate(blank.text)) << blank.name;
        EXPECT_FALSE(newversion::canCreate(u' ' + blank.text + u'\t')) << blank.name;
    }
}

} // namespace
