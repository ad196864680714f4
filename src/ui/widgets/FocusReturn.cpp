#include "ui/widgets/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QWidget>

FocusReturn::FocusReturn(QWidget& floating)
    : QObject(&floating)
    , m_floating(floating)
{
    floating.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &FocusReturn::follow);
}

bool FocusReturn::isInside(const QWidget* widget) const
{
    return widget && (widget == &m_floating || m_floating.isAncestorOf(widget));
}

void FocusReturn::follow(QWidget* old, QWidget* now)
{
    if (!now || now->window() != m_floating.window())
        return;
    if (!isInside(now)) {
        watch(now);
        return;
    }
    // From elsewhere in the window; coming back from a dialog it opened, the focus keeps where it first came from.
    if (old && !isInside(old) && old->window() == m_floating.window())
        m_before = {old, old == m_watched ? m_leftWith : std::nullopt};
}

void FocusReturn::watch(QWidget* widget)
{
    if (m_watched == widget)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = widget;
    m_leftWith.reset();
    widget->installEventFilter(this);
}

bool FocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::FocusOut) {
        // Before the line edit sees the event and drops its selection.
        if (const auto* edit = qobject_cast<const QLineEdit*>(m_watched.data())) {
            const int position = edit->cursorPosition();
            const int start = edit->selectionStart();
            const int anchor = start < 0 ? position : (position == start ? start + edit->selectionLength() : start);
            m_leftWith = Caret{edit->text(), position, anchor};
        }
    } else if (watched == &m_floating && event->type() == QEvent::Hide && m_floating.isHidden()) {
        // Its own going away, not its window's: the focus still stands in it, and Qt moves it on once this returns.
        giveBack();
    }
    return QObject::eventFilter(watched, event);
}

void FocusReturn::giveBack()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        focus = m_floating.window()->focusWidget();
    QWidget* target = m_before.widget;
    if (!isInside(focus) || !target || isInside(target) || target->window() != m_floating.window()
        || !target->isVisible() || !target->isEnabled())
        return;
    target->setFocus(Qt::OtherFocusReason);
    auto* edit = qobject_cast<QLineEdit*>(target);
    if (!edit || !m_before.caret || edit->text() != m_before.caret->text)
        return;
    const Caret& caret = *m_before.caret;
    if (caret.anchor == caret.position)
        edit->setCursorPosition(caret.position);
    else
        edit->setSelection(caret.anchor, caret.position - caret.anchor);
}
