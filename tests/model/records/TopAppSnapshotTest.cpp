/*
 * Checks the JSON text form of a TopAppSnapshot list in both directions. Decoding reports failure
 * as an empty list, so a caller cannot tell "[]" from unreadable text. Encoding uses a fixed
 * member order, and its output decodes to the same list.
 */
#include "model/records/TopAppSnapshot.h"

#include <gtest/gtest.h>

namespace {

using Apps = QList<TopAppSnapshot>;

TEST(TopAppSnapshotTest, DecodesWholeArraysOrNothing)
{
    const TopAppSnapshot lens{42, QStringLiteral("Lens"), std::nullopt, std::nullopt};
    const TopAppSnapshot full{7, QStringLiteral("Full"), QStringLiteral("Maker"), QStringLiteral("https://x/i.png")};
    // Member order, whitespace and unknown members do not matter, and a null artistName reads like
    // an absent one. trackId and name are required and typed, so "42" as text or 4.5 is refused.
    // One bad element discards its valid neighbours too.
    const struct {
        const char* json;
        Apps expected;
    } cases[] = {
        {"[]", {}},
        {R"([{"trackId":42,"name":"Lens"}])", {lens}},
        {R"([{"name":"Full","iconURL":"https:\/\/x\/i.png","extra":[1],"artistName":"Maker","trackId":7}])", {full}},
        {R"( [ {"trackId": 42, "name": "Lens", "artistName": null} ] )", {lens}},
        {R"([{"trackId":42,"name":"Lens"},{"trackId":7,"name":"Full","artistName":"Maker","iconURL":"https://x/i.png"}])",
         {lens, full}},
        {R"([{"trackId":1,"name":""}])", {{1, QString(), std::nullopt, std::nullopt}}},
        // Anything else reads as no apps at all.
        {"", {}},
        {"null", {}},
        {R"({"trackId":42,"name":"Lens"})", {}},
        {R"([{"trackId":42,"name":"Lens"},{"trackId":7}])", {}},
        {R"([{"name":"Lens"}])", {}},
        {R"([{"trackId":"42","name":"Lens"}])", {}},
        {R"([{"trackId":4.5,"name":"Lens"}])", {}},
        {R"([{"trackId":42,"name":"Lens","artistName":5}])", {}},
        {R"([42])", {}},
        {R"([{"trackId":42,"name":"Lens"})", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TopAppSnapshot::decodeList(QString::fromUtf8(c.json)), c.expected) << c.json;
}

TEST(TopAppSnapshotTest, WritesMembersInTheirOrderAndLeavesAbsentOnesOut)
{
    const Apps apps{{7, QStringLiteral("Caf\u00E9 \"Pro\""), QStringLiteral("Maker"), QStringLiteral("https://x/i.png")},
                    {8, QStringLiteral("Plain"), std::nullopt, std::nullopt}};
    const QString json = TopAppSnapshot::encodeList(apps);
    // Slashes and quotes are written escaped, while the accented letter stays as itself. The
    // second app's empty optionals produce no members, not nulls.
    EXPECT_EQ(json, QString::fromUtf8(R"([{"trackId":7,"name":"Café \"Pro\"","artistName":"Maker",)"
                                      R"("iconURL":"https:\/\/x\/i.png"},{"trackId":8,"name":"Plain"}])"));
    EXPECT_EQ(TopAppSnapshot::decodeList(json), apps);
    EXPECT_EQ(TopAppSnapshot::encodeList({}), QStringLiteral("[]"));
}

} // namespace
