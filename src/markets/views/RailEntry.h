#pragma once

#include <QAbstractButton>
#include <QList>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;

// An entry of the markets rail ("All locales", a locale): one button across the rail's width, its leading
// items and a column of two lines, washed in the accent colour while it is the choice (lighter under the
// pointer). Clicks anywhere on it reach the button; its parts take none.
class RailEntry : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY(RailEntry)
public:
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

protected:
    explicit RailEntry(QWidget* parent);
    // The row: margins 10 × 6, 8 apart; `column` holds the two lines, 1 apart.
    QHBoxLayout* row() const { return m_row; }
    QVBoxLayout* column() const { return m_column; }
    // Lets clicks on `parts` fall through to the entry.
    static void passClicks(const QList<QWidget*>& parts);
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_row;
    QVBoxLayout* m_column;
    bool m_selected = false;
};
