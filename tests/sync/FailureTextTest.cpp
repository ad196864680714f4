#include "sync/FailureText.h"

#include "clients/asc/ASCError.h"
#include "clients/google/PlayServiceAccountError.h"
#include "clients/play/PlayAPIError.h"
#include "model/StoreError.h"
#include "sync/push/PushFailure.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(FailureTextTest, EveryErrorSpeaksInItsOwnWords)
{
    const QString fallback = QStringLiteral("The pull stopped on an unexpected error.");
    const struct {
        const char* name;
        std::exception_ptr error;
        QString text;
    } cases[] = {
        {"App Store Connect", std::make_exception_ptr(ASCError::transport("Connection refused")),
         "Network: Connection refused"},
        {"Google Play", std::make_exception_ptr(PlayAPIError::http(403, "forbidden")), "HTTP 403: forbidden"},
        {"service account", std::make_exception_ptr(PlayServiceAccountError::missingFromKeychain()),
         "No Google Play service account is connected. Paste your JSON key in Settings."},
        {"push", std::make_exception_ptr(PushFailure::noApp()),
         "This localization isn't attached to an app. Refresh from ASC and try again."},
        {"store", std::make_exception_ptr(StoreError(StoreError::Kind::Failed, "The disk is full.")),
         "The disk is full."},
        {"other exception", std::make_exception_ptr(std::runtime_error("boom")), "boom"},
        {"exception without a text", std::make_exception_ptr(std::runtime_error("")), fallback},
        {"not an exception class", std::make_exception_ptr(42), fallback},
        {"no error", std::exception_ptr(), fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failuretext::of(c.error, fallback), c.text);
    }
    EXPECT_EQ(failuretext::of(std::make_exception_ptr(42)), QString());
}

} // namespace
