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

// Whether Qt draws `title` without one of its "&": a single "&" marks the next character as a keyboard mnemonic
// (underlined, and a shortcut for buttons) and is not drawn itself; "&&" draws one "&".
inline bool losesAmpersand(const QString& title)
{
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title[i] != u'&')
            continue;
        if (i + 1 < title.size() && title[i + 1] == u'&') {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// Every control in `window`, at any depth and shown or not, whose title Qt reads for a mnemonic and which would
// lose an "&" of it: buttons of every kind, group boxes, tabs, labels with a buddy and the actions of menus. One
// line each: where it is and its title.
inline QStringList lostAmpersands(const QWidget& window)
{
    QStringList lost;
    const auto check = [&lost](const QWidget* where, const QString& title) {
        if (losesAmpersand(title))
            lost << clipped::where(where) + QStringLiteral(": ") + title;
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
