/*
 * Orders an app's App Store versions and turns each into the text, colour and date its row shows.
 * The fetch awaits the service, sorts the answer and stores a thrown error as readable text, so a
 * caller looks at two optionals instead of catching.
 */
#include "workspace/VersionList.h"

#include "model/records/AppRecord.h"
#include "sync/FailureText.h"
#include "sync/pull/SyncService.h"

#include <QCoreApplication>

#include <algorithm>

namespace versionlist {

namespace {

struct ListText {
    Q_DECLARE_TR_FUNCTIONS(WorkspaceFrameView)
};

bool sortsBefore(const ASCAppStoreVersion& a, const ASCAppStoreVersion& b)
{
    if (a.createdDate && b.createdDate)
        return *a.createdDate > *b.createdDate;
    // With one date missing, the dated version wins whichever side it is on: true when a has the
    // date, false when b has it.
    if (a.createdDate || b.createdDate)
        return a.createdDate.has_value();
    return a.versionString > b.versionString;
}

} // namespace

QList<ASCAppStoreVersion> sorted(QList<ASCAppStoreVersion> versions)
{
    std::stable_sort(versions.begin(), versions.end(), sortsBefore);
    return versions;
}

Row row(const ASCAppStoreVersion& version, const std::optional<QString>& editedVersionId)
{
    Row row;
    row.versionString = version.versionString;
    row.platform = version.platform;
    row.stateLabel = AppRecord::versionStateLabel(version.state);
    row.stateToolTip = version.state.value_or(ListText::tr("Unknown ASC state"));
    if (version.state && AppRecord::isEditableState(*version.state))
        row.stateRole = ColorRole::Green;
    else if (version.state == QStringLiteral("READY_FOR_SALE"))
        row.stateRole = ColorRole::Blue;
    // Converted before the day is taken: 23:30 UTC falls on the next day at UTC+2.
    if (version.createdDate)
        row.created = version.createdDate->toLocalTime().date();
    row.current = editedVersionId && *editedVersionId == version.id;
    return row;
}

QCoro::Task<Fetched> fetchSorted(std::shared_ptr<SyncService> service, AppRecord* app)
{
    Fetched fetched;
    try {
        fetched.versions = sorted(co_await service->fetchVersions(app));
    } catch (...) {
        // The exception must be read inside the handler; `versions` stays unset.
        fetched.failure = failuretext::of(std::current_exception());
    }
    co_return fetched;
}

} // namespace versionlist
