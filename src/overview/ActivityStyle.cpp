/*
 * Maps activity types and events to the words, symbol names and colours they are drawn with. For
 * an event, label() looks at the stored kind first: three outcomes get wording of their own from
 * the file-local helpers, and everything else falls back to the plain label of the type. The
 * switches have no default branch, so a compiler that warns about unhandled enumerators points at
 * each place a new type must be added.
 */
#include "overview/ActivityStyle.h"

#include "sync/PushCheckWords.h"

#include <QCoreApplication>

#include <optional>

namespace activitystyle {

namespace {

// The change an event of this type tells of, when it is one whose answer can fail to come.
std::optional<pushcheck::Awaited> unconfirmedChange(ActivityType type)
{
    // Sync and AI batch have no such change, and the empty result sends the caller back to the
    // type's plain label.
    switch (type) {
    case ActivityType::push: return pushcheck::Awaited::push;
    case ActivityType::localeCreate: return pushcheck::Awaited::creation;
    case ActivityType::localeDelete: return pushcheck::Awaited::removal;
    case ActivityType::versionCreate: return pushcheck::Awaited::version;
    case ActivityType::sync:
    case ActivityType::aiBatch: break;
    }
    return std::nullopt;
}

QString notTakenLabel(ActivityType type)
{
    switch (type) {
    case ActivityType::push: return QCoreApplication::translate("activitystyle", "Push not taken");
    case ActivityType::localeCreate: return QCoreApplication::translate("activitystyle", "Locale not added");
    case ActivityType::localeDelete: return QCoreApplication::translate("activitystyle", "Locale not removed");
    case ActivityType::versionCreate: return QCoreApplication::translate("activitystyle", "Version not created");
    case ActivityType::sync:
    case ActivityType::aiBatch: break;
    }
    // Reached for sync and AI batch, which have no wording for a refused change and so keep their
    // ordinary label.
    return label(type);
}

// The words of the partial outcome are those the program shows of it elsewhere: a removal not finished is called so
// wherever its locale shows.
QString tookPartLabel(ActivityType type)
{
    // Version creation has no wording for a partial outcome, so it joins sync and AI batch in
    // falling through to the type's label.
    switch (type) {
    case ActivityType::push: return QCoreApplication::translate("activitystyle", "Push taken in part");
    case ActivityType::localeCreate: return QCoreApplication::translate("activitystyle", "Locale added in part");
    case ActivityType::localeDelete: return pushcheck::removalUnfinishedTitle();
    case ActivityType::versionCreate:
    case ActivityType::sync:
    case ActivityType::aiBatch: break;
    }
    return label(type);
}

} // namespace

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
    // Every enumerator returns above. A value outside the enumeration, say from an unchecked cast,
    // would make this undefined behaviour, so a type must be valid before it gets here.
    Q_UNREACHABLE();
}

QString label(const ActivityEvent& event)
{
    const ActivityType type = event.activityType();
    const QString& kind = event.kindRaw();
    // Kinds are compared in their stored text form, so a kind that matches none of the three
    // simply ends at the type's label.
    if (kind == activitykind::rawValue(ActivityKind::unconfirmed)) {
        // When the type has no awaited change, this test fails and control leaves the whole chain
        // for the last return: an unconfirmed sync reads "Sync".
        if (const std::optional<pushcheck::Awaited> change = unconfirmedChange(type))
            return pushcheck::notConfirmedTitle(*change);
    } else if (kind == activitykind::rawValue(ActivityKind::notTaken)) {
        return notTakenLabel(type);
    } else if (kind == activitykind::rawValue(ActivityKind::tookPart)) {
        return tookPartLabel(type);
    }
    return label(type);
}

QString icon(ActivityType type)
{
    // The names are plain strings that the compiler cannot check against the symbol table, so a
    // new one has to be looked up there.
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
    // Severity wins over type: a failed locale creation turns from green to red, while a removal
    // is red either way.
    return event.severity() == ActivitySeverity::error ? ColorRole::Red : color(event.activityType());
}

} // namespace activitystyle
