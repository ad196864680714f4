#include "overview/ActivityStyle.h"

#include <QCoreApplication>

namespace activitystyle {

QString label(ActivityType type)
{
    switch (type) {
    case ActivityType::sync:
        return QCoreApplication::translate("activitystyle", "Sync");
    case ActivityType::push:
        return QCoreApplication::translate("activitystyle", "Push");
    case ActivityType::localeCreate:
        return QCoreApplication::translate("activitystyle", "Locale added");
    case ActivityType::localeDelete:
        return QCoreApplication::translate("activitystyle", "Locale removed");
    case ActivityType::versionCreate:
        return QCoreApplication::translate("activitystyle", "Version created");
    case ActivityType::aiBatch:
        return QCoreApplication::translate("activitystyle", "AI batch");
    }
    Q_UNREACHABLE();
}

QString icon(ActivityType type)
{
    switch (type) {
    case ActivityType::sync:
        return QStringLiteral("arrow.down.circle");
    case ActivityType::push:
        return QStringLiteral("icloud.and.arrow.up");
    case ActivityType::localeCreate:
        return QStringLiteral("plus.circle");
    case ActivityType::localeDelete:
        return QStringLiteral("trash");
    case ActivityType::versionCreate:
        return QStringLiteral("plus.square.on.square");
    case ActivityType::aiBatch:
        return QStringLiteral("sparkles");
    }
    Q_UNREACHABLE();
}

ColorRole color(ActivityType type)
{
    switch (type) {
    case ActivityType::sync:
        return ColorRole::Secondary;
    case ActivityType::push:
        return ColorRole::Blue;
    case ActivityType::localeCreate:
        return ColorRole::Green;
    case ActivityType::localeDelete:
        return ColorRole::Red;
    case ActivityType::versionCreate:
        return ColorRole::Purple;
    case ActivityType::aiBatch:
        return ColorRole::Orange;
    }
    Q_UNREACHABLE();
}

ColorRole logIconColor(const ActivityEvent& event)
{
    return event.severity() == ActivitySeverity::error ? ColorRole::Red : color(event.activityType());
}

} // namespace activitystyle
