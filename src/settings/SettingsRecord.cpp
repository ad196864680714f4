#include "settings/SettingsRecord.h"

#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppSettings.h"
#include "platform/system/Log.h"

namespace settingsrecord {

AppSettings* ensure(ModelContext& context)
{
    if (AppSettings* existing = context.fetchFirst<AppSettings>())
        return existing;
    AppSettings* made = AppSettings::fetchOrCreate(context);
    saveQuietly(context);
    return made;
}

void saveQuietly(ModelContext& context)
{
    try {
        context.save();
    } catch (const StoreError& e) {
        diag::log(QStringLiteral("Settings"), QStringLiteral("saving the settings failed: %1").arg(e.description()));
    }
}

} // namespace settingsrecord
