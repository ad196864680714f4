/*
 * Turns an app's records into what a release screen shows: version status, a verdict and summary
 * for each locale, a sorted grid with its counts, timeline texts and translator messages. The grid
 * works in two steps: readySet classifies the locales into a set of codes, then
 * visibleLocalizations and readinessCounts take that set as given, so their answers are only as
 * fresh as the set passed in. Nothing is kept between calls. Only applyAll and applyOne change
 * anything: they write release notes and edit times into the records and save through the
 * ModelContext, handing a failed save back as text.
 */
#include "releases/ReleasesRules.h"

#include "editor/LocaleHealth.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "sync/PushCheck.h"
#include "workspace/FrameCounts.h"

#include <QCoreApplication>

#include <algorithm>

namespace releases {

namespace {

// Gives the free functions below a tr() whose lookup context is ReleasesView. Translations are
// found by that name, so changing it would make the texts fall back to their untranslated source.
struct ReleasesText {
    Q_DECLARE_TR_FUNCTIONS(ReleasesView)
};

const QString kLiveState = QStringLiteral("READY_FOR_SALE");

// Compares codes exactly, case included, and the first match wins when two locales share a code.
// The result is null when no locale matches, so both apply functions test it before writing.
Localization* firstWithCode(const AppRecord& app, const QString& code)
{
    for (Localization* loc : app.localizations())
        if (loc->locale() == code)
            return loc;
    return nullptr;
}

} // namespace

bool isVersionLocked(const AppRecord& app)
{
    // The has_value test keeps an app with no known version state out of the locked case;
    // statusHeader then says that no version is selected instead of offering to replace one.
    return app.storefront() == Storefront::appStore && app.editableVersionState().has_value()
        && !app.isMetadataEditable();
}

StatusHeader statusHeader(const AppRecord& app)
{
    StatusHeader header;
    header.locked = isVersionLocked(app);
    header.versionText = app.editableVersionString().value_or(QStringLiteral("—"));
    header.platform = app.editablePlatform();
    const std::optional<QString>& state = app.editableVersionState();
    if (!state) {
        header.stateText = ReleasesText::tr("No editable version selected");
    } else {
        header.stateText = AppRecord::versionStateLabel(state);
        // A state that is neither editable nor live keeps the Secondary colour the header starts
        // with.
        if (AppRecord::isEditableState(*state))
            header.stateRole = ColorRole::Green;
        else if (*state == kLiveState)
            header.stateRole = ColorRole::Blue;
    }
    const int unpushed = framecounts::dirtyLocales(app);
    // The lock is tested before the count, so a locked version with three unpushed locales still
    // gets createVersion and not reviewAndPush.
    if (header.locked) {
        header.subtitle = ReleasesText::tr(
            "ASC won't accept edits to keywords, description, promo, or release notes on this version. Create a new "
            "editable version, then your unpushed locales will go through.");
        header.action = HeaderAction::createVersion;
    } else if (unpushed == 0) {
        header.subtitle = ReleasesText::tr("Editable. No locales have unpushed changes right now.");
        header.action = HeaderAction::allPushed;
    } else {
        header.subtitle = ReleasesText::tr("Editable. %1 with unpushed changes — review and push to ship.")
                              .arg(text::countedNoun(unpushed, ReleasesText::tr("locale")));
        header.action = HeaderAction::reviewAndPush;
    }
    return header;
}

QString pushButtonText(int unpushed)
{
    return ReleasesText::tr("Push %1").arg(text::countedNoun(unpushed, ReleasesText::tr("locale")));
}

QString readinessRefreshKey(const AppRecord& app)
{
    // The app's key is stable for the life of the program, so it stands in for the record's identity.
    return QStringLiteral("%1-%2-%3-%4")
        .arg(app.ascId(), QString::number(app.localizations().size()), QString::number(framecounts::dirtyLocales(app)),
             app.storefront() == Storefront::playStore ? QStringLiteral("playStore") : QStringLiteral("appStore"));
}

// The label names only the most pressing issue, while the summary lists them all. An App Store
// locale with release notes, two required fields empty, one field over its limit and unpushed
// edits is labelled "Blocking" and summed up as "2 required missing · 1 over limit · unpushed".
LocaleReadiness readiness(Storefront store, const Localization& localization)
{
    LocaleReadiness r;
    const LocaleHealth health(store, localization);
    // One pass over the snapshots for both counts; each snapshot measures its text.
    for (const LocaleHealth::FieldSnapshot& field : health.fields()) {
        // An empty optional field is not counted; only required ones can block.
        r.missingRequired += (field.isRequired && field.count == 0) ? 1 : 0;
        r.overLimit += field.isOver() ? 1 : 0;
    }
    const bool appStore = store == Storefront::appStore;
    // Filled in for both stores, but the two tests below read it only together with appStore, so a
    // Google Play locale is not marked down for having no notes.
    r.hasReleaseNotes = !listingfield::isBlank(ListingField::whatsNew, localization.whatsNew());
    r.unpushed = localization.isUnpushed();
    r.unconfirmed = localization.awaitsPushCheck();
    // A change still awaiting its answer takes precedence, so unconfirmed and partlyRemoved are
    // never both set.
    r.partlyRemoved = !r.unconfirmed && localization.isPartlyRemoved();
    // Awaited::push is only a filler for confirmed locales: both later uses of this value are
    // guarded by r.unconfirmed.
    const pushcheck::Awaited awaited =
        r.unconfirmed ? pushcheck::awaitedOf(pushcheck::changeOf(localization)) : pushcheck::Awaited::push;

    // The order of this chain is the order of urgency, and the first match wins. A locale that is
    // both unpushed and unconfirmed is labelled "Unpushed changes"; its unconfirmed state then
    // shows only in the summary.
    if (r.missingRequired > 0 || r.overLimit > 0) {
        r.statusLabel = ReleasesText::tr("Blocking");
        r.statusRole = ColorRole::Red;
    } else if (appStore && !r.hasReleaseNotes) {
        r.statusLabel = ReleasesText::tr("Needs release notes");
        r.statusRole = ColorRole::Orange;
    } else if (r.unpushed) {
        r.statusLabel = ReleasesText::tr("Unpushed changes");
        r.statusRole = ColorRole::Orange;
    } else if (r.unconfirmed) {
        r.statusLabel = pushcheck::notConfirmedTitle(awaited);
        r.statusRole = ColorRole::Secondary;
    } else if (r.partlyRemoved) {
        r.statusLabel = pushcheck::removalUnfinishedTitle();
        r.statusRole = ColorRole::Red;
    } else {
        r.statusLabel = ReleasesText::tr("Ready");
        r.statusRole = ColorRole::Green;
    }

    // Independent tests, unlike the chain above, and in the same order, so the first piece matches
    // the label. A new issue needs a branch in both places.
    QStringList pieces;
    if (r.missingRequired > 0)
        pieces << ReleasesText::tr("%1 required missing").arg(r.missingRequired);
    if (r.overLimit > 0)
        pieces << ReleasesText::tr("%1 over limit").arg(r.overLimit);
    if (appStore && !r.hasReleaseNotes)
        pieces << ReleasesText::tr("no release notes");
    if (r.unpushed)
        pieces << ReleasesText::tr("unpushed");
    if (r.unconfirmed)
        pieces << pushcheck::notConfirmedInLine(awaited);
    if (r.partlyRemoved)
        pieces << pushcheck::removalUnfinishedInLine();
    r.summary = pieces.isEmpty() ? ReleasesText::tr("ready") : pieces.join(QStringLiteral(" · "));
    return r;
}

QString unconfirmedToolTip(const Localization& localization)
{
    // A localization may have no app; the note is then built with an empty next step.
    const QString nextStep = localization.app() ? pushcheck::nextStep(*localization.app()) : QString();
    return pushcheck::notConfirmedNote(pushcheck::changeOf(localization), nextStep);
}

QString partlyRemovedToolTip(const Localization& localization)
{
    const AppRecord* app = localization.app();
    // Without an app the App Store's console name is used.
    return pushcheck::removedInPart(storefront::consoleName(app ? app->storefront() : Storefront::appStore),
                                    localization.locale(), false);
}

// Uses the same blocking tests as readiness, and the two must change together. The push state is
// not looked at: a locale labelled "Unpushed changes" or "Push not confirmed" can still be in the
// set.
QSet<QString> readySet(const AppRecord& app)
{
    const Storefront store = app.storefront();
    QSet<QString> ready;
    for (const Localization* loc : app.localizations()) {
        // The counts alone: the fields' labels, which cost a translation look-up each, are not needed here.
        const LocaleHealth health(store, *loc);
        if (health.missesRequired() || health.overLimitCount() > 0)
            continue;
        // Google Play passes at the first test, so its release notes are not examined.
        if (store == Storefront::playStore || !listingfield::isBlank(ListingField::whatsNew, loc->whatsNew()))
            ready.insert(loc->locale());
    }
    return ready;
}

QString filterLabel(LocaleFilter filter, int needAttention)
{
    return filter == LocaleFilter::all ? ReleasesText::tr("All")
                                       : ReleasesText::tr("Needs attention (%1)").arg(needAttention);
}

namespace {

// Holds the sort keys of one locale, worked out once, so the comparisons look up no names. The
// pointer is borrowed from the app.
struct GridEntry {
    Localization* loc;
    bool primary;
    bool ready;
    QString name;
};

// The grid's order, each locale with whether it is ready, so that filtering asks the set no second time.
QList<GridEntry> gridEntries(const AppRecord& app, const QSet<QString>& ready)
{
    QList<GridEntry> entries;
    entries.reserve(app.localizations().size());
    for (Localization* loc : app.localizations())
        entries.append({loc, loc->locale() == app.primaryLocale(), ready.contains(loc->locale()),
                        localenames::englishName(loc->locale())});
    // Each key decides only when the ones before it are equal. With a ready primary English, ready
    // French, and German and Danish not ready, the order is English, Danish, German, French. The
    // stable sort keeps locales with equal keys in the app's own order.
    std::stable_sort(entries.begin(), entries.end(), [](const GridEntry& a, const GridEntry& b) {
        if (a.primary != b.primary)
            return a.primary;
        if (a.ready != b.ready)
            return !a.ready;
        return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return entries;
}

} // namespace

QList<Localization*> sortedLocalizations(const AppRecord& app, const QSet<QString>& ready)
{
    // With this filter the ready set affects only the order; no locale is left out.
    return visibleLocalizations(app, ready, LocaleFilter::all);
}

QList<Localization*> visibleLocalizations(const AppRecord& app, const QSet<QString>& ready, LocaleFilter filter)
{
    QList<Localization*> list;
    for (const GridEntry& e : gridEntries(app, ready)) {
        // Filtering comes after sorting and makes no exception for the primary locale, which drops
        // out of the attention view once it is ready.
        if (filter == LocaleFilter::all || !e.ready)
            list.append(e.loc);
    }
    return list;
}

ReadinessCounts readinessCounts(const AppRecord& app, const QSet<QString>& ready)
{
    ReadinessCounts counts;
    counts.total = int(app.localizations().size());
    // Codes left in the set from locales since removed do not count; two locales sharing a code both do.
    for (const Localization* loc : app.localizations())
        counts.ready += ready.contains(loc->locale()) ? 1 : 0;
    // Cannot go below zero, since ready is counted over the same list as total: five locales with
    // three in the set leave two.
    counts.needAttention = counts.total - counts.ready;
    // The test on total keeps an app without locales, where 0 equals 0, from counting as all
    // ready.
    counts.allReady = counts.total > 0 && counts.ready == counts.total;
    return counts;
}

QString attentionChipText(int needAttention)
{
    // The verb agrees with the count: "1 needs attention", "2 need attention".
    return needAttention == 1 ? ReleasesText::tr("%1 needs attention").arg(needAttention)
                              : ReleasesText::tr("%1 need attention").arg(needAttention);
}

QString readyCountText(const ReadinessCounts& counts)
{
    return ReleasesText::tr("%1 of %2 ready").arg(counts.ready).arg(counts.total);
}

QString collapsedTitle(int total)
{
    return ReleasesText::tr("All %1 ready to ship").arg(text::countedNoun(total, ReleasesText::tr("locale")));
}

QString collapsedSubtitle(Storefront store)
{
    // Each wording restates what readySet checks for that store, so a change to those checks has
    // to be carried over here.
    return store == Storefront::appStore
        ? ReleasesText::tr("Every locale has its required fields filled, no over-limit copy, and release notes set. "
                           "Push when you're ready.")
        : ReleasesText::tr("Every locale has its required fields filled, no over-limit copy, and no blocking "
                           "issues. Push when you're ready.");
}

QString requiredToolTip(int missingRequired)
{
    if (missingRequired == 0)
        return ReleasesText::tr("All required fields filled");
    return ReleasesText::tr("%1 still empty")
        .arg(text::countedNoun(missingRequired, ReleasesText::tr("required field")));
}

QString tileToolTip(const Localization& localization, const LocaleReadiness& readiness)
{
    // The summary lands inside the sentence, as in "Open German in Markets to fix 1 required
    // missing · unpushed." Passing both values to one arg() call keeps a percent sign in the first
    // from being taken for a placeholder.
    return ReleasesText::tr("Open %1 in Markets to fix %2.")
        .arg(localenames::englishName(localization.locale()), readiness.summary);
}

TimelineState timelineState(const std::optional<QString>& state)
{
    // Has to come first, as the tests below dereference the state.
    if (!state)
        return {ReleasesText::tr("Unknown state"), ColorRole::Secondary};
    if (AppRecord::isEditableState(*state))
        return {ReleasesText::tr("Editable"), ColorRole::Green};
    if (*state == kLiveState)
        return {ReleasesText::tr("Live on the store"), ColorRole::Blue};
    return {ReleasesText::tr("Other state"), ColorRole::Secondary};
}

QString timelineAccessibility(const ASCAppStoreVersion& version, bool isCurrent)
{
    QStringList pieces;
    pieces << ReleasesText::tr("Version %1 on %2").arg(version.versionString, version.platform);
    pieces << timelineState(version.state).text;
    // Adds the raw state, because different states share the text "Other state". A version without
    // a state gets no such piece.
    if (version.state)
        pieces << ReleasesText::tr("ASC state: %1").arg(*version.state);
    if (isCurrent)
        pieces << ReleasesText::tr("Currently editing");
    return pieces.join(QStringLiteral(", "));
}

UseCurrent useCurrent(const QString& typed, const std::optional<QString>& saved)
{
    const QString draft = text::trimWhitespace(typed);
    // Both sides are trimmed, so a draft of "Bug fixes" plus a line break equals saved "Bug fixes"
    // and is replaced without asking. Missing saved notes count as empty, so any draft that is not
    // blank then asks first.
    if (!text::isBlank(draft) && draft != text::trimWhitespace(saved.value_or(QString())))
        return UseCurrent::confirm;
    return UseCurrent::replace;
}

QString progressText(bool running, const std::optional<QString>& currentLocale, int position, int total)
{
    if (!running)
        return {};
    const int k = std::min(position, total);
    if (currentLocale)
        return ReleasesText::tr("Translating into %1 — %2 of %3…")
            .arg(localenames::englishName(*currentLocale), QString::number(k), QString::number(total));
    return ReleasesText::tr("Translating %1 of %2…").arg(k).arg(total);
}

int progressPosition(const QStringList& runTargets, const std::optional<QString>& current, int total)
{
    int before = 0;
    if (current) {
        const qsizetype at = runTargets.indexOf(*current);
        // For targets de, fr, ja and current fr, one target comes before it and the position is 2.
        // A current locale outside the list counts as after them all, giving 4, which the cap
        // below brings to 3. With no current locale the position is 1.
        before = int(at < 0 ? runTargets.size() : at);
    }
    return std::min(1 + before, total);
}

ApplyOutcome applyAll(ModelContext& context, AppRecord& app, const QString& sourceLocale, const QString& sourceText,
                      const QHash<QString, QString>& results, const QDateTime& now)
{
    ApplyOutcome outcome;
    // Shared by the source text and the results, so both are recorded as applied or missing in the
    // same way. A missing locale does not stop the others.
    auto write = [&](const QString& code, const QString& notes) {
        if (Localization* loc = firstWithCode(app, code)) {
            loc->setWhatsNew(notes);
            loc->setUpdatedAt(now);
            outcome.applied << code;
        } else {
            outcome.missing << code;
        }
    };
    // A blank source text is skipped, which leaves the source locale's saved notes as they are.
    if (!text::isBlank(sourceText))
        write(sourceLocale, sourceText);
    // The results in code order, so the lists read the same on every run.
    QStringList codes = results.keys();
    codes.sort();
    for (const QString& code : codes)
        write(code, results.value(code));
    // One save covers all the writes. On a StoreError the records keep their new texts and applied
    // stays filled, so a caller has to look at saveError before reporting success.
    try {
        context.save();
    } catch (const StoreError& e) {
        outcome.saveError = e.description();
    }
    return outcome;
}

std::optional<QString> applyOne(ModelContext& context, AppRecord& app, const QString& code, const QString& text,
                                const QDateTime& now)
{
    Localization* loc = firstWithCode(app, code);
    // Returns before anything is changed or saved.
    if (!loc)
        return ReleasesText::tr("No localization loaded for %1. Sync the app first.").arg(code);
    loc->setWhatsNew(text);
    loc->setUpdatedAt(now);
    try {
        context.save();
    } catch (const StoreError& e) {
        return ReleasesText::tr("Couldn't save %1: %2").arg(code, e.description());
    }
    return std::nullopt;
}

QString applyAllBanner(int applied)
{
    if (applied == 0)
        return ReleasesText::tr("Nothing applied — no matching localizations found.");
    return ReleasesText::tr("Applied What's New to %1. Open Markets and push your unpushed changes to ship.")
        .arg(text::countedNoun(applied, ReleasesText::tr("locale")));
}

QString missingLocalesText(const QStringList& missing)
{
    return ReleasesText::tr("No localization loaded for: %1. Sync the app first.")
        .arg(missing.join(QStringLiteral(", ")));
}

QString applyAllSaveError(const QString& error)
{
    return ReleasesText::tr("Couldn't save changes: %1").arg(error);
}

QString applyOneBanner(const QString& code)
{
    // Shows the locale's English name, whereas the failure messages of applyOne give the raw code.
    return ReleasesText::tr("Applied to %1. Push from Markets to ship to ASC.")
        .arg(localenames::englishName(code));
}

} // namespace releases
