#pragma once

#include "keywords/views/RowControl.h"

#include <QStyledItemDelegate>

#include <functional>

// The Notes column: the keyword's note in the caption style, "Add note…" while it has none, and a click edits
// it in place. Every key is written into the keyword at once (unsaved); Return saves the model context and
// ends the edit; Escape ends it with the note as it was when it opened; leaving the field any other way keeps the
// text in the keyword for the next save.
class KeywordNoteDelegate : public QStyledItemDelegate, public RowControlDelegate {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordNoteDelegate)
public:
    KeywordNoteDelegate(std::function<void()> onSave, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The whole cell is the field.
    QList<RowControl> rowControls(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // What assistive tools call the note of `index`'s row, painted or open.
    static QString noteName(const QModelIndex& index);

    std::function<void()> m_onSave;
};
