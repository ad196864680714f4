#pragma once

#include "ui/theme/ColorRole.h"

#include <QWidget>

#include <optional>

// A container drawn as a rounded rectangle or a capsule, filled and outlined in faded colour roles, behind
// whatever its layout holds: the chips, strips, tables and notes of the capability matrix. Colours are taken
// from the palette at paint time, so they follow a switch between light and dark.
class ShapeBox : public QWidget {
public:
    struct Paint {
        ColorRole role = ColorRole::Secondary;
        qreal opacity = 0;
    };

    explicit ShapeBox(QWidget* parent = nullptr);

    // A thin rule between rows and parts of a sheet.
    static ShapeBox* divider(QWidget* parent);

    // A negative radius draws a capsule (half the height).
    void setRadius(qreal radius);
    // Which corners are rounded (all by default); a part that fills the top or bottom of a rounded box rounds
    // only those corners, so it stays inside the box's outline.
    void setRoundedCorners(bool top, bool bottom);
    void setFill(Paint fill);
    // Fills with the palette's background of controls (fields, lists, tables) instead of a role.
    void setControlFill();
    void setStroke(Paint stroke, qreal width);

    const Paint& fill() const { return m_fill; }
    const Paint& stroke() const { return m_stroke; }
    qreal strokeWidth() const { return m_strokeWidth; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius = 0;
    bool m_roundTop = true;
    bool m_roundBottom = true;
    Paint m_fill;
    bool m_controlFill = false;
    Paint m_stroke;
    qreal m_strokeWidth = 0;
};
