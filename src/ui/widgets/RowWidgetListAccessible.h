#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// A RowWidgetList as assistive tools see it: a list whose children are its rows' widgets, in the rows' order, each a
// list item (selected as the list's selection says, pressable when the row is a button) whose children are the
// row's own controls. The stock list interface has cells without children, so a row's buttons could not be reached.
// Rows not yet made (out of view) are listed as missing children, so that the list's own focus notices, which count
// rows, name the right one.
namespace rowwidgetlistaccessible {

// An interface factory (see QAccessible::installFactory); installed by accessibility::install().
QAccessibleInterface* factory(const QString& className, QObject* object);

} // namespace rowwidgetlistaccessible
