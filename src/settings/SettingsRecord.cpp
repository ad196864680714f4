/*
 * Hands out the settings record already there, and only when none is found makes one and saves it.
 */
#include "settings/SettingsRecord.h"

#include "model/ModelContext.h"
#include "model/records/AppSettings.h"

namespace settingsrecord {

AppSettings* ensure(ModelContext& context)
{
    if (AppSettings* existing = context.fetchFirst<AppSettings>())
        return existing;
    AppSettings* made = AppSettings::fetchOrCreate(context);
    context.saveLeavingFailure();
    return made;
}

} // namespace settingsrecord
