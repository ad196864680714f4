#pragma once

class QLayout;

// What becomes of the widgets of a layout that is emptied.
enum class WidgetDisposal {
    // Deleted at once.
    deleteNow,
    // Hidden at once and deleted once the event being handled is over: one of them may be the sender of the click
    // that led here.
    hideAndDeleteLater,
    // As hideAndDeleteLater, and taken out of the widget tree at once, so that a search of the parent's children
    // no longer finds them.
    detachAndDeleteLater,
};

// Takes every item out of `layout` and deletes it and its widget; a nested layout is emptied the same way.
void clearLayout(QLayout* layout, WidgetDisposal disposal = WidgetDisposal::deleteNow);
