#include "clients/asc/ASCError.h"

#include <gtest/gtest.h>

namespace {

TEST(ASCErrorTest, DescriptionsAreTheUserTexts)
{
    struct Case {
        ASCError error;
        const char* text;
    };
    const Case cases[] = {
        {ASCError::jwtFailed(QStringLiteral("JWT signing failed.")), "JWT: JWT signing failed."},
        {ASCError::transport(QStringLiteral("Connection refused")), "Network: Connection refused"},
        {ASCError::http(404, QStringLiteral("{\"errors\":[]}")), "HTTP 404: {\"errors\":[]}"},
        {ASCError::http(-1, QStringLiteral("No HTTP response")), "HTTP -1: No HTTP response"},
        {ASCError::http(500, {}), "HTTP 500: "},
        {ASCError::decoding(QStringLiteral("data is missing")), "Decoding: data is missing"},
        {ASCError::missingCredentials(), "App Store Connect credentials missing. Add them in Settings."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.description(), QString::fromUtf8(c.text));
        EXPECT_STREQ(c.error.what(), c.text);
    }
}

TEST(ASCErrorTest, HttpTextQuotesTheFirst500CharactersAndKeepsTheWholeBody)
{
    const QString body = QString(2000, u'x');
    const ASCError error = ASCError::http(500, body);
    EXPECT_EQ(error.description(), QStringLiteral("HTTP 500: ") + QString(499, u'x') + QChar(0x2026));
    EXPECT_EQ(error.body(), body);
    EXPECT_EQ(error.status(), 500);

    // Characters as a person sees them: a flag is one character, though it is four UTF-16 units.
    const QString flags = QStringLiteral("\U0001F1E9\U0001F1EA").repeated(600);
    EXPECT_EQ(ASCError::http(400, flags).description(),
              QStringLiteral("HTTP 400: ") + flags.left(1996) + QChar(0x2026));
}

TEST(ASCErrorTest, OnlyA409WithADuplicateMarkerIsADuplicate)
{
    struct Case {
        int status;
        const char* body;
        bool duplicate;
    };
    const Case cases[] = {
        {409, R"({"errors":[{"code":"ENTITY_ERROR.ATTRIBUTE.INVALID.DUPLICATE"}]})", true},
        {409, R"({"errors":[{"detail":"The localization already exists"}]})", true},
        {409, R"({"errors":[{"code":"STATE_ERROR"}]})", false},
        {409, R"({"errors":[{"detail":"Already Exists"}]})", false},
        {422, R"({"errors":[{"code":"ENTITY_ERROR.ATTRIBUTE.INVALID.DUPLICATE"}]})", false},
        {500, "already exists", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ASCError::http(c.status, QString::fromUtf8(c.body)).isDuplicate(), c.duplicate) << c.body;
    EXPECT_FALSE(ASCError::decoding(QStringLiteral("already exists")).isDuplicate());
}

} // namespace
