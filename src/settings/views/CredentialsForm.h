#pragma once

#include "settings/CredentialServices.h"
#include "settings/CredentialsController.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class AscCredentialsBox;
class OpenRouterKeyBox;
class PlayAccountBox;
class PlaySetupGuideView;
class QShowEvent;

// The one form in which the user enters the App Store Connect key, the OpenRouter key and the Google Play
// service account. The settings window embeds it with no options (every section); onboarding names the
// picked store, which leaves out the other store's section, and a completion that runs after a store is
// connected. All deciding is the controller's; the form shows its state and turns clicks into its calls.
//
// Each time the form comes on screen it reloads what the secret store holds, replacing unsaved typing (only the
// first time with Options::loadOnce). The controller's store focus may change while the form lives. Stored
// credentials are announced to the whole program with "Quorvix.credentialsDidUpdate". The form does not
// scroll: a host that may be short puts it in a scroll area.
class CredentialsForm : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CredentialsForm)
public:
    using StoreFocus = CredentialsController::StoreFocus;
    using Options = CredentialsController::Options;

    explicit CredentialsForm(Options options = {}, QWidget* parent = nullptr);
    ~CredentialsForm() override;

    CredentialsController& controller() const { return *m_controller; }
    // Replaces the desktop's file chooser (tests choose their files through it).
    void setFilePicker(CredentialServices::FilePicker picker);
    // The Google Play setup guide while it is open.
    PlaySetupGuideView* setupGuide() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildGettingStartedRow();
    void openSetupGuide();
    void showFocusedSections();

    std::shared_ptr<CredentialServices::FilePicker> m_picker;
    CredentialsController* m_controller;
    AscCredentialsBox* m_ascBox = nullptr;
    OpenRouterKeyBox* m_openRouterBox = nullptr;
    PlayAccountBox* m_playBox = nullptr;
    QPointer<PlaySetupGuideView> m_setupGuide;
    bool m_loadOnce = false;
    bool m_loaded = false;
};
