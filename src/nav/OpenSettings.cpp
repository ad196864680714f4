#include "nav/OpenSettings.h"

#include "nav/Notifications.h"
#include "platform/prefs/PrefKeys.h"

namespace opensettings {

void open()
{
    Notifications::center().post(notify::openSettings);
}

void openOn(SettingsTab tab)
{
    prefs().set(pref::SettingsSelectedTab, settingstab::rawValue(tab));
    open();
}

} // namespace opensettings
