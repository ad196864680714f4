#pragma once

#include "overview/OverviewTiles.h"
#include "ui/widgets/PanelButton.h"

// A figure tile: its symbol, value and caption over a one-line subtitle, with a chevron; the whole panel is
// the button. Shows one OverviewTile; `show` replaces it with the next figures.
class OverviewTileButton : public PanelButton {
    Q_OBJECT
    Q_DISABLE_COPY(OverviewTileButton)
public:
    explicit OverviewTileButton(const OverviewTile& tile, QWidget* parent = nullptr);
    const OverviewTile& tile() const { return m_tile; }

private:
    OverviewTile m_tile;
};

// A quick action of the empty feed: symbol, the workspace shortcut as a chip, title and subtitle.
struct QuickAction {
    QString title;
    QString subtitle;
    QString icon;
    ColorRole tint = ColorRole::Accent;
    QString hint;  // the shortcut of the workspace it opens, as text
    OverviewAction action;
};

class QuickActionTile : public PanelButton {
    Q_OBJECT
    Q_DISABLE_COPY(QuickActionTile)
public:
    explicit QuickActionTile(const QuickAction& quick, QWidget* parent = nullptr);
    const QuickAction& quickAction() const { return m_quick; }

private:
    QuickAction m_quick;
};
