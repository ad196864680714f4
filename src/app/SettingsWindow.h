#pragma once

#include <QWidget>

class ModelContext;
class SettingsView;

// The one settings window of the process, opened from the application menu or by any view that asks for the
// settings; opening it again brings the open one forward. It shows the tab stored under "settings.selectedTab"
// and switches whenever that preference changes.
class SettingsWindow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SettingsWindow)
public:
    static constexpr QSize kDefaultSize{720, 620};

    explicit SettingsWindow(ModelContext& context, QWidget* parent = nullptr);

    SettingsView* view() const { return m_view; }

protected:
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    SettingsView* m_view;
};
