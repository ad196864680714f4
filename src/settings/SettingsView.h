#pragma once

#include <QWidget>

// The settings window's content: its tabs for credentials, AI, auto-scan and revenue.
class SettingsView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SettingsView)
public:
    explicit SettingsView(QWidget* parent = nullptr);
};
