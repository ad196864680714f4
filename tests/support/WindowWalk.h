#pragma once

#include "support/Wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDataStream>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QSet>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>

// Walking a running program's windows as a person would: opening one, letting it settle, finding its controls.
namespace testsupport {

namespace detail {

// What the shown windows look like to a person, as far as layout goes: each visible widget's kind, name, place
// and size, and each label's text, in the order the windows hold them. A content still behind its loading placeholder counts as
// changing.
inline QByteArray shownLayout(bool& loading)
{
    QByteArray print;
    QDataStream out(&print, QIODevice::WriteOnly);
    loading = false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (const QWidget* widget : std::as_const(widgets)) {
            if (!widget->isVisible())
                continue;
            loading = loading || widget->inherits("ContentLoadingPlaceholder");
            out << QByteArray(widget->metaObject()->className()) << widget->objectName() << widget->geometry();
            // A new text lays its label out again only once the request it posted is handled.
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                out << label->text();
        }
    }
    return print;
}

} // namespace detail

// Lets deferred content, item views and layouts settle as a screen would before it is looked at: waits until
// no content shows its loading placeholder and nothing has been shown, hidden, moved or resized for two turns of
// the event loop and a tenth of a second. Turns alone can pass in a moment while a timer that will lay the
// screen out again (an animation's next step, a scroll bar's arrival) is not yet due. Says so on the error output, naming the test, when that never happens within `timeout`
// (an animation that never ends, a content that never comes), and goes on as the screen then stands.
inline void settle(std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    constexpr qint64 kQuietMs = 100;
    bool loading = false;
    QByteArray last;
    int unchanged = 0;
    QElapsedTimer sinceChange;
    sinceChange.start();
    const bool settled = waitUntil([&] {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // What this turn changed (an animation's step setting a text, say) has posted its layout requests:
        // handled now, the layouts they change are in the print below, not laid out after the wait returns.
        QCoreApplication::sendPostedEvents();
        const QByteArray now = detail::shownLayout(loading);
        unchanged = !loading && now == last ? unchanged + 1 : 0;
        if (unchanged == 0)
            sinceChange.restart();
        last = now;
        return unchanged >= 2 && sinceChange.elapsed() >= kQuietMs;
    }, timeout);
    if (!settled) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "settle: %s after %lld ms in %s.%s\n",
                     loading ? "a content still loading" : "the layout still changing", qlonglong(timeout.count()),
                     test ? test->test_suite_name() : "?", test ? test->name() : "?");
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

// Closes what openedBy handed back as a person would (a dialog rejected, Cancel's way), and lets the window settle.
inline void closeShown(QWidget* shown)
{
    if (auto* dialog = qobject_cast<QDialog*>(shown))
        dialog->reject();
    else
        shown->close();
    settle();
}

// The first widget of class `W` named `name` in `root` that is shown, enabled or not; none when there is none.
template <class W>
W* shownChild(const QWidget& root, const char* name)
{
    for (W* w : root.findChildren<W*>(QString::fromLatin1(name))) {
        if (w->isVisible())
            return w;
    }
    return nullptr;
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
