#pragma once

#include "settings/CredentialServices.h"

#include <QObject>

#include <functional>
#include <optional>

class AscCredentialsSection;
class OpenRouterKeySection;
class PlayAccountSection;

// Everything the credentials form decides, below its widgets: which store sections it shows, the three
// sections' state and flows, and the load from the secret store each time the form comes on screen. The
// settings window makes it with no options; onboarding names the store the user picked and a completion.
//
// Each section's busy flag clears on every way out of its flow; a flow still running when the controller
// goes away finishes its writes and its announcement and touches nothing else. Main thread only.
class CredentialsController : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(CredentialsController)
public:
    enum class StoreFocus { appStore, googlePlay };

    struct Options {
        // Runs after a successful App Store Connect save-and-verify or Google Play save-and-connect, before
        // the credentials are announced; not after a test, nor after saving only the OpenRouter key.
        std::function<void()> onSavedAndVerified;
        std::optional<StoreFocus> storeFocus;
        // Fill the form from the secret store only the first time it comes on screen, so a host that hides it
        // and shows it again (onboarding's "Switch store") keeps what the user typed.
        bool loadOnce = false;
    };

    CredentialsController(Options options, CredentialServices services, QObject* parent = nullptr);
    ~CredentialsController() override;

    std::optional<StoreFocus> storeFocus() const { return m_storeFocus; }
    // Shows another store's section; the three sections and what was typed in them stay.
    void setStoreFocus(std::optional<StoreFocus> focus);
    bool showsAppStoreSection() const { return m_storeFocus != StoreFocus::googlePlay; }
    bool showsPlaySection() const { return m_storeFocus != StoreFocus::appStore; }
    QString playSectionTitle() const;

    AscCredentialsSection& appStore() const { return *m_appStore; }
    OpenRouterKeySection& openRouter() const { return *m_openRouter; }
    PlayAccountSection& play() const { return *m_play; }

    // Fills every section (hidden ones too) from the secret store, replacing what was typed; an entry that is
    // missing or not UTF-8 text gives an empty field. Statuses and busy flags stay as they are, except that a
    // stored service account that reads shows as connected.
    void loadSavedCredentials();

signals:
    void storeFocusChanged();

private:
    std::optional<StoreFocus> m_storeFocus;
    OpenRouterKeySection* m_openRouter;
    AscCredentialsSection* m_appStore;
    PlayAccountSection* m_play;
};
