#pragma once

#include <QWidget>

// What the sidebar's list shows while the store holds no app: a line of explanation and the ways to fill the
// list that the stored credentials allow.
class QPushButton;

class SidebarEmptyState : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SidebarEmptyState)
public:
    SidebarEmptyState(bool hasASCCreds, bool hasPlayCreds, QWidget* parent = nullptr);

signals:
    void refreshRequested();
    void addPlayAppRequested();
    void credentialSettingsRequested();

private:
    void addPlayAppButton(bool prominent, bool hasPlayCreds);
    QPushButton* addButton(const QString& title, const QString& symbol, const QString& objectName,
                                 bool prominent);
};
