#pragma once

#include "sync/PushCheckWords.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <optional>

class AppRecord;
class Localization;
class QTimer;

// What the check's own files share (PushCheck.cpp and the settle rule of each kind of change beside it); every other
// caller goes through PushCheck.h. Main thread only.
namespace pushcheck {

inline const QString kCheckComponent = QStringLiteral("PushCheck");

// What the program knows of an app's check beyond its records, by the app's key.
struct CheckState {
    bool checking = false;
    bool notYet = false;             // the last pull found a change the store had not taken yet
    bool versionNotYet = false;      // the last pull did not find the new version not confirmed, soon after it went out
    bool creatingVersion = false;    // this program has a creation's request out, its answer not come yet
    QSet<QString> sending;           // the locales this program has a change out for, its answer not come yet
    std::optional<QString> failure;  // why the last check could not pull
    QPointer<QTimer> later;          // the later check asked for, owned by the service that is to pull
};

// The app's state, kept by the model context the app belongs to and gone with it.
CheckState& stateOf(const AppRecord& app);
// Tells views that the app's check state changed.
void announce(const QString& appAscId);

// When the locale's change went out; a mark of an earlier version kept only when it was given up.
std::optional<QDateTime> sentAt(const Localization& localization);
// When a change went out that a pull at `readFrom` is still too soon to call not taken.
bool tooSoon(const std::optional<QDateTime>& at, const QDateTime& readFrom);

// What the locale keeps of its change under way beside the texts it sends (PushCheck.h), by name: the texts a push or
// a creation sends, by field, and what a removal removes.
QJsonObject storedSending(const Localization& localization);
// Keeps `stored` as the locale's change under way, of kind `change`, sent at `at`, and that this program has it out.
void storeSending(Localization& localization, QJsonObject stored, Change change, const QDateTime& at);

} // namespace pushcheck
