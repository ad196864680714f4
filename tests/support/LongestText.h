#pragma once

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTextEdit>
#include <QWidget>

namespace testsupport {

// The longest text a shown widget tree lays out or hands to a screen reader, with where it is: labels,
// buttons, line and text editors, window titles, tooltips and accessible names of every widget under `root`
// (`root` included), and the display, tooltip and accessible texts of every row of the item views among them.
// A view over a record whose text runs to megabytes must keep this to a bounded part of it.
struct LongestText {
    qsizetype length = 0;
    QString where;
};

namespace detail {

inline void consider(LongestText& longest, const QString& text, const QObject* widget, const char* what)
{
    if (text.size() <= longest.length)
        return;
    longest.length = text.size();
    longest.where = QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() + u' '
                  + QLatin1String(what);
}

inline void considerModel(LongestText& longest, const QAbstractItemModel& model, const QModelIndex& parent,
                          const QObject* view)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QModelIndex index = model.index(row, column, parent);
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)}) {
                const QVariant value = model.data(index, role);
                if (value.typeId() == QMetaType::QString)
                    consider(longest, value.toString(), view, "row");
            }
            if (column == 0 && model.hasChildren(index))
                considerModel(longest, model, index, view);
        }
    }
}

} // namespace detail

inline LongestText longestShownText(const QWidget& root)
{
    LongestText longest;
    QList<const QWidget*> widgets{&root};
    for (const QWidget* w : root.findChildren<QWidget*>())
        widgets << w;
    for (const QWidget* w : widgets) {
        detail::consider(longest, w->windowTitle(), w, "window title");
        detail::consider(longest, w->toolTip(), w, "tooltip");
        detail::consider(longest, w->accessibleName(), w, "accessible name");
        if (const auto* label = qobject_cast<const QLabel*>(w))
            detail::consider(longest, label->text(), w, "text");
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            detail::consider(longest, button->text(), w, "text");
        else if (const auto* line = qobject_cast<const QLineEdit*>(w))
            detail::consider(longest, line->text(), w, "text");
        else if (const auto* edit = qobject_cast<const QTextEdit*>(w))
            detail::consider(longest, edit->document()->toRawText(), w, "text");
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
            detail::consider(longest, plain->document()->toRawText(), w, "text");
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model())
            detail::considerModel(longest, *view->model(), view->rootIndex(), w);
    }
    return longest;
}

} // namespace testsupport
