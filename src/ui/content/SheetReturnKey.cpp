#include "ui/content/SheetReturnKey.h"

#include <QAbstractButton>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

namespace sheetreturnkey {

namespace {

// What QDialog takes for its default button, keypad Enter included.
bool isReturn(const QKeyEvent& key)
{
    const bool returnKey = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    return returnKey
           && (key.modifiers() == Qt::NoModifier
               || (key.modifiers() == Qt::KeypadModifier && key.key() == Qt::Key_Enter));
}

// Sees Return only after the focused widget has let it pass: a button that presses itself (an auto-default or a
// default push button) or a field that uses the key keeps it, and nothing here runs.
class FocusedButtonReturn : public QObject {
public:
    explicit FocusedButtonReturn(QDialog& sheet)
        : QObject(&sheet)
        , m_sheet(sheet)
    {
        sheet.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_sheet || event->type() != QEvent::KeyPress || !isReturn(*static_cast<QKeyEvent*>(event)))
            return false;
        auto* button = qobject_cast<QAbstractButton*>(m_sheet.focusWidget());
        if (!button || button->window() != &m_sheet || !button->isVisible() || !button->isEnabled())
            return false;  // no button has the focus: the default button's turn
        event->accept();
        button->click();
        return true;
    }

private:
    QDialog& m_sheet;
};

} // namespace

void install(QDialog& sheet)
{
    new FocusedButtonReturn(sheet);
}

} // namespace sheetreturnkey
