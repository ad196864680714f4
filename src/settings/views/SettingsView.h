#pragma once

#include <QWidget>

class ModelContext;

// The settings window's content: its tabs for credentials, AI, auto-scan and revenue. Works on the store's
// main model context, like every window.
class SettingsView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SettingsView)
public:
    explicit SettingsView(ModelContext& context, QWidget* parent = nullptr);

private:
    ModelContext& m_context;
};
