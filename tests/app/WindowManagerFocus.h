#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

// Keys and the input focus as a desktop's window manager sees them, for the tests that run under one
// (tests/app/with-window-manager starts xfwm4 on a screen of its own).
namespace wmfocus {

inline QString describe(const QWidget* widget)
{
    if (!widget)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

// The window the manager calls active, as the root window's _NET_ACTIVE_WINDOW names it.
inline QString managerActive()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    xprop.waitForFinished(5000);
    const QString answer = QString::fromLatin1(xprop.readAllStandardOutput());
    return answer.section(u'#', 1).section(u',', 0, 0).trimmed();
}

inline QString idOf(const QWidget& window)
{
    return QStringLiteral("0x%1").arg(window.winId(), 0, 16);
}

// A key as the platform delivers it: to the window that has the focus.
inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow* focus = QGuiApplication::focusWindow();
    ASSERT_NE(focus, nullptr) << "no window has the focus";
    QTest::keyClick(focus, key, modifiers);
}

// Text typed as the platform delivers it, a key at a time, to whichever window has the focus at each key.
inline void type(const QString& text)
{
    for (const QChar c : text) {
        QWindow* focus = QGuiApplication::focusWindow();
        ASSERT_NE(focus, nullptr) << "no window has the focus";
        QTest::keyClick(focus, c.toLatin1());
    }
}

// Presses Tab until `wanted` holds the focus.
inline bool tabTo(const std::function<bool(const QWidget*)>& wanted, int most = 100)
{
    for (int presses = 0; presses < most; ++presses) {
        if (wanted(QApplication::focusWidget()))
            return true;
        press(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    return wanted(QApplication::focusWidget());
}

} // namespace wmfocus
