#include "sync/push/PushService.h"

#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "model/records/Storefront.h"
#include "platform/http/Cancel.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/FailureText.h"
#include "sync/PushCheck.h"
#include "sync/PushCheckLogWords.h"
#include "sync/RunGate.h"
#include "sync/push/PushFailure.h"
#include "sync/push/PushReport.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {

const QString kPushComponent = QStringLiteral("PushService");

using Field = ListingField;

// The texts a push sends of a locale: without a review, its texts as they are now; after one, what the store
// holds once the reviewed texts are sent (the baselines, with each reviewed text in place of its field's).
std::array<QString, kListingFieldCount> textsOf(const Localization& loc, const PushPlan::Texts* reviewed)
{
    std::array<QString, kListingFieldCount> texts;
    for (Field f : listingfield::allCases())
        texts[size_t(f)] = reviewed ? (*reviewed)[size_t(f)].value_or(loc.baseline(f)) : loc.text(f);
    return texts;
}

// Every text of the locale as it is now, each one to be sent.
PushPlan::Texts allTextsOf(const Localization& loc)
{
    PushPlan::Texts texts;
    for (Field f : listingfield::allCases())
        texts[size_t(f)] = loc.text(f);
    return texts;
}

// A resource's texts under the store's names; a text with no value is not sent, nor, when `nonEmptyOnly` (a
// localization being created, which takes every text that holds something, untrimmed), an empty or blank one.
asc::Attributes attributesOf(const PushPlan::Texts& texts, StoreResource resource, bool nonEmptyOnly)
{
    asc::Attributes attributes;
    for (const StoreField& f : listingfield::storeFields(resource)) {
        const std::optional<QString>& value = texts[size_t(f.field)];
        if (value && !(nonEmptyOnly && listingfield::isBlank(f.field, *value)))
            attributes.insert(QString::fromLatin1(f.name), *value);
    }
    return attributes;
}

// The apps being pushed right now, by any push service: two runs on one app would send and mark the same
// locales twice over and race each other's baselines.
QSet<const AppRecord*>& appsBeingPushed()
{
    static QSet<const AppRecord*> apps;
    return apps;
}

// Holds an app's one push slot for as long as a run lives.
class AppPushSlot {
public:
    explicit AppPushSlot(const AppRecord* app)
    {
        if (!app)
            return;
        m_refused = appsBeingPushed().contains(app);
        if (!m_refused) {
            m_app = app;
            m_appId = app->ascId();
            appsBeingPushed().insert(app);
            emit PushRuns::shared().changed(m_appId);
        }
    }
    ~AppPushSlot()
    {
        if (!m_app)
            return;
        appsBeingPushed().remove(m_app);
        emit PushRuns::shared().changed(m_appId);
    }
    AppPushSlot(const AppPushSlot&) = delete;
    AppPushSlot& operator=(const AppPushSlot&) = delete;
    bool refused() const { return m_refused; }

private:
    const AppRecord* m_app = nullptr;
    QString m_appId;
    bool m_refused = false;
};

QString googlePlayFailed(const std::exception_ptr& error)
{
    return QCoreApplication::translate("PushService", "Google Play push failed: %1").arg(failuretext::of(error));
}

// Per-locale failures are collected inside a run; this is for what escapes it (no memory, say).
QString unexpectedFailure(const std::exception_ptr& error)
{
    return failuretext::of(error, QCoreApplication::translate("PushService", "Push failed."));
}

} // namespace

PushRuns& PushRuns::shared()
{
    static PushRuns runs;
    return runs;
}

PushService::PushService(ModelContext& context, ASCClient client, PlayClient playClient, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_client(std::move(client))
    , m_playClient(std::move(playClient))
{
}

PushService::~PushService() = default;

QCoro::Task<> PushService::push(AppRecord* app)
{
    if (!app || app->isDeleted()) {
        setPhase(app ? app->ascId() : QString(), PushPhase::Done{0});
        co_return;
    }
    QList<Target> targets;
    for (Localization* loc : app->localizations())
        targets.append({loc, nullptr});
    co_await run(app, std::move(targets), false);
}

QCoro::Task<> PushService::push(AppRecord* app, PushPlan plan)
{
    if (!app || app->isDeleted()) {
        setPhase(app ? app->ascId() : QString(), PushPhase::Done{0});
        co_return;
    }
    QList<Target> planned;
    for (const PushPlan::Entry& e : plan.entries)
        planned.append({e.localization, &e.texts});
    co_await run(app, std::move(planned), true);
}

QCoro::Task<> PushService::pushLocale(Localization* localization)
{
    if (!localization || localization->isDeleted()) {
        const AppRecord* app = localization ? localization->app() : nullptr;
        setPhase(app ? app->ascId() : QString(), PushPhase::Done{0});
        co_return;
    }
    QList<Target> one{Target{localization, nullptr}};
    co_await run(localization->app(), std::move(one), true);
}

QCoro::Task<> PushService::run(AppRecord* app, QList<Target> targets, bool named)
{
    const auto keepAlive = weak_from_this().lock();
    const QString appId = app ? app->ascId() : QString();
    const AppPushSlot slot(app);
    if (slot.refused()) {
        diag::log(kPushComponent, QStringLiteral("refused a second push of app %1").arg(app->ascId()));
        co_return;
    }
    // A pull of the app that is under way ends first, and one asked for from now on waits for this push.
    RunGate::Pass pass;
    if (app)
        pass = co_await RunGate::app(m_context, *app).enter();
    QList<Target> dirty;
    QStringList unchecked;
    QList<pushcheck::Change> uncheckedChanges;
    QStringList halfRemoved;
    for (const Target& target : targets) {
        const Localization* loc = target.localization;
        if (!loc || loc->isDeleted())
            continue;
        // A reviewed locale goes as it was shown, even when it now matches what the store was last seen with.
        const PushPlan::Texts* reviewed = target.reviewed;
        const bool planned = reviewed && std::any_of(reviewed->cbegin(), reviewed->cend(),
                                                     [](const std::optional<QString>& t) { return t.has_value(); });
        if (!(reviewed ? planned : loc->isDirty()))
            continue;
        // The store may hold this locale's last push already; until a pull says what it holds, sending it again
        // would offer as unpushed what may well be live.
        if (loc->awaitsPushCheck()) {
            if (named) {
                unchecked.append(loc->locale());
                uncheckedChanges.append(pushcheck::changeOf(*loc));
            }
            continue;
        }
        // App Store Connect removed half of it at the person's asking: a push would make that half again.
        if (loc->isPartlyRemoved()) {
            if (named)
                halfRemoved.append(loc->locale());
            continue;
        }
        dirty.append(target);
    }
    const Storefront store = app ? app->storefront() : Storefront::appStore;
    if (!unchecked.isEmpty()) {
        const QString refused = pushcheck::nothingSentUntilKnown(
            pushcheck::awaitedOf(uncheckedChanges), storefront::consoleName(store), text::joinCodes(unchecked));
        setPhase(appId, PushPhase::Error{refused, false});
        co_return;
    }
    if (!halfRemoved.isEmpty()) {
        const QString refused = pushcheck::nothingSentRemovedInPart(
            storefront::consoleName(store), text::joinCodes(halfRemoved), halfRemoved.size() > 1);
        setPhase(appId, PushPhase::Error{refused, false});
        co_return;
    }
    if (dirty.isEmpty()) {
        setPhase(appId, PushPhase::Done{0});
        co_return;
    }
    try {
        if (app && app->storefront() == Storefront::playStore)
            co_await pushPlay(app, std::move(dirty));
        else
            co_await pushASC(appId, std::move(dirty));
    } catch (...) {
        setPhase(appId, PushPhase::Error{unexpectedFailure(std::current_exception()), false});
    }
}

QCoro::Task<> PushService::pushASC(QString appId, QList<Target> dirty)
{
    const qint64 total = dirty.size();
    AppRecord* const app = dirty.first().localization->app();
    setPhase(appId, PushPhase::Running{0, total, dirty.first().localization->locale()});

    PushedEvent pushed;
    QStringList done;  // the locales sent whole; the event also names those of which only a half went
    QList<LocaleFailure> failures;
    QStringList unconfirmed;  // the locales of a change whose answer never came
    for (qint64 k = 0; k < total; ++k) {
        Localization* const loc = dirty[k].localization;
        const QString locale = loc->locale();
        bool sent = false;
        std::exception_ptr error;
        // A locale deleted while an earlier one was being pushed has nothing left to send.
        if (!loc->isDeleted()) {
            try {
                sent = co_await pushASCLocale(loc, dirty[k].reviewed, pushed);
            } catch (...) {
                error = std::current_exception();
            }
        }
        if (sent)
            done.append(locale);
        // Sent, and then no answer: App Store Connect may have taken it, so it is neither pushed nor failed.
        const bool lost = !sent && pushreport::answerNeverCame(error);
        if (lost) {
            markUnconfirmed(loc);
            unconfirmed.append(locale);
        } else if (!sent && !loc->isDeleted()) {
            // Refused, or never sent: the store holds what it held, and the locale is unpushed as before.
            pushcheck::clearSending(*loc);
        }
        // Refused because the program is quitting: the locale is neither pushed nor failed, and none after it is sent.
        if (!sent && http::isCancellation(error))
            break;
        if (!sent && error && !lost) {
            const bool needsNewVersion = pushreport::requiresNewVersion(error);
            failures.append({locale, pushreport::failureMessage(locale, error, needsNewVersion), needsNewVersion});
        }
        const QString next = k + 1 < total ? dirty[k + 1].localization->locale() : QString();
        setPhase(appId, PushPhase::Running{k + 1, total, next});
    }

    if (failures.isEmpty() && unconfirmed.isEmpty()) {
        setPhase(appId, PushPhase::Done{done.size()});
    } else {
        const bool needsNewVersion
            = std::any_of(failures.cbegin(), failures.cend(), [](const LocaleFailure& f) { return f.needsNewVersion; });
        setPhase(appId, PushPhase::Error{pushreport::errorSummary(done, failures, unconfirmed), needsNewVersion,
                                         failures.isEmpty()});
    }
    if (app)
        recordASCFailures(*app, failures, unconfirmed, pushed.locales);
}

// Sends the app-info half, then the version half, each created first when App Store Connect has no
// localization of the locale yet; the first error ends the locale. False when the locale was deleted while a
// request was under way. With `reviewed`, exactly the reviewed texts go, as they were shown.
QCoro::Task<bool> PushService::pushASCLocale(Localization* loc, const PushPlan::Texts* reviewed,
                                             PushedEvent& pushed)
{
    AppRecord* app = loc->app();
    if (!app)
        throw PushFailure::noApp();
    const QString locale = loc->locale();
    // What App Store Connect holds for each text once this locale succeeds: what was sent, or, for a text
    // not sent, the text as it was when the halves were chosen. Not the texts at the end: an edit made
    // while a request was under way was never sent and has to stay unpushed.
    Texts synced = textsOf(*loc, reviewed);
    const auto changes = [&](StoreResource resource) {
        return reviewed ? attributesOf(*reviewed, resource, false)
                        : resource == StoreResource::ascAppInfoLocalization ? loc->changedAppInfoAttributes()
                                                                            : loc->changedVersionAttributes();
    };
    const auto creation = [&](StoreResource resource) {
        return attributesOf(reviewed ? *reviewed : allTextsOf(*loc), resource, true);
    };

    // Each change is on disk before it goes out, with what it sends and what that replaces: a program killed before
    // the answer comes leaves the locale to be settled by the next start's pull rather than offered again. A store
    // that cannot be written to sends nothing, as nothing would show what became of it.
    const auto sending = [&](StoreResource resource) {
        QList<ListingField> fields;
        for (const StoreField& f : listingfield::storeFields(resource))
            fields.append(f.field);
        pushcheck::noteSending(*loc, fields, synced, QDateTime::currentDateTimeUtc());
        try {
            m_context.save();
        } catch (...) {
            pushcheck::clearSending(*loc);
            throw;
        }
    };
    // Each half the store confirms is live from then on, whatever happens to the rest of the run: its texts'
    // baselines, and the log naming the locale from its first confirmed half, go in the save that follows it.
    bool noted = false;
    const auto landed = [&](StoreResource resource) {
        for (const StoreField& f : listingfield::storeFields(resource))
            loc->setBaseline(f.field, synced[size_t(f.field)]);
        pushcheck::clearSending(*loc);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        loc->setBaselineSyncedAt(now);
        loc->setUpdatedAt(now);
        if (!noted)
            notePushed(pushed, *app, locale);
        noted = true;
        m_context.save();
    };

    const asc::Attributes infoChanges = changes(StoreResource::ascAppInfoLocalization);
    if (!infoChanges.isEmpty()) {
        std::optional<QString> id = loc->ascInfoLocalizationId();
        bool made = false;
        if (!id) {
            const std::optional<QString> appInfoId = app->editableAppInfoId();
            if (!appInfoId)
                throw PushFailure::noEditableAppInfo(locale);
            sending(StoreResource::ascAppInfoLocalization);
            const LocalizationUpsertResult created = co_await m_client.upsertAppInfoLocalization(
                app->ascId(), *appInfoId, locale, creation(StoreResource::ascAppInfoLocalization));
            if (loc->isDeleted())
                co_return false;
            loc->setAscInfoLocalizationId(created.id);
            id = created.id;
            made = !created.adopted;
        }
        // One made here was made with every text of the half, the changed ones included: nothing is left to update.
        if (!made) {
            sending(StoreResource::ascAppInfoLocalization);
            co_await m_client.updateAppInfoLocalization(*id, infoChanges);
            if (loc->isDeleted())
                co_return false;
        }
        landed(StoreResource::ascAppInfoLocalization);
    }

    // Unreviewed, the version half goes by the texts as they are now, so an edit made during the app-info half
    // goes too.
    app = loc->app();
    if (!app)
        throw PushFailure::noApp();
    if (!reviewed) {
        for (const StoreField& f : listingfield::storeFields(StoreResource::ascVersionLocalization))
            synced[size_t(f.field)] = loc->text(f.field);
    }
    const asc::Attributes versionChanges = changes(StoreResource::ascVersionLocalization);
    if (!versionChanges.isEmpty()) {
        std::optional<QString> id = loc->ascVersionLocalizationId();
        bool made = false;
        if (!id) {
            const std::optional<QString> versionId = app->editableVersionId();
            if (!versionId)
                throw PushFailure::noEditableVersion(locale);
            sending(StoreResource::ascVersionLocalization);
            const LocalizationUpsertResult created = co_await m_client.upsertAppStoreVersionLocalization(
                *versionId, locale, creation(StoreResource::ascVersionLocalization));
            if (loc->isDeleted())
                co_return false;
            loc->setAscVersionLocalizationId(created.id);
            id = created.id;
            made = !created.adopted;
        }
        if (!made) {
            sending(StoreResource::ascVersionLocalization);
            co_await m_client.updateAppStoreVersionLocalization(*id, versionChanges);
            if (loc->isDeleted())
                co_return false;
        }
        landed(StoreResource::ascVersionLocalization);
    }

    for (Field f : listingfield::allCases())
        loc->setBaseline(f, synced[size_t(f)]);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    loc->setBaselineSyncedAt(now);
    loc->setUpdatedAt(now);
    if (!noted)
        notePushed(pushed, *app, locale);
    m_context.save();
    co_return true;
}

QCoro::Task<> PushService::pushPlay(AppRecord* app, QList<Target> dirty)
{
    const QString appId = app->ascId();
    const std::optional<QString> packageName = app->packageName();
    if (!packageName || packageName->isEmpty()) {
        setPhase(appId, PushPhase::Error{tr("Google Play push failed: this app has no package name."), false});
        co_return;
    }
    const qint64 total = dirty.size();
    setPhase(appId, PushPhase::Running{0, total, {}});

    // Google Play takes whole listings, so every Google Play text of a locale goes, changed or not; after a
    // review, an unreviewed text goes as Google Play was last seen with it.
    QList<PlayListing> listings;
    QList<Texts> sent;
    QStringList locales;
    for (const Target& target : dirty) {
        const Localization* loc = target.localization;
        const Texts texts = textsOf(*loc, target.reviewed);
        PlayListing listing{loc->locale(), {}, {}, {}, {}};
        for (const StoreField& f : listingfield::storeFields(StoreResource::playListing))
            *listing.text(f.field) = texts[size_t(f.field)];
        listings.append(listing);
        sent.append(texts);
        locales.append(loc->locale());
    }
    // The commit publishes every locale at once: all of them are on disk as under way before it goes out, with the
    // texts Google Play echoed for them (what it holds once the commit lands). A store that cannot be written to
    // sends no commit, and the edit is deleted.
    const auto committing = [&](const QList<PlayListing>& echoes) {
        QHash<QString, PlayListing> echoByLanguage;
        for (const PlayListing& echo : echoes)
            echoByLanguage.insert(echo.language, echo);
        QList<ListingField> fields;
        for (const StoreField& f : listingfield::storeFields(StoreResource::playListing))
            fields.append(f.field);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (qsizetype i = 0; i < dirty.size(); ++i) {
            Localization* const loc = dirty[i].localization;
            if (loc->isDeleted())
                continue;
            Texts texts = sent[i];
            const auto echo = echoByLanguage.constFind(locales[i]);
            for (ListingField f : std::as_const(fields)) {
                if (echo != echoByLanguage.cend() && echo->text(f))
                    texts[size_t(f)] = *echo->text(f);
            }
            pushcheck::noteSending(*loc, fields, texts, now);
        }
        try {
            m_context.save();
        } catch (...) {
            for (const Target& target : std::as_const(dirty)) {
                if (!target.localization->isDeleted())
                    pushcheck::clearSending(*target.localization);
            }
            throw;
        }
    };
    QList<PlayListing> echoed;
    try {
        echoed = co_await m_playClient.pushListings(*packageName, listings, committing);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const bool lost = pushreport::answerNeverCame(error);
        for (const Target& target : std::as_const(dirty)) {
            if (target.localization->isDeleted())
                continue;
            // The commit went out and its answer never came: Google Play may have published every locale of it.
            // Otherwise nothing of the edit was published, and every locale is unpushed as before.
            if (lost)
                markUnconfirmed(target.localization);
            else
                pushcheck::clearSending(*target.localization);
        }
        if (lost) {
            const bool several = locales.size() > 1;
            const pushcheck::LogText words = pushcheck::playPushUnanswered(text::joinCodes(locales), several);
            recordEvent(*app, words.summary, words.detail, ActivitySeverity::warning, words.kind);
            setPhase(appId,
                     PushPhase::Error{pushcheck::playPushNotConfirmed(text::joinCodes(locales), several), false, true});
        } else if (http::isCancellation(error)) {
            // Ended by a quit, as a stop would end it: the edit was deleted and every locale stays to be pushed.
            setPhase(appId, PushPhase::Done{0});
        } else {
            setPhase(appId, PushPhase::Error{googlePlayFailed(error), false});
        }
        activitylog::save(m_context, kPushComponent);
        co_return;
    }

    // A language sent twice comes back twice; the last echo of it wins.
    QHash<QString, PlayListing> echoByLanguage;
    for (const PlayListing& echo : echoed)
        echoByLanguage.insert(echo.language, echo);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < dirty.size(); ++i) {
        Localization* const loc = dirty[i].localization;
        if (loc->isDeleted())
            continue;
        const auto echo = echoByLanguage.constFind(locales[i]);
        for (Field f : listingfield::allCases()) {
            const QString& sentText = sent[i][size_t(f)];
            // Null for a text that is not Google Play's, or a locale it did not echo.
            const QString* stored = echo != echoByLanguage.cend() ? echo->text(f) : nullptr;
            // Google Play's copy replaces the text only where the text is still what was sent; an edit made
            // meanwhile stays, and stays unpushed against what Google Play now holds.
            if (stored && text::canonicallyEqual(loc->text(f), sentText))
                loc->setText(f, *stored);
            loc->setBaseline(f, stored ? *stored : sentText);
        }
        pushcheck::clearSending(*loc);
        loc->setBaselineSyncedAt(now);
        loc->setUpdatedAt(now);
    }
    // Google Play has committed every locale: the event goes in the same save as the baselines.
    recordEvent(*app, pushreport::pushedToGooglePlay(total), text::joinCodes(locales), ActivitySeverity::info);
    try {
        m_context.save();
    } catch (...) {
        setPhase(appId, PushPhase::Error{googlePlayFailed(std::current_exception()), false});
        co_return;
    }
    setPhase(appId, PushPhase::Done{total});
}

void PushService::notePushed(PushedEvent& pushed, const AppRecord& app, const QString& locale)
{
    pushed.locales.append(locale);
    const QString summary = pushreport::pushedToASC(pushed.locales.size());
    const QString detail = text::joinCodes(pushed.locales);
    // Cleared from the log while the run went on: the run starts a new one.
    if (!pushed.event || pushed.event->isDeleted()) {
        pushed.event = activitylog::add(m_context, ActivityType::push, app.ascId(), summary, detail,
                                        ActivitySeverity::info);
        return;
    }
    pushed.event->setSummary(summary);
    pushed.event->setDetail(detail);
}

void PushService::recordASCFailures(const AppRecord& app, const QList<LocaleFailure>& failures,
                                    const QStringList& unconfirmed, const QStringList& landed)
{
    for (const LocaleFailure& failure : failures) {
        const ActivityKind kind = landed.contains(failure.locale) ? ActivityKind::tookPart : ActivityKind::none;
        recordEvent(app, pushreport::pushFailedFor(failure.locale), failure.message, ActivitySeverity::error, kind);
    }
    for (const QString& locale : unconfirmed) {
        const pushcheck::LogText words = pushcheck::unanswered(pushcheck::Change::push, locale, false,
                                                               storefront::consoleName(app.storefront()),
                                                               pushcheck::nextStep(app));
        recordEvent(app, words.summary, words.detail, ActivitySeverity::warning, words.kind);
    }
    // The successes were saved with their baselines; this also saves one whose save failed then, and the marks of
    // the locales whose answer never came.
    activitylog::save(m_context, kPushComponent);
}

void PushService::recordEvent(const AppRecord& app, const QString& summary, const QString& detail,
                              ActivitySeverity severity, ActivityKind kind)
{
    activitylog::add(m_context, ActivityType::push, kind, app.ascId(), summary, detail, severity);
}

void PushService::markUnconfirmed(Localization* localization)
{
    // Texts and baselines stay as they were: the pull that checks merges what the store holds into them.
    if (localization && !localization->isDeleted())
        pushcheck::markUnconfirmed(*localization);
}

bool PushService::isPushing(const AppRecord* app)
{
    return app && appsBeingPushed().contains(app);
}

void PushService::setPhase(const QString& appAscId, PushPhase phase)
{
    // Each app's phase is kept even when the last run's looks the same: another app may have run in between.
    const bool appChanged = m_appPhases.of(appAscId) != phase;
    if (!appAscId.isEmpty())
        m_appPhases.set(appAscId, phase);
    if (m_phase != phase) {
        m_phase = std::move(phase);
        emit phaseChanged();
    }
    if (appChanged)
        emit appPhaseChanged(appAscId);
}
