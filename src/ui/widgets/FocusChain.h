#pragma once

#include <QList>

class QWidget;

// Tab's order among widgets made after their window was built. A widget joins the end of its window's focus chain
// when it is made (or moved into the window), so the controls of a list or a page filled in later would be reached
// after everything else in the window, the sheet's own buttons below them included, and in the order they were made.
namespace focuschain {

// The widgets inside `container` that Tab stops at, in the order the focus chain has them now.
QList<QWidget*> stopsIn(const QWidget* container);

// Threads `stops` into the focus chain one after another, right after `previous`: after the last Tab stop inside it
// when it holds any (a row of controls, a compound control), else after it when Tab stops at it, else after the last
// Tab stop before it in the chain. What is in place already stays, so that doing this again after every change costs
// little. Tab goes round, so an order among two stops alone is no order at all: place them once the stops drawn around
// them exist, or a stop made later comes in between.
void placeAfter(QWidget* previous, const QList<QWidget*>& stops);

} // namespace focuschain
