#include "ui/widgets/CellEditKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTableView>

namespace celleditkeys {

namespace {

bool opensEditor(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return modifiers == Qt::NoModifier
           && (key.key() == Qt::Key_F2 || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

// A key that types a character, as a table takes it to start an edit.
bool types(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return !text.isEmpty() && text.front().isPrint();
}

bool isEditable(const QModelIndex& index)
{
    return index.isValid() && (index.flags() & Qt::ItemIsEditable) && (index.flags() & Qt::ItemIsEnabled);
}

class CellEditKeys : public QObject {
public:
    explicit CellEditKeys(QApplication& application) : QObject(&application) { application.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        // The view has the focus itself, so no editor of it is open and taking keys.
        if (!view || !view->hasFocus() || view->window()->windowType() == Qt::Popup)
            return false;
        const QModelIndex current = view->currentIndex();
        if (!isEditable(current))
            return false;
        auto& key = *static_cast<QKeyEvent*>(event);
        if (opensEditor(key)) {
            view->edit(current);
            return true;
        }
        if (qobject_cast<QTableView*>(view) && types(key)) {
            view->edit(current);
            // The editor takes the focus as it opens; the key is its first.
            if (QWidget* editor = view->focusWidget(); editor && editor != view && view->isAncestorOf(editor)) {
                QKeyEvent typed(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
                QCoreApplication::sendEvent(editor, &typed);
            }
            return true;
        }
        return false;
    }
};

} // namespace

void install(QApplication& application)
{
    new CellEditKeys(application);
}

} // namespace celleditkeys
