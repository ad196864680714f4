#pragma once

#include <QStyledItemDelegate>

// Draws one model row of the picker sheet: name over id on the left, then the context size, the prices and a
// checkmark on the chosen row, with a divider under the row. The price text has a tooltip of its own.
class ModelRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY(ModelRowDelegate)
public:
    explicit ModelRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
