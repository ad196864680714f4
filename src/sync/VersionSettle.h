#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class AppRecord;
class ModelContext;

// How the new App Store version whose creation's answer never came is settled (PushCheck.h): by the pull of the app,
// or marked not confirmed at the start after a program that ended while it was under way.
namespace pushcheck {

// When the app's new version not confirmed went out; a mark whose time of sending is lost, from when it was given up.
std::optional<QDateTime> versionSentAt(const AppRecord& app);

// Marks every new version whose creation was under way when the program last ended, leaving those this program is
// creating now, and logs each; whether it marked any. Saves nothing.
bool recoverCutOffVersions(ModelContext& context);

struct VersionSettling {
    bool notYet = false;                               // not found, too soon after it went out to say it was not made
    std::optional<std::pair<QString, bool>> settled;   // the version, and whether App Store Connect had made it
};
// For a pull that began reading the store at `readFrom`, read the strings of the app's `versions` and has chosen the
// version the app edits: judges the app's new version not confirmed, if it has one, logs what it found and clears the
// mark when that settles it. Saves nothing.
VersionSettling settleVersion(ModelContext& context, AppRecord& app, const QDateTime& readFrom,
                              const QStringList& versions);

} // namespace pushcheck
