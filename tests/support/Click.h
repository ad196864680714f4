#pragma once

#include "support/Wait.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QString>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>

namespace testsupport {

// What keeps `widget` from taking a click as a person's would, or an empty text when nothing does. A widget
// shown moments before (a form in a scroll area, a sheet, a popover) is laid out on a queued request: until that
// runs it can sit at a height of 0, and a click at its centre lands on nothing.
inline QString notReadyForClick(const QWidget& widget)
{
    if (!widget.isVisible())
        return QStringLiteral("hidden");
    if (!widget.isEnabled())
        return QStringLiteral("disabled");
    // The room the layout gives it at the least: its own minimum where one is set, else the minimum size hint,
    // in each direction its size policy does not ignore.
    const QSizePolicy policy = widget.sizePolicy();
    const QSize hint = widget.minimumSizeHint().boundedTo(widget.maximumSize());
    const int needWidth = widget.minimumWidth() > 0 ? widget.minimumWidth()
        : policy.horizontalPolicy() == QSizePolicy::Ignored       ? 1
                                                                  : std::max(hint.width(), 1);
    const int needHeight = widget.minimumHeight() > 0 ? widget.minimumHeight()
        : policy.verticalPolicy() == QSizePolicy::Ignored          ? 1
                                                                   : std::max(hint.height(), 1);
    if (widget.width() < needWidth || widget.height() < needHeight)
        return QStringLiteral("laid out at %1×%2 of at least %3×%4")
            .arg(widget.width())
            .arg(widget.height())
            .arg(needWidth)
            .arg(needHeight);
    return {};
}

inline QString describeForClick(const QWidget& widget)
{
    const QString name = widget.objectName().isEmpty() ? QStringLiteral("(no object name)") : widget.objectName();
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget.metaObject()->className()), name);
}

inline bool opensMenuOnPress(const QAbstractButton* button)
{
    if (const auto* push = qobject_cast<const QPushButton*>(button))
        return push->menu();
    if (const auto* tool = qobject_cast<const QToolButton*>(button))
        return tool->menu() && tool->popupMode() == QToolButton::InstantPopup;
    return false;
}

// Where a person clicks `widget` when the test names no point: the box of a check box or a radio button (a row
// stretched wide has nothing at its centre that takes a click), the centre of anything else.
inline QPoint defaultClickPoint(const QWidget& widget)
{
    const bool check = qobject_cast<const QCheckBox*>(&widget) != nullptr;
    if (!check && !qobject_cast<const QRadioButton*>(&widget))
        return widget.rect().center();
    QStyleOptionButton option;
    option.initFrom(&widget);
    option.text = static_cast<const QAbstractButton&>(widget).text();
    const QStyle::SubElement box = check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
    return widget.style()->subElementRect(box, &option, &widget).center();
}

// Clicks `widget` with the left button (at `at`, by default where defaultClickPoint says) once it can take the
// click, and fails at once, naming the widget, when it never could or when a button did not answer with
// `clicked`. Every test that clicks goes through here, so a click never races the layout of what was just shown.
[[nodiscard]] inline ::testing::AssertionResult click(QWidget* widget, Qt::KeyboardModifiers modifiers = {},
                                                      QPoint at = {})
{
    if (!widget)
        return ::testing::AssertionFailure() << "no widget to click";
    QPointer<QWidget> target(widget);
    const QString description = describeForClick(*widget);
    QString notReady = notReadyForClick(*widget);
    const QString firstSeen = notReady;
    QElapsedTimer waited;
    waited.start();
    if (!waitUntil([&] { return !target || (notReady = notReadyForClick(*target)).isEmpty(); }))
        return ::testing::AssertionFailure()
            << "could not click " << description.toStdString() << ": " << notReady.toStdString();
    if (!target)
        return ::testing::AssertionFailure()
            << description.toStdString() << " went away before the click, while " << notReady.toStdString();
    // Said on every click that had to wait, so a test that raced its layout shows in the output.
    if (!firstSeen.isEmpty()) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "click: waited %lld ms for %s (%s) in %s.%s\n", qlonglong(waited.elapsed()),
                     qPrintable(description), qPrintable(firstSeen), test ? test->test_suite_name() : "?",
                     test ? test->name() : "?");
    }
    // A button that opens a menu answers the press with the menu and never says clicked.
    auto* button = qobject_cast<QAbstractButton*>(widget);
    const bool opensMenu = opensMenuOnPress(button);
    std::unique_ptr<QSignalSpy> took;
    if (button)
        took = opensMenu ? std::make_unique<QSignalSpy>(button, &QAbstractButton::pressed)
                         : std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked);
    QTest::mouseClick(widget, Qt::LeftButton, modifiers, at.isNull() ? defaultClickPoint(*widget) : at);
    // A button that its own click deletes (a row rebuilt by its handler) took the click, but Qt stops the signal's
    // remaining receivers, the spy among them, once the sender is gone.
    if (took && took->isEmpty() && target)
        return ::testing::AssertionFailure() << "the click on " << description.toStdString() << " did not take: no "
                                             << (opensMenu ? "pressed" : "clicked") << " signal";
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
