#pragma once

#include "ui/theme/ColorRole.h"

#include <QWidget>

#include <optional>

// A rounded panel washed with a colour role and outlined inside its edge in a role: the boxes that set a
// warning, a tip or an introduction apart from the text around it. Holds whatever layout it is given.
class TintedPanel : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(TintedPanel)
public:
    struct Look {
        std::optional<ColorRole> fill;  // none: the palette's control background
        qreal fillOpacity = 1.0;
        ColorRole border = ColorRole::Secondary;
        qreal borderOpacity = 0.0;      // 0: no outline
        qreal radius = 6;
        qreal borderWidth = 1;
        // The wash laid on the control background: a panel that floats over text hides what lies under it.
        bool overBase = false;
    };

    explicit TintedPanel(const Look& look, QWidget* parent = nullptr);

    const Look& look() const { return m_look; }
    void setLook(const Look& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};
