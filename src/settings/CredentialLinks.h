#pragma once

#include <QString>
#include <QUrl>

// The web pages where the user creates or finds each credential, and OpenRouter's key marks.
namespace credentiallinks {

// App Store Connect → Users and Access → Integrations → App Store Connect API.
QUrl appStoreConnectApiKeys();
// Where OpenRouter keys are created, and the same as it is written in a sentence ("openrouter.ai/keys").
QUrl openRouterKeys();
QString openRouterKeysText();
QUrl playConsole();
QUrl cloudConsole();
// The Play Console's list of the developer's apps, where each package name shows.
QUrl playConsoleApps();
// The domain of every Google service-account e-mail address.
QString serviceAccountDomain();

// Every OpenRouter API key starts with this mark; the usual start adds the key format's version.
inline constexpr char kOpenRouterKeyPrefix[] = "sk-or-";
inline constexpr char kOpenRouterUsualStart[] = "sk-or-v1-";

} // namespace credentiallinks
