#include "ui/widgets/FocusInView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace focusinview {

namespace {

// Room kept between a control brought into view and the viewport's edge, so that its label above shows with it.
constexpr int kMargin = 24;

bool movedByKeyboardOrProgram(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

// The whole of `control` where it fits in the page's viewport (a text area with its label's room around it, not its
// caret's line alone), else the part of it the keyboard works in, its caret.
void showInPage(QScrollArea& page, QWidget& control)
{
    const QSize room = page.viewport()->size();
    if (control.width() > room.width() || control.height() > room.height()) {
        page.ensureWidgetVisible(&control, kMargin, kMargin);
        return;
    }
    const QPoint centre = control.mapTo(page.widget(), control.rect().center());
    const int xMargin = std::min(kMargin, (room.width() - control.width()) / 2);
    const int yMargin = std::min(kMargin, (room.height() - control.height()) / 2);
    page.ensureVisible(centre.x(), centre.y(), control.width() / 2 + xMargin, control.height() / 2 + yMargin);
}

// Scrolls whatever holds `control` so that it shows.
void bringIntoView(QWidget& control)
{
    for (QWidget* part = &control; part && !part->isWindow(); part = part->parentWidget()) {
        QWidget* viewport = part->parentWidget();
        auto* area = viewport ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
        if (!area || area->viewport() != viewport)
            continue;
        if (auto* scroll = qobject_cast<QScrollArea*>(area); scroll && scroll->widget() == part) {
            showInPage(*scroll, control);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(area)) {
            // A row's widget, or an editor open in a cell.
            const QModelIndex at = view->indexAt(part->geometry().center());
            if (at.isValid())
                view->scrollTo(at);
        }
    }
}

class FocusInView : public QObject {
public:
    explicit FocusInView(QApplication& application) : QObject(&application) { application.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()
            && movedByKeyboardOrProgram(static_cast<QFocusEvent*>(event)->reason())) {
            bringIntoView(*static_cast<QWidget*>(watched));
        }
        return false;
    }
};

} // namespace

void install(QApplication& application)
{
    new FocusInView(application);
}

} // namespace focusinview
