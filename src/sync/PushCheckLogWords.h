#pragma once

#include "model/records/ActivityEvent.h"
#include "sync/PushCheckWords.h"

#include <QString>

#include <optional>

// The activity log's words for changes whose answer never came, whoever records them (the push, the creations of
// both stores, the removal, the new version, the start that finds them cut off, and the pull that settles them): one
// event's summary and detail each. The words shown elsewhere are in PushCheckWords.h.
namespace pushcheck {

struct LogText {
    QString summary;
    QString detail;
    // Not known yet, found not made, made in part, or settled (none): what the event's type alone would not tell.
    ActivityKind kind = ActivityKind::none;
};

// Each takes the codes of the locales it tells of ("de-DE, fr-FR"), and `several` says whether they are more than one.

// The answer to a change of App Store Connect locales never came: `what` names them, `store` is the store's name and
// `nextStep` ends the detail.
LogText unanswered(Change change, const QString& what, bool several, const QString& store, const QString& nextStep);
// The answer to a Google Play commit never came: of a push, and of the creation of `codes`.
LogText playPushUnanswered(const QString& codes, bool several);
LogText playCreationUnanswered(const QString& codes, bool several, const QString& nextStep);
// The answer to the creation of a new App Store version never came.
LogText versionUnanswered(const QString& version);

// The program ended between sending the changes of `codes` and the answer: found at the next start.
LogText cutOff(Change change, const QString& codes, bool several, const QString& store);
LogText versionCutOff(const QString& version);

// What a pull that settled changes of one kind with one finding tells; and of the new version.
LogText settled(Change change, Finding finding, const QString& store, const QString& codes, bool several);
LogText versionSettled(Finding finding, const QString& version);

// A pull found nothing left at `store` of the App Store locale `code` of `appName`, whose removal was half done: the
// removal is finished here too.
LogText removalFinishedAtStore(const QString& code, const QString& appName, const QString& store);

// A removal of the App Store locale `code` of `appName` that ended with its app-info half deleted at `store` and its
// version half still there: stopped (Cancel, a quit) before the second delete went out, or with `why` that delete
// failed (refused, or not noted first and so not sent).
LogText removalLeftHalfDone(const QString& code, const QString& appName, const QString& store,
                            const std::optional<QString>& why);

} // namespace pushcheck
