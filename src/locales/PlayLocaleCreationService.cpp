#include "locales/PlayLocaleCreationService.h"

#include "ai/core/AIService.h"
#include "locales/DraftReview.h"
#include "locales/ExistingLocale.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/http/Cancel.h"
#include "platform/system/Log.h"
#include "platform/system/WorkStop.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/FailureText.h"
#include "sync/PushCheck.h"
#include "sync/PushCheckLogWords.h"
#include "sync/RunGate.h"
#include "sync/push/PushReport.h"

#include <QCoreApplication>

using namespace localecreation;

namespace {

const QString kPlayLocaleCreationComponent = QStringLiteral("PlayLocaleCreationService");

// Nothing was sent for a language the app already had when the edit began.
QString languageAlreadyThere(const QString& language)
{
    return QCoreApplication::translate(
               "PlayLocaleCreationService",
               "This app already has %1; nothing was sent for it, and its texts were left as they are.")
        .arg(language);
}

// The app gained the language while the edit ran: Google Play has the draft by then, the row here is the user's.
QString gainedMeanwhile(const QString& language)
{
    return QCoreApplication::translate(
               "PlayLocaleCreationService",
               "This app gained %1 while the edit ran; Google Play now holds the draft, and the texts here were "
               "left as they are.")
        .arg(language);
}

QList<ListingField> playCreatedFields()
{
    QList<ListingField> fields;
    for (const StoreField& f : listingfield::storeFields(StoreResource::playListing))
        fields.append(f.field);
    return fields;
}

bool isPlayApp(const AppRecord& app)
{
    return app.storefront() == Storefront::playStore && app.packageName() && !app.packageName()->isEmpty();
}

} // namespace

PlayLocaleCreationService::PlayLocaleCreationService(ModelContext& context, PlayClient client,
                                                     std::shared_ptr<AIService> ai, QObject* parent)
    : QObject(parent)
    , LocaleDrafting(context, std::move(ai))
    , m_client(std::move(client))
{
}

PlayLocaleCreationService::~PlayLocaleCreationService() = default;

std::optional<PlayListingDraft> PlayLocaleCreationService::sourceDraft(const std::optional<QString>& locale,
                                                                       const AppRecord& app)
{
    const Localization* source = locale ? app.localization(*locale) : nullptr;
    if (!source)
        return std::nullopt;
    // A blank Google Play description is as good as none: the App Store one is translated instead.
    return PlayListingDraft{source->title(), source->shortDescription(),
                            text::isBlank(source->fullDescription()) ? source->appDescription()
                                                                     : source->fullDescription(),
                            source->videoUrl()};
}

std::optional<QString> PlayLocaleCreationService::draftingRefusal(const AppRecord& app)
{
    if (isPlayApp(app))
        return std::nullopt;
    return tr("This is not a Google Play app.");
}

PlayListingDraft PlayLocaleCreationService::namedDraft(const AppRecord& app)
{
    return PlayListingDraft{app.name(), {}, {}, {}};
}

QCoro::Task<LocalizationResult<PlayListingDraft>> PlayLocaleCreationService::localize(
    AIService& ai, PlayListingDraft source, QString sourceLocale, QStringList targets, AppRecord* app, QString model,
    double temperature, std::function<void(const QString&)> onProgress, http::Cancel cancel)
{
    return ai.localizePlayListing(std::move(source), std::move(sourceLocale), std::move(targets), app,
                                  std::move(model), temperature, std::move(onProgress), std::move(cancel));
}

QCoro::Task<> PlayLocaleCreationService::create(QMap<QString, PlayListingDraft> drafts, AppRecord* app,
                                               std::shared_ptr<WorkStop> stop)
{
    const auto keepAlive = weak_from_this().lock();
    if (!app || app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    if (!app->packageName() || app->packageName()->isEmpty()) {
        setPhase(Error{tr("Missing Play package name.")});
        co_return;
    }
    QStringList codes = drafts.keys();
    text::sortByCodePoint(codes);
    if (codes.isEmpty()) {
        setPhase(Done{0});
        co_return;
    }
    setPhase(Creating{codes.first()});

    // A pull or push of the app that is under way ends first; one asked for from now on waits for this run.
    const RunGate::Pass pass = co_await RunGate::app(m_context, *app).enter();
    if (app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    // A language the app gained since the drafts were made (a pull) holds the live listing and maybe the user's
    // edits: nothing is sent for it, and nothing written over it.
    QMap<QString, QString> failures;
    QList<PlayListing> listings;
    for (const QString& code : codes) {
        if (isKeptRow(*app, code)) {
            failures.insert(code, languageAlreadyThere(code));
            continue;
        }
        const PlayListingDraft& draft = drafts[code];
        listings.append({code, draft.title, draft.shortDescription, draft.fullDescription, draft.videoUrl});
    }
    // Every language of the edit is on disk, with the texts Google Play echoed for it, before the commit goes out, as
    // a push's change is (sync/PushCheck.h): a program killed before the answer leaves the languages to be settled by
    // the next start's pull. A store that cannot be written to sends no commit, and the edit is deleted.
    QList<Localization*> noted;
    QList<Localization*> made;
    const auto committing = [&](const QList<PlayListing>& echoes) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const PlayListing& echo : echoes) {
            if (app->isDeleted() || isKeptRow(*app, echo.language))
                continue;
            Localization* row = app->localization(echo.language);
            if (!row) {
                row = m_context.insert(std::make_unique<Localization>(echo.language, QString(), QString(), QString(),
                                                                      QString(), QString(), QString(), std::nullopt,
                                                                      std::nullopt, now));
                row->setApp(app);
                made.append(row);
            }
            std::array<QString, kListingFieldCount> texts;
            for (ListingField f : playCreatedFields()) {
                texts[size_t(f)] = *echo.text(f);
                row->setText(f, *echo.text(f));
                row->setBaseline(f, QString());
            }
            row->setUpdatedAt(now);
            pushcheck::noteSending(*row, playCreatedFields(), texts, now, pushcheck::Change::creation);
            noted.append(row);
        }
        m_context.save();
    };
    QList<PlayListing> echoed;
    PlayClient client = m_client.withStop(stop);
    try {
        echoed = co_await client.pushListings(*app->packageName(), listings, committing);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        const bool lost = pushreport::answerNeverCame(failure);
        QStringList notKnown;
        for (Localization* row : std::as_const(noted)) {
            if (row->isDeleted())
                continue;
            if (lost) {
                pushcheck::markUnconfirmed(*row);
                notKnown.append(row->locale());
            } else if (made.contains(row)) {
                // Nothing of the edit was published: the language is as it was before the run, not here at all.
                m_context.remove(row);
            } else {
                pushcheck::clearSending(*row);
            }
        }
        if (!notKnown.isEmpty())
            recordNotKnown(*app, notKnown);
        activitylog::save(m_context, kPlayLocaleCreationComponent);
        if (!notKnown.isEmpty()) {
            // Told without their drafts: they are not offered to be sent again.
            ReadyForReview<PlayListingDraft> left = draftreview::leftToCreate(drafts, failures);
            for (const QString& code : std::as_const(notKnown))
                left.errors.insert(code, pushcheck::playCreationNotKnown(pushcheck::nextStep(*app)));
            setPhase(left);
        } else if (http::isCancellation(failure)) {
            // Ended by a quit or a stop: the edit was deleted and nothing was created; the drafts go back to the
            // review.
            setPhase(ReadyForReview<PlayListingDraft>{drafts, {}, false});
        } else {
            // Named as every other failure is: which languages, and which store refused them.
            QStringList sent;
            for (const PlayListing& listing : std::as_const(listings))
                sent.append(listing.language);
            setPhase(Error{tr("Couldn't add %1 to Google Play: %2")
                               .arg(text::joinCodes(sent.isEmpty() ? codes : sent),
                                    failuretext::of(failure, tr("Locale creation failed")))});
        }
        co_return;
    }

    // Google Play holds the listings now, whatever happens here; an app deleted meanwhile has no rows to fill.
    QStringList added;
    if (app->isDeleted()) {
        for (const PlayListing& listing : echoed)
            added.append(listing.language);
    } else {
        // Decided before any row is written, so a row written here is never taken for one the user had.
        QList<const PlayListing*> taken;
        for (const PlayListing& listing : echoed) {
            // A row this run noted before its commit is its own, not one the app gained meanwhile.
            if (isKeptRow(*app, listing.language) && !noted.contains(app->localization(listing.language)))
                failures.insert(listing.language, gainedMeanwhile(listing.language));
            else
                taken.append(&listing);
        }
        QList<Localization*> written;
        for (const PlayListing* listing : taken) {
            written.append(applyListing(*listing, *app, noted.contains(app->localization(listing->language))));
            added.append(listing->language);
        }
        try {
            m_context.save();
        } catch (...) {
            for (Localization* row : written)
                unmarkCreated(*row);
            setPhase(Error{failuretext::of(std::current_exception(), tr("Locale creation failed"))});
            co_return;
        }
    }
    if (!added.isEmpty())
        recordEvent(*app, added, failures.keys());

    if (failures.isEmpty()) {
        setPhase(Done{added.size()});
    } else if (!added.isEmpty()) {
        setPhase(draftreview::leftToCreate(drafts, failures));
    } else {
        setPhase(Error{tr("%1: %2").arg(failures.firstKey(), failures.first())});
    }
}

void PlayLocaleCreationService::recordEvent(const AppRecord& app, const QStringList& added, const QStringList& failed)
{
    QString detail = text::joinCodes(added);
    if (!failed.isEmpty())
        detail += u'\n' + tr("Failed: %1").arg(text::joinCodes(failed));
    activitylog::add(m_context, ActivityType::localeCreate, app.ascId(),
                     tr("Added %1").arg(text::countedNoun(added.size(), tr("Google Play locale"))), detail,
                     ActivitySeverity::info);
    activitylog::save(m_context, kPlayLocaleCreationComponent);
}

void PlayLocaleCreationService::recordNotKnown(const AppRecord& app, const QStringList& languages)
{
    const QString codes = text::joinCodes(languages);
    diag::log(kPlayLocaleCreationComponent,
              QStringLiteral("the answer to the commit adding %1 to app %2 never came; marked not confirmed")
                  .arg(codes, app.ascId()));
    const pushcheck::LogText words =
        pushcheck::playCreationUnanswered(codes, languages.size() > 1, pushcheck::nextStep(app));
    activitylog::add(m_context, ActivityType::localeCreate, words.kind, app.ascId(), words.summary, words.detail,
                     ActivitySeverity::warning);
}

Localization* PlayLocaleCreationService::applyListing(const PlayListing& listing, AppRecord& app, bool noted)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Localization* record = app.localization(listing.language);
    if (!record) {
        record = m_context.insert(std::make_unique<Localization>(listing.language, QString(), QString(), QString(),
                                                                 QString(), QString(), QString(), std::nullopt,
                                                                 std::nullopt, now));
        record->setApp(&app);
    }
    // A row noted before the commit already holds these texts, unless the user has typed into it since: then the
    // text is the user's, and only its baseline follows Google Play.
    for (ListingField f : listingfield::allCases()) {
        const QString* held = listing.text(f);
        if (held && !noted)
            record->setText(f, *held);
        record->setBaseline(f, held ? *held : record->text(f));
    }
    record->setBaselineSyncedAt(QDateTime::currentDateTimeUtc());
    pushcheck::clearSending(*record);
    record->setUpdatedAt(now);
    return record;
}
