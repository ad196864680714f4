#pragma once

#include <QList>
#include <QString>

#include <optional>

class AppSettings;
class KeychainStore;

// The settings window's tabs, in the order it shows them. The raw value is what "settings.selectedTab" holds,
// so any screen can open the window on a tab by storing it there.
enum class SettingsTab { credentials, ai, autoScan, revenue };

namespace settingstab {

const QList<SettingsTab>& allCases();
QString rawValue(SettingsTab tab);
// Exact and case-sensitive; any other text gives no tab.
std::optional<SettingsTab> fromRaw(const QString& raw);
// The tab a stored value selects: the Credentials tab for anything that names no tab. The stored text itself
// is left alone until the user picks a tab.
SettingsTab selected(const QString& storedRaw);
QString title(SettingsTab tab);

// What the tab labels tell at a glance: which credentials the secret store holds, and the settings record
// when there is one.
struct Status {
    bool hasASC = false;
    bool hasPlay = false;
    bool hasOpenRouter = false;
    const AppSettings* settings = nullptr;
};

// Probes the secret store for the App Store Connect private key, the Google Play service account and the
// OpenRouter key; a store that cannot be read holds none of them. `settings` is left unset.
Status probeCredentials(const KeychainStore& store);

// The symbol of a tab's label. The OpenRouter key plays no part in the Credentials symbol and the store
// credentials none in the AI symbol.
QString symbol(SettingsTab tab, const Status& status);

} // namespace settingstab
