#pragma once

#include <QString>

class AppRecord;
class Localization;

// The one rule both stores' locale creation follows for a locale the app already has a row of. A row that has
// been in step with a store (it has store ids or a baseline date) holds the store's texts and maybe the user's
// unpushed edits, so a creation sends nothing for it and writes nothing over it; so does a row whose change was sent
// and not yet settled (sync/PushCheck.h), which the store may hold already. A row a creation left behind when its
// save failed has none of these, and the next creation takes it up again.
namespace localecreation {

// Whether the app's row of `locale` is one a creation must leave alone; false when the app has no such row.
bool isKeptRow(const AppRecord& app, const QString& locale);

// After the save of a row a creation wrote failed: the row stays pending for the next save, but no longer as in
// step with the store, so the next try takes it up instead of refusing it.
void unmarkCreated(Localization& row);

} // namespace localecreation
