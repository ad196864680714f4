#pragma once

#include "overview/OverviewAction.h"
#include "ui/theme/ColorRole.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <optional>

struct DerivedHome;

// One figure tile of the overview: what it shows, explains on hover and does on a click.
struct OverviewTile {
    QString id;       // "keywords", "avgRank", "unpushed", "outOfSync"
    QString icon;
    ColorRole accent = ColorRole::Accent;
    QString value;
    QString caption;
    QString subtitle;
    QString toolTip;
    OverviewAction action;
    QString actionLabel;

    // "2 unpushed — review and push to ship. Review and push."
    QString accessibleName() const;
};

// The four tiles under the feed, from the last figures only: tracked keywords, average rank, unpushed locales,
// out-of-sync translations.
class OverviewTiles {
    Q_DECLARE_TR_FUNCTIONS(OverviewTiles)
public:
    static QList<OverviewTile> build(const DerivedHome& home);
    // "#4" for 3.5: the nearest whole number, halves away from zero.
    static QString avgRankText(double avgRank);
};
