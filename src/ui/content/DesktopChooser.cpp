#include "ui/content/DesktopChooser.h"

#include "ui/widgets/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace {

bool takesTheKeyboard(const QWidget* widget, const QWidget& window)
{
    return widget && widget != &window && widget->window() == &window && widget->isVisible() && widget->isEnabled()
        && (widget->focusPolicy() & Qt::TabFocus);
}

// The first control Tab reaches in `window`; none when it holds none.
QWidget* firstControl(QWidget& window)
{
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if (takesTheKeyboard(w, window) && !w->focusProxy())
            return w;
    }
    return nullptr;
}

// Whether `popup` is a part of `chooser`: one of its widgets (a picker's list), or the list that completes a name typed
// into its field, which Qt makes a window of its own that only hands its focus to the field.
bool isPartOf(const QWidget* popup, const QDialog& chooser)
{
    for (const QWidget* part : {popup, static_cast<const QWidget*>(popup->focusProxy())}) {
        for (const QWidget* w = part; w; w = w->parentWidget()) {
            if (w == &chooser)
                return true;
        }
    }
    return false;
}

// The chooser's popups that outlive it. Return in the name field answers the chooser while the list that completes
// the name is still open, and that list stays up, a popup of a hidden window, until the chooser is deleted. While a
// popup is open, Qt's widgets ignore a window's activation as a popup's passing focus; the activation the window
// manager gives the asker meanwhile is lost, and the asker stays inactive, with no control holding the keyboard,
// although the desktop has given it the input focus.
void closePopupsOf(const QDialog& chooser)
{
    for (QWidget* popup = QApplication::activePopupWidget(); popup && isPartOf(popup, chooser);
         popup = QApplication::activePopupWidget())
        popup->close();
}

// A closed window-modal chooser hands nothing back by itself: the platform may leave no window active, and the
// control that had the keyboard may have gone while the chooser was up (a row rebuilt by the answer), which leaves
// Tab with nowhere to start from.
void giveBackTheKeyboard(QWidget& window, QWidget* before)
{
    QWidget* target = before;
    if (!takesTheKeyboard(target, window)) {
        QWidget* now = window.focusWidget();
        target = takesTheKeyboard(now, window) ? now : firstControl(window);
    }
    // Not over a sheet the answer opened: that one has the keyboard now.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == &window)
        window.activateWindow();
    if (target)
        target->setFocus(Qt::OtherFocusReason);
}

} // namespace

namespace desktopchooser {

void open(QDialog* chooser, QWidget* asker, std::function<void()> answered)
{
    Q_ASSERT(chooser->parentWidget() == asker);
    chooser->setWindowModality(Qt::WindowModal);
    // Tied to the asker: once it is gone, no answer reaches it.
    QObject::connect(chooser, &QDialog::accepted, asker, std::move(answered));
    // After the answer (accepted comes first), which may rebuild what had the keyboard.
    QWidget* window = asker->window();
    QObject::connect(chooser, &QDialog::finished, window,
                     [chooser, window, before = QPointer<QWidget>(window->focusWidget())] {
                         closePopupsOf(*chooser);
                         giveBackTheKeyboard(*window, before);
                     });
    // Queued, so the deletion is asked for from the event loop: asked for by code no event called (a chooser
    // closed before the loop runs), it would wait for a loop to start, and the chooser would stay.
    QObject::connect(chooser, &QDialog::finished, chooser, &QObject::deleteLater, Qt::QueuedConnection);
    screenfit::hold(*chooser);
    chooser->open();
}

} // namespace desktopchooser
