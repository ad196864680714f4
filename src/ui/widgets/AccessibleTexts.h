#pragma once

#include <QModelIndex>
#include <QString>
#include <Qt>

#include <utility>

class QAbstractItemView;
class QWidget;

// The words assistive tools read for a widget, as a person sees them on the screen: plain text, without the
// directional isolates that hold outside text apart when it is drawn, and without the markup that only steers how
// a tooltip or a label draws its text. A voice would read "<p>" out, and a tool that matches names would miss.
namespace accessibletexts {

// `text` as it shows where it is drawn in `format` (a tooltip and a label guess from the text, as Qt::AutoText
// does): the words of markup, the text itself otherwise, either without isolates. User text that merely holds a
// "<" is plain text there, and stays as it was.
QString shown(const QString& text, Qt::TextFormat format = Qt::AutoText);

// What `widget` is called when it was given no name and Qt finds none: the text of the label it is the buddy of
// (wherever in the window that label stands), else the label of the form row that holds it as its one field (in a box
// with the hint under it, say), else the placeholder a field shows while empty, else, for a button
// that shows only an icon, its tooltip; a read-only text shown as a label (WrapAnywhereLabel) is read as its text;
// a field a table opens in place of a cell to edit it, by the cell's column, never by its placeholder.
QString fallbackName(const QWidget& widget);

// The view whose cell `widget` stands in place of (an editor open there, or a widget set on the cell), and that
// cell; none when it is no such widget.
std::pair<const QAbstractItemView*, QModelIndex> editedCell(const QWidget& widget);

// What the header over `column` of `view` (a table or a tree) calls it; nothing when the view shows no header.
QString columnName(const QAbstractItemView& view, int column);

// The name Qt gave `widget` (`said`), as the widget shows it: a name taken from a label's markup, in its words.
QString shownName(const QWidget& widget, const QString& said);

// The description Qt gave `widget` (`said`), as the widget shows it: a tooltip's markup in its words.
QString shownDescription(const QWidget& widget, const QString& said);

} // namespace accessibletexts
