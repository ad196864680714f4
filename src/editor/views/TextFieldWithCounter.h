#pragma once

#include "editor/views/CountedTextInput.h"

class QLineEdit;

// A single-line field input (title, subtitle, keywords, a web address): CountedTextInput around a line edit
// that shows `placeholder` while empty.
class TextFieldWithCounter : public CountedTextInput {
    Q_OBJECT
    Q_DISABLE_COPY(TextFieldWithCounter)
public:
    TextFieldWithCounter(const QString& label, const TextBinding& binding, qint64 limit, const QString& placeholder,
                         const QList<QWidget*>& controls = {}, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }

protected:
    QString editedText(const QString& stored) override;
    void showText(const QString& text) override;
    void setEditable(bool editable) override;

private:
    QLineEdit* m_edit;
};
