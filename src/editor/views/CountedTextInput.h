#pragma once

#include "editor/TextBinding.h"

#include <QList>
#include <QWidget>

class BaselineHint;
class CharacterCounter;
class CharacterFillBar;
class DirtyDot;
class OversizeNote;
class QLabel;
class QVBoxLayout;

// What the single-line and the multi-line field inputs share: the label row (name, unpushed-changes dot, the
// caller's controls, the counter), the editing widget, the fill bar and, while the text differs from its
// baseline, the baseline hint with Restore. The controls and the counter stand beside the name while they fit,
// else in rows under one another at the right, so that a narrow card cuts none of them.
//
// The input shows the record's text and writes every edit the user makes straight into the record (it never
// saves). A change made elsewhere (a revert, a pull, an AI write) reaches it through the context's
// announcement: the input then shows the new text, keeping the cursor where it was as far as the new text
// allows, and leaves the editing widget alone when its text did not change; showing a text is never taken for
// an edit, so nothing is written back. Counts are UTF-16 units against `limit` (0 or less: no counter, no bar)
// with the visible characters beside them.
//
// A text longer than any store takes (see OversizedTextRule) is shown read-only by its first part, with a line
// saying how long it is and a button that trims it to that part; nothing is written until that button is
// pressed.
class CountedTextInput : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CountedTextInput)
public:
    const TextBinding& binding() const { return m_binding; }
    qint64 limit() const { return m_limit; }

    QLabel* label() const { return m_label; }
    DirtyDot* dirtyDot() const { return m_dot; }
    CharacterCounter* counter() const { return m_counter; }
    CharacterFillBar* fillBar() const { return m_fillBar; }
    BaselineHint* hint() const { return m_hint; }
    OversizeNote* oversizeNote() const { return m_oversize; }

protected:
    // `controls`: the caller's controls for the field, shown in the label row before the counter, in this order;
    // the input takes them.
    CountedTextInput(const QString& label, const TextBinding& binding, qint64 limit, const QList<QWidget*>& controls,
                     QWidget* parent);

    // Puts the subclass's editing widget in its row and shows the record's text in it. Called once, at the end
    // of the subclass's constructor.
    void setEditor(QWidget* editor);
    // The record's text after the user's edit in the editing widget; `stored` is the text it showed until then.
    virtual QString editedText(const QString& stored) = 0;
    // Replaces the editing widget's text, keeping the cursor and selection where the new text allows.
    virtual void showText(const QString& text) = 0;
    // Whether the user may change the editing widget's text.
    virtual void setEditable(bool editable) = 0;
    // The subclass's editing widget changed its text; ignored while the input itself shows a text.
    void editorChanged();

private:
    void refresh();
    void measure(const QString& text);
    void restore();
    void trim();

    TextBinding m_binding;
    qint64 m_limit;
    QString m_shown;  // the record's text as last shown or written: what the editing widget stands for
    bool m_showing = false;
    QVBoxLayout* m_column;
    QLabel* m_label;
    DirtyDot* m_dot;
    CharacterCounter* m_counter;
    CharacterFillBar* m_fillBar;
    BaselineHint* m_hint;
    OversizeNote* m_oversize;
};
