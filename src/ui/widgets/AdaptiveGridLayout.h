#pragma once

#include <QLayout>
#include <QList>

// A grid whose column count follows its width: as many equal columns as fit at `minColumnWidth` or wider, each
// item stretched to its column's width, each row as tall as its tallest item at that width. Items fill rows from
// the leading edge; `setCentered` centres a last row that is not full instead. A maximum column width stops the
// columns growing past it: the row then ends short of the right edge instead of stretching its items.
class AdaptiveGridLayout : public QLayout {
    Q_OBJECT
    Q_DISABLE_COPY(AdaptiveGridLayout)
public:
    AdaptiveGridLayout(int minColumnWidth, int horizontalSpacing, int verticalSpacing, QWidget* parent = nullptr);
    ~AdaptiveGridLayout() override;

    // How many columns a content width of `width` holds; never fewer than one.
    int columnsFor(int width) const;
    void setCentered(bool centered);
    // Columns no narrower than `width` from now on (at least 1); a maximum below it rises to it.
    void setMinimumColumnWidth(int width);
    // 0: no maximum. Never below the minimum.
    void setMaximumColumnWidth(int width);
    // Counts columns at the width the widest item asks for (within the minimum and maximum) rather than at the
    // minimum, so a wide row holds fewer, wider items instead of cutting their texts; a row too narrow for one
    // such column still holds one.
    void setColumnsFitItems(bool fit);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int countedColumnWidth() const;
    // Lays the items out in `rect` (its height is ignored) and gives the height used; moves them when `apply`.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_minColumnWidth;
    int m_maxColumnWidth = 0;
    int m_hSpacing;
    int m_vSpacing;
    bool m_centered = false;
    bool m_fitItems = false;
};
