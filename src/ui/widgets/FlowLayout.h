#pragma once

#include <QLayout>
#include <QList>

// Lines its items up in rows, left to right, starting a new row when the next item would pass the right edge.
// Every item keeps its size hint. `spacing` is the gap after each item of a row (its last one included, so a
// row's width counts it) and the gap between rows. Nothing is cached: each measure asks the items again.
class FlowLayout : public QLayout {
    Q_OBJECT
    Q_DISABLE_COPY(FlowLayout)
public:
    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The size the items take within `width` (negative: no limit, one row). The width never exceeds a given one.
    QSize sizeThatFits(int width) const;

    // Where a row that is narrower than the bounds stands: at the left (the default), centred or at the right.
    void setRowAlignment(Qt::Alignment alignment);

    int spacing() const override;
    void setSpacing(int spacing) override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QLayoutItem*> m_items;
    int m_spacing;
    Qt::Alignment m_rowAlignment = Qt::AlignLeft;
};
