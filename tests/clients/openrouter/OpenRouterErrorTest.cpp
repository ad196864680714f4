/*
 * Checks the errors that the OpenRouter client reports. One test builds an error through each
 * factory and expects description() and what() to give the same fixed text, so a change of wording
 * fails here. The other covers a long HTTP body, which is shortened in the description but not in
 * the stored body.
 */
#include "clients/openrouter/OpenRouterError.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenRouterErrorTest, DescriptionsAreTheUserTexts)
{
    struct Case {
        OpenRouterError error;
        const char* text;
    };
    const Case cases[] = {
        {OpenRouterError::transport(QStringLiteral("Connection refused")), "Network: Connection refused"},
        {OpenRouterError::http(401, QStringLiteral("{\"error\":{}}")), "HTTP 401: {\"error\":{}}"},
        {OpenRouterError::http(500, {}), "HTTP 500: "},
        {OpenRouterError::decoding(QStringLiteral("keyNotFound: data")), "Decoding: keyNotFound: data"},
        {OpenRouterError::missingKey(), "OpenRouter API key missing. Add it in Settings."},
        {OpenRouterError::emptyResponse(), "OpenRouter returned no content."},
        {OpenRouterError::unusableKey(),
         "The OpenRouter API key contains a line break or another control character, so it was not sent. "
         "Enter the key again in Settings."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.description(), QString::fromUtf8(c.text));
        EXPECT_STREQ(c.error.what(), c.text);
    }
}

TEST(OpenRouterErrorTest, HttpTextQuotesThe500FirstCharactersAndKeepsTheWholeBody)
{
    // 600 characters of two UTF-16 units each: the quote counts characters, not units.
    const QString body = QStringLiteral("e\u0301").repeated(600);
    const OpenRouterError error = OpenRouterError::http(502, body);
    // The body is 1200 units long. 998 units make 499 whole characters, and the ellipsis is the
    // 500th. A cut after 499 units would part an e from its accent.
    EXPECT_EQ(error.description(), QStringLiteral("HTTP 502: ") + body.left(998) + QChar(0x2026));
    EXPECT_EQ(error.body(), body);
    EXPECT_EQ(error.status(), 502);
    EXPECT_EQ(error.kind(), OpenRouterError::Kind::http);
}

} // namespace
