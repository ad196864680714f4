/*
 * Checks both directions of the OpenRouter wire format without a network. Price texts go through
 * readPrice, a request body is built by chatBody and parsed back, and malformed replies go to
 * decodeChatResponse, which must throw an OpenRouterError whose detail names the failure and the
 * JSON path where it occurred.
 */
#include "clients/openrouter/OpenRouterError.h"
#include "clients/openrouter/OpenRouterWire.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <stdexcept>

namespace {

TEST(OpenRouterWireTest, PricesAreWholeDecimalNumbersOrNothing)
{
    struct Case {
        const char* text;
        std::optional<double> price;
    };
    // The whole text must be a finite decimal number. Surrounding spaces, trailing letters, hex,
    // inf and nan give nothing, and so does 1e999, which is too large for a double. A sign is
    // allowed, so -1 is read as it stands.
    const Case cases[] = {
        {"0.000003", 0.000003},
        {"3e-6", 0.000003},
        {"1.5E+2", 150},
        {"0", 0},
        {"-1", -1},
        {"+2.5", 2.5},
        {".5", 0.5},
        {"7.", 7},
        {"", std::nullopt},
        {" 0.1", std::nullopt},
        {"\t0.1", std::nullopt},
        {"\n1", std::nullopt},
        {"0.1 ", std::nullopt},
        {"0.1abc", std::nullopt},
        {"abc", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
        {"1e999", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> got = openrouter::readPrice(QString::fromLatin1(c.text));
        // Must be an ASSERT: with only one side set, the comparison below would read an empty
        // optional.
        ASSERT_EQ(got.has_value(), c.price.has_value()) << c.text;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.price) << c.text;
        }
    }
    // Kept out of the table because a C string ends at its first NUL, so the case would arrive
    // there as an empty text.
    EXPECT_EQ(openrouter::readPrice(QString(QChar(0)) + QStringLiteral("1")), std::nullopt);
}

TEST(OpenRouterWireTest, ABodyJsonCannotCarryIsRefused)
{
    const QList<ChatMessage> messages{{ChatRole::user, QStringLiteral("hi")}};
    // JSON has no NaN or infinity, and Qt would write null in their place, so the call must throw
    // instead.
    EXPECT_THROW(openrouter::chatBody(QStringLiteral("m"), messages, 10, false, std::nan("")), std::invalid_argument);
    EXPECT_THROW(openrouter::chatBody(QStringLiteral("m"), messages, 10, false, INFINITY), std::invalid_argument);
    // A whole temperature is still a JSON number.
    const QJsonObject body = QJsonDocument::fromJson(openrouter::chatBody(QStringLiteral("m"), messages, 10, false, 1)).object();
    EXPECT_TRUE(body.value(QStringLiteral("temperature")).isDouble());
}

TEST(OpenRouterWireTest, DecodingFailuresNameTheKindAndThePath)
{
    struct Case {
        const char* body;
        const char* detail;
    };
    // A null value and an absent key are told apart. The bad second choice is reported although
    // the first is good, and 1.5 is a number but not a whole one.
    const Case cases[] = {
        {"{\"choices\":[{\"message\":{\"content\":null}}]}", "valueNotFound: choices[0].message.content (null)"},
        {"{\"choices\":[{\"message\":{}}]}", "keyNotFound: choices[0].message.content"},
        {"{\"choices\":[{\"message\":{\"content\":\"a\"}},{\"message\":{\"content\":7}}]}",
         "typeMismatch: choices[1].message.content (expected a text)"},
        {"{\"model\":\"m\"}", "keyNotFound: choices"},
        {"[1]", "typeMismatch: (top level) (expected an object)"},
        {"{\"choices\":[{\"message\":{\"content\":\"a\"}}],\"usage\":{\"total_tokens\":1.5}}",
         "typeMismatch: usage.total_tokens (expected a whole number)"},
    };
    for (const Case& c : cases) {
        try {
            openrouter::decodeChatResponse(QByteArray(c.body), QStringLiteral("m"));
            // Reached only when decoding succeeds. It records the failure without throwing, so the
            // remaining cases still run.
            ADD_FAILURE() << c.body;
        } catch (const OpenRouterError& e) {
            EXPECT_EQ(e.kind(), OpenRouterError::Kind::decoding);
            EXPECT_EQ(e.detail(), QString::fromLatin1(c.detail)) << c.body;
        }
    }
}

} // namespace
