#pragma once

#include "editor/LocaleHealth.h"

#include <QList>
#include <QWidget>

class HealthCell;
class Localization;

// One lettered square per budgeted text of a locale (T S K D P W, or T S D on Google Play), coloured by its
// health: solid red over the budget, red when a required text is empty, orange with unpushed changes, green
// otherwise. Each square's help text says which. Keeps itself current from the locale's announcements.
class LocaleFieldStrip : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleFieldStrip)
public:
    // The locale must stay in its context while the strip lives.
    LocaleFieldStrip(Storefront storefront, Localization& localization, QWidget* parent = nullptr);

    const LocaleHealth& health() const { return m_health; }
    // The squares in order, for tests and for whoever lays them out differently.
    QList<QWidget*> cells() const;

private:
    void refresh();

    LocaleHealth m_health;
    QList<HealthCell*> m_cells;
};
