#pragma once

#include <QWidget>

class CredentialsForm;
class ModelContext;

// The settings window's content: its tabs for credentials, AI, auto-scan and revenue. Works on the store's
// main model context, like every window. Until the tabs are built it shows the credentials form alone, the
// tab the window opens on by default.
class SettingsView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SettingsView)
public:
    explicit SettingsView(ModelContext& context, QWidget* parent = nullptr);

    CredentialsForm* credentialsForm() const { return m_credentials; }

private:
    ModelContext& m_context;
    CredentialsForm* m_credentials;
};
