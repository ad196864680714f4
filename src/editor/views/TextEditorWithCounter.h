#pragma once

#include "editor/views/CountedTextInput.h"

class QTextEdit;

// A multi-line field input (promotional text, description, what's new): CountedTextInput around a plain-text
// editor that is never lower than `minHeight` and grows with its text, in a faint rounded frame.
class TextEditorWithCounter : public CountedTextInput {
    Q_OBJECT
    Q_DISABLE_COPY(TextEditorWithCounter)
public:
    TextEditorWithCounter(const QString& label, const TextBinding& binding, qint64 limit, int minHeight,
                          const QList<QWidget*>& controls = {}, QWidget* parent = nullptr);

    QTextEdit* textEdit() const { return m_edit; }
    // The framed editing area (at least minHeight tall).
    QWidget* editingArea() const { return m_area; }

protected:
    QString editedText(const QString& stored) override;
    void showText(const QString& text) override;
    void setEditable(bool editable) override;

private:
    QString displayedText() const;

    QWidget* m_area;
    QTextEdit* m_edit;
    QString m_displayed;  // the editor's text when it last stood for the record's text
};
