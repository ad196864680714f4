#pragma once

#include <QWidget>

// The small filled orange circle beside a label whose value has unpushed changes.
class DirtyDot : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(DirtyDot)
public:
    static constexpr int kSide = 6;

    explicit DirtyDot(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
