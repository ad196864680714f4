#pragma once

#include <QWidget>

class AppNavigationModel;
class QLabel;
class ShapeBox;
class SymbolLabel;

// The header's last row: the open workspace's symbol and one-line description, and the key cap of its
// shortcut. To assistive technology the row is one element that reads the description and the shortcut.
class WorkspaceDescription : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(WorkspaceDescription)
public:
    explicit WorkspaceDescription(AppNavigationModel& nav, QWidget* parent = nullptr);

private:
    void render();

    AppNavigationModel& m_nav;
    SymbolLabel* m_symbol;
    QLabel* m_description;
    ShapeBox* m_keyCap;
    QLabel* m_shortcut;
};
