#include "ui/widgets/CellEditKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QVariant>

namespace celleditkeys {

namespace {

const char* const kOpensOnReturnProperty = "quorvixOpensOnReturn";

// Return, or Enter on the keypad, with no other modifier.
bool isReturn(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

bool isEditable(const QModelIndex& index)
{
    return index.isValid() && (index.flags() & Qt::ItemIsEditable) && (index.flags() & Qt::ItemIsEnabled);
}

// The view a key pressed on `watched` would open an editor in on Return; none for any view that did not declare it.
QAbstractItemView* declaredView(QObject* watched)
{
    auto* view = qobject_cast<QAbstractItemView*>(watched);
    // The view has the focus itself, so no editor of it is open and taking keys.
    if (!view || !view->property(kOpensOnReturnProperty).toBool() || !view->hasFocus()
        || !(view->editTriggers() & QAbstractItemView::EditKeyPressed))
        return nullptr;
    return view;
}

class CellEditKeys : public QObject {
public:
    explicit CellEditKeys(QApplication& application) : QObject(&application) { application.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !isReturn(*static_cast<QKeyEvent*>(event)))
            return false;
        QAbstractItemView* view = declaredView(watched);
        if (!view)
            return false;
        const QModelIndex current = view->currentIndex();
        if (!isEditable(current) || view->indexWidget(current))
            return false;
        view->edit(current);
        // A delegate may open nothing for the cell after all; the key is then the view's activation.
        return view->indexWidget(current) != nullptr;
    }
};

} // namespace

void install(QApplication& application)
{
    new CellEditKeys(application);
}

void openOnReturn(QAbstractItemView& view)
{
    view.setProperty(kOpensOnReturnProperty, true);
}

} // namespace celleditkeys
