/*
 * Pins down the wording of failures in two tables: what failuretext::of makes of an exception_ptr
 * for the user, and what the client errors' cause() gives the log. Each row pairs an error with
 * its exact expected text, so rewording a message means changing its row here too.
 */
#include "sync/FailureText.h"

#include "clients/asc/ASCError.h"
#include "clients/asc/JWTError.h"
#include "clients/google/PlayJWTError.h"
#include "clients/google/PlayServiceAccountError.h"
#include "clients/itunes/KeywordProviderError.h"
#include "clients/play/PlayAPIError.h"
#include "clients/secrets/KeychainError.h"
#include "model/StoreError.h"
#include "sync/push/PushFailure.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The rows cover three outcomes: an error class with its own text, a plain std::exception whose
// what() is used, and errors that offer no text and so get the caller's fallback.
TEST(FailureTextTest, EveryErrorSpeaksInItsOwnWords)
{
    // Expected in the last three rows: an empty what(), a thrown int, which has no what() at all,
    // and a null exception_ptr, which holds nothing to rethrow.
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
        {"secret store", std::make_exception_ptr(KeychainError::encodingFailed()),
         "SecretStore: failed to encode value"},
        {"keyword provider", std::make_exception_ptr(keywords::KeywordProviderError::httpStatus(503)), "HTTP 503"},
        {"App Store Connect token", std::make_exception_ptr(JWTError(JWTError::Kind::signingFailed)),
         "JWT signing failed."},
        {"Google token", std::make_exception_ptr(PlayJWTError(PlayJWTError::Kind::invalidPrivateKey)),
         "Couldn't parse the service account private key."},
        {"other exception", std::make_exception_ptr(std::runtime_error("boom")), "boom"},
        {"exception without a text", std::make_exception_ptr(std::runtime_error("")), fallback},
        {"not an exception class", std::make_exception_ptr(42), fallback},
        {"no error", std::exception_ptr(), fallback},
    };
    for (const auto& c : cases) {
        // The rows share one EXPECT line, so the trace tells which of them failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failuretext::of(c.error, fallback), c.text);
    }
    // Without a fallback argument, an error that has no text gives an empty string.
    EXPECT_EQ(failuretext::of(std::make_exception_ptr(42)), QString());
}

// The log hears of an HTTP failure by its status only: an answer's body may quote what was sent.
TEST(FailureTextTest, CauseForTheLogLeavesBodiesOut)
{
    // Both HTTP bodies contain the word "secret", so a cause that quoted its body would fail the
    // exact comparison. A transport error has no status or body, and its description is kept
    // whole.
    const struct {
        const char* name;
        QString cause;
        QString expected;
    } cases[] = {
        {"App Store Connect HTTP", ASCError::http(401, "{\"errors\":[\"secret\"]}").cause(),
         "App Store Connect answered HTTP 401"},
        {"Google HTTP", PlayAPIError::http(403, "secret").cause(), "Google answered HTTP 403"},
        {"otherwise the description", ASCError::transport("Connection refused").cause(), "Network: Connection refused"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cause, c.expected) << c.name;
}

} // namespace
