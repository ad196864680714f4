/*
 * Checks where the program looks for its servers and its files: fixed addresses unless an
 * environment variable overrides them, and paths under the XDG folders of a temporary home.
 */
#include "platform/system/Origins.h"
#include "platform/system/Paths.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

using testsupport::IsolatedTest;

TEST(OriginsTest, DefaultsAndOverrides)
{
    // Cleared first so that a value inherited from the shell cannot hide the default. The
    // environment belongs to the whole process, so each override is removed again after use.
    qunsetenv("QUORVIX_ASC_ORIGIN");
    EXPECT_EQ(origins::appStoreConnect(), QStringLiteral("https://api.appstoreconnect.apple.com"));
    qputenv("QUORVIX_ASC_ORIGIN", "http://127.0.0.1:8123/");
    // The override's trailing slash is dropped, so a path starting with a slash can be appended
    // without doubling it.
    EXPECT_EQ(origins::appStoreConnect(), QStringLiteral("http://127.0.0.1:8123"));
    qunsetenv("QUORVIX_ASC_ORIGIN");

    qputenv("QUORVIX_GOOGLE_TOKEN_URL", "http://127.0.0.1:9/token");
    EXPECT_EQ(origins::googleTokenUrl(), QStringLiteral("http://127.0.0.1:9/token"));
    qunsetenv("QUORVIX_GOOGLE_TOKEN_URL");
    EXPECT_EQ(origins::googleTokenUrl(), QStringLiteral("https://oauth2.googleapis.com/token"));
}

class PathsTest : public IsolatedTest {};

TEST_F(PathsTest, FollowTheXdgFolders)
{
    EXPECT_EQ(paths::storeFile(), home().dataHome() + QStringLiteral("/Quorvix/Quorvix.store"));
    EXPECT_EQ(paths::credentialsFile(), home().dataHome() + QStringLiteral("/Quorvix/credentials.plist"));
    EXPECT_EQ(paths::cacheDir(), home().cacheHome() + QStringLiteral("/Quorvix"));
    EXPECT_EQ(paths::preferencesFile(), home().configHome() + QStringLiteral("/Quorvix/Quorvix.conf"));
}

} // namespace
