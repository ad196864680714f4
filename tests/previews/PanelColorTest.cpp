/*
 * Checks the hex colour reader against a table: six hex digits, with or without one hash and with
 * blanks around them, give an opaque colour, and the malformed texts give none.
 */
#include "previews/PanelColor.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    std::optional<QRgb> colour;
};

TEST(PanelColor, ReadsSixHexDigitsWithOneOptionalHash)
{
    // "0x4A5D" and "+4A5D8" are six characters long, so counting characters alone would let them
    // through.
    const Case cases[] = {
        {"#4A5D8A", qRgb(0x4a, 0x5d, 0x8a)},
        {"#4a5d8a", qRgb(0x4a, 0x5d, 0x8a)},
        {"4A5D8A", qRgb(0x4a, 0x5d, 0x8a)},
        {"   #4A5D8A\n", qRgb(0x4a, 0x5d, 0x8a)},
        {"#000000", qRgb(0, 0, 0)},
        {"#4A5D8", std::nullopt},
        {"#4A5D8A0", std::nullopt},
        {"##4A5D8A", std::nullopt},
        {"#4A5G8A", std::nullopt},
        {"0x4A5D", std::nullopt},
        {"+4A5D8", std::nullopt},
        {"4A 5D8", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QColor> got = panelcolor::colorFromHex(QString::fromUtf8(c.text));
        // Stops on a mismatch, so the expected colour is read below only where there is one.
        ASSERT_EQ(got.has_value(), c.colour.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->rgba(), *c.colour) << c.text;
            EXPECT_EQ(got->alpha(), 255) << c.text;
        }
    }
}

} // namespace
