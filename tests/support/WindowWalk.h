#pragma once

#include "support/Wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QSet>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>

// Walking a running program's windows as a person would: opening one, letting it settle, finding its controls.
namespace testsupport {

// Lets deferred content, item views and layouts settle as a screen would before it is looked at.
inline void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
}

// The top-level window `trigger` shows that was not shown before, settled: a dialog, or the window named `name`,
// or with `anyWindow` any window at all (a popup). None when none shows within three seconds.
inline QWidget* openedBy(const std::function<void()>& trigger, const QString& name = QString(), bool anyWindow = false)
{
    QSet<QWidget*> before;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            before.insert(widget);
    }
    trigger();
    QWidget* shown = nullptr;
    waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const bool wanted = anyWindow || (name.isEmpty() ? qobject_cast<QDialog*>(widget) != nullptr
                                                             : widget->objectName() == name);
            if (wanted && widget->isVisible() && !before.contains(widget))
                shown = widget;
        }
        return shown != nullptr;
    }, std::chrono::seconds(3));
    if (shown)
        settle();
    return shown;
}

// The first button of class `Button` named `name` in `window` that is shown and enabled; none when there is none.
template <class Button>
Button* shownButton(const QWidget& window, const char* name)
{
    for (Button* button : window.findChildren<Button*>(QString::fromLatin1(name))) {
        if (button->isVisible() && button->isEnabled())
            return button;
    }
    return nullptr;
}

} // namespace testsupport
