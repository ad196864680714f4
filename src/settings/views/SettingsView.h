#pragma once

#include "settings/SettingsTab.h"

#include <QWidget>

class AIDefaultsView;
class AutoScanSettingsView;
class CredentialsForm;
class ModelContext;
class OpenRouterModelStore;
class QShowEvent;
class QTabWidget;

// The settings window's content: the Credentials, AI, Auto-scan and Revenue tabs. The tab shown is the one
// "settings.selectedTab" names (Credentials for anything else), and the view follows that preference, so a
// screen opens the window on a tab by storing the tab and showing the window, and an open window switches.
// Picking a tab stores it; the stored text is otherwise left as it is.
//
// Each tab's symbol says whether it is set up: store credentials, the OpenRouter key, the daily auto-scan,
// a revenue source. The secret store is probed on construction, each time the view comes on screen and
// after "Quorvix.credentialsDidUpdate"; the settings record is followed live. This view never creates the
// settings record (the AI, Auto-scan and Revenue tabs do when they first come on screen).
class SettingsView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SettingsView)
public:
    // The revenue tab is the window's to build (revenue settings belong to the revenue feature); the view takes
    // it over.
    SettingsView(ModelContext& context, QWidget* revenueTab, QWidget* parent = nullptr);
    // With the model catalogue the AI tab's model picker lists (tests give their own).
    SettingsView(ModelContext& context, OpenRouterModelStore& models, QWidget* revenueTab, QWidget* parent = nullptr);

    CredentialsForm* credentialsForm() const { return m_credentials; }
    AIDefaultsView* aiDefaultsView() const { return m_aiDefaults; }
    AutoScanSettingsView* autoScanView() const { return m_autoScan; }
    QTabWidget* tabs() const { return m_tabs; }
    SettingsTab currentTab() const;
    // The symbol a tab's label shows now.
    QString tabSymbol(SettingsTab tab) const;

    void refreshCredentialFlags();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* scrolling(QWidget* content, const QString& name);
    void followStoredTab();
    void storeChosenTab(int index);
    void updateTabLabels();

    ModelContext& m_context;
    QTabWidget* m_tabs;
    CredentialsForm* m_credentials;
    AIDefaultsView* m_aiDefaults;
    AutoScanSettingsView* m_autoScan;
    QWidget* m_revenue;
    settingstab::Status m_credentialFlags;
    bool m_following = false;
};
