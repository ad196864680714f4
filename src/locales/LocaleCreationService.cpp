#include "locales/LocaleCreationService.h"

#include "ai/core/AIService.h"
#include "locales/DraftReview.h"
#include "locales/ExistingLocale.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "model/records/Storefront.h"
#include "platform/http/Cancel.h"
#include "platform/system/Log.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/FailureText.h"
#include "sync/PushCheck.h"
#include "sync/PushCheckLogWords.h"
#include "sync/RunGate.h"
#include "sync/push/PushReport.h"

#include <QCoreApplication>

#include <algorithm>

using namespace localecreation;

namespace {

const QString kLocaleCreationComponent = QStringLiteral("LocaleCreationService");

bool hasIds(const AppRecord& app)
{
    const auto present = [](const std::optional<QString>& id) { return id && !id->isEmpty(); };
    return present(app.editableAppInfoId()) && present(app.editableVersionId());
}

QString localeAlreadyThere(const QString& locale)
{
    return QCoreApplication::translate("LocaleCreationService",
                                       "This app already has %1; its texts were left as they are.")
        .arg(locale);
}

// The locale's first half went to App Store Connect before the run was stopped, its second never did.
QString halfCreated(const QString& locale)
{
    return QCoreApplication::translate("LocaleCreationService",
                                       "App Store Connect already holds the name of %1, sent before the stop; its "
                                       "other texts were not sent. Adding %1 again completes it.")
        .arg(locale);
}

// The App Store texts a creation sends of one resource (no addresses).
QList<ListingField> createdFields(StoreResource resource)
{
    QList<ListingField> fields;
    for (const StoreField& f : listingfield::storeFields(resource)) {
        if (!listingfield::isUrl(f.field))
            fields.append(f.field);
    }
    return fields;
}

std::array<QString, kListingFieldCount> rowTextsForCreation(const Localization& row)
{
    std::array<QString, kListingFieldCount> texts;
    for (ListingField f : listingfield::allCases())
        texts[size_t(f)] = row.text(f);
    return texts;
}

// The first candidate that is not blank (spaces and tabs only), unchanged; "App" when none is.
QString firstNonBlank(const QStringList& candidates)
{
    for (const QString& candidate : candidates) {
        if (!text::isBlank(candidate))
            return candidate;
    }
    return QStringLiteral("App");
}

const QString& draftText(const ListingDraft& draft, ListingField field)
{
    for (AIField f : aifield::allCases()) {
        if (aifield::listingField(f) == field)
            return draft.text(f);
    }
    static const QString none;
    return none;
}

// The draft's texts of one App Store Connect resource that hold something to read, untrimmed (addresses are no part
// of a draft). A text of nothing but spaces and characters that draw nothing is empty, and is not sent.
asc::Attributes attributesOf(const ListingDraft& draft, StoreResource resource)
{
    asc::Attributes attributes;
    for (const StoreField& f : listingfield::storeFields(resource)) {
        if (!listingfield::isUrl(f.field) && !listingfield::isBlank(f.field, draftText(draft, f.field)))
            attributes.insert(QString::fromLatin1(f.name), draftText(draft, f.field));
    }
    return attributes;
}

// The texts of one resource as they are sent (a blank draft text goes as nothing, so the row holds nothing for it
// either).
void writeTexts(Localization& record, StoreResource resource, const ListingDraft& sent)
{
    for (const StoreField& f : listingfield::storeFields(resource)) {
        if (!listingfield::isUrl(f.field))
            record.setText(f.field, listingfield::sentText(f.field, draftText(sent, f.field)));
    }
}

// What the store holds of one resource once it has answered: an adopted localization's own texts where it has them,
// else what was drafted and sent. Each is the field's baseline; and the row's text too, unless the user has changed
// that text since it was written before the send (`written`): a field typed into meanwhile is the user's.
template <typename StoreCopy>
void takeAnswer(Localization& record, StoreResource resource, const ListingDraft& sent,
                const std::optional<StoreCopy>& adopted, const std::array<QString, kListingFieldCount>& written)
{
    for (const StoreField& f : listingfield::storeFields(resource)) {
        if (listingfield::isUrl(f.field))
            continue;
        const std::optional<QString>* stored = adopted ? adopted->text(f.field) : nullptr;
        const QString held = stored && *stored ? **stored : listingfield::sentText(f.field, draftText(sent, f.field));
        if (record.text(f.field) == written[size_t(f.field)])
            record.setText(f.field, held);
        record.setBaseline(f.field, held);
    }
}

} // namespace

LocaleCreationService::LocaleCreationService(ModelContext& context, ASCClient client, std::shared_ptr<AIService> ai,
                                             QObject* parent)
    : QObject(parent)
    , LocaleDrafting(context, std::move(ai))
    , m_client(std::move(client))
{
}

LocaleCreationService::~LocaleCreationService() = default;

std::optional<ListingDraft> LocaleCreationService::sourceDraft(const std::optional<QString>& locale,
                                                               const AppRecord& app)
{
    const Localization* source = locale ? app.localization(*locale) : nullptr;
    return source ? std::optional<ListingDraft>(ListingDraft::of(*source)) : std::nullopt;
}

std::optional<QString> LocaleCreationService::draftingRefusal(const AppRecord& app)
{
    if (hasIds(app))
        return std::nullopt;
    return tr("Missing ASC ids — sync this app once more so we have an editable appInfo and version to attach to.");
}

ListingDraft LocaleCreationService::namedDraft(const AppRecord& app)
{
    ListingDraft named;
    named.title = app.name();
    return named;
}

QCoro::Task<LocalizationResult<ListingDraft>> LocaleCreationService::localize(
    AIService& ai, ListingDraft source, QString sourceLocale, QStringList targets, AppRecord* app, QString model,
    double temperature, std::function<void(const QString&)> onProgress, http::Cancel cancel)
{
    return ai.localizeListing(std::move(source), std::move(sourceLocale), std::move(targets), app, std::move(model),
                              temperature, std::move(onProgress), {}, std::move(cancel));
}

QCoro::Task<> LocaleCreationService::create(QMap<QString, ListingDraft> drafts, AppRecord* app,
                                           std::shared_ptr<WorkStop> stop)
{
    const auto keepAlive = weak_from_this().lock();
    if (!app || app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    const QString missingIds = tr("Missing ASC ids — sync this app once more.");
    if (!hasIds(*app)) {
        setPhase(Error{missingIds});
        co_return;
    }
    QStringList codes = drafts.keys();
    text::sortByCodePoint(codes);
    if (!codes.isEmpty())
        setPhase(Creating{codes.first()});
    // A pull or push of the app that is under way ends first (and may have changed the ids); one asked for from
    // now on waits for this run.
    const RunGate::Pass pass = co_await RunGate::app(m_context, *app).enter();
    if (app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    if (!hasIds(*app)) {
        setPhase(Error{missingIds});
        co_return;
    }
    const QString appInfoId = *app->editableAppInfoId();
    const QString versionId = *app->editableVersionId();
    const ASCClient client = m_client.withStop(stop);

    QStringList added;
    QMap<QString, QString> failures;
    QStringList notSent;  // refused because the program is quitting or the run was stopped: neither made nor failed
    QStringList notKnown;  // sent, and its answer never came: made or not, a pull tells
    QStringList halfMade;  // locales stopped between their two requests: App Store Connect holds their first half
    for (const QString& code : codes) {
        if (!notSent.isEmpty() || QuitWindDown::isWindingDown(stop)) {
            notSent.append(code);
            continue;
        }
        setPhase(Creating{code});
        const ListingDraft draft = drafts.value(code);
        bool infoCreated = false;
        try {
            const std::optional<QString> refused
                = co_await createLocale(client, code, draft, app, appInfoId, versionId, infoCreated);
            if (refused)
                failures.insert(code, *refused);
            else
                added.append(code);
        } catch (...) {
            if (pushreport::answerNeverCame(std::current_exception())) {
                notKnown.append(code);
            } else if (!http::isCancellation(std::current_exception())) {
                failures.insert(code, failuretext::of(std::current_exception()));
            } else if (infoCreated) {
                failures.insert(code, halfCreated(code));
                halfMade.append(code);
            } else {
                notSent.append(code);
            }
        }
    }
    if (!notKnown.isEmpty() && !app->isDeleted())
        recordNotKnown(*app, notKnown);
    // What App Store Connect made after the stop is logged as any answer is, though the run did not go on.
    if (!app->isDeleted()) {
        for (const QString& code : std::as_const(halfMade))
            activitylog::add(m_context, ActivityType::localeCreate, ActivityKind::tookPart, app->ascId(),
                             tr("Added only part of %1 to %2").arg(code, app->name()), halfCreated(code),
                             ActivitySeverity::warning);
    }
    activitylog::save(m_context, kLocaleCreationComponent);
    if (!added.isEmpty())
        recordEvent(*app, added, failures.keys());

    if (failures.isEmpty() && notSent.isEmpty() && notKnown.isEmpty()) {
        setPhase(Done{added.size()});
    } else if (!added.isEmpty() || !notSent.isEmpty() || !notKnown.isEmpty() || !halfMade.isEmpty()) {
        // What is left goes back to the review: the failed drafts with why, the ones not sent as they were. A locale
        // whose answer never came is told without its draft: it is not offered to be sent again.
        ReadyForReview<ListingDraft> left = draftreview::leftToCreate(drafts, failures);
        for (const QString& code : std::as_const(notSent))
            left.drafts.insert(code, drafts.value(code));
        for (const QString& code : std::as_const(notKnown))
            left.errors.insert(code,
                               app->isDeleted() ? appGone() : pushcheck::creationNotKnown(pushcheck::nextStep(*app)));
        setPhase(left);
    } else {
        const QString why = failures.first();
        setPhase(Error{why.isEmpty() ? tr("Locale creation failed") : tr("%1: %2").arg(failures.firstKey(), why)});
    }
}

QCoro::Task<std::optional<QString>> LocaleCreationService::createLocale(ASCClient client, QString locale,
                                                                        ListingDraft draft, AppRecord* app,
                                                                        QString appInfoId, QString versionId,
                                                                        bool& infoCreated)
{
    if (app->isDeleted())
        co_return appGone();
    // A locale the app gained since the drafts were made (a pull) holds the store's texts and maybe the user's
    // edits: nothing is sent for it and nothing written over it.
    if (isKeptRow(*app, locale))
        co_return localeAlreadyThere(locale);
    ListingDraft sent = draft;
    sent.title = firstNonBlank({draft.title, app->name()});
    asc::Attributes infoAttributes = attributesOf(sent, StoreResource::ascAppInfoLocalization);
    infoAttributes.insert(QStringLiteral("name"), sent.title);
    const asc::Attributes versionAttributes = attributesOf(sent, StoreResource::ascVersionLocalization);

    // The row is on disk with what each request sends before the request goes out, as a push's change is
    // (sync/PushCheck.h): a program killed before the answer leaves the locale to be settled by the next start's
    // pull. One row per locale: a row left by an earlier try whose save failed is the one taken up.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Localization* record = app->localization(locale);
    const bool madeHere = !record;
    if (madeHere) {
        record = m_context.insert(std::make_unique<Localization>(locale, QString(), QString(), QString(), QString(),
                                                                 QString(), QString(), std::nullopt, std::nullopt,
                                                                 now));
        record->setApp(app);
    }
    // Until App Store Connect answers, it holds none of these texts.
    for (StoreResource resource : {StoreResource::ascAppInfoLocalization, StoreResource::ascVersionLocalization}) {
        writeTexts(*record, resource, sent);
        for (ListingField f : createdFields(resource))
            record->setBaseline(f, QString());
    }
    record->setUpdatedAt(now);
    // What the row holds as it goes out; what differs from it after a wait was typed meanwhile.
    const std::array<QString, kListingFieldCount> written = rowTextsForCreation(*record);
    // Noted as under way: the texts of the request that goes out and of those still to follow it, so that a pull that
    // finds only the first half made tells the creation as made in part, with the rest left to push. What is noted is
    // what the requests carry, whatever has been typed into the row since.
    const auto sending = [&](StoreResource resource) {
        QList<ListingField> fields = createdFields(StoreResource::ascVersionLocalization);
        if (resource == StoreResource::ascAppInfoLocalization)
            fields = createdFields(resource) + fields;
        pushcheck::noteSending(*record, fields, written, QDateTime::currentDateTimeUtc(), pushcheck::Change::creation);
        m_context.save();
    };
    // The outcome of a request that failed: one whose answer never came leaves the row marked as not confirmed for
    // a pull to settle; any other leaves nothing here, as a locale that returns to the review (App Store Connect
    // may hold its name, which a new try adopts).
    const auto unsent = [&] {
        if (record->isDeleted())
            return;
        if (pushreport::answerNeverCame(std::current_exception())) {
            pushcheck::markUnconfirmed(*record);
        } else if (madeHere) {
            m_context.remove(record);
        } else {
            pushcheck::clearSending(*record);
            unmarkCreated(*record);
        }
        activitylog::save(m_context, kLocaleCreationComponent);
    };

    LocalizationUpsertResult info;
    try {
        sending(StoreResource::ascAppInfoLocalization);
        info = co_await client.upsertAppInfoLocalization(app->ascId(), appInfoId, locale, infoAttributes);
    } catch (...) {
        unsent();
        throw;
    }
    infoCreated = true;
    if (app->isDeleted())
        co_return appGone();
    record->setAscInfoLocalizationId(info.id);
    takeAnswer(*record, StoreResource::ascAppInfoLocalization, sent, info.existingAppInfoLocalization, written);

    LocalizationUpsertResult version;
    try {
        sending(StoreResource::ascVersionLocalization);
        version = co_await client.upsertAppStoreVersionLocalization(versionId, locale, versionAttributes);
    } catch (...) {
        unsent();
        throw;
    }
    if (app->isDeleted())
        co_return appGone();

    record->setAscVersionLocalizationId(version.id);
    takeAnswer(*record, StoreResource::ascVersionLocalization, sent, version.existingVersionLocalization, written);
    // The texts no request carried are as the row holds them; those the store answered have its baselines now.
    const QList<ListingField> answered
        = createdFields(StoreResource::ascAppInfoLocalization) + createdFields(StoreResource::ascVersionLocalization);
    for (ListingField f : listingfield::allCases()) {
        if (!answered.contains(f))
            record->setBaseline(f, record->text(f));
    }
    record->setBaselineSyncedAt(QDateTime::currentDateTimeUtc());
    pushcheck::clearSending(*record);
    // No address went to the store: an address the row holds stays to be pushed.
    for (ListingField f : listingfield::allCases()) {
        if (listingfield::isUrl(f) && f != ListingField::videoUrl)
            record->setBaseline(f, QString());
    }
    record->setUpdatedAt(QDateTime::currentDateTimeUtc());
    try {
        m_context.save();
    } catch (...) {
        // The row stays pending for the next save, but not as in step with the store: so the next try takes it
        // up again instead of refusing the locale as one the app already has.
        unmarkCreated(*record);
        throw;
    }
    co_return std::nullopt;
}

void LocaleCreationService::recordNotKnown(const AppRecord& app, const QStringList& locales)
{
    const QString codes = text::joinCodes(locales);
    diag::log(kLocaleCreationComponent,
              QStringLiteral("the answer to the creation of %1 of app %2 never came; marked not confirmed")
                  .arg(codes, app.ascId()));
    const pushcheck::LogText words = pushcheck::unanswered(pushcheck::Change::creation, codes, locales.size() > 1,
                                                           storefront::consoleName(app.storefront()),
                                                           pushcheck::nextStep(app));
    activitylog::add(m_context, ActivityType::localeCreate, words.kind, app.ascId(), words.summary, words.detail,
                     ActivitySeverity::warning);
}

void LocaleCreationService::recordEvent(const AppRecord& app, const QStringList& added, const QStringList& failed)
{
    QString detail = text::joinCodes(added);
    if (!failed.isEmpty())
        detail += u'\n' + tr("Failed: %1").arg(text::joinCodes(failed));
    activitylog::add(m_context, ActivityType::localeCreate, app.ascId(),
                     tr("Added %1 to %2").arg(text::countedNoun(added.size(), tr("locale")), app.name()), detail,
                     ActivitySeverity::info);
    activitylog::save(m_context, kLocaleCreationComponent);
}
