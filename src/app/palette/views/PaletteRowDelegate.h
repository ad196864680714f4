#pragma once

#include <QStyledItemDelegate>

#include <memory>

class PaletteResultsModel;

// Draws one palette row: its icon in the colour of its kind, title and subtitle, the shortcut chip when the
// row has one, the kind badge, and the Return mark on the highlighted row, which is washed in the accent
// colour. The chip and the badge explain themselves in tooltips; a title or subtitle cut short shows whole in one.
class PaletteRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY(PaletteRowDelegate)
public:
    // The row's fonts, made once with the delegate from the application font.
    struct Fonts;

    PaletteRowDelegate(const PaletteResultsModel& model, QObject* parent = nullptr);
    ~PaletteRowDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    const PaletteResultsModel& m_model;
    const std::unique_ptr<const Fonts> m_fonts;
};
