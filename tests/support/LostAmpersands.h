#pragma once

#include "support/ClippedText.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace testsupport {

// Every control in `window`, at any depth and shown or not, whose title Qt reads for a keyboard mnemonic (buttons
// of every kind, group boxes, tabs, labels with a buddy, the actions of menus) and holds one of the user's `typed`
// texts (letter case aside) as it stands: its single "&" marks a mnemonic, so the control draws the text without
// it and takes a shortcut from the letter after it. A title that shows the text as typed doubles its "&". One
// line each: where the control is and its title.
inline QStringList lostAmpersands(const QWidget& window, const QStringList& typed)
{
    QStringList lost;
    const auto check = [&lost, &typed](const QWidget* where, const QString& title) {
        for (const QString& text : typed) {
            if (title.contains(text, Qt::CaseInsensitive)) {
                lost << clipped::where(where) + QStringLiteral(": ") + title;
                return;
            }
        }
    };
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(const_cast<QWidget*>(&window));
    for (const QWidget* widget : std::as_const(widgets)) {
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            check(button, button->text());
        else if (const auto* box = qobject_cast<const QGroupBox*>(widget))
            check(box, box->title());
        else if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->buddy())
            check(label, label->text());
        else if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(tabs, tabs->tabText(i));
        } else if (qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget)) {
            for (const QAction* action : widget->actions())
                check(widget, action->text());
        }
    }
    return lost;
}

} // namespace testsupport
