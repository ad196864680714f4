#include "ui/content/WindowModality.h"

#include <QApplication>
#include <QWidget>

namespace windowmodality {

namespace {

// Whether `window` was raised from `owner`: `owner` holds the widget `window` belongs to, or a window raised
// from `owner` does.
bool raisedFrom(const QWidget& window, const QWidget& owner)
{
    for (const QWidget* above = window.parentWidget(); above; above = above->window()->parentWidget()) {
        if (above->window() == &owner)
            return true;
    }
    return false;
}

} // namespace

QWidget* innermostOver(const QWidget& window)
{
    const QWidget* holder = &window;
    QWidget* found = nullptr;
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (QWidget* candidate : QApplication::topLevelWidgets()) {
            if (candidate != holder && candidate->isVisible() && candidate->windowModality() == Qt::WindowModal
                && raisedFrom(*candidate, *holder)) {
                holder = found = candidate;
                deeper = true;
                break;
            }
        }
    }
    return found;
}

} // namespace windowmodality
