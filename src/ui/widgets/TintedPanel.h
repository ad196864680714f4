#pragma once

#include "ui/theme/ColorRole.h"

#include <QWidget>

#include <optional>

// A rounded panel washed with a colour role and outlined inside its edge in a role: the boxes that set a
// warning, a tip or an introduction apart from the text around it. Holds whatever layout it is given.
//
// A panel that floats in no layout (a toast, a passing banner) measures its contents afresh each time it is asked
// for its size while it is not on screen: its owner sizes it from its hint before it shows, and Qt tells no layout
// of a widget that has never been shown that a child's text changed; its hint would still be the one of its first,
// empty contents.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void remeasureWhileFloatingUnseen() const;

    Look m_look;
};
