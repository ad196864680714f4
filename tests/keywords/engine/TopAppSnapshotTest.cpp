/*
 * Pins how a top-app snapshot compares, hashes and passes through its stored JSON text. An absent
 * optional and an empty string count as different values, the encoder's output is fixed to the
 * byte, and the decoder is all-or-nothing: one bad object costs the whole list.
 */
#include "keywords/engine/TopAppSnapshot.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using keywords::TopAppSnapshot;

TEST(TopAppSnapshotTest, AbsentDiffersFromEmptyInEqualityAndHashing)
{
    const TopAppSnapshot bare{7, QStringLiteral("Notes"), std::nullopt, std::nullopt};
    const TopAppSnapshot emptyArtist{7, QStringLiteral("Notes"), QString(), std::nullopt};
    const TopAppSnapshot emptyIcon{7, QStringLiteral("Notes"), std::nullopt, QString()};
    EXPECT_NE(bare, emptyArtist);
    EXPECT_NE(emptyArtist, emptyIcon);
    // `bare` is given twice, so four entries must shrink to three; an equality that merged null
    // with empty would leave fewer.
    const QSet<TopAppSnapshot> set{bare, emptyArtist, emptyIcon, bare};
    EXPECT_EQ(set.size(), 3);
}

TEST(TopAppSnapshotTest, StoredTextKeepsFieldOrderOmitsAbsentMembersAndReadsBack)
{
    const QList<TopAppSnapshot> apps{
        {1, QStringLiteral("Quote \" and \u00E9"), QStringLiteral("Maker"), QStringLiteral("https://a/60.png")},
        {2, QString(), std::nullopt, std::nullopt},
    };
    const QByteArray text = keywords::encodeTopApps(apps);
    // The é is stored as its two UTF-8 bytes, not as an escape, and a null name still writes an
    // empty "name".
    EXPECT_EQ(text, QByteArray("[{\"trackId\":1,\"name\":\"Quote \\\" and \xC3\xA9\",\"artistName\":\"Maker\","
                               "\"iconURL\":\"https://a/60.png\"},{\"trackId\":2,\"name\":\"\"}]"));
    EXPECT_EQ(keywords::decodeTopApps(text), apps);
    EXPECT_EQ(keywords::encodeTopApps({}), "[]");
}

TEST(TopAppSnapshotTest, ReadsAnyOrderAndRejectsTheWholeTextOnABadObject)
{
    const auto read = [](const char* text) { return keywords::decodeTopApps(QByteArray(text)); };
    EXPECT_EQ(read("[]"), QList<TopAppSnapshot>{});
    EXPECT_EQ(read(" [ {\"iconURL\":null, \"name\":\"A\\u00e9\", \"trackId\":3} ] "),
              (QList<TopAppSnapshot>{{3, QStringLiteral("A\u00E9"), std::nullopt, std::nullopt}}));

    const char* bad[] = {
        "[{\"trackId\":1,\"name\":\"ok\"},{\"trackId\":2}]",  // one object without "name"
        "[{\"name\":\"x\"}]",
        "[{\"trackId\":\"1\",\"name\":\"x\"}]",
        "[{\"trackId\":1.5,\"name\":\"x\"}]",
        "[{\"trackId\":1,\"name\":\"x\",\"artistName\":4}]",
        "[3]",
        "{}",
        "not json",
        "",
    };
    // Empty text is a failure here, while "[]" above is a valid list of nothing.
    for (const char* text : bad)
        EXPECT_EQ(read(text), std::nullopt) << text;
}

} // namespace
