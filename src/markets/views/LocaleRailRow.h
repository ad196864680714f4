#pragma once

#include "markets/LocaleRailSnapshot.h"

#include "markets/views/RailEntry.h"

class ElidedLabel;
class LocaleFlagLabel;
class QLabel;
class SymbolLabel;
class StatusDot;

// One locale of the markets rail: its status dot, flag, English name (with a star for the primary locale)
// and badge line. Activating it only emits `clicked`; the rail decides what that selects. Reads nothing but
// its snapshot.
class LocaleRailRow : public RailEntry {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleRailRow)
public:
    explicit LocaleRailRow(const LocaleRailSnapshot& snapshot, bool selected, QWidget* parent = nullptr);

    void render(const LocaleRailSnapshot& snapshot, bool selected);
    const LocaleRailSnapshot& snapshot() const { return m_snapshot; }
    QString badgeText() const;

    QSize sizeHint() const override;

private:
    LocaleRailSnapshot m_snapshot;
    StatusDot* m_dot;
    LocaleFlagLabel* m_flag;
    ElidedLabel* m_name;
    SymbolLabel* m_star;
    ElidedLabel* m_badges;
};
