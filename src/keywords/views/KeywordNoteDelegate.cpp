#include "keywords/views/KeywordNoteDelegate.h"

#include "keywords/views/KeywordTableModel.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Tint.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

KeywordNoteDelegate::KeywordNoteDelegate(std::function<void()> onSave, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_onSave(std::move(onSave))
{
}

void KeywordNoteDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString note = item.text;
    item.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).adjusted(2, 0, -2, 0);
    painter->save();
    painter->setFont(textstyle::font(TextStyle::Caption, option.font));
    const bool selected = option.state & QStyle::State_Selected;
    const QColor ink = selected ? option.palette.color(QPalette::HighlightedText)
                                : colors::color(note.isEmpty() ? ColorRole::Tertiary : ColorRole::Secondary, option.palette);
    painter->setPen(ink);
    const QString shown = note.isEmpty() ? tr("Add note…") : note;
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(shown, Qt::ElideRight, area.width()));
    painter->restore();
}

QWidget* KeywordNoteDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("keywordNoteField"));
    field->setPlaceholderText(tr("Add note…"));
    field->setFrame(false);
    field->setFont(textstyle::font(TextStyle::Caption, parent->font()));
    tint::text(field, ColorRole::Secondary);
    // Read as the row's note field is, by its keyword: the placeholder says what to do, not which note this is.
    field->setAccessibleName(noteName(index));
    // Each key reaches the keyword at once, so a note typed and left without Return is not lost.
    const QPersistentModelIndex at(index);
    // Escape takes back what the keys wrote: the note is again what it was when the field opened.
    connect(this, &QAbstractItemDelegate::closeEditor, field,
            [field, at, opened = index.data(Qt::EditRole).toString()](QWidget* closed, EndEditHint hint) {
                if (closed == field && hint == RevertModelCache && at.isValid())
                    const_cast<QAbstractItemModel*>(at.model())->setData(at, opened, Qt::EditRole);
            });
    connect(field, &QLineEdit::textEdited, this, [this, field, at] {
        if (at.isValid())
            setModelData(field, const_cast<QAbstractItemModel*>(at.model()), at);
    });
    connect(field, &QLineEdit::returnPressed, this, [this, field, at] {
        if (at.isValid())
            setModelData(field, const_cast<QAbstractItemModel*>(at.model()), at);
        // The table's own handling of Return then ends the edit.
        if (m_onSave)
            m_onSave();
    });
    return field;
}

void KeywordNoteDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* field = static_cast<QLineEdit*>(editor);
    const QString note = index.data(Qt::EditRole).toString();
    // A redraw of the row while typing must not move the cursor.
    if (field->text() != note)
        field->setText(note);
}

void KeywordNoteDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
}

void KeywordNoteDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

bool KeywordNoteDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index)
{
    // The note is a field: one click edits it, whatever the table's edit triggers.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (auto* view = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget))) {
            view->edit(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QList<RowControl> KeywordNoteDelegate::rowControls(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {{option.rect, noteName(index), index.data(Qt::EditRole).toString(), RowControl::Kind::field, true}};
}

QString KeywordNoteDelegate::noteName(const QModelIndex& index)
{
    return tr("Note for %1").arg(index.siblingAtColumn(KeywordTableModel::keyword).data().toString());
}
