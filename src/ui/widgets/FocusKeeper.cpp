#include "ui/widgets/FocusKeeper.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace focuskeeper {

namespace {

// Where a control had the keyboard: the control and its containers, innermost first, its window last.
struct KeptPlace {
    QPointer<QWidget> control;
    const QWidget* controlAddress = nullptr;  // compared with, never followed: the control may be half destroyed
    QList<QPointer<QWidget>> containers;

    QWidget* window() const { return containers.isEmpty() ? nullptr : containers.last().data(); }
};

KeptPlace keptPlaceOf(QWidget* control)
{
    KeptPlace place{control, control, {}};
    for (QWidget* around = control->parentWidget(); around; around = around->parentWidget()) {
        place.containers.append(around);
        if (around->isWindow())
            break;
    }
    if (control->isWindow())
        place.containers.append(control);
    return place;
}

// Qt's own dialogs (the desktop's choosers) place their keyboard themselves as their views change.
bool isQtsOwnDialog(const QWidget& window)
{
    return window.inherits("QFileDialog") || window.inherits("QColorDialog") || window.inherits("QFontDialog")
           || window.inherits("QInputDialog") || window.inherits("QProgressDialog") || window.inherits("QErrorMessage")
           || window.inherits("QWizard");
}

bool reachedByTab(const QWidget& control, const QWidget& window)
{
    return (control.focusPolicy() & Qt::TabFocus) && control.window() == &window && control.isVisible()
           && control.isEnabled();
}

// The first control inside `view` that Tab reaches.
QWidget* firstTabStopIn(QWidget& view)
{
    QWidget* window = view.window();
    for (QWidget* next = view.nextInFocusChain(); next && next != &view; next = next->nextInFocusChain()) {
        if ((view.isWindow() || view.isAncestorOf(next)) && reachedByTab(*next, *window))
            return next;
    }
    return nullptr;
}

class FocusKeeper : public QObject {
public:
    explicit FocusKeeper(QApplication& application) : QObject(&application)
    {
        application.installEventFilter(this);
        connect(&application, &QApplication::focusChanged, this, &FocusKeeper::follow);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            // Something shows in the view that holds the keyboard: it may be the control to hand it on to.
            if (m_holder && !m_handOnDue && watched->isWidgetType()
                && m_holder->isAncestorOf(static_cast<QWidget*>(watched))) {
                m_handOnDue = true;
                later(&FocusKeeper::handOn);
            }
            break;
        case QEvent::WindowActivate:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                activated(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    void follow(QWidget* old, QWidget* now)
    {
        ++m_changes;
        // The control that had the keyboard went: deleted (the focus goes to nothing) or hidden (Qt moves it on
        // as if by Tab). What Qt did with it is looked at once the replacement has settled.
        const bool went = old && old == m_current.controlAddress && (!now || !old->isVisible());
        if (went) {
            if (!m_settling) {
                m_lost = m_current;
                m_movedSince = false;
                later(&FocusKeeper::settle);
            }
            m_settling = true;
        } else if (m_settling && now) {
            m_movedSince = true;  // put somewhere on purpose once the control went
        }
        if (m_holder && now && now != m_holder)
            m_holder = nullptr;
        if (now && isQtsOwnDialog(*now->window())) {
            m_current = {};
        } else if (now && now->isVisible()) {
            m_current = keptPlaceOf(now);
            remember(m_current);
        }
    }

    // A window coming back to the front whose control went while it was behind (under a sheet, in the background):
    // the keyboard goes where it would have gone then, before Qt gives it to the window's first control.
    void activated(QWidget* window)
    {
        if (isQtsOwnDialog(*window))
            return;
        QWidget* focus = window->focusWidget();
        if (focus && focus->isVisible())
            return;
        for (const KeptPlace& place : std::as_const(m_places)) {
            if (place.window() == window) {
                keepIn(place, nullptr);
                break;
            }
        }
        // With no control yet (a window whose views are still being built), the window holds the keyboard for its
        // first control: unless the keyboard has gone anywhere meanwhile.
        QMetaObject::invokeMethod(
            this,
            [this, shown = QPointer<QWidget>(window), changes = m_changes] {
                if (shown && shown->isActiveWindow() && !QApplication::focusWidget() && changes == m_changes) {
                    m_holder = shown;
                    handOn();
                }
            },
            Qt::QueuedConnection);
    }

    void settle()
    {
        m_settling = false;
        const KeptPlace lost = std::exchange(m_lost, {});
        QWidget* window = lost.window();
        if (!window || !window->isVisible())
            return;  // the control went with its window: a sheet closed, a popup
        QWidget* focus = window->focusWidget();
        const bool focusStands = focus && focus != window && focus->isVisible();
        if (m_movedSince && focusStands)
            return;
        keepIn(lost, focusStands ? focus : nullptr);
    }

    // The keyboard of `lost`'s window, now on `focus` (none: on nothing), goes to the view that replaced the lost
    // control: left where it is inside that view, given to the view's first control, or held by the view.
    void keepIn(const KeptPlace& lost, QWidget* focus)
    {
        if (lost.control && lost.control->isVisible() && lost.control->isEnabled()) {
            if (focus != lost.control)
                lost.control->setFocus(Qt::OtherFocusReason);
            return;
        }
        QWidget* view = nullptr;
        for (const QPointer<QWidget>& container : lost.containers) {
            if (container && container->isVisible()) {
                view = container;
                break;
            }
        }
        if (!view)
            return;
        if (focus && (focus == view || view->isAncestorOf(focus)))
            return;
        if (QWidget* first = firstTabStopIn(*view)) {
            first->setFocus(Qt::OtherFocusReason);
            return;
        }
        view->setFocus(Qt::OtherFocusReason);
        m_holder = view;
    }

    void handOn()
    {
        m_handOnDue = false;
        if (!m_holder)
            return;
        QWidget* window = m_holder->window();
        QWidget* focus = window->focusWidget();
        if (focus && focus != m_holder) {
            m_holder = nullptr;  // the keyboard went elsewhere meanwhile
            return;
        }
        if (QWidget* first = firstTabStopIn(*m_holder)) {
            m_holder = nullptr;
            first->setFocus(Qt::OtherFocusReason);
        }
    }

    void remember(const KeptPlace& place)
    {
        for (qsizetype i = m_places.size() - 1; i >= 0; --i) {
            if (!m_places[i].window() || m_places[i].window() == place.window())
                m_places.remove(i);
        }
        m_places.append(place);
    }

    void later(void (FocusKeeper::*step)())
    {
        QMetaObject::invokeMethod(this, step, Qt::QueuedConnection);
    }

    KeptPlace m_current;       // where the keyboard is
    QList<KeptPlace> m_places;  // where it was last in each window
    KeptPlace m_lost;          // where it was when its control went, until what became of it is settled
    bool m_settling = false;
    bool m_movedSince = false;
    QPointer<QWidget> m_holder;  // a view holding the keyboard for its first control to come
    bool m_handOnDue = false;
    quint64 m_changes = 0;  // how often the keyboard moved
};

} // namespace

void install(QApplication& application)
{
    new FocusKeeper(application);
}

} // namespace focuskeeper
