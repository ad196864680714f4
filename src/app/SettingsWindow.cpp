#include "app/SettingsWindow.h"

#include "revenue/views/RevenueSettingsView.h"
#include "settings/views/SettingsView.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/widgets/ScreenFit.h"

#include <QAction>
#include <QKeySequence>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

SettingsWindow::SettingsWindow(ModelContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_view(new SettingsView(context, new RevenueSettingsView(context), this))
{
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(tr("Settings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(kDefaultSize);
    screenfit::hold(*this);

    // A settings window closes as this desktop's dialogs do: Escape, and the platform's close keys (Ctrl+W).
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!keys.contains(key))
            keys.append(key);
    }
    auto* closeAction = new QAction(tr("Close"), this);
    closeAction->setObjectName(QStringLiteral("closeSettingsAction"));
    closeAction->setShortcuts(keys);
    closeAction->setShortcutContext(Qt::WindowShortcut);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Opened, it asks for something: the keyboard starts on the first field of the tab it shows, with the ring Tab
    // would draw, rather than on the tab bar, where Qt would leave it drawn as nothing.
    if (!event->spontaneous() && m_view->tabs()->currentWidget())
        sheetkeyboard::startKeyboard(*m_view->tabs()->currentWidget());
}

bool SettingsWindow::focusNextPrevChild(bool next)
{
    // A control that can hold the keyboard no more (disabled while its work runs, hidden) passes it to where a
    // person looks next, not to whatever Tab order reaches first in the window (a tab bar, the sidebar's filter).
    return sheetkeyboard::handOnFromLost(*this) || QWidget::focusNextPrevChild(next);
}
