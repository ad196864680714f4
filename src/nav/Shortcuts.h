#pragma once

#include "nav/AppView.h"

#include <QKeySequence>
#include <QString>

// The keyboard shortcuts of the menu commands, declared once so that menus, tooltips, the palette and the
// shortcuts sheet agree. None uses Meta: desktops keep most Super combinations for themselves. Where a command
// wants both Ctrl and a second modifier it takes Alt, avoiding the Ctrl+Alt keys that desktops bind (T terminal,
// L lock, D desktop, F file manager, A attention, Delete, Escape, Tab, arrows).
namespace shortcuts {

inline QKeySequence commandPalette() { return QKeySequence(Qt::CTRL | Qt::Key_K); }
inline QKeySequence keyboardShortcuts() { return QKeySequence(Qt::CTRL | Qt::Key_Slash); }
inline QKeySequence gettingStarted() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Slash); }
// I as in the filter bars of file managers (Ctrl+I); Ctrl+Alt+F opens the file manager on some desktops.
inline QKeySequence findAppInSidebar() { return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I); }
inline QKeySequence pushToASC() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P); }
inline QKeySequence activityLog() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L); }
inline QKeySequence newKeyword() { return QKeySequence(Qt::CTRL | Qt::Key_N); }
inline QKeySequence editAppBrief() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B); }
inline QKeySequence toggleSidebar() { return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S); }
inline QKeySequence settings() { return QKeySequence(Qt::CTRL | Qt::Key_Comma); }
// Ctrl+N is New Keyword's; the shifted key is how desktops offer a new window when Ctrl+N means something else.
inline QKeySequence newWindow() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N); }
// Written out rather than as QKeySequence::Close and ::Quit, which some keyboard schemes leave empty or start
// with Ctrl+F4; these are the keys Linux desktops' programs use.
inline QKeySequence closeWindow() { return QKeySequence(Qt::CTRL | Qt::Key_W); }
inline QKeySequence quit() { return QKeySequence(Qt::CTRL | Qt::Key_Q); }

// The workspace frame's refresh button; the revenue workspace's own refresh takes it while that one shows.
inline QKeySequence refresh() { return QKeySequence(Qt::CTRL | Qt::Key_R); }

// Ctrl+1 … Ctrl+6.
inline QKeySequence workspace(AppView view)
{
    return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + appview::shortcutDigit(view)));
}

// How a shortcut is written in labels and tooltips on this desktop ("Ctrl+Shift+P").
inline QString label(const QKeySequence& sequence)
{
    return sequence.toString(QKeySequence::NativeText);
}

} // namespace shortcuts
