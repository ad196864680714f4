#include "sync/PushCheck.h"

#include "model/ModelContext.h"
#include "model/Query.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "model/records/Storefront.h"
#include "platform/system/Log.h"
#include "platform/system/QuitWindDown.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/pull/PlaySyncService.h"
#include "sync/pull/SyncService.h"
#include "sync/push/PushService.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <variant>

namespace pushcheck {

namespace {

struct CheckText {
    Q_DECLARE_TR_FUNCTIONS(PushCheck)
};

const QString kCheckComponent = QStringLiteral("PushCheck");

// What the program knows of an app's check beyond its records, by the app's key.
struct CheckState {
    bool checking = false;
    bool notYet = false;             // the last pull found a change the store had not taken yet
    bool versionNotYet = false;      // the last pull did not find the new version not confirmed, soon after it went out
    bool creatingVersion = false;    // this program has a creation's request out, its answer not come yet
    std::optional<QString> failure;  // why the last check could not pull
    QPointer<QTimer> later;          // the later check asked for, owned by the service that is to pull
};

// Kept by the model context the apps belong to, and gone with it; found by its name.
class CheckStates : public QObject {
public:
    explicit CheckStates(QObject* parent)
        : QObject(parent)
    {
        setObjectName(QStringLiteral("pushCheckStates"));
    }
    QHash<QString, CheckState> apps;
};

CheckState& stateOf(const AppRecord& app)
{
    // A record outside any context has no check to know of.
    static CheckState none;
    ModelContext* context = app.context();
    if (!context) {
        none = CheckState{};
        return none;
    }
    auto* states = static_cast<CheckStates*>(
        context->findChild<QObject*>(QStringLiteral("pushCheckStates"), Qt::FindDirectChildrenOnly));
    if (!states)
        states = new CheckStates(context);
    return states->apps[app.ascId()];
}

void announce(const QString& appAscId)
{
    emit PushCheckEvents::shared().changed(appAscId);
}

// When the locale's change went out; a mark of an earlier version kept only when it was given up.
std::optional<QDateTime> sentAt(const Localization& localization)
{
    return localization.pushSentAt() ? localization.pushSentAt() : localization.unconfirmedPushAt();
}

QString storeOf(const AppRecord& app)
{
    return storefront::consoleName(app.storefront());
}

// Where the kind of change is kept beside the texts it sends (no listing field has this name).
const QLatin1String kChangeKey("change");
const QLatin1String kRemovesKey("removes");

QJsonObject storedSending(const Localization& localization)
{
    return localization.pushSentTexts() ? QJsonDocument::fromJson(localization.pushSentTexts()->toUtf8()).object()
                                        : QJsonObject();
}

QString changeName(Change change)
{
    switch (change) {
    case Change::push: return {};
    case Change::creation: return QStringLiteral("creation");
    case Change::removal: return QStringLiteral("removal");
    }
    return {};
}

// The half of the locale a removal's delete went out for.
StoreResource removedHalf(const Localization& localization)
{
    return storedSending(localization).value(kRemovesKey).toString() == QLatin1String("version")
        ? StoreResource::ascVersionLocalization
        : StoreResource::ascAppInfoLocalization;
}

ActivityType activityOf(Change change)
{
    switch (change) {
    case Change::push: return ActivityType::push;
    case Change::creation: return ActivityType::localeCreate;
    case Change::removal: return ActivityType::localeDelete;
    }
    return ActivityType::push;
}

// Why a change not found by a pull soon after it stays not confirmed.
QString laterText()
{
    const int minutes = int(kSettleAfter.count());
    return CheckText::tr("A store may take a change a while after its answer was given up, so it stays not confirmed "
                         "until a pull made %1 after it tells.")
        .arg(text::countedNoun(minutes, CheckText::tr("minute")));
}

// When a change went out that a pull at `readFrom` is still too soon to call not taken.
bool tooSoon(const std::optional<QDateTime>& at, const QDateTime& readFrom)
{
    return at && readFrom < at->addSecs(std::chrono::seconds(kSettleAfter).count());
}

// When the app's new version not confirmed went out; a mark whose time of sending is lost, from when it was given up.
std::optional<QDateTime> versionSentAt(const AppRecord& app)
{
    return app.versionSentAt() ? app.versionSentAt() : app.unconfirmedVersionAt();
}

// What a pull that settled, or could not settle yet, the app's new version writes in the activity log.
Unanswered versionText(Finding finding, const QString& version)
{
    switch (finding) {
    case Finding::took:
    case Finding::tookPart:
        return {CheckText::tr("App Store Connect had made version %1").arg(version),
                CheckText::tr("Its answer never came; the pull that checked found the version there.")};
    case Finding::tookNone:
        return {CheckText::tr("App Store Connect had not made version %1").arg(version),
                CheckText::tr("Its answer never came, and the pull that checked did not find the version.")};
    case Finding::notYet:
        return {CheckText::tr("App Store Connect had not made version %1 yet").arg(version),
                CheckText::tr("Its answer never came, and the pull soon after it did not find the version. %1")
                    .arg(laterText())};
    }
    return {};
}

// The pull has chosen the version the app edits: a new version App Store Connect made is that one.
Finding judgeVersion(const AppRecord& app, const QDateTime& readFrom)
{
    const std::optional<QString>& asked = app.versionSentString();
    if (asked && app.editableVersionString() == asked)
        return Finding::took;
    return tooSoon(versionSentAt(app), readFrom) ? Finding::notYet : Finding::tookNone;
}

// What a pull that settled changes of one kind with one finding writes in the activity log.
Unanswered settledText(Change change, Finding finding, const QString& store, const QString& codes)
{
    const QString later = laterText();
    switch (change) {
    case Change::push:
        switch (finding) {
        case Finding::took:
            return {CheckText::tr("%1 had taken the push of %2").arg(store, codes),
                    CheckText::tr("Its answer never came; the pull that checked found the pushed texts there.")};
        case Finding::tookPart:
            return {CheckText::tr("%1 had taken only part of the push of %2").arg(store, codes),
                    CheckText::tr("Its answer never came, and the pull that checked found some of the pushed texts "
                                  "there but not the others; those are unpushed again.")};
        case Finding::tookNone:
            return {CheckText::tr("%1 had not taken the push of %2").arg(store, codes),
                    CheckText::tr("Its answer never came, and the pull that checked found none of the pushed texts "
                                  "there; those edits are unpushed again.")};
        case Finding::notYet:
            return {CheckText::tr("%1 had not taken the push of %2 yet").arg(store, codes),
                    CheckText::tr("Its answer never came, and the pull soon after it still found the texts from "
                                  "before the push. %1")
                        .arg(later)};
        }
        break;
    case Change::creation:
        switch (finding) {
        case Finding::took:
            return {CheckText::tr("%1 had made %2").arg(store, codes),
                    CheckText::tr("Its answer never came; the pull that checked found the locale there with the texts "
                                  "that were sent.")};
        case Finding::tookPart:
            return {CheckText::tr("%1 had made only part of %2").arg(store, codes),
                    CheckText::tr("Its answer never came, and the pull that checked found some of the texts that "
                                  "were sent but not the others; those are left to push.")};
        case Finding::tookNone:
            return {CheckText::tr("%1 had not made %2").arg(store, codes),
                    CheckText::tr("Its answer never came, and the pull that checked found none of the texts that were "
                                  "sent; they are left to push.")};
        case Finding::notYet:
            return {CheckText::tr("%1 had not made %2 yet").arg(store, codes),
                    CheckText::tr("Its answer never came, and the pull soon after it did not find the locale. %1")
                        .arg(later)};
        }
        break;
    case Change::removal:
        switch (finding) {
        case Finding::took:
            return {CheckText::tr("%1 had removed %2").arg(store, codes),
                    CheckText::tr("Its answer never came; the pull that checked found the locale gone, so it is "
                                  "removed here too.")};
        case Finding::tookPart:
            return {CheckText::tr("%1 had removed only part of %2").arg(store, codes),
                    CheckText::tr("Its answer never came, and the pull that checked found the name, subtitle and "
                                  "privacy policy URL gone but the version texts still there; the removed texts stay "
                                  "here as changes to push. Remove the locale again to finish.")};
        case Finding::tookNone:
            return {CheckText::tr("%1 had not removed %2").arg(store, codes),
                    CheckText::tr("Its answer never came, and the pull that checked found the locale still there; it "
                                  "stays as it was.")};
        case Finding::notYet:
            return {CheckText::tr("%1 had not removed %2 yet").arg(store, codes),
                    CheckText::tr("Its answer never came, and the pull soon after it still found the locale there. %1")
                        .arg(later)};
        }
        break;
    }
    return {};
}

// The failure a check's pull left in its service, if it failed.
template <typename Phase> std::optional<QString> failureOf(const Phase& phase)
{
    if (const auto* error = std::get_if<pullphase::Error>(&phase))
        return error->text;
    return std::nullopt;
}

} // namespace

std::optional<QList<SentText>> sentTexts(const Localization& localization)
{
    if (!localization.pushSentTexts())
        return std::nullopt;
    const QJsonObject stored = QJsonDocument::fromJson(localization.pushSentTexts()->toUtf8()).object();
    QList<SentText> texts;
    for (ListingField field : listingfield::allCases()) {
        const QJsonValue entry = stored.value(QString::fromLatin1(listingfield::storedName(field)));
        if (entry.isObject())
            texts.append({field, entry[QLatin1String("sent")].toString(), entry[QLatin1String("was")].toString()});
    }
    return texts;
}

void noteSending(Localization& localization, const QList<ListingField>& fields,
                 const std::array<QString, kListingFieldCount>& texts, const QDateTime& at, Change change)
{
    // By field name, so that what a later version reads back does not hang on the order of the fields.
    QJsonObject stored;
    for (ListingField field : fields) {
        // What goes out: a text in which nothing reads is sent as nothing, and the store holds nothing for it.
        const QString sent = listingfield::sentText(field, texts[size_t(field)]);
        const QString& was = localization.baseline(field);
        if (!text::canonicallyEqual(sent, was))
            stored.insert(QString::fromLatin1(listingfield::storedName(field)), QJsonObject{{"sent", sent}, {"was", was}});
    }
    if (change != Change::push)
        stored.insert(kChangeKey, changeName(change));
    localization.setPushSentTexts(QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
    localization.setPushSentAt(at);
}

void noteRemoving(Localization& localization, StoreResource half, const QDateTime& at)
{
    const QJsonObject stored{
        {kChangeKey, changeName(Change::removal)},
        {kRemovesKey, half == StoreResource::ascVersionLocalization ? QStringLiteral("version")
                                                                    : QStringLiteral("appInfo")}};
    localization.setPushSentTexts(QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)));
    localization.setPushSentAt(at);
}

Change changeOf(const Localization& localization)
{
    const QString name = storedSending(localization).value(kChangeKey).toString();
    for (Change change : {Change::creation, Change::removal}) {
        if (name == changeName(change))
            return change;
    }
    return Change::push;
}

void clearSending(Localization& localization)
{
    localization.setPushSentAt(std::nullopt);
    localization.setPushSentTexts(std::nullopt);
}

void markUnconfirmed(Localization& localization)
{
    // From when it went out: that is what the time a pull may settle it is counted from.
    localization.setUnconfirmedPushAt(localization.pushSentAt().value_or(QDateTime::currentDateTimeUtc()));
}

namespace {

// The new versions whose creation was under way when the program last ended; whether it marked any. Saves nothing.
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
        activitylog::add(context, ActivityType::versionCreate, app->ascId(),
                         CheckText::tr("Creation of version %1 not confirmed").arg(version),
                         CheckText::tr("Quorvix ended after sending it and before App Store Connect answered, so "
                                       "whether it made the version is not known yet; Quorvix pulls the app to find "
                                       "out."),
                         ActivitySeverity::warning);
        marked = true;
    }
    return marked;
}

} // namespace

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

void markVersionUnconfirmed(AppRecord& app)
{
    // From when it went out: that is what the time a pull may settle it is counted from.
    app.setUnconfirmedVersionAt(app.versionSentAt().value_or(QDateTime::currentDateTimeUtc()));
    stateOf(app).creatingVersion = false;
}

void recoverCutOff(ModelContext& context)
{
    QMap<std::pair<AppRecord*, Change>, QStringList> cutOff;
    for (Localization* localization : context.fetch<Localization>(field("pushSentAt") != std::nullopt)) {
        AppRecord* app = localization->app();
        // A change this program is sending now is under way, not cut off; one whose answer came and whose save is
        // still pending is settled.
        if (!localization->pushSentAt() || localization->awaitsPushCheck() || !app || app->isDeleted()
            || PushService::isPushing(app))
            continue;
        markUnconfirmed(*localization);
        cutOff[{app, changeOf(*localization)}].append(localization->locale());
    }
    const bool versionsCutOff = recoverCutOffVersions(context);
    if (cutOff.isEmpty()) {
        if (versionsCutOff)
            activitylog::save(context, kCheckComponent);
        return;
    }
    for (auto it = cutOff.cbegin(); it != cutOff.cend(); ++it) {
        const auto [app, change] = it.key();
        const QString codes = text::joinCodes(it.value());
        const QString store = storeOf(*app);
        QString summary;
        QString detail;
        switch (change) {
        case Change::push:
            summary = CheckText::tr("Push of %1 not confirmed").arg(codes);
            detail = CheckText::tr("Quorvix ended after sending it and before %1 answered, so whether it took the "
                                   "changes is not known yet; Quorvix pulls the app to find out.")
                         .arg(store);
            break;
        case Change::creation:
            summary = CheckText::tr("Creation of %1 not confirmed").arg(codes);
            detail = CheckText::tr("Quorvix ended after sending it and before %1 answered, so whether it made them "
                                   "is not known yet; Quorvix pulls the app to find out.")
                         .arg(store);
            break;
        case Change::removal:
            summary = CheckText::tr("Removal of %1 not confirmed").arg(codes);
            detail = CheckText::tr("Quorvix ended after sending it and before %1 answered, so whether it removed "
                                   "them is not known yet; Quorvix pulls the app to find out.")
                         .arg(store);
            break;
        }
        activitylog::add(context, activityOf(change), app->ascId(), summary, detail, ActivitySeverity::warning);
    }
    activitylog::save(context, kCheckComponent);
}

bool awaitsCheck(const AppRecord& app)
{
    if (app.awaitsVersionCheck())
        return true;
    for (const Localization* localization : app.localizations()) {
        if (!localization->isDeleted() && localization->awaitsPushCheck())
            return true;
    }
    return false;
}

QStringList awaitingLocales(const AppRecord& app)
{
    QStringList locales;
    for (const Localization* localization : app.localizations()) {
        if (!localization->isDeleted() && localization->awaitsPushCheck())
            locales.append(localization->locale());
    }
    return locales;
}

Awaited awaited(const AppRecord& app)
{
    QList<Change> changes;
    for (const Localization* localization : app.localizations()) {
        if (!localization->isDeleted() && localization->awaitsPushCheck())
            changes.append(changeOf(*localization));
    }
    return awaitedOf(changes);
}

QList<AppRecord*> appsAwaitingCheck(ModelContext& context)
{
    QList<AppRecord*> apps;
    for (AppRecord* app : context.fetch<AppRecord>()) {
        if (awaitsCheck(*app))
            apps.append(app);
    }
    return apps;
}

Finding judge(const Localization& merged, const QDateTime& readFrom)
{
    const bool soon = tooSoon(sentAt(merged), readFrom);
    if (changeOf(merged) == Change::removal) {
        // The merge has taken away the id of every half the store no longer lists.
        const auto present = [](const std::optional<QString>& id) { return id && !id->isEmpty(); };
        const bool infoThere = present(merged.ascInfoLocalizationId());
        const bool versionThere = present(merged.ascVersionLocalizationId());
        const bool halfThere
            = removedHalf(merged) == StoreResource::ascVersionLocalization ? versionThere : infoThere;
        if (!halfThere)
            return infoThere || versionThere ? Finding::tookPart : Finding::took;
        return soon ? Finding::notYet : Finding::tookNone;
    }
    const std::optional<QList<SentText>> sent = sentTexts(merged);
    // Marked by an earlier version, which kept no texts: the baselines are the store's now, and a text unlike its
    // own is one the store does not have.
    if (!sent)
        return merged.isDirty() ? Finding::tookNone : Finding::took;
    qsizetype took = 0;
    qsizetype unchanged = 0;
    for (const SentText& text : *sent) {
        const QString& stored = merged.baseline(text.field);
        if (text::canonicallyEqual(stored, text.sent))
            ++took;
        else if (text::canonicallyEqual(stored, text.was))
            ++unchanged;
    }
    if (took == sent->size())
        return Finding::took;
    if (took > 0)
        return Finding::tookPart;
    return unchanged == sent->size() && soon ? Finding::notYet : Finding::tookNone;
}

void settle(ModelContext& context, AppRecord& app, const QDateTime& readFrom)
{
    QMap<std::pair<Change, Finding>, QStringList> found;
    bool notYet = false;
    QList<Localization*> removed;
    for (Localization* localization : app.localizations()) {
        if (localization->isDeleted() || !localization->awaitsPushCheck())
            continue;
        const Finding finding = judge(*localization, readFrom);
        const Change change = changeOf(*localization);
        found[{change, finding}].append(localization->locale());
        if (finding == Finding::notYet) {
            notYet = true;
            continue;
        }
        if (change == Change::removal && finding == Finding::took) {
            // Gone from the store: gone here too, as the removal would have left it.
            removed.append(localization);
            continue;
        }
        if (change == Change::removal && finding == Finding::tookPart
            && removedHalf(*localization) == StoreResource::ascAppInfoLocalization) {
            // What the store no longer holds of it is a change to push, not what was pulled.
            for (const StoreField& f : listingfield::storeFields(StoreResource::ascAppInfoLocalization))
                localization->setBaseline(f.field, QString());
        }
        // The merge has moved every baseline to what the store holds: a text still unlike its baseline is one the
        // store does not have (or one typed since the push), and is unpushed again.
        localization->setUnconfirmedPushAt(std::nullopt);
        clearSending(*localization);
    }
    for (Localization* localization : std::as_const(removed))
        context.remove(localization);
    std::optional<std::pair<QString, bool>> settledVersion;
    bool versionNotYet = false;
    if (app.awaitsVersionCheck()) {
        const QString version = app.versionSentString().value_or(QString());
        const Finding finding = judgeVersion(app, readFrom);
        const Unanswered words = versionText(finding, version);
        activitylog::add(context, ActivityType::versionCreate, app.ascId(), words.summary, words.detail,
                         finding == Finding::tookNone ? ActivitySeverity::warning : ActivitySeverity::info);
        if (finding == Finding::notYet) {
            versionNotYet = true;
        } else {
            clearCreatingVersion(app);
            settledVersion = {version, finding == Finding::took};
        }
    }
    CheckState& state = stateOf(app);
    const bool wasNotYet = state.notYet;
    const bool wasVersionNotYet = state.versionNotYet;
    const bool hadFailure = state.failure.has_value();
    state.notYet = notYet;
    state.versionNotYet = versionNotYet;
    state.failure.reset();
    if (wasNotYet != state.notYet || wasVersionNotYet != state.versionNotYet || hadFailure)
        announce(app.ascId());
    if (settledVersion)
        emit PushCheckEvents::shared().versionSettled(app.ascId(), settledVersion->first, settledVersion->second);

    const QString store = storeOf(app);
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        const auto [change, finding] = it.key();
        const Unanswered words = settledText(change, finding, store, text::joinCodes(it.value()));
        const bool fine = finding == Finding::took || finding == Finding::notYet;
        activitylog::add(context, activityOf(change), app.ascId(), words.summary, words.detail,
                         fine ? ActivitySeverity::info : ActivitySeverity::warning);
    }
}

QCoro::Task<> check(AppRecord* app, std::shared_ptr<SyncService> sync, std::shared_ptr<PlaySyncService> play)
{
    if (!app || app->isDeleted() || !awaitsCheck(*app) || QuitWindDown::isWindingDown())
        co_return;
    const QString key = app->ascId();
    if (stateOf(*app).checking)
        co_return;
    stateOf(*app).checking = true;
    announce(key);
    // The record lives as long as its context, which the services that pull it need too.
    const auto done = qScopeGuard([app, key] {
        stateOf(*app).checking = false;
        announce(key);
    });
    const bool onPlay = app->storefront() == Storefront::playStore;
    std::optional<QString> failure;
    if (onPlay && play) {
        co_await play->sync(app);
        failure = failureOf(play->phaseOf(key));
    } else if (!onPlay && sync) {
        co_await sync->refreshApp(app);
        failure = failureOf(sync->phaseOf(key));
    } else {
        failure = CheckText::tr("no %1 credentials are stored. Add them in Settings, then refresh the app.")
                      .arg(storefront::consoleName(onPlay ? Storefront::playStore : Storefront::appStore));
    }
    if (app->isDeleted() || !awaitsCheck(*app))
        co_return;
    if (failure) {
        diag::log(kCheckComponent, QStringLiteral("the check of app %1 could not pull it").arg(key));
        stateOf(*app).failure = failure;
        co_return;
    }
    checkLater(app, sync, play);
}

Unanswered unanswered(Change change, const QString& what, const QString& store, const QString& nextStep)
{
    switch (change) {
    case Change::push:
        return {CheckText::tr("Push of %1 not confirmed").arg(what),
                CheckText::tr("%1's answer never came, so whether it took the changes is not known yet. %2")
                    .arg(store, nextStep)};
    case Change::creation:
        return {CheckText::tr("Creation of %1 not confirmed").arg(what),
                CheckText::tr("%1's answer never came, so whether it made them is not known yet. %2")
                    .arg(store, nextStep)};
    case Change::removal:
        return {CheckText::tr("Removal of %1 not confirmed").arg(what),
                CheckText::tr("%1's answer never came, so whether it removed them is not known yet. %2")
                    .arg(store, nextStep)};
    }
    return {};
}

bool isChecking(const AppRecord* app)
{
    return app && stateOf(*app).checking;
}

std::optional<QString> checkFailure(const AppRecord& app)
{
    return stateOf(app).failure;
}

QString versionNextStep(const AppRecord& app)
{
    const CheckState state = stateOf(app);
    if (state.failure)
        return CheckText::tr("Quorvix could not pull the app to find out: %1").arg(*state.failure);
    if (state.versionNotYet) {
        return CheckText::tr("The last pull did not find the version yet, and App Store Connect may make it a little "
                             "later; Quorvix pulls the app again %1 after the request to find out.")
            .arg(text::countedNoun(kSettleAfter.count(), CheckText::tr("minute")));
    }
    return CheckText::tr("Quorvix pulls the app to find out.");
}

QString nextStep(const AppRecord& app)
{
    const CheckState state = stateOf(app);
    if (state.failure)
        return CheckText::tr("Quorvix could not pull the app to find out: %1").arg(*state.failure);
    if (state.notYet) {
        const QString wait = text::countedNoun(kSettleAfter.count(), CheckText::tr("minute"));
        switch (awaited(app)) {
        case Awaited::push:
            return CheckText::tr("The last pull still found the texts from before it, and the store may take it a "
                                 "little later; Quorvix pulls the app again %1 after the push to find out.")
                .arg(wait);
        case Awaited::creation:
            return CheckText::tr("The last pull did not find the creation taken yet, and the store may take it a "
                                 "little later; Quorvix pulls the app again %1 after the creation to find out.")
                .arg(wait);
        case Awaited::removal:
            return CheckText::tr("The last pull still found what the removal removes, and the store may take it a "
                                 "little later; Quorvix pulls the app again %1 after the removal to find out.")
                .arg(wait);
        case Awaited::mixed:
            return CheckText::tr("The last pull did not find every change taken yet, and the store may take them a "
                                 "little later; Quorvix pulls the app again %1 after the changes to find out.")
                .arg(wait);
        }
    }
    return CheckText::tr("Quorvix pulls the app to find out.");
}

void checkLater(AppRecord* app, const std::shared_ptr<SyncService>& sync, const std::shared_ptr<PlaySyncService>& play)
{
    if (!app || app->isDeleted() || !(stateOf(*app).notYet || stateOf(*app).versionNotYet))
        return;
    QObject* owner = app->storefront() == Storefront::playStore ? static_cast<QObject*>(play.get())
                                                                 : static_cast<QObject*>(sync.get());
    // Asked for already, by this pull's check or an earlier pull: that one settles whatever is left then.
    if (!owner || (stateOf(*app).later && stateOf(*app).later->isActive()))
        return;
    // Once every marked locale's change has been out long enough that the pull can settle it.
    QDateTime settles = QDateTime::currentDateTimeUtc();
    for (const Localization* localization : app->localizations()) {
        const std::optional<QDateTime> at = localization->isDeleted() || !localization->awaitsPushCheck()
            ? std::nullopt
            : sentAt(*localization);
        if (at)
            settles = std::max(settles, at->addSecs(std::chrono::seconds(kSettleAfter).count()));
    }
    if (const std::optional<QDateTime> at = app->awaitsVersionCheck() ? versionSentAt(*app) : std::nullopt)
        settles = std::max(settles, at->addSecs(std::chrono::seconds(kSettleAfter).count()));
    const qint64 wait = QDateTime::currentDateTimeUtc().msecsTo(settles);
    const std::weak_ptr<SyncService> weakSync = sync;
    const std::weak_ptr<PlaySyncService> weakPlay = play;
    // Owned by the service that pulled: a program or a window that has let it go asks nothing more of it. The app's
    // record outlives every service of its context.
    auto* timer = new QTimer(owner);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, app, weakSync, weakPlay] {
        timer->deleteLater();
        check(app, weakSync.lock(), weakPlay.lock());
    });
    timer->start(std::chrono::milliseconds(std::max<qint64>(wait, 0) + 1000));
    stateOf(*app).later = timer;
}

} // namespace pushcheck

PushCheckEvents& PushCheckEvents::shared()
{
    static PushCheckEvents events;
    return events;
}
