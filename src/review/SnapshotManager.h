#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class AppRecord;
class MetadataSnapshot;
class ModelContext;

// Named copies of an app's App Store texts, taken and written back on the main thread with the main model
// context. Neither operation touches a baseline, so whatever a restore changes shows as unpushed and leaves
// through the normal push.
//
// Every operation saves the context once. A failed save is not thrown: its description comes back in
// `saveFailure`, and what the operation changed stays pending in the context for the next save.
class SnapshotManager {
public:
    struct Captured {
        MetadataSnapshot* snapshot = nullptr;
        std::optional<QString> saveFailure;
    };
    struct Restored {
        QStringList locales;  // the codes of the localizations written, in payload order
        MetadataSnapshot* before = nullptr;  // the state the restore replaced; none when it wrote nothing
        std::optional<QString> saveFailure;
    };

    // Inserts a snapshot of every localization of `app`, in the app's order, under `name` exactly as given.
    static Captured capture(AppRecord& app, const QString& name, ModelContext& context,
                            const QDateTime& now = QDateTime::currentDateTimeUtc());
    // Writes the snapshot's nine texts into the app's localizations of the same codes where they differ
    // (canonically equal texts are left alone) and stamps `updatedAt` on each one written. Locales the app no
    // longer has are skipped; locales the snapshot lacks are left alone. Of two localizations with one code,
    // the first in the app's order is written. An unreadable payload writes nothing.
    // With `keepBeforeAs`, a restore that writes anything first takes a snapshot of the app's texts as they
    // were, under that name, and saves it together with the restore, so that restoring it undoes this one.
    static Restored restore(const MetadataSnapshot& snapshot, AppRecord& app, ModelContext& context,
                            const QDateTime& now = QDateTime::currentDateTimeUtc(),
                            const std::optional<QString>& keepBeforeAs = std::nullopt);
    // The codes of the app's localizations where a restore of `snapshot` would write over a text that holds an
    // unpushed edit (a text that differs from its baseline), in payload order.
    static QStringList unpushedLocalesReplaced(const MetadataSnapshot& snapshot, const AppRecord& app);
    // Deletes the snapshot and saves; the save's failure, if any (the deletion then stays pending).
    static std::optional<QString> remove(MetadataSnapshot& snapshot, ModelContext& context);

    // How many locales a snapshot holds: 0 for an unreadable payload.
    static int localeCount(const MetadataSnapshot& snapshot);
};
