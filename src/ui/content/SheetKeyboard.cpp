#include "ui/content/SheetKeyboard.h"

#include "ui/content/WindowModality.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>

namespace sheetkeyboard {

namespace {

const char* const kReturnButtonProperty = "quorvixReturnButton";
const char* const kTakesReturnProperty = "quorvixTakesReturn";
const char* const kEveryWindowProperty = "quorvixEveryWindow";
const char* const kOpenerProperty = "quorvixOpener";
const char* const kAreaProperty = "quorvixKeyboardArea";
const char* const kStartWaitsProperty = "quorvixStartWaits";
const char* const kStartDueProperty = "quorvixStartDue";

using ButtonRef = QPointer<QAbstractButton>;
using WidgetRef = QPointer<QWidget>;

// What QDialog takes for its default button, keypad Enter included.
bool isReturn(const QKeyEvent& key)
{
    const bool returnKey = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    return returnKey
           && (key.modifiers() == Qt::NoModifier
               || (key.modifiers() == Qt::KeypadModifier && key.key() == Qt::Key_Enter));
}

// Activates `window` once the activation now under way has ended, if it is still shown then.
void activateLater(QWidget* window)
{
    QMetaObject::invokeMethod(
        window,
        [shown = QPointer<QWidget>(window)] {
            if (shown && shown->isVisible())
                shown->activateWindow();
        },
        Qt::QueuedConnection);
}

bool isApplicationAction(const QAction& action)
{
    return action.property(kEveryWindowProperty).toBool();
}

// The application's actions that the menus of `window` hold (a main window's).
QList<QAction*> ownApplicationActions(const QWidget& window)
{
    QList<QAction*> own;
    for (QAction* action : window.findChildren<QAction*>()) {
        if (isApplicationAction(*action))
            own.append(action);
    }
    return own;
}

// The application's actions `window` takes: its own, or those lent to it.
QList<QAction*> applicationActionsOf(const QWidget& window)
{
    QList<QAction*> all = ownApplicationActions(window);
    for (QAction* lent : window.actions()) {
        if (isApplicationAction(*lent) && !all.contains(lent))
            all.append(lent);
    }
    return all;
}

bool holdsAChoice(const QAbstractButton& button)
{
    return qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button);
}

// A control that takes what a dialog asks for: text typed, or a value picked or stepped.
bool asksForInput(const QWidget& control)
{
    if (const auto* line = qobject_cast<const QLineEdit*>(&control))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&control))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(&control))
        return !text->isReadOnly();
    return qobject_cast<const QComboBox*>(&control) || qobject_cast<const QAbstractSpinBox*>(&control);
}

// A button that acts (Cancel, Close, Apply), as opposed to one that holds a state.
bool actsWhenPressed(const QWidget& control)
{
    const auto* button = qobject_cast<const QPushButton*>(&control);
    return button && !button->isCheckable();
}

// A pane that only holds or scrolls what is shown (a page of cards, a list of rows made of widgets), with nothing of
// its own to act on or choose: Tab may stop on it to scroll it, but the keyboard does not start there, where a screen
// reader would name no control and Return would do nothing. A list or a table of items is a control: its rows are
// chosen with the arrow keys.
bool isFiller(const QWidget& control)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(&control);
    if (!area || qobject_cast<const QAbstractItemView*>(&control))
        return false;
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&control))
        return text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(&control))
        return text->isReadOnly();
    return true;
}

// The desktop's ready-made choosers place their own keyboard.
bool placesItsOwnKeyboard(const QDialog& dialog)
{
    return dialog.inherits("QFileDialog") || dialog.inherits("QColorDialog") || dialog.inherits("QFontDialog");
}

// The control Tab gives the focus to at `next` of the focus chain, when it stops there (a compound's part for it).
QWidget* dialogTabStopAt(QWidget* next, const QWidget& dialog)
{
    QWidget* control = next;
    while (control->focusProxy())
        control = control->focusProxy();
    const bool inside = dialog.isWindow() ? control->window() == &dialog : dialog.isAncestorOf(control);
    const bool stops = inside && (control->focusPolicy() & Qt::TabFocus) && control->isVisible() && control->isEnabled();
    return stops ? control : nullptr;
}

// The dialog's first field in Tab order; without one, its default button; without an enabled one, its first control
// that is not a push button (a list, a choice). None while it has none of them.
QWidget* keyboardStartOf(const QWidget& dialog)
{
    QWidget* content = nullptr;
    for (QWidget* next = dialog.nextInFocusChain(); next && next != &dialog; next = next->nextInFocusChain()) {
        QWidget* control = dialogTabStopAt(next, dialog);
        if (!control)
            continue;
        if (asksForInput(*control))
            return control;
        if (!content && !actsWhenPressed(*control) && !isFiller(*control))
            content = control;
    }
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->isDefault() && dialogTabStopAt(button, dialog) == button)
            return button;
    }
    return content;
}

// Where the keyboard was: the control, what it is called and what it is, the Tab stops around it and the views it
// stands in, to find where the keyboard goes once the control has gone or can hold it no more.
struct KeyboardPlace {
    WidgetRef control;
    QString name;
    QByteArray kind;
    QList<WidgetRef> containers;  // innermost first, up to its window
    QList<int> sameIndex;         // in each container, its place among the controls of its name and kind
    QList<WidgetRef> after;       // the next Tab stops, nearest first
    QList<WidgetRef> before;      // the previous Tab stops, nearest first
};

constexpr int kNeighbours = 12;

bool canTakeKeyboard(const QWidget& widget)
{
    return widget.isVisible() && widget.isEnabled() && (widget.focusPolicy() & Qt::TabFocus);
}

// A control a person can be sent to: one that takes the keyboard, that a screen reader names, that is no pane.
bool isNamedControl(QWidget& widget)
{
    if (!canTakeKeyboard(widget) || isFiller(widget) || widget.isWindow())
        return false;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
    return face && !face->text(QAccessible::Name).trimmed().isEmpty();
}

// The controls of `name` and `kind` inside `view`, in Tab order.
QList<QWidget*> sameControlsIn(QWidget& view, const QString& name, const QByteArray& kind)
{
    QList<QWidget*> found;
    if (name.isEmpty())
        return found;
    const QList<QWidget*> named = view.findChildren<QWidget*>(name);
    if (named.isEmpty())
        return found;
    for (QWidget* next = view.nextInFocusChain(); next && next != &view; next = next->nextInFocusChain()) {
        if (named.contains(next) && next->metaObject()->className() == kind)
            found.append(next);
        if (found.size() == named.size())
            break;
    }
    return found;
}

// `precise` reckons the control's place among those of its name in each view (for a dialog's opener), which
// walks the views; the focus's place needs only its neighbours.
KeyboardPlace placeOf(QWidget& control, bool precise)
{
    KeyboardPlace place{WidgetRef(&control), control.objectName(), QByteArray(control.metaObject()->className()),
                        {}, {}, {}, {}};
    for (QWidget* around = control.parentWidget(); around; around = around->parentWidget()) {
        place.containers.append(WidgetRef(around));
        place.sameIndex.append(precise ? int(sameControlsIn(*around, place.name, place.kind).indexOf(&control)) : -1);
        if (around->isWindow())
            break;
    }
    QWidget* window = control.window();
    for (QWidget* next = control.nextInFocusChain(); next && next != &control && place.after.size() < kNeighbours;
         next = next->nextInFocusChain()) {
        if (next->window() == window && !next->isWindow() && (next->focusPolicy() & Qt::TabFocus))
            place.after.append(WidgetRef(next));
    }
    for (QWidget* previous = control.previousInFocusChain();
         previous && previous != &control && place.before.size() < kNeighbours;
         previous = previous->previousInFocusChain()) {
        if (previous->window() == window && !previous->isWindow() && (previous->focusPolicy() & Qt::TabFocus))
            place.before.append(WidgetRef(previous));
    }
    return place;
}

// Where a person looks next once the control of `place` is gone or can take the keyboard no more, in the nearest
// of its views still shown: the control of the same name and kind that took its place there (the next locale's,
// once a locale has gone with its card; the new "Add locale" of a rail built anew), or else the next control in Tab
// order there, or else the one before. Never a control outside the views it stood in, such as the sidebar's filter,
// nor a pane or a control a screen reader does not name. None where no view of it is shown.
QWidget* whereNext(const KeyboardPlace& place)
{
    for (int at = 0; at < place.containers.size(); ++at) {
        QWidget* view = place.containers[at];
        const bool area = view && view->property(kAreaProperty).toBool();
        if (!view || !view->isVisible()) {
            if (area)
                break;
            continue;
        }
        QList<QWidget*> usable;
        for (QWidget* control : sameControlsIn(*view, place.name, place.kind)) {
            if (control != place.control && isNamedControl(*control))
                usable.append(control);
        }
        // Only where its place among them is known: the first of them is no better a guess than its neighbours.
        const int index = place.sameIndex.value(at, -1);
        if (!usable.isEmpty() && !place.control && index >= 0)
            return usable.value(std::min(index, int(usable.size()) - 1));
        // Its window as a whole is no view of it but for the control that took its place: the next control there
        // may be another pane's (the sidebar's).
        if (view->isWindow())
            break;
        for (const QList<WidgetRef>* side : {&place.after, &place.before}) {
            for (const WidgetRef& neighbour : *side) {
                if (neighbour && neighbour != place.control && view->isAncestorOf(neighbour)
                    && isNamedControl(*neighbour))
                    return neighbour;
            }
        }
        // Views made anew around it: their first named control.
        for (QWidget* next = view->nextInFocusChain(); next && next != view; next = next->nextInFocusChain()) {
            if (view->isAncestorOf(next) && next != place.control && isNamedControl(*next))
                return next;
            if (!view->isAncestorOf(next) && next->window() != view->window())
                break;
        }
        if (area)
            break;
    }
    return nullptr;
}

class SheetKeyboard;
SheetKeyboard* theKeyboard = nullptr;

class SheetKeyboard : public QObject {
public:
    explicit SheetKeyboard(QApplication& application)
        : QObject(&application)
    {
        theKeyboard = this;
        application.installEventFilter(this);
        connect(&application, &QApplication::focusChanged, this,
                [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            return pressOnReturn(watched, *static_cast<QKeyEvent*>(event));
        case QEvent::WindowActivate:
            lendApplicationActions(watched);
            handOnActivation(watched);
            comeBackToPlace(watched);
            return false;
        case QEvent::Show:
            if (!event->spontaneous()) {
                rememberOpener(watched);
                auto* dialog = qobject_cast<QDialog*>(watched);
                if (dialog && dialog->isWindow() && !placesItsOwnKeyboard(*dialog))
                    startKeyboard(*dialog);
                else
                    startLater(watched);
                // A popover is never the active window, yet it has the keyboard while it is shown.
                if (watched->isWidgetType() && static_cast<QWidget*>(watched)->windowType() == Qt::Popup)
                    lendApplicationActions(watched);
            }
            return false;
        case QEvent::Hide:
            if (!event->spontaneous())
                giveBackFocus(watched);
            else
                m_openerPlaces.remove(watched);
            giveBackKeyboard(watched);
            return false;
        case QEvent::EnabledChange:
            startLater(watched);
            takeBackKeyboard(watched);
            return false;
        default:
            return false;
        }
    }

private:
    // The key is the button's that receives it, the one with the focus, before the button or its window has seen
    // it: a push button presses itself on Return only when it is auto-default, which only a dialog's are, and the
    // dialog would otherwise press its default button. A field with an action of its own presses that action's
    // button. A key that reaches a dialog from another field, or from nothing that has the focus, stays the
    // default button's.
    static bool pressOnReturn(QObject* watched, QKeyEvent& key)
    {
        if (!isReturn(key) || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (QAbstractButton* action = returnButtonOf(*widget)) {
            key.accept();
            if (action->isVisible() && action->isEnabled())
                action->click();
            return true;
        }
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        // A check box or a radio button in a dialog is a choice the sheet's action reads, which Space makes: Return
        // is the dialog's, which presses its default button.
        if (holdsAChoice(*button) && qobject_cast<QDialog*>(button->window()))
            return false;
        // Handed up from a focused control inside the button: that control's key.
        const QWidget* focus = QApplication::focusWidget();
        if (focus && focus != button && button->isAncestorOf(focus))
            return false;
        key.accept();
        button->click();
        return true;
    }

    // A control shows or is enabled in a dialog whose keyboard waits for where to start: once the keyboard is on
    // nothing else than where it was put for now, it goes where the dialog asks for something.
    static void startLater(QObject* watched)
    {
        if (!watched->isWidgetType())
            return;
        auto* dialog = qobject_cast<QDialog*>(static_cast<QWidget*>(watched)->window());
        if (!dialog || !dialog->property(kStartWaitsProperty).isValid() || dialog->property(kStartDueProperty).toBool())
            return;
        dialog->setProperty(kStartDueProperty, true);
        QMetaObject::invokeMethod(
            dialog,
            [dialog] {
                dialog->setProperty(kStartDueProperty, QVariant());
                const QVariant waits = dialog->property(kStartWaitsProperty);
                if (!waits.isValid())
                    return;
                if (dialog->focusWidget() != waits.value<WidgetRef>().data()) {
                    dialog->setProperty(kStartWaitsProperty, QVariant());  // the person or the dialog moved it
                    return;
                }
                if (QWidget* start = keyboardStartOf(*dialog)) {
                    dialog->setProperty(kStartWaitsProperty, QVariant());
                    start->setFocus(Qt::OtherFocusReason);
                }
            },
            Qt::QueuedConnection);
    }

    // A window a window-modal dialog blocks takes no keys, yet a window manager may make it the active window
    // (xfwm4 does once a prompt raised from a sheet has closed: it picks the main window under the sheet), and the
    // platform layer of Qt 6.4 hands such an activation on to the modal window only where the modality is the
    // application's. The keyboard would reach nothing until a click on the dialog; it goes to the dialog.
    static void handOnActivation(QObject* watched)
    {
        if (!watched->isWidgetType())
            return;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow())
            return;
        if (QWidget* holder = windowmodality::innermostOver(*window))
            activateLater(holder);
    }

    // Qt takes a window's shortcut only while that window is active, and not even then while a sheet blocks it.
    // The window that is becoming active is lent the application's actions of the window it was raised from (or,
    // for one raised from none, the settings window, of the main window used last): the shortcut then counts as
    // its own, once, so that two main windows' Quit never make one key ambiguous. A main window keeps its own.
    void lendApplicationActions(QObject* watched)
    {
        if (!watched->isWidgetType())
            return;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow() || qobject_cast<QMenu*>(window))
            return;
        if (!ownApplicationActions(*window).isEmpty()) {
            m_lastHome = window;
            return;
        }
        const QWidget* home = homeOf(*window);
        const QList<QAction*> wanted = home ? applicationActionsOf(*home) : QList<QAction*>();
        for (QAction* lent : window->actions()) {
            if (isApplicationAction(*lent) && !wanted.contains(lent))
                window->removeAction(lent);
        }
        for (QAction* action : wanted) {
            if (!window->actions().contains(action))
                window->addAction(action);
        }
    }

    const QWidget* homeOf(const QWidget& window) const
    {
        for (const QWidget* above = window.parentWidget(); above; above = above->window()->parentWidget()) {
            if (!applicationActionsOf(*above->window()).isEmpty())
                return above->window();
        }
        if (m_lastHome)
            return m_lastHome;
        for (const QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && !ownApplicationActions(*top).isEmpty())
                return top;
        }
        return nullptr;
    }

    // The control that has the focus in the window a dialog is raised from, as the dialog opens: the one that
    // opened it, or where the keyboard was when a shortcut or a menu did; and where it stood, to find where the
    // keyboard goes when it is gone by the time the dialog closes.
    void rememberOpener(QObject* watched)
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || !dialog->parentWidget())
            return;
        QWidget* focus = dialog->parentWidget()->window()->focusWidget();
        dialog->setProperty(kOpenerProperty, QVariant::fromValue(WidgetRef(focus)));
        if (focus)
            m_openerPlaces.insert(dialog, placeOf(*focus, true));
        else
            m_openerPlaces.remove(dialog);
    }

    // While a sheet is up its window may move its focus on (the control that opened it disabled while the sheet's
    // work runs, or a view rebuilt), and the window would come back with the focus wherever it went, the app list
    // say. The control that opened the sheet takes it back, if it is there to take it: at once, or, when it comes
    // back only as the sheet's result is handled, right after. A view that moves the focus on purpose once the
    // sheet is accepted keeps it where it put it. Where the opener has gone (a locale removed with its card, a
    // rail built anew), the keyboard goes where a person looks next in the same view (whereNext).
    void giveBackFocus(QObject* watched)
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow())
            return;
        const bool remembered = dialog->property(kOpenerProperty).isValid();
        WidgetRef opener = dialog->property(kOpenerProperty).value<WidgetRef>();
        const KeyboardPlace place = m_openerPlaces.take(dialog);
        dialog->setProperty(kOpenerProperty, QVariant());
        QWidget* home = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        if (!remembered || !home)
            return;
        if (opener && opener->window() == dialog)
            return;
        if (opener && canTakeFocus(*opener)) {
            opener->setFocus(Qt::ActiveWindowFocusReason);
            remember(*opener);  // its window may not be active yet, which tells no change of focus
        }
        // Gone while the sheet was up, or once its result is handled: looked for on the next turn, and never now:
        // the sheet may be closing because its window is being destroyed, views and all.
        QMetaObject::invokeMethod(
            home,
            [opener, place, home, left = WidgetRef(home->focusWidget())] {
                if (opener) {
                    if (home->focusWidget() == left && canTakeFocus(*opener))
                        opener->setFocus(Qt::ActiveWindowFocusReason);
                    return;
                }
                // Where the window put the keyboard once its control went is no choice of the person's.
                QWidget* back = whereNext(place);
                if (back && back->window() == home && back != home->focusWidget())
                    back->setFocus(Qt::ActiveWindowFocusReason);
            },
            Qt::QueuedConnection);
    }

public:
    // The control that has the keyboard in `window` can hold it no more, and Qt is about to pass it on in Tab order:
    // it goes where a person looks next instead, in one move.
    bool handOnFromLost(QWidget& window)
    {
        QWidget* lost = window.focusWidget();
        if (!lost || lost == &window || (lost->isEnabled() && lost->isVisible()))
            return false;
        const KeyboardPlace kept = m_places.value(&window);
        QWidget* next = whereNext(kept.control == lost ? kept : placeOf(*lost, false));
        if (!next || next->window() != &window)
            return false;
        m_handedOn = lost->isVisible() ? Handed{WidgetRef(lost), WidgetRef(next)} : Handed{};
        next->setFocus(Qt::OtherFocusReason);
        return true;
    }

private:
    // The focus moved: where it now is is remembered, to know where it goes should that control go or be
    // disabled; and where it was taken from a control that can no longer hold it (disabled while its work runs,
    // hidden), it goes where a person looks next, not to whatever Tab order reaches first in the window.
    void onFocusChanged(QWidget* old, QWidget* now)
    {
        if (old && now && old->window() == now->window() && old->window()->isVisible()
            && (!old->isEnabled() || !old->isVisible())) {
            // Qt has just passed the focus on in Tab order, across the whole window.
            const KeyboardPlace kept = m_places.value(old->window());
            const KeyboardPlace place = kept.control == old ? kept : placeOf(*old, false);
            QWidget* next = whereNext(place);
            QWidget* holder = next && next->window() == now->window() ? next : now;
            // Disabled while its work runs ("Verifying…"), it takes the keyboard back once it can act again.
            m_handedOn = old->isVisible() ? Handed{WidgetRef(old), WidgetRef(holder)} : Handed{};
            if (holder != now) {
                holder->setFocus(Qt::OtherFocusReason);
                return;  // the change this makes remembers where the focus now is
            }
            remember(*now);
            return;
        }
        if (now && now != m_handedOn.to)
            m_handedOn = {};  // the person has moved it on
        if (old && !now) {
            // Taken from a control as it is deleted, the window's keyboard is on nothing.
            QMetaObject::invokeMethod(this, [this, window = WidgetRef(old->window())] { settleLost(window); },
                                      Qt::QueuedConnection);
        }
        if (now)
            remember(*now);
    }

    // A control that handed the keyboard on as it was disabled takes it back when it is enabled again, if the
    // keyboard is still where it was handed: Save, say, once "Verifying…" is over.
    void takeBackKeyboard(QObject* watched)
    {
        if (!m_handedOn.from || watched != m_handedOn.from.data())
            return;
        QWidget* control = m_handedOn.from;
        if (!control->isEnabled())
            return;
        const bool still = QApplication::focusWidget() == m_handedOn.to.data();
        m_handedOn = {};
        if (still && canTakeFocus(*control))
            control->setFocus(Qt::OtherFocusReason);
    }

    void remember(QWidget& control)
    {
        if (!control.isWindow())
            m_places.insert(control.window(), placeOf(control, false));
    }

    // The control that had the keyboard in `window` is gone or can hold it no more, and the keyboard is on nothing:
    // it goes where a person looks next.
    void settleLost(const WidgetRef& window)
    {
        if (!window || !window->isVisible() || QApplication::activeWindow() != window)
            return;
        const QWidget* focus = window->focusWidget();
        if (focus && focus != window.data() && focus->isVisible())
            return;
        // Gone, or disabled with the view around it (Qt then leaves the keyboard on nothing).
        const KeyboardPlace place = m_places.value(window.data());
        QWidget* control = place.control;
        if (place.containers.isEmpty() || (control && control->isEnabled() && control->isVisible()))
            return;
        if (QWidget* next = whereNext(place)) {
            m_handedOn = control && control->isVisible() ? Handed{place.control, WidgetRef(next)} : Handed{};
            next->setFocus(Qt::OtherFocusReason);
        }
    }

    // A window that comes back with the keyboard on nothing (the control that had it went while another window was
    // active) would put it on its first control, the sidebar's filter say: it goes where a person looks next.
    void comeBackToPlace(QObject* watched)
    {
        if (!watched->isWidgetType())
            return;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow())
            return;
        const QWidget* focus = window->focusWidget();
        if (focus && focus->isVisible())
            return;
        const KeyboardPlace place = m_places.value(window);
        if (place.control.isNull() && !place.containers.isEmpty()) {
            if (QWidget* next = whereNext(place))
                next->setFocus(Qt::OtherFocusReason);
        }
    }

    static bool canTakeFocus(const QWidget& widget)
    {
        return widget.isVisible() && widget.isEnabled() && widget.focusPolicy() != Qt::NoFocus;
    }

    // A dialog raised from a sheet leaves the keyboard to the sheet it was raised from, the focus where it was,
    // whichever window the window manager would pick next.
    static void giveBackKeyboard(QObject* watched)
    {
        auto* closed = qobject_cast<QDialog*>(watched);
        if (!closed || !closed->isWindow() || !closed->parentWidget())
            return;
        auto* owner = qobject_cast<QDialog*>(closed->parentWidget()->window());
        if (!owner || !owner->isVisible())
            return;
        QWidget* active = QApplication::activeWindow();
        if (active && active != closed)
            return;  // the keyboard is already elsewhere: a window the person chose
        QWidget* holder = windowmodality::innermostOver(*owner);
        activateLater(holder ? holder : owner);
    }

    QPointer<QWidget> m_lastHome;  // the main window that was active last
    QHash<QObject*, KeyboardPlace> m_openerPlaces;  // of each dialog shown, where its opener stood
    QHash<const QWidget*, KeyboardPlace> m_places;  // of each window, where its keyboard was last
    struct Handed {
        WidgetRef from;  // disabled as it had the keyboard
        WidgetRef to;    // where it went then
    };
    Handed m_handedOn;
};

} // namespace

void install(QApplication& application)
{
    new SheetKeyboard(application);
}

bool handOnFromLost(QWidget& window)
{
    return theKeyboard && theKeyboard->handOnFromLost(window);
}

void startKeyboard(QWidget& dialog)
{
    dialog.window()->setAttribute(Qt::WA_KeyboardFocusChange);
    QWidget* start = keyboardStartOf(dialog);
    const bool found = start != nullptr;
    if (!start) {
        // For now its first control, a pane that only scrolls when it has nothing else; the dialog's content has yet
        // to come (a list that loads), or its default button to be enabled.
        QWidget* pane = nullptr;
        for (QWidget* next = dialog.nextInFocusChain(); !start && next && next != &dialog; next = next->nextInFocusChain()) {
            QWidget* control = dialogTabStopAt(next, dialog);
            if (control && isFiller(*control))
                pane = pane ? pane : control;
            else
                start = control;
        }
        start = start ? start : pane;
    }
    if (start && start != dialog.focusWidget())
        start->setFocus(Qt::OtherFocusReason);
    dialog.setProperty(kStartWaitsProperty, found ? QVariant() : QVariant::fromValue(WidgetRef(start)));
}

void pressOnReturn(QWidget& field, QAbstractButton& button)
{
    field.setProperty(kReturnButtonProperty, QVariant::fromValue(ButtonRef(&button)));
}

QAbstractButton* returnButtonOf(const QWidget& field)
{
    return field.property(kReturnButtonProperty).value<ButtonRef>();
}

void takesReturn(QWidget& field)
{
    field.setProperty(kTakesReturnProperty, true);
}

bool keepsReturnFromDefault(const QWidget& focus)
{
    if (returnButtonOf(focus) || focus.property(kTakesReturnProperty).toBool())
        return true;
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&focus))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(&focus))
        return !text->isReadOnly();
    const auto* button = qobject_cast<const QAbstractButton*>(&focus);
    if (!button || !button->isEnabled())
        return false;
    // As pressOnReturn takes it: a choice in a dialog hands Return on to the default button.
    return !(holdsAChoice(*button) && qobject_cast<const QDialog*>(button->window()));
}

void keepWithin(QWidget& area)
{
    area.setProperty(kAreaProperty, true);
}

void reachFromEveryWindow(QAction& action)
{
    action.setProperty(kEveryWindowProperty, true);
}

} // namespace sheetkeyboard
