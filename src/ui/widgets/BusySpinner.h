#pragma once

#include <QBasicTimer>
#include <QWidget>

// An indeterminate progress spinner without a label. It turns only while visible.
class BusySpinner : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(BusySpinner)
public:
    explicit BusySpinner(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QBasicTimer m_timer;
    int m_angle = 0;
};
