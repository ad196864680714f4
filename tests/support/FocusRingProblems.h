#pragma once

#include "support/AccessibilityProblems.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <cmath>

// Whether a person at the keyboard sees where Tab went.
namespace testsupport {

namespace focusring {

// The smallest rectangle that holds every pixel in which two grabs of one widget differ; empty when they are alike.
inline QRect difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QRect(QPoint(0, 0), a.size().expandedTo(b.size()));
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    QRect differing;
    for (int y = 0; y < left.height(); ++y) {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (l[x] != r[x])
                differing |= QRect(x, y, 1, 1);
        }
    }
    return differing;
}

// Whether `control` draws itself the same with the focus (`focused`) as without it (`unfocused`). A field's text
// caret is no sign of the focus a person looks for: it is a hairline that blinks, and it is all a field drawn
// without its frame would show. So two grabs that differ in no more than a caret's width count as the same.
inline bool looksTheSame(const QWidget& control, const QImage& focused, const QImage& unfocused)
{
    const QRect differing = difference(focused, unfocused);
    if (differing.isEmpty())
        return true;
    bool takesText = control.testAttribute(Qt::WA_InputMethodEnabled);
    for (const QWidget* part : control.findChildren<QWidget*>())
        takesText = takesText || (part->isVisible() && part->testAttribute(Qt::WA_InputMethodEnabled));
    const int caretWidth = 3 * int(std::ceil(focused.devicePixelRatio()));
    return takesText && differing.width() <= caretWidth;
}

// The widget a screen reader finds the keyboard focus on in `window`: followed down the accessibility tree from the
// window; an item that has it (a view's current cell, a tab bar's current tab) is its widget's.
inline QWidget* readerFocus(QWidget& window)
{
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&window);
    for (int depth = 0; node && depth < 100; ++depth) {
        QAccessibleInterface* next = node->focusChild();
        if (!next || next == node)
            break;
        node = next;
    }
    for (int depth = 0; node && depth < 100; ++depth, node = node->parent()) {
        QObject* object = node->object();
        if (object && object->isWidgetType())
            return static_cast<QWidget*>(object);
    }
    return nullptr;
}

} // namespace focusring

// What is wrong with where the keyboard focus stands in `window`, now: nothing holds it, or the window itself (a
// frame shows no ring and reads as no control), or a screen reader finds it elsewhere in the accessibility tree, or
// the control that holds it does not say so. Empty when a control holds it and says so.
inline QString focusProblem(QWidget& window)
{
    QWidget* focus = window.focusWidget();
    if (!focus || focus == &window || !focus->isVisible())
        return QStringLiteral("no control of %1 has the keyboard focus").arg(accessibilitycheck::described(&window));
    QWidget* read = focusring::readerFocus(window);
    // A compound (a spin box) is read as holding the focus its part (its field) takes for it.
    QWidget* taker = read;
    while (taker && taker->focusProxy())
        taker = taker->focusProxy();
    if (taker != focus) {
        return QStringLiteral("%1 has the keyboard focus, but the accessibility tree puts it on %2")
            .arg(accessibilitycheck::described(focus),
                 read ? accessibilitycheck::described(read) : QStringLiteral("nothing"));
    }
    if (window.isActiveWindow() && !QAccessible::queryAccessibleInterface(read)->state().focused)
        return QStringLiteral("%1 has the keyboard focus and does not say so")
            .arg(accessibilitycheck::described(focus));
    return QString();
}

// Every control that Tab reaches round `window` as it is shown now and that draws itself the same with the keyboard
// focus as without it (a caret aside), one line each, naming it. Each control is drawn while it has the focus, and again once the
// focus has gone on to a control outside it (a pane that holds the next control would show that one's ring). A
// control that the round takes apart (a row built again) is not looked at again. Also each stop that is the window
// itself, and each where a screen reader does not find the focus on the control that has it (focusProblem).
inline QStringList focusRingProblems(QWidget& window)
{
    QStringList problems;
    // Focus from the keyboard, as the ring shows for that alone.
    QWidget* start = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(start, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QList<QPointer<QWidget>> stops;
    QList<QImage> focused;
    for (QWidget* current = window.focusWidget(); current && current->window() == &window && !stops.contains(current)
                                                  && stops.size() < 500;
         current = window.focusWidget()) {
        stops.append(current);
        focused.append(current->grab().toImage());
        if (const QString problem = focusProblem(window); !problem.isEmpty())
            problems.append(QStringLiteral("Tab: ") + problem);
        QTest::keyClick(current, Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (window.focusWidget() == current)
            break;  // the tab order's own check says so
    }
    // Two passes, as the control the round ends on holds the focus during the first.
    for (int pass = 0; pass < 2; ++pass) {
        QWidget* focus = window.focusWidget();
        for (qsizetype i = 0; i < stops.size(); ++i) {
            if (!stops[i] || focused[i].isNull() || focus == stops[i] || stops[i]->isAncestorOf(focus))
                continue;
            if (focusring::looksTheSame(*stops[i], focused[i], stops[i]->grab().toImage())) {
                problems.append(QStringLiteral("%1 looks the same with the keyboard focus as without it")
                                    .arg(accessibilitycheck::described(stops[i])));
            }
            focused[i] = QImage();
        }
        if (!focus)
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    return problems;
}

} // namespace testsupport
