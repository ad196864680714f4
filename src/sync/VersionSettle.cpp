/*
 * Records the creation of an App Store version on its app and settles it once the store can tell
 * whether it was made. noteCreatingVersion stores the string and time of sending;
 * clearCreatingVersion wipes them, and markVersionUnconfirmed keeps them for a later pull. The
 * flag in stateOf(app) tells a creation this program has under way from one cut off earlier, which
 * recoverCutOffVersions marks. settleVersion then judges the marked version against what a pull
 * read.
 */
#include "sync/VersionSettle.h"

#include "model/ModelContext.h"
#include "model/Query.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "platform/system/Log.h"
#include "sync/ActivityLog.h"
#include "sync/PushCheck.h"
#include "sync/PushCheckLogWords.h"
#include "sync/PushCheckState.h"

namespace pushcheck {

namespace {

// A new version App Store Connect made is among those the pull read, and the one the app edits unless another is
// pinned.
Finding judgeVersion(const AppRecord& app, const QDateTime& readFrom, const QStringList& versions)
{
    const std::optional<QString>& asked = app.versionSentString();
    // With no string noted nothing can match, so the time alone chooses between notYet and
    // tookNone.
    if (asked && (app.editableVersionString() == asked || versions.contains(*asked)))
        return Finding::took;
    return tooSoon(versionSentAt(app), readFrom) ? Finding::notYet : Finding::tookNone;
}

} // namespace

// The flag raised here keeps recoverCutOffVersions from taking this creation for a cut-off one.
void noteCreatingVersion(AppRecord& app, const QString& version, const QDateTime& at)
{
    app.setVersionSentString(version);
    app.setVersionSentAt(at);
    app.setUnconfirmedVersionAt(std::nullopt);
    stateOf(app).creatingVersion = true;
}

void clearCreatingVersion(AppRecord& app)
{
    app.setVersionSentString(std::nullopt);
    app.setVersionSentAt(std::nullopt);
    app.setUnconfirmedVersionAt(std::nullopt);
    stateOf(app).creatingVersion = false;
}

// The string and the time of sending stay on the app, because judgeVersion needs both.
void markVersionUnconfirmed(AppRecord& app)
{
    // From when it went out: that is what the time a pull may settle it is counted from.
    app.setUnconfirmedVersionAt(app.versionSentAt().value_or(QDateTime::currentDateTimeUtc()));
    stateOf(app).creatingVersion = false;
}

std::optional<QDateTime> versionSentAt(const AppRecord& app)
{
    return app.versionSentAt() ? app.versionSentAt() : app.unconfirmedVersionAt();
}

bool recoverCutOffVersions(ModelContext& context)
{
    bool marked = false;
    for (AppRecord* app : context.fetch<AppRecord>(field("versionSentAt") != std::nullopt)) {
        // One this program is creating now is under way, not cut off.
        if (!app->versionSentAt() || app->awaitsVersionCheck() || app->isDeleted() || stateOf(*app).creatingVersion)
            continue;
        markVersionUnconfirmed(*app);
        const QString version = app->versionSentString().value_or(QString());
        diag::log(kCheckComponent, QStringLiteral("the creation of version %1 of app %2 was under way when Quorvix "
                                                  "last ended; it is not confirmed")
                                       .arg(version, app->ascId()));
        const LogText words = versionCutOff(version);
        activitylog::add(context, ActivityType::versionCreate, words.kind, app->ascId(), words.summary, words.detail,
                         ActivitySeverity::warning);
        marked = true;
    }
    return marked;
}

VersionSettling settleVersion(ModelContext& context, AppRecord& app, const QDateTime& readFrom,
                              const QStringList& versions)
{
    VersionSettling settling;
    if (!app.awaitsVersionCheck())
        return settling;
    // Read before clearCreatingVersion wipes it, as the result and the log still have to name the
    // version.
    const QString version = app.versionSentString().value_or(QString());
    const Finding finding = judgeVersion(app, readFrom, versions);
    const LogText words = versionSettled(finding, version);
    // Logged for notYet too, so one creation can add an event at more than one pull.
    activitylog::add(context, ActivityType::versionCreate, words.kind, app.ascId(), words.summary, words.detail,
                     finding == Finding::tookNone ? ActivitySeverity::warning : ActivitySeverity::info);
    // The mark stays on notYet, so a later pull judges the same version again.
    if (finding == Finding::notYet) {
        settling.notYet = true;
    } else {
        clearCreatingVersion(app);
        settling.settled = {version, finding == Finding::took};
    }
    return settling;
}

} // namespace pushcheck
