#pragma once

class AppSettings;
class ModelContext;

// The one settings record as the settings tabs read and write it (AppSettings::fetchOrCreate makes one
// without saving it).
namespace settingsrecord {

// The settings record, created with its defaults and saved when there is none yet.
AppSettings* ensure(ModelContext& context);

// A user's change of one of the values a tab writes together, all at once, through `write`. A change that
// comes before the tab's first load takes the tab's values from the record first, so that the ones not
// changed are written as stored, never as the initial ones; `adopted` says that this just moved them. Writes
// only when `value` is new; says whether any of the tab's values moved.
template <typename T, typename Write>
bool applyChange(T& held, const T& value, bool adopted, Write write)
{
    if (value == held)
        return adopted;
    held = value;
    write();
    return true;
}

} // namespace settingsrecord
