#pragma once

#include "clients/asc/ASCResources.h"
#include "model/records/Storefront.h"
#include "ui/theme/ColorRole.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class AppRecord;
class Localization;
class ModelContext;

// The decisions of the Releases workspace that need no widget: the version status header, the readiness of
// each locale and the grid built from it, the rows of the version timeline, and the what's-new translator's
// texts and writes. Views only lay out what these return.
namespace releases {

// ---- Version status header

// An App Store app whose edited version is known and takes no edits; never a Google Play app.
bool isVersionLocked(const AppRecord& app);

enum class HeaderAction { createVersion, reviewAndPush, allPushed };

struct StatusHeader {
    bool locked = false;
    QString versionText;               // the version number, or "—"
    std::optional<QString> platform;   // shown as a badge when known
    QString stateText;
    ColorRole stateRole = ColorRole::Secondary;
    QString subtitle;
    HeaderAction action = HeaderAction::allPushed;
};
// Decided by two tests only, locked first: a locked version always offers a new version, even with nothing
// waiting to be pushed.
StatusHeader statusHeader(const AppRecord& app);

// "Push 3 locales", for the Google Play panel's button (shown from one unpushed locale on).
QString pushButtonText(int unpushed);

// Changes exactly when the app, its number of locales, of unpushed locales or its store changes; the ready set
// is computed again only then.
QString readinessRefreshKey(const AppRecord& app);

// ---- Locale readiness

struct LocaleReadiness {
    int missingRequired = 0;
    int overLimit = 0;
    bool hasReleaseNotes = false;  // App Store only; never asked of a Google Play locale
    bool unpushed = false;
    bool unconfirmed = false;      // the store never answered its last change, and no pull has settled it yet
    bool partlyRemoved = false;    // App Store Connect removed only part of it: a removal is to finish it
    QString statusLabel;           // "Blocking", "Needs release notes", "Unpushed changes", "Push not confirmed"
                                   // (or "Creation …", "Removal …"), "Removal not finished", "Ready"
    ColorRole statusRole = ColorRole::Green;
    QString summary;               // every issue, joined by " · "; "ready" when there is none
};
LocaleReadiness readiness(Storefront store, const Localization& localization);
// For a locale whose last change the store never answered: what that change was, that the store never answered
// it, and what is done to find out (pushcheck::nextStep).
QString unconfirmedToolTip(const Localization& localization);
// For a locale App Store Connect removed only part of: what is gone, what is left and how to finish.
QString partlyRemovedToolTip(const Localization& localization);

// The codes of the locales that could ship: nothing required empty, nothing over its budget and, on the App
// Store, release notes set. Unpushed changes play no part.
QSet<QString> readySet(const AppRecord& app);

enum class LocaleFilter { all, needsAttention };
QString filterLabel(LocaleFilter filter, int needAttention);

// The primary locale first, then the locales outside the ready set, each group by English name compared
// ordinally; stable otherwise.
QList<Localization*> sortedLocalizations(const AppRecord& app, const QSet<QString>& ready);
QList<Localization*> visibleLocalizations(const AppRecord& app, const QSet<QString>& ready, LocaleFilter filter);

struct ReadinessCounts {
    int total = 0;
    int ready = 0;
    int needAttention = 0;
    bool allReady = false;
    bool operator==(const ReadinessCounts&) const = default;
};
// From the ready set as last computed, never a fresh classification.
ReadinessCounts readinessCounts(const AppRecord& app, const QSet<QString>& ready);

QString attentionChipText(int needAttention);
QString readyCountText(const ReadinessCounts& counts);
QString collapsedTitle(int total);
QString collapsedSubtitle(Storefront store);
QString requiredToolTip(int missingRequired);
QString tileToolTip(const Localization& localization, const LocaleReadiness& readiness);

// ---- Version timeline

struct TimelineState {
    QString text;  // "Editable", "Live on the store", "Unknown state", "Other state"
    ColorRole role = ColorRole::Secondary;
};
TimelineState timelineState(const std::optional<QString>& state);
QString timelineAccessibility(const ASCAppStoreVersion& version, bool isCurrent);

// ---- What's-new translator

// What "Use current" does with the typed text: a blank draft, or one equal to the saved notes after trimming,
// is replaced at once; any other draft is the user's, so the dialog asks first.
enum class UseCurrent { replace, confirm };
UseCurrent useCurrent(const QString& typed, const std::optional<QString>& saved);

// The run's place as "Translating into German (Germany) — 2 of 3…". `position` counts from 1 and is capped at
// `total`; empty when nothing runs.
QString progressText(bool running, const std::optional<QString>& currentLocale, int position, int total);
// 1 + the run's targets before `current` in the order the run asks for them, capped at `total`.
int progressPosition(const QStringList& runTargets, const std::optional<QString>& current, int total);

struct ApplyOutcome {
    QStringList applied;  // codes written, the source locale first when written
    QStringList missing;  // codes without a localization, the source locale first
    std::optional<QString> saveError;  // the store's text when the save failed; nothing else then holds
};
// Writes the source text (unless blank) and every result into the matching locales' release notes with the
// edit time `now`, then saves once. Baselines are never touched, so each write is an unpushed change.
ApplyOutcome applyAll(ModelContext& context, AppRecord& app, const QString& sourceLocale, const QString& sourceText,
                      const QHash<QString, QString>& results, const QDateTime& now);
// One row's Apply: nothing when written and saved, else the message naming the raw code (no such locale, or
// the save's failure, the edit then pending for the next save).
std::optional<QString> applyOne(ModelContext& context, AppRecord& app, const QString& code, const QString& text,
                                const QDateTime& now);

QString applyAllBanner(int applied);
QString missingLocalesText(const QStringList& missing);
QString applyAllSaveError(const QString& error);
QString applyOneBanner(const QString& code);

} // namespace releases
