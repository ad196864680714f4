#pragma once

#include "ui/theme/ColorRole.h"

#include <QWidget>

// A filled circle of a colour role: the status dots of the readiness tiles and the timeline rows.
class StatusDot : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(StatusDot)
public:
    StatusDot(ColorRole role, int diameter, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorRole m_role;
};
