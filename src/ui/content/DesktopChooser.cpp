#include "ui/content/DesktopChooser.h"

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
                     [window, before = QPointer<QWidget>(window->focusWidget())] {
                         giveBackTheKeyboard(*window, before);
                     });
    // Queued, so the deletion is asked for from the event loop: asked for by code no event called (a chooser
    // closed before the loop runs), it would wait for a loop to start, and the chooser would stay.
    QObject::connect(chooser, &QDialog::finished, chooser, &QObject::deleteLater, Qt::QueuedConnection);
    chooser->open();
}

} // namespace desktopchooser
