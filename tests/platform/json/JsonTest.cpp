/*
 * Feeds small JSON texts to the json helpers and checks which values count as integers and how an
 * optional member is read into each of five output types. Every case goes through one parsing
 * helper, and the member under test is named "v" throughout. The return value of a read and the
 * state of its output are separate results: a missing member succeeds with an empty output.
 */
#include "platform/json/Json.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object here, so a
// typo in a case would look like an absent member.
QJsonObject object(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// 1e300 has no fraction but lies far beyond the 64-bit range, so it is refused just as 1.5 is. The
// last case has no member at all, which hands isInteger an undefined value.
TEST(JsonTest, IntegersAreWholeNumbersWithin64Bits)
{
    const struct {
        const char* json;
        bool integer;
    } cases[] = {
        {R"({"v":42})", true},   {R"({"v":-7})", true},     {R"({"v":0})", true},     {R"({"v":1.5})", false},
        {R"({"v":1e300})", false}, {R"({"v":"42"})", false}, {R"({"v":true})", false}, {R"({"v":null})", false},
        {R"({})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(json::isInteger(object(c.json).value(QStringLiteral("v"))), c.integer);
    }
}

// Each member kind: absent and null read as nothing, the right type as its value, any other type fails and
// leaves the output alone.
TEST(JsonTest, OptionalMembersAreAbsentPresentOrWrong)
{
    const QString key = QStringLiteral("v");
    const struct {
        const char* json;
        bool ok;
        bool present;
    } cases[] = {{R"({})", true, false}, {R"({"v":null})", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Fresh outputs for each case, so the check below that they are empty cannot be affected
        // by an earlier read.
        std::optional<QString> text;
        std::optional<qint64> integer;
        std::optional<double> number;
        std::optional<QJsonObject> inner;
        std::optional<QJsonArray> list;
        EXPECT_TRUE(json::readOptional(object(c.json), key, text));
        EXPECT_TRUE(json::readOptional(object(c.json), key, integer));
        EXPECT_TRUE(json::readOptional(object(c.json), key, number));
        EXPECT_TRUE(json::readOptional(object(c.json), key, inner));
        EXPECT_TRUE(json::readOptional(object(c.json), key, list));
        EXPECT_FALSE(text || integer || number || inner || list);
    }

    std::optional<QString> text;
    EXPECT_TRUE(json::readOptional(object(R"({"v":"Notes"})"), key, text));
    EXPECT_EQ(text, QStringLiteral("Notes"));
    // The output still holds "Notes" from the read before, which is what shows that a failed read
    // does not clear it.
    EXPECT_FALSE(json::readOptional(object(R"({"v":7})"), key, text));
    EXPECT_EQ(text, QStringLiteral("Notes"));

    std::optional<qint64> integer;
    // Too large for 32 bits, yet below 2^53, so it stays exact even if it passes through a double.
    EXPECT_TRUE(json::readOptional(object(R"({"v":1234567890123})"), key, integer));
    EXPECT_EQ(integer, Q_INT64_C(1234567890123));
    EXPECT_FALSE(json::readOptional(object(R"({"v":2.5})"), key, integer));
    EXPECT_FALSE(json::readOptional(object(R"({"v":"7"})"), key, integer));

    std::optional<double> number;
    EXPECT_TRUE(json::readOptional(object(R"({"v":4.5})"), key, number));
    EXPECT_EQ(number, 4.5);
    EXPECT_FALSE(json::readOptional(object(R"({"v":"4.5"})"), key, number));

    std::optional<QJsonObject> inner;
    EXPECT_TRUE(json::readOptional(object(R"({"v":{"next":"x"}})"), key, inner));
    // Stops the test before an empty optional is dereferenced.
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->value(QStringLiteral("next")).toString(), QStringLiteral("x"));
    EXPECT_FALSE(json::readOptional(object(R"({"v":[]})"), key, inner));

    std::optional<QJsonArray> list;
    EXPECT_TRUE(json::readOptional(object(R"({"v":[1,2]})"), key, list));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 2);
    EXPECT_FALSE(json::readOptional(object(R"({"v":{}})"), key, list));
}

} // namespace
