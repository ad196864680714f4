/*
 * Empties a layout from the front, item by item, descending into nested layouts and disposing of
 * widgets as asked.
 */
#include "ui/widgets/ClearLayout.h"

#include <QLayout>
#include <QWidget>

void clearLayout(QLayout* layout, WidgetDisposal disposal)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            switch (disposal) {
            case WidgetDisposal::deleteNow:
                delete widget;
                break;
            case WidgetDisposal::hideAndDeleteLater:
                widget->hide();
                widget->deleteLater();
                break;
            case WidgetDisposal::detachAndDeleteLater:
                widget->hide();
                widget->setParent(nullptr);
                widget->deleteLater();
                break;
            }
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner, disposal);
        }
        // takeAt gives up ownership, so the item is deleted here. For a nested layout the item is
        // that layout itself, emptied just above.
        delete item;
    }
}
