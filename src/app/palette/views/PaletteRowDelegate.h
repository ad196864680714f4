#pragma once

#include <QStyledItemDelegate>

class PaletteResultsModel;

// Draws one palette row: its icon in the colour of its kind, title and subtitle, the shortcut chip when the
// row has one, the kind badge, and the Return mark on the highlighted row, which is washed in the accent
// colour. The chip and the badge explain themselves in tooltips.
class PaletteRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY(PaletteRowDelegate)
public:
    PaletteRowDelegate(const PaletteResultsModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    const PaletteResultsModel& m_model;
};
