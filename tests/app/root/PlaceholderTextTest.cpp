/*
 * Checks the texts shown when there is no workspace to show, and the test that tells a credential
 * error from any other failure. Messages are classified by their text alone, so the table pairs
 * wordings that must match with near misses that must not. The other tests feed in sync phases,
 * flags and counts and compare the resulting sentences word for word.
 */
#include "app/root/PlaceholderText.h"

#include <gtest/gtest.h>

namespace {

TEST(PlaceholderText, CredentialErrorsAreToldFromOtherFailures)
{
    // The near misses matter most. The request id holding "9c4013ab" and the port 44013 both
    // contain the digits 401, so a plain search for the number would wrongly blame the
    // credentials. "HTTP 403" must match with nothing after it, and "invalid" counts beside
    // "token" or "private key" but not in a decoding failure.
    const struct {
        const char* message;
        bool credentials;
    } cases[] = {
        {"HTTP 401: {\"errors\":[]}", true},
        {"HTTP 403: forbidden", true},
        {"The request was FORBIDDEN", true},
        {"Unauthorized", true},
        {"Could not read AuthKey_ABC.p8", true},
        {"Unknown issuer", true},
        {"The JWT is invalid", true},
        {"Invalid private key", true},
        {"invalid token", true},
        {"Decoding: the response was invalid", false},
        {"Network: Connection timed out", false},
        {"HTTP 500: internal error", false},
        {"HTTP 500: {\"errors\":[{\"id\":\"9c4013ab-2f40-4d1e-8a40-b0c1a2f3d401\",\"status\":\"500\"}]}", false},
        {"Network: Connection refused by http://127.0.0.1:44013", false},
        {"HTTP 403", true},
        {"", false},
    };
    // The message is streamed into the failure text, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(placeholder::isCredentialError(QString::fromUtf8(c.message)), c.credentials) << c.message;
}

TEST(PlaceholderText, ThePullingStateFollowsThePhase)
{
    const SyncStatus listing = SyncStatus::listingApps();
    EXPECT_FALSE(placeholder::hasDeterminateProgress(listing));
    EXPECT_EQ(placeholder::pullingTitle(listing), "Pulling your apps from App Store Connect…");
    EXPECT_TRUE(placeholder::pullingDetail(listing).startsWith("This usually takes a few seconds."));

    // A total of zero means the number of apps is not known yet, so no fraction can be shown and
    // the detail text leaves out the count.
    const SyncStatus unknownCount = SyncStatus::running(0, 0);
    EXPECT_FALSE(placeholder::hasDeterminateProgress(unknownCount));
    EXPECT_EQ(placeholder::pullingTitle(unknownCount), "Pulling localizations…");
    EXPECT_EQ(placeholder::pullingDetail(unknownCount), "Reading metadata for every locale on every app.");

    // With 3 of 12 the total is known, so progress becomes determinate and both numbers appear in
    // the detail text.
    const SyncStatus quarter = SyncStatus::running(3, 12);
    EXPECT_TRUE(placeholder::hasDeterminateProgress(quarter));
    EXPECT_EQ(placeholder::pullingDetail(quarter),
              "3 of 12 apps fetched. Hang tight — this can take a moment for accounts with many languages.");
}

TEST(PlaceholderText, NoAppsAndSelectAppTexts)
{
    EXPECT_EQ(placeholder::noAppsDescription(true, false),
              "Pull your apps from App Store Connect to populate this list.");
    EXPECT_EQ(placeholder::noAppsDescription(false, true),
              "Add a Google Play package to populate this list, or connect App Store Connect in Settings.");
    EXPECT_EQ(placeholder::noAppsDescription(true, true),
              "Pull your apps from App Store Connect, or register a Google Play package.");
    // With neither flag set, the text is the same as with both set: the user is offered both ways
    // to add an app.
    EXPECT_EQ(placeholder::noAppsDescription(false, false), placeholder::noAppsDescription(true, true));
    EXPECT_EQ(placeholder::selectAppDescription(1),
              "1 app synced. Pick one from the sidebar, jump with Ctrl+K, or start with the first one below.");
    // One app reads "1 app synced.", four read "4 apps synced.", so singular and plural are both
    // covered.
    EXPECT_TRUE(placeholder::selectAppDescription(4).startsWith("4 apps synced. "));
    EXPECT_EQ(placeholder::jumpButtonTitle(), "Jump with Ctrl+K");
}

} // namespace
