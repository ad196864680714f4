/*
 * Plugs a line edit into CountedTextInput: typing is reported through editorChanged, and the
 * overrides read the edit, fill it and lock it.
 */
#include "editor/views/TextFieldWithCounter.h"

#include <QLineEdit>

#include <limits>

TextFieldWithCounter::TextFieldWithCounter(const QString& label, const TextBinding& binding, qint64 limit,
                                           const QString& placeholder, const QList<QWidget*>& controls,
                                           QWidget* parent)
    : CountedTextInput(label, binding, limit, controls, parent)
    , m_edit(new QLineEdit(this))
{
    m_edit->setObjectName(QStringLiteral("textField"));
    m_edit->setPlaceholderText(placeholder);
    m_edit->setAccessibleName(label);
    // A line edit cuts what it is given at 32767 characters by default, and the cut would be written back.
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    // textEdited is emitted for the user's edits only, so the setText() in showText() does not
    // come back as an edit.
    connect(m_edit, &QLineEdit::textEdited, this, &TextFieldWithCounter::editorChanged);
    setEditor(m_edit);
}

QString TextFieldWithCounter::editedText(const QString&)
{
    // The edit's whole text is the new value, so the stored one is not needed.
    return m_edit->text();
}

void TextFieldWithCounter::showText(const QString& text)
{
    const int cursor = m_edit->cursorPosition();
    m_edit->setText(text);
    // setText() moves the cursor to the end; this puts it back, cut to the new length: from 12 to
    // 5 for a five-character text.
    m_edit->setCursorPosition(std::min(cursor, int(text.size())));
}

void TextFieldWithCounter::setEditable(bool editable)
{
    // The two flags are opposites, so they are equal exactly when the state has to change.
    if (m_edit->isReadOnly() == editable)
        m_edit->setReadOnly(!editable);
}
