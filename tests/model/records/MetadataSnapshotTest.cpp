/*
 * Checks the JSON form in which a snapshot keeps the texts of its locales. Payloads are encoded
 * into one compact array and decoded again, and the tests look at both directions: the exact
 * output, the size of its buffer, the escapes and odd code points, and the damaged inputs that
 * must give an empty list. Decoding is all or nothing, so a single bad locale discards the good
 * ones beside it. The last test takes the full path from a localization through a payload and the
 * store and back.
 */
#include "model/records/Localization.h"
#include "model/records/MetadataSnapshot.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using Payloads = QList<LocalizationSnapshotPayload>;

// The values follow the order of the payload's members. They mix quotes, a backslash, line breaks,
// tabs, non-Latin scripts and an emoji beyond the 16-bit range, and leave two members empty, so a
// round trip meets each of these at once.
LocalizationSnapshotPayload sample(const QString& locale)
{
    return {locale,
            QStringLiteral("Say \"cheese\""),
            QStringLiteral("Zeilen\nUmbruch\ttab"),
            QStringLiteral("\u5199\u771F,\u0444\u043E\u0442\u043E"),
            QStringLiteral("Back\\slash and emoji \U0001F4F7"),
            QString(),
            QStringLiteral("caf\u00E9"),
            QStringLiteral("https://example.com/privacy"),
            QString(),
            QStringLiteral("https://example.com/support?a=1&b=2")};
}

// Stops before the closing brace, so that a test can add a further member or just close the
// object. Each value is different, which lets a replace() hit a single member.
const char* const kComplete =
    R"({"locale":"de","title":"t","subtitle":"s","keywords":"k","appDescription":"d","promoText":"p",)"
    R"("whatsNew":"w","privacyPolicyUrl":"u1","marketingUrl":"u2","supportUrl":"u3")";

TEST(MetadataSnapshotTest, EncodingThenDecodingGivesTheSameListBack)
{
    // The last payload has default values throughout, to show that a locale without texts is kept
    // and not dropped.
    const Payloads payloads{sample(QStringLiteral("de-DE")), sample(QStringLiteral("ja")), LocalizationSnapshotPayload{}};
    EXPECT_EQ(MetadataSnapshot::payloads(MetadataSnapshot::encodePayloads(payloads)), payloads);
    EXPECT_EQ(MetadataSnapshot::encodePayloads({}), QStringLiteral("[]"));
    EXPECT_TRUE(MetadataSnapshot::payloads(QStringLiteral("[]")).isEmpty());
    EXPECT_EQ(MetadataSnapshot().payloadJSON(), QStringLiteral("[]"));
}

TEST(MetadataSnapshotTest, WritesCompactMembersInOrderWithEscapedSlashesAndPlainUnicode)
{
    LocalizationSnapshotPayload p;
    p.locale = QStringLiteral("fr-FR");
    p.title = QStringLiteral("a/b");
    p.subtitle = QStringLiteral("\u00E9t\u00E9");
    p.keywords = QStringLiteral("\x01");
    // Empty members are written as well; they have to be, because the reader refuses a locale with
    // a member missing.
    EXPECT_EQ(MetadataSnapshot::encodePayloads({p}),
              QString::fromUtf8(R"([{"locale":"fr-FR","title":"a\/b","subtitle":"été","keywords":"\u0001",)"
                                R"("appDescription":"","promoText":"","whatsNew":"","privacyPolicyUrl":"",)"
                                R"("marketingUrl":"","supportUrl":""}])"));
}

// A payload is written into the one buffer it reserved up front, escapes and separators counted, so that the
// text of every locale is never copied into a larger buffer on the way.
TEST(MetadataSnapshotTest, APayloadIsWrittenIntoExactlyTheSpaceItReserved)
{
    LocalizationSnapshotPayload escaped = sample(QStringLiteral("de-DE"));
    // Text that grows when escaped: each of the 500 line breaks takes at least two characters, and
    // \x01 and \x1F take six each. A reservation by the plain length would be too small, and the
    // buffer would have to grow.
    escaped.appDescription = QString(500, u'\n') + QStringLiteral("\"/\\\x01\x1F\t\r\b\f");
    const Payloads cases[] = {
        {},
        {sample(QStringLiteral("ja"))},
        {sample(QStringLiteral("ja")), escaped, LocalizationSnapshotPayload{}, sample(QStringLiteral("fr"))},
    };
    for (const Payloads& payloads : cases) {
        const QString json = MetadataSnapshot::encodePayloads(payloads);
        // Equality fails both ways: when too much was reserved, and when the buffer grew to a
        // capacity beyond the text.
        EXPECT_EQ(json.capacity(), json.size()) << json.left(80).toStdString();
        EXPECT_EQ(MetadataSnapshot::payloads(json), payloads);
    }
}

TEST(MetadataSnapshotTest, ADamagedPayloadReadsAsNoLocalesAtAll)
{
    const QString complete = QString::fromUtf8(kComplete) + u'}';
    // Most of the later rows change one spot of a complete locale, so that spot alone causes the
    // refusal. In missingWhatsNew an intact locale comes first and is discarded together with the
    // damaged second one. Keys are matched by exact case, so "Title" does not stand in for
    // "title".
    const struct {
        const char* name;
        QString json;
    } cases[] = {
        {"empty", QString()},
        {"object", QStringLiteral("{}")},
        {"null", QStringLiteral("null")},
        {"notJson", QStringLiteral("[{")},
        {"number", QStringLiteral("[1]")},
        {"missingWhatsNew", u'[' + complete + u',' + QString(complete).replace(QStringLiteral(R"("whatsNew":"w",)"), QString()) + u']'},
        {"nullSubtitle", u'[' + QString(complete).replace(QStringLiteral(R"("s")"), QStringLiteral("null")) + u']'},
        {"numberValue", u'[' + QString(complete).replace(QStringLiteral(R"("k")"), QStringLiteral("7")) + u']'},
        {"capitalKey", u'[' + QString(complete).replace(QStringLiteral(R"("title")"), QStringLiteral(R"("Title")")) + u']'},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(MetadataSnapshot::payloads(c.json).isEmpty()) << c.name;

    // An extra member is ignored on reading and not written back.
    const Payloads withExtra = MetadataSnapshot::payloads(
        QStringLiteral("[%1,\"fullDescription\":\"lang\"}]").arg(QString::fromUtf8(kComplete)));
    ASSERT_EQ(withExtra.size(), 1);
    EXPECT_EQ(withExtra.first().supportUrl, QStringLiteral("u3"));
    EXPECT_FALSE(MetadataSnapshot::encodePayloads(withExtra).contains(QStringLiteral("fullDescription")));
}

// One locale whose title is the JSON string literal `title` as it stands in the text.
QString withTitle(const QString& title)
{
    // The literal is inserted unchecked, quotes included, so a caller can also pass a string that
    // does not end or one that brings further members along.
    return QString::fromUtf8(kComplete).replace(QStringLiteral(R"("title":"t")"), QStringLiteral(R"("title":)") + title)
           + u'}';
}

TEST(MetadataSnapshotTest, EveryEscapeAndCodePointReadsAsAJsonParserReadsIt)
{
    // Half of a surrogate pair on its own reads as "?", while a full pair, escaped or raw, reads
    // as one code point. A raw line break inside a string is accepted, though JSON asks for an
    // escape. In asciiEscapes the expected "\x1F" and "A~" are separate literals because A is a
    // hex digit and would otherwise be taken into the escape.
    const struct {
        const char* name;
        QString literal;
        QString title;
    } cases[] = {
        {"shortEscapes", QStringLiteral(R"("\"\\\/\b\f\n\r\t")"), QStringLiteral("\"\\/\b\f\n\r\t")},
        {"asciiEscapes", QStringLiteral(R"("\u0000\u001f\u0041\u007E")"), QString(QChar(0)) + QStringLiteral("\x1F" "A~")},
        {"escapedPair", QStringLiteral(R"("\ud83d\uDE00")"), QStringLiteral("\U0001F600")},
        {"escapedBmp", QStringLiteral(R"("\u00e9\u5199")"), QStringLiteral("\u00E9\u5199")},
        {"pair", QStringLiteral("\"a\U0001F600b\""), QStringLiteral("a\U0001F600b")},
        {"loneHigh", u'"' + QString(QChar(0xD83D)) + u'"', QStringLiteral("?")},
        {"loneLow", u'"' + QString(QChar(0xDE00)) + QStringLiteral("x\""), QStringLiteral("?x")},
        {"rawLineBreak", QStringLiteral("\"a\nb\""), QStringLiteral("a\nb")},
        {"nonCharacters", QStringLiteral("\"\uFDD0\uFFFE\U0010FFFF\""), QStringLiteral("\uFDD0\uFFFE\U0010FFFF")},
    };
    for (const auto& c : cases) {
        const Payloads read = MetadataSnapshot::payloads(u'[' + withTitle(c.literal) + u']');
        ASSERT_EQ(read.size(), 1) << c.name;
        EXPECT_EQ(read.first().title, c.title) << c.name;
        // The subtitle follows the title in the text, so this shows that the reader stopped at the
        // right closing quote.
        EXPECT_EQ(read.first().subtitle, QStringLiteral("s")) << c.name;
    }

    // Members in another order, spaced out, are the same locales.
    const QString spaced = QStringLiteral(" [ { \"supportUrl\" : \"u3\" ,\n\t\"locale\":\"de\",\"title\":\"t\",\"subtitle\":\"s\","
                                          "\"keywords\":\"k\",\"appDescription\":\"d\",\"promoText\":\"p\",\"whatsNew\":\"w\","
                                          "\"privacyPolicyUrl\":\"u1\",\"marketingUrl\":\"u2\"}\r\n] ");
    const Payloads read = MetadataSnapshot::payloads(spaced);
    ASSERT_EQ(read.size(), 1);
    // value(0) yields a default payload if the list is empty, so a failed read shows up as a
    // mismatch and not as an access out of range.
    EXPECT_EQ(read.first(), MetadataSnapshot::payloads(u'[' + withTitle(QStringLiteral("\"t\"")) + u']').value(0));

    // Texts that a UTF-8 round trip would alter, written and read back through the store's own form.
    LocalizationSnapshotPayload odd;
    // Adds all 32 control characters from 0x00 to 0x1F; the null at the start must not cut the
    // text short.
    for (char16_t c = 0; c < 0x20; ++c)
        odd.title += QChar(c);
    // The unpaired half comes back as "?", so for such text the round trip does not give the same
    // payload back, while the noncharacters U+FDEF and U+FFFF are kept.
    odd.keywords = QString(QChar(0xD800)) + QStringLiteral("\uFDEF\uFFFF");
    const Payloads back = MetadataSnapshot::payloads(MetadataSnapshot::encodePayloads({odd}));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back.first().title, odd.title);
    EXPECT_EQ(back.first().keywords, QStringLiteral("?\uFDEF\uFFFF"));
}

TEST(MetadataSnapshotTest, ATrailingOrRepeatedPieceMakesThePayloadUnreadable)
{
    const QString one = withTitle(QStringLiteral("\"t\""));
    // In turn: text after the array, a comma with no element after it, an array left open, a
    // string left open, a "g" among the hex digits of an escape, and a second title that is a
    // number. Each holds a readable start, which must not be returned as a partial result.
    const QString cases[] = {
        u'[' + one + QStringLiteral("]x"),
        u'[' + one + QStringLiteral(",]"),
        u'[' + one,
        u'[' + withTitle(QStringLiteral("\"t")) + u']',
        u'[' + withTitle(QStringLiteral(R"("\u00g0")")) + u']',
        u'[' + withTitle(QStringLiteral(R"("t","title":7)")) + u']',
    };
    for (const QString& json : cases)
        EXPECT_TRUE(MetadataSnapshot::payloads(json).isEmpty()) << json.toStdString();
}

class MetadataSnapshotStoreTest : public testsupport::StoreTest {};

TEST_F(MetadataSnapshotStoreTest, ASnapshotOfLocalizationsComesBackFromTheStore)
{
    // Stays on the stack and is not inserted, so what comes back later can only stem from the
    // payload saved in the snapshot.
    Localization loc(QStringLiteral("de-DE"), QStringLiteral("Fotos"), QStringLiteral("Bearbeiten"), QStringLiteral("foto"),
                     QStringLiteral("Beschreibung"), QString(), QStringLiteral("Neu"), std::nullopt, std::nullopt,
                     QDateTime::currentDateTimeUtc());
    loc.setShortDescription(QStringLiteral("left out of snapshots"));
    const Payloads payloads{LocalizationSnapshotPayload::of(loc), sample(QStringLiteral("ja"))};
    EXPECT_EQ(payloads.first().title, QStringLiteral("Fotos"));
    ctx().insert(std::make_unique<MetadataSnapshot>(QStringLiteral("Before launch"), QStringLiteral("123"), payloads,
                                                   QDateTime::currentDateTimeUtc()));
    ctx().save();
    reopen();
    // Fetched anew by app id after reopening, so the comparison below runs against what was
    // stored.
    const MetadataSnapshot* stored = ctx().fetchFirst<MetadataSnapshot>(field("appAscId") == "123");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->name(), QStringLiteral("Before launch"));
    EXPECT_EQ(MetadataSnapshot::payloads(stored->payloadJSON()), payloads);
    // Equal payloads must have equal hashes to work as keys in QHash or QSet; of() is called again
    // here to get a second, separately built value.
    EXPECT_EQ(qHash(payloads.first()), qHash(LocalizationSnapshotPayload::of(loc)));
}

} // namespace
