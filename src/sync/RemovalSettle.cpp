#include "sync/RemovalSettle.h"

#include "model/records/ListingField.h"
#include "model/records/Localization.h"
#include "sync/PushCheck.h"
#include "sync/PushCheckState.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace pushcheck {

namespace {

// Where a removal keeps which half of the locale its delete went out for (no listing field has this name).
const QLatin1String kRemovesKey("removes");

bool present(const std::optional<QString>& id)
{
    return id && !id->isEmpty();
}

// The half of the locale a removal's delete went out for.
StoreResource removedHalf(const Localization& localization)
{
    return storedSending(localization).value(kRemovesKey).toString() == QLatin1String("version")
        ? StoreResource::ascVersionLocalization
        : StoreResource::ascAppInfoLocalization;
}

} // namespace

void noteRemoving(Localization& localization, StoreResource half, const QDateTime& at)
{
    const QJsonObject stored{{kRemovesKey, half == StoreResource::ascVersionLocalization ? QStringLiteral("version")
                                                                                         : QStringLiteral("appInfo")}};
    storeSending(localization, stored, Change::removal, at);
}

void markPartlyRemoved(Localization& localization, const QDateTime& at)
{
    if (!localization.isPartlyRemoved())
        localization.setPartlyRemovedAt(at);
}

Finding judgeRemoval(const Localization& merged, const QDateTime& readFrom)
{
    const bool infoThere = present(merged.ascInfoLocalizationId());
    const bool versionThere = present(merged.ascVersionLocalizationId());
    const bool halfThere = removedHalf(merged) == StoreResource::ascVersionLocalization ? versionThere : infoThere;
    if (!halfThere)
        return infoThere || versionThere ? Finding::tookPart : Finding::took;
    return tooSoon(sentAt(merged), readFrom) ? Finding::notYet : Finding::tookNone;
}

bool settleRemoval(Localization& localization, Finding finding)
{
    // Gone from the store: gone here too, as the removal would have left it.
    if (finding == Finding::took)
        return true;
    // What the person removed is not pushed back: the locale waits for a removal that finishes it.
    if (finding == Finding::tookPart && removedHalf(localization) == StoreResource::ascAppInfoLocalization)
        markPartlyRemoved(localization, QDateTime::currentDateTimeUtc());
    return false;
}

HalfRemoval judgeHalfRemoved(const Localization& merged)
{
    // The merge has taken away the id of every half the store no longer lists, and set that of each it lists.
    const bool infoThere = present(merged.ascInfoLocalizationId());
    const bool versionThere = present(merged.ascVersionLocalizationId());
    if (infoThere && versionThere)
        return HalfRemoval::whole;
    return infoThere || versionThere ? HalfRemoval::stillPart : HalfRemoval::gone;
}

} // namespace pushcheck
