#include "ui/content/SheetKeyboard.h"

#include "ui/content/WindowModality.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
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
#include <QVariantList>

namespace sheetkeyboard {

namespace {

const char* const kReturnButtonProperty = "quorvixReturnButton";
const char* const kEveryWindowProperty = "quorvixEveryWindow";
const char* const kOpenerProperty = "quorvixOpener";
const char* const kOpenerNameProperty = "quorvixOpenerName";
const char* const kOpenerClassProperty = "quorvixOpenerClass";
const char* const kOpenerContainersProperty = "quorvixOpenerContainers";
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

class SheetKeyboard : public QObject {
public:
    explicit SheetKeyboard(QApplication& application)
        : QObject(&application)
    {
        application.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            return pressOnReturn(watched, *static_cast<QKeyEvent*>(event));
        case QEvent::WindowActivate:
            lendApplicationActions(watched);
            handOnActivation(watched);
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
            giveBackKeyboard(watched);
            return false;
        case QEvent::EnabledChange:
            startLater(watched);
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
    // opened it, or where the keyboard was when a shortcut or a menu did. With it, what it is called and the views
    // it stands in, to find the control that takes its place when its view is built anew meanwhile.
    static void rememberOpener(QObject* watched)
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || !dialog->parentWidget())
            return;
        QWidget* focus = dialog->parentWidget()->window()->focusWidget();
        dialog->setProperty(kOpenerProperty, QVariant::fromValue(WidgetRef(focus)));
        QVariantList containers;
        for (QWidget* around = focus ? focus->parentWidget() : nullptr; around; around = around->parentWidget()) {
            containers.append(QVariant::fromValue(WidgetRef(around)));
            if (around->isWindow())
                break;
        }
        dialog->setProperty(kOpenerContainersProperty, containers);
        dialog->setProperty(kOpenerNameProperty, focus ? focus->objectName() : QString());
        dialog->setProperty(kOpenerClassProperty,
                            focus ? QByteArray(focus->metaObject()->className()) : QByteArray());
    }

    // What the opener a dialog remembered was called and where it stood.
    struct OpenerPlace {
        QString name;
        QByteArray kind;
        QList<WidgetRef> containers;  // innermost first
    };

    static OpenerPlace openerPlaceOf(const QDialog& dialog)
    {
        OpenerPlace place{dialog.property(kOpenerNameProperty).toString(),
                          dialog.property(kOpenerClassProperty).toByteArray(), {}};
        for (const QVariant& around : dialog.property(kOpenerContainersProperty).toList())
            place.containers.append(around.value<WidgetRef>());
        return place;
    }

    // The control that took the place of an opener gone since: one of the same name and kind in the nearest of its
    // views still shown (an "Add locale" button of a rail built anew). None for an opener without a name, nor where
    // no such control shows.
    static QWidget* replacementOf(const OpenerPlace& place)
    {
        if (place.name.isEmpty())
            return nullptr;
        for (const WidgetRef& view : place.containers) {
            if (!view || !view->isVisible())
                continue;
            for (QWidget* control : view->findChildren<QWidget*>(place.name)) {
                if (control->metaObject()->className() == place.kind && canTakeFocus(*control))
                    return control;
            }
            return nullptr;
        }
        return nullptr;
    }

    // While a sheet is up its window may move its focus on (the control that opened it disabled while the sheet's
    // work runs, or a view rebuilt), and the window would come back with the focus wherever it went, the app list
    // say. The control that opened the sheet takes it back, if it is there to take it: at once, or, when it comes
    // back only as the sheet's result is handled, right after. A view that moves the focus on purpose once the
    // sheet is accepted keeps it where it put it.
    static void giveBackFocus(QObject* watched)
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow())
            return;
        const bool remembered = dialog->property(kOpenerProperty).isValid();
        WidgetRef opener = dialog->property(kOpenerProperty).value<WidgetRef>();
        const OpenerPlace place = openerPlaceOf(*dialog);
        dialog->setProperty(kOpenerProperty, QVariant());
        QWidget* home = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        if (!remembered || !home)
            return;
        // Gone while the sheet was up (its view built anew once the sheet's work changed what it shows): the control
        // that took its place, looked for on the next turn, when the result is handled, and never now: the sheet may
        // be closing because its window is being destroyed, views and all.
        if (opener && opener->window() == dialog)
            return;
        if (opener && canTakeFocus(*opener))
            opener->setFocus(Qt::ActiveWindowFocusReason);
        QMetaObject::invokeMethod(
            home,
            [opener, place, home, left = WidgetRef(home->focusWidget())] {
                if (opener) {
                    if (home->focusWidget() == left && canTakeFocus(*opener))
                        opener->setFocus(Qt::ActiveWindowFocusReason);
                    return;
                }
                // Where the window put the keyboard once its control went is no choice of the person's.
                QWidget* back = replacementOf(place);
                if (back && back->window() == home)
                    back->setFocus(Qt::ActiveWindowFocusReason);
            },
            Qt::QueuedConnection);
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
};

} // namespace

void install(QApplication& application)
{
    new SheetKeyboard(application);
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

bool keepsReturnFromDefault(const QWidget& focus)
{
    if (returnButtonOf(focus))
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

void reachFromEveryWindow(QAction& action)
{
    action.setProperty(kEveryWindowProperty, true);
}

} // namespace sheetkeyboard
