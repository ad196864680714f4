#pragma once

#include <QLayout>

// Two parts of a row: a leading one, which takes the room the trailing one leaves it, and a trailing one (a card's
// actions), side by side while both fit at their least; where they do not, the trailing part stands under the
// leading one, each as wide as the row. So the row's least width is that of its wider part, not of both: a narrow
// pane wraps the row rather than scrolling sideways to show its end. Beside, the trailing part is centred on the
// leading part's height; under it, it keeps its own alignment within the whole width (a flow of buttons aligned to
// the right stays there).
class WrappingRow : public QLayout {
    Q_OBJECT
    Q_DISABLE_COPY(WrappingRow)
public:
    explicit WrappingRow(QWidget* parent = nullptr);
    ~WrappingRow() override;

    // Each part is taken over; set once.
    void setLead(QLayout* lead);
    void setTrail(QWidget* trail);
    // Whether the two parts stand side by side at a row width of `width` (the layout's own, margins included).
    bool besideAt(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The two parts' places within `bounds` (the row less its margins).
    struct Places {
        QRect lead;
        QRect trail;
    };
    Places placesIn(const QRect& bounds) const;

    QLayoutItem* m_lead = nullptr;
    QLayoutItem* m_trail = nullptr;
};
