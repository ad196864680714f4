/*
 * Presents a RowWidgetList to assistive tools through two interfaces, which the factory picks by
 * class name for the list and by place under its viewport for a row. The list's interface goes
 * down from a row number to a widget; a row's climbs from its widget to the list and asks it for
 * the index. Neither stores a row number, so rows inserted or removed above leave nothing stale.
 */
#include "ui/widgets/RowWidgetListAccessible.h"

#include "ui/widgets/RowWidgetList.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>

namespace {

// The list a row widget is shown in: rows are the only children of a RowWidgetList's viewport.
RowWidgetList* listOfRow(const QWidget* widget)
{
    QWidget* viewport = widget->parentWidget();
    auto* list = viewport ? qobject_cast<RowWidgetList*>(viewport->parentWidget()) : nullptr;
    // A scroll bar in its container has the list as its grandparent too; comparing with the
    // viewport rules it out.
    return list && list->viewport() == viewport ? list : nullptr;
}

class ListAccessible final : public QAccessibleWidget {
public:
    explicit ListAccessible(RowWidgetList* list) : QAccessibleWidget(list, QAccessible::List) {}

    RowWidgetList* list() const { return static_cast<RowWidgetList*>(widget()); }

    int childCount() const override { return list()->model() ? list()->model()->rowCount(list()->rootIndex()) : 0; }
    QAccessibleInterface* child(int index) const override
    {
        // With 300 rows and 12 made, childCount() is 300 and child(200) is null until that row is
        // made.
        QWidget* row = list()->rowWidget(index);
        return row ? QAccessible::queryAccessibleInterface(row) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const QObject* object = child ? child->object() : nullptr;
        return object && object->isWidgetType() ? list()->rowOf(static_cast<const QWidget*>(object)) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Takes screen coordinates and answers with the row, not the control inside it.
        const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }
};

class RowAccessible final : public QAccessibleWidget {
public:
    explicit RowAccessible(QWidget* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    RowWidgetList* list() const { return listOfRow(widget()); }
    QModelIndex index() const
    {
        RowWidgetList* in = list();
        const int row = in ? in->rowOf(widget()) : -1;
        // rowOf() gives -1 without a model, so the model is there once a row is found.
        return row < 0 ? QModelIndex() : in->model()->index(row, 0, in->rootIndex());
    }
    QAbstractButton* button() const { return qobject_cast<QAbstractButton*>(widget()); }

    QAccessibleInterface* parent() const override
    {
        RowWidgetList* in = list();
        // The widget's real parent is the viewport; naming the list instead keeps this the inverse
        // of child().
        return in ? QAccessible::queryAccessibleInterface(in) : QAccessibleWidget::parent();
    }
    QString text(QAccessible::Text kind) const override
    {
        QString said = QAccessibleWidget::text(kind);
        // A name the widget has itself wins. An invalid index yields empty data, so the name then
        // stays empty.
        if (kind == QAccessible::Name && said.isEmpty()) {
            const QModelIndex at = index();
            said = at.data(Qt::AccessibleTextRole).toString();
            if (said.isEmpty())
                said = at.data(Qt::DisplayRole).toString();
        }
        return said;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        RowWidgetList* in = list();
        const QModelIndex at = index();
        // A row still being made has no index yet and reports its plain widget state.
        if (!in || !at.isValid())
            return state;
        if (in->selectionMode() != QAbstractItemView::NoSelection && in->selectionModel()) {
            state.selectable = true;
            state.selected = in->selectionModel()->isSelected(at);
        }
        if (QAbstractButton* pressable = button(); pressable && pressable->isCheckable()) {
            state.checkable = true;
            state.checked = pressable->isChecked();
        }
        // When the list itself holds the focus, its current row is reported as focused.
        state.focused = state.focused || (in->hasFocus() && in->currentIndex() == at);
        return state;
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (button() && button()->isEnabled())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override
    {
        // click() does nothing on a disabled button, in keeping with actionNames(), which offers
        // no press there.
        if (name == pressAction() && button())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

} // namespace

namespace rowwidgetlistaccessible {

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String(RowWidgetList::staticMetaObject.className())) {
        if (auto* list = qobject_cast<RowWidgetList*>(object))
            return new ListAccessible(list);
    }
    // By its place, so that a row asked for while it is being made (before the list knows its index) is a row too.
    auto* widget = static_cast<QWidget*>(object);
    // Whatever the class name, since a row can be any widget; null leaves the object to other
    // factories.
    return listOfRow(widget) ? new RowAccessible(widget) : nullptr;
}

} // namespace rowwidgetlistaccessible
