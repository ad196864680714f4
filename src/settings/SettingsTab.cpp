/*
 * Ties each settings tab to its stored name, its title and its symbol. fromRaw() searches
 * allCases() by rawValue(), and selected() falls back to Credentials for an unknown name.
 * probeCredentials() fills the credential flags of a Status, its caller adds the settings record,
 * and symbol() chooses from both without touching the store.
 */
#include "settings/SettingsTab.h"

#include "clients/secrets/KeychainStore.h"
#include "model/records/AppSettings.h"

#include <QCoreApplication>

namespace settingstab {

namespace {

bool isSet(const std::optional<QString>& text)
{
    return text && !text->isEmpty();
}

} // namespace

const QList<SettingsTab>& allCases()
{
    // Written by hand: a new tab must be added here too, or fromRaw() will not find its name.
    static const QList<SettingsTab> tabs{SettingsTab::credentials, SettingsTab::ai, SettingsTab::autoScan,
                                         SettingsTab::revenue};
    return tabs;
}

// These names are stored in the preference, so renaming one sends users who had that tab selected
// back to Credentials.
QString rawValue(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::credentials: return QStringLiteral("credentials");
    case SettingsTab::ai: return QStringLiteral("ai");
    case SettingsTab::autoScan: return QStringLiteral("autoScan");
    case SettingsTab::revenue: return QStringLiteral("revenue");
    }
    Q_UNREACHABLE();
}

std::optional<SettingsTab> fromRaw(const QString& raw)
{
    for (SettingsTab tab : allCases()) {
        // With "AI" stored nothing matches, since the name is "ai", and selected() then gives
        // Credentials.
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

SettingsTab selected(const QString& storedRaw)
{
    return fromRaw(storedRaw).value_or(SettingsTab::credentials);
}

QString title(SettingsTab tab)
{
    switch (tab) {
    case SettingsTab::credentials: return QCoreApplication::translate("SettingsTab", "Credentials");
    case SettingsTab::ai: return QCoreApplication::translate("SettingsTab", "AI");
    case SettingsTab::autoScan: return QCoreApplication::translate("SettingsTab", "Auto-scan");
    case SettingsTab::revenue: return QCoreApplication::translate("SettingsTab", "Revenue");
    }
    Q_UNREACHABLE();
}

Status probeCredentials(const KeychainStore& store)
{
    // Asks only whether an entry is there, not whether the key works.
    Status status;
    status.hasASC = store.contains(KeychainStore::Key::ascPrivateKey);
    status.hasPlay = store.contains(KeychainStore::Key::playServiceAccountJSON);
    status.hasOpenRouter = store.contains(KeychainStore::Key::openRouterApiKey);
    return status;
}

QString symbol(SettingsTab tab, const Status& status)
{
    const AppSettings* settings = status.settings;
    switch (tab) {
    case SettingsTab::credentials:
        // Either store's credential is enough for the shield.
        return status.hasASC || status.hasPlay ? QStringLiteral("checkmark.shield.fill")
                                               : QStringLiteral("key.horizontal");
    case SettingsTab::ai:
        return status.hasOpenRouter ? QStringLiteral("sparkles") : QStringLiteral("exclamationmark.bubble");
    case SettingsTab::autoScan:
        // The pointer is tested first, so without a settings record the plain clock shows.
        return settings && settings->autoScanEnabled() ? QStringLiteral("clock.arrow.2.circlepath")
                                                       : QStringLiteral("clock");
    case SettingsTab::revenue:
        // A vendor number of one space counts: any character at all says the user set it.
        return settings && (isSet(settings->appleVendorNumber()) || isSet(settings->playEarningsBucket()))
                   ? QStringLiteral("dollarsign.circle.fill")
                   : QStringLiteral("dollarsign.circle");
    }
    Q_UNREACHABLE();
}

} // namespace settingstab
