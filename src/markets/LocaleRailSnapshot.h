#pragma once

#include "model/records/Storefront.h"
#include "ui/theme/ColorRole.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class Localization;

// What the markets rail shows of one locale, condensed from its field health and sync state when the rail is
// built. A plain value: it holds no record and does not follow later edits (the rail rebuilds instead).
struct LocaleRailSnapshot {
    Q_DECLARE_TR_FUNCTIONS(LocaleRailSnapshot)
public:
    QString locale;                       // the code as stored
    QString displayName;                  // its English name, or the code
    QString flag;
    bool isPrimary = false;               // the code is the app's primary locale, compared exactly
    ColorRole dotColor = ColorRole::Green;
    std::optional<QString> badgeSummary;  // "1 missing · 1 over · unpushed"; none without a badge
    QString helpText;                     // "German (Germany) — all clean"
    int healthScore = 0;                  // the more to fix, the higher

    bool operator==(const LocaleRailSnapshot&) const = default;

    // The snapshot of `localization` of an app in `storefront` whose primary locale is `primary`. An empty
    // required text weighs 100 and an over-long one 50, unpushed edits 25 and being behind the primary locale
    // 10, and every empty text (required or not) 1 more: whatever blocks a push sorts above what merely waits.
    static LocaleRailSnapshot of(const Localization& localization, Storefront storefront, const QString& primary);

    // What a screen reader says of the row: "German (Germany), primary locale, 1 missing · unpushed".
    QString accessibilityText() const;
};
