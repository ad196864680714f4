#include "revenue/providers/RevenueProviderError.h"

#include <gtest/gtest.h>

namespace {

using revenue::RevenueProviderError;

TEST(RevenueProviderErrorTest, Texts)
{
    // 498 letters and then an emoji with a skin tone (one character, four code units), then more: 499 characters
    // are quoted, and a mark that the quote is cut.
    const QString longBody = QString(498, u'a') + QStringLiteral("👍🏽") + QStringLiteral("tail");
    const std::vector<std::pair<RevenueProviderError, QString>> cases = {
        {RevenueProviderError::http(500, longBody),
         QStringLiteral("HTTP 500: ") + QString(498, u'a') + QStringLiteral("👍🏽…")},
        {RevenueProviderError::http(404, {}), QStringLiteral("HTTP 404: ")},
        {RevenueProviderError::http(-1, QStringLiteral("No HTTP response")), QStringLiteral("HTTP -1: No HTTP response")},
        {RevenueProviderError::missingConfiguration(QStringLiteral("Set it.")), QStringLiteral("Set it.")},
        {RevenueProviderError::unsupported(QStringLiteral("No.")), QStringLiteral("No.")},
        {RevenueProviderError::noDataYet(), QStringLiteral("No data published for that date yet.")},
        {RevenueProviderError::transport(QStringLiteral("Connection refused")), QStringLiteral("Network: Connection refused")},
        {RevenueProviderError::decoding(QStringLiteral("bad")), QStringLiteral("Decoding: bad")},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(error.description(), text);
    // The log gets the status, never the body.
    EXPECT_FALSE(RevenueProviderError::http(500, QStringLiteral("secret")).cause().contains(QStringLiteral("secret")));
}

} // namespace
