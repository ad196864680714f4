#pragma once

#include "ui/theme/ColorRole.h"

#include <QWidget>

// A count in a filled capsule, for a row's flags (locales with unpushed edits, locales out of sync).
class CountPill : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CountPill)
public:
    CountPill(int count, ColorRole tint, const QString& help, QWidget* parent = nullptr);

    void setCount(int count, const QString& help);
    int count() const { return m_count; }
    ColorRole tint() const { return m_tint; }
    // Dark digits on yellow, white ones on every other tint.
    QColor foreground() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont digitFont() const;

    int m_count;
    ColorRole m_tint;
};
