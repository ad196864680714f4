#pragma once

class AppSettings;
class ModelContext;

// The one settings record as the settings tabs read and write it (AppSettings::fetchOrCreate makes one
// without saving it).
namespace settingsrecord {

// The settings record, created with its defaults and saved when there is none yet.
AppSettings* ensure(ModelContext& context);
// Saves the context. A failure is logged and otherwise ignored: the values stay in the record in memory,
// pending for the next save, and the controls keep what the user chose.
void saveQuietly(ModelContext& context);

} // namespace settingsrecord
