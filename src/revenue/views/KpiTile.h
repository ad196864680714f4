#pragma once

#include "revenue/RevenueFigures.h"
#include "ui/widgets/TintedPanel.h"

// One key figure of the Revenue workspace: its symbol and title, the change against the earlier half when
// there is one, the figure, and a note under it. Reads as one sentence to assistive technology.
class KpiTile : public TintedPanel {
    Q_OBJECT
    Q_DISABLE_COPY(KpiTile)
public:
    explicit KpiTile(const revenue::KpiTileFace& face, QWidget* parent = nullptr);

    // "Units: 1,204, down 8 percent vs. prior period".
    static QString accessibleText(const revenue::KpiTileFace& face);
};
