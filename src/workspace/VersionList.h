#pragma once

#include "clients/asc/ASCResources.h"
#include "ui/theme/ColorRole.h"

#include <QDate>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppRecord;
class SyncService;

// The list of an app's App Store versions behind the header's version chip: newest first, and what each row
// shows.
namespace versionlist {

// The later creation date first; a dated version before an undated one; two undated ones by version string,
// greater first, compared as plain text ("9.0" before "10.0"). Stable: versions that compare equal keep the
// store's order.
QList<ASCAppStoreVersion> sorted(QList<ASCAppStoreVersion> versions);

struct Row {
    QString versionString;
    QString platform;
    QString stateLabel;
    QString stateToolTip;
    ColorRole stateRole = ColorRole::Secondary;  // green while it takes edits, blue once live, else secondary
    std::optional<QDate> created;                // the creation day in local time
    bool current = false;                        // the version the app edits now
};
Row row(const ASCAppStoreVersion& version, const std::optional<QString>& editedVersionId);

// The app's versions as the store lists them now, in that order, or what stopped the fetch, as the user reads it.
struct Fetched {
    std::optional<QList<ASCAppStoreVersion>> versions;
    std::optional<QString> failure;
};
QCoro::Task<Fetched> fetchSorted(std::shared_ptr<SyncService> service, AppRecord* app);

} // namespace versionlist
