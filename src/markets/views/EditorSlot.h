#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class AppNavigationModel;
class AppRecord;

// Where the markets workspace shows the listing editor: every locale of the app, or one pinned locale. The
// editor is built by the one factory the program installs at start-up; until one is installed the slot stays
// empty. The slot builds its editor once, with the pin it was made with.
class EditorSlot : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(EditorSlot)
public:
    // What the editor calls back for: the frame's add-locale and quick-addresses sheets and its pre-push review.
    struct Callbacks {
        std::function<void()> onAddLocale;
        std::function<void()> onOpenBulkURLs;
        std::function<void()> onResumePushReview;
    };
    using Factory = std::function<QWidget*(AppRecord& app, AppNavigationModel& nav,
                                           const std::optional<QString>& pinnedLocale, const Callbacks& callbacks,
                                           QWidget* parent)>;

    // The one function through which the editor joins the workspace.
    static void setFactory(Factory factory);
    static bool hasFactory();

    EditorSlot(AppRecord& app, AppNavigationModel& nav, const std::optional<QString>& pinnedLocale,
               const Callbacks& callbacks, QWidget* parent = nullptr);

    const std::optional<QString>& pinnedLocale() const { return m_pinned; }
    // The editor, or null while no factory is installed.
    QWidget* editor() const { return m_editor; }

private:
    std::optional<QString> m_pinned;
    QWidget* m_editor = nullptr;
};
