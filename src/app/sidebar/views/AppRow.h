#pragma once

#include "app/sidebar/AppRowFacts.h"

#include <QWidget>

class AppIconThumb;
class AppRecord;
class CountPill;
class QHBoxLayout;
class QLabel;
class StorefrontBadge;

// One app in the sidebar: icon, name, the pills for locales with unpushed edits (orange), locales whose last push
// the store never answered (grey), locales the store removed only part of (red) and locales out of sync with the
// primary one (yellow), the store badge and the
// bundle id. Kept while its app is listed: the
// sidebar asks it to show the app again when the row changed, and only what differs is touched (the icon is
// not asked for again unless its address changed).
class AppRow : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(AppRow)
public:
    AppRow(const AppRecord& app, approw::PendingCounts counts, QWidget* parent = nullptr);

    void render(const AppRecord& app, approw::PendingCounts counts);

private:
    enum class Pill { unpushed, unconfirmed, partlyRemoved, outOfSync };  // in the order they stand
    void renderPill(Pill kind, const QString& help, int count);
    CountPill*& pill(Pill kind);

    AppIconThumb* m_thumb;
    QLabel* m_name;
    QLabel* m_bundleId;
    StorefrontBadge* m_badge;
    QHBoxLayout* m_firstLine;
    CountPill* m_unpushed = nullptr;
    CountPill* m_unconfirmed = nullptr;
    CountPill* m_partlyRemoved = nullptr;
    CountPill* m_outOfSync = nullptr;
};
