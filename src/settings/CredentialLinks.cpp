/*
 * Gives the credentials form its fixed addresses and texts; each call builds its value from a
 * literal, with no state or lookup.
 */
#include "settings/CredentialLinks.h"

namespace credentiallinks {

QUrl appStoreConnectApiKeys()
{
    return QUrl(QStringLiteral("https://appstoreconnect.apple.com/access/integrations/api"));
}

QUrl openRouterKeys()
{
    return QUrl(QStringLiteral("https://openrouter.ai/keys"));
}

QString openRouterKeysText()
{
    // Names the same page as `openRouterKeys`, without the scheme; change the two together.
    return QStringLiteral("openrouter.ai/keys");
}

QUrl playConsole()
{
    return QUrl(QStringLiteral("https://play.google.com/console"));
}

QUrl cloudConsole()
{
    return QUrl(QStringLiteral("https://console.cloud.google.com"));
}

QUrl playConsoleApps()
{
    return QUrl(QStringLiteral("https://play.google.com/console/u/0/developers"));
}

QString serviceAccountDomain()
{
    return QStringLiteral("iam.gserviceaccount.com");
}

} // namespace credentiallinks
