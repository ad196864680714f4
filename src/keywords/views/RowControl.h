#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QModelIndex;
class QStyleOptionViewItem;

// One control painted inside a cell of the keywords table: a button, a tag chip or the note field. `rect` is in
// the viewport's coordinates, like the cell's option rect it was laid out in.
struct RowControl {
    enum class Kind { button, field };
    QRect rect;
    QString name;         // what a screen reader calls it
    QString description;  // what it does, when the name does not say
    Kind kind = Kind::button;
    bool enabled = true;
};

// A delegate whose cells hold controls says where they are and what they are called. The delegate acts on a left
// button's release inside a control (its editorEvent); the table keeps such clicks off the selection and lets
// assistive tools find and press them.
class RowControlDelegate {
public:
    virtual ~RowControlDelegate() = default;
    virtual QList<RowControl> rowControls(const QStyleOptionViewItem& option, const QModelIndex& index) const = 0;
};
