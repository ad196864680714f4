#include "locales/LocaleRemoval.h"

#include "clients/asc/ASCError.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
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
#include "sync/push/PushReport.h"

namespace {

const QString kLocaleRemovalComponent = QStringLiteral("LocaleRemoval");

// A localization a delete finds missing was deleted before, by a run that did not live to hear the answer or
// by someone else: what the removal asked for is done either way.
bool alreadyGone(const ASCError& error)
{
    return error.kind() == ASCError::Kind::http && error.status() == 404;
}

// Thrown when the remote deletes are done and only the local save failed, so the message can say so.
struct LocalSaveFailed {
    QString why;
};

// Thrown when a delete could not be noted on the record before it went out: it was not sent.
struct NoteNotSaved {
    QString why;
};

} // namespace

namespace localeremoval {

bool confirmationMatches(const QString& typed, const QString& locale)
{
    return text::trimSpaces(typed).compare(locale, Qt::CaseInsensitive) == 0;
}

DescriptionPreview descriptionPreview(const QString& description, bool expanded)
{
    if (description.isEmpty())
        return {QStringLiteral("—"), false, 0};
    const qsizetype characters = text::graphemeCount(description);
    const bool cut = characters > kPreviewCharacters;
    if (expanded || !cut)
        return {description, cut, characters};
    return {text::graphemePrefix(description, kPreviewCharacters) + QStringLiteral("…"), true, characters};
}

} // namespace localeremoval

LocaleRemoval::LocaleRemoval(ModelContext& context, AppRecord& app, Localization& localization, ASCClient client,
                             std::function<void()> onCompleted, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_app(app)
    , m_localization(localization)
    , m_code(localization.locale())
    , m_client(std::move(client))
    , m_onCompleted(std::move(onCompleted))
{
}

LocaleRemoval::~LocaleRemoval() = default;

bool LocaleRemoval::hasUnpushedChanges() const
{
    return m_localization.isDirty();
}

bool LocaleRemoval::canRun(const QString& typedConfirmation) const
{
    return !m_running && !m_done && !awaitsCheck() && localeremoval::confirmationMatches(typedConfirmation, m_code);
}

QCoro::Task<> LocaleRemoval::run(std::shared_ptr<WorkStop> stop)
{
    if (m_running || m_done)
        co_return;
    if (awaitsCheck()) {
        m_error = pushcheck::localeChangeNotKnown(m_code, pushcheck::nextStep(m_app));
        emit changed();
        co_return;
    }
    const std::shared_ptr<LocaleRemoval> keepAlive = weak_from_this().lock();
    m_running = true;
    m_error.reset();
    emit changed();
    try {
        // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary twice.
        ASCClient client = m_client.withStop(std::move(stop));
        co_await removeEverywhere(std::move(client));
    } catch (const LocalSaveFailed& failure) {
        diag::log(kLocaleRemovalComponent, QStringLiteral("removed %1 remotely, couldn't save: %2").arg(m_code, failure.why));
        finish(tr("Removed %1 from App Store Connect, but couldn't save the removal here: %2")
                   .arg(m_code, failure.why));
        co_return;
    } catch (const NoteNotSaved& failure) {
        diag::log(kLocaleRemovalComponent, QStringLiteral("couldn't note the removal of %1, sent nothing more: %2")
                                               .arg(m_code, failure.why));
        if (m_appInfoDeleted && !m_localization.isDeleted()) {
            recordHalfDone(failure.why);
            finish(tr("Only half removed: ASC deleted the name, subtitle and privacy policy URL of %1, but the delete "
                      "of its version texts could not be noted here first, so it was not sent: %2")
                       .arg(m_code, failure.why));
        } else {
            finish(tr("Nothing was sent: the removal of %1 could not be noted here before it went out: %2")
                       .arg(m_code, failure.why));
        }
        co_return;
    } catch (...) {
        if (pushreport::answerNeverCame(std::current_exception())) {
            // App Store Connect may have deleted it: the locale waits, marked, for the pull that tells.
            recordNotKnown();
            finish(m_notKnown);
            co_return;
        }
        if (http::isCancellation(std::current_exception())) {
            // The program is quitting or the run was stopped: nothing failed, and each delete App Store Connect
            // confirmed is recorded, the half it left too.
            if (m_appInfoDeleted && !m_localization.isDeleted())
                recordHalfDone(std::nullopt);
            m_running = false;
            emit changed();
            co_return;
        }
        const QString why = failuretext::of(std::current_exception());
        diag::log(kLocaleRemovalComponent, QStringLiteral("couldn't remove %1: %2").arg(m_code, why));
        if (m_appInfoDeleted && !m_localization.isDeleted() && m_localization.ascVersionLocalizationId()) {
            recordHalfDone(why);
            finish(tr("Only half removed: ASC deleted the name, subtitle and privacy policy URL of %1 but refused the "
                      "delete of its version texts, so no push sends it until it is removed whole: %2")
                       .arg(m_code, why));
        } else {
            finish(tr("ASC refused the delete: %1").arg(why));
        }
        co_return;
    }
    finish(std::nullopt);
}

QCoro::Task<> LocaleRemoval::removeEverywhere(ASCClient client)
{
    // A pull that read the listing before the deletes would otherwise merge the locale back in afterwards.
    const RunGate::Pass pass = co_await RunGate::app(m_context, m_app).enter();
    // Each delete is on disk before it goes out, as a push's change is (sync/PushCheck.h): a program killed before
    // its answer leaves the locale to be settled by the next start's pull. A store that cannot be written to sends
    // nothing, as nothing would show what became of it.
    const auto sending = [this](StoreResource half) {
        if (m_localization.isDeleted())
            return;
        pushcheck::noteRemoving(m_localization, half, QDateTime::currentDateTimeUtc());
        try {
            m_context.save();
        } catch (const StoreError& e) {
            pushcheck::clearSending(m_localization);
            throw NoteNotSaved{e.description()};
        }
    };
    // A delete that failed: one whose answer never came keeps its note, for run() to mark; any other leaves nothing.
    const auto unsent = [this] {
        if (!m_localization.isDeleted() && !pushreport::answerNeverCame(std::current_exception()))
            pushcheck::clearSending(m_localization);
    };
    // Each id goes as soon as App Store Connect confirms its delete: a retry after a later failure would
    // otherwise send the first delete again, be refused (it is gone), and never reach the second.
    if (const std::optional<QString> id = m_localization.ascInfoLocalizationId()) {
        try {
            sending(StoreResource::ascAppInfoLocalization);
            co_await client.deleteAppInfoLocalization(*id);
        } catch (const ASCError& e) {
            if (!alreadyGone(e)) {
                unsent();
                throw;
            }
            diag::log(kLocaleRemovalComponent, QStringLiteral("app info localization of %1 was already gone").arg(m_code));
        } catch (...) {
            unsent();
            throw;
        }
        m_appInfoDeleted = true;
        if (!m_localization.isDeleted()) {
            pushcheck::clearSending(m_localization);
            m_localization.setAscInfoLocalizationId(std::nullopt);
            // Half removed until the version half goes too: a record left behind by a later failure, a stop or a
            // kill is neither pushed (which would make the removed half again) nor read as in sync.
            if (m_localization.ascVersionLocalizationId())
                pushcheck::markPartlyRemoved(m_localization, QDateTime::currentDateTimeUtc());
            m_context.saveLeavingFailure();
        }
    }
    if (const std::optional<QString> id = m_localization.ascVersionLocalizationId()) {
        try {
            sending(StoreResource::ascVersionLocalization);
            co_await client.deleteAppStoreVersionLocalization(*id);
        } catch (const ASCError& e) {
            if (!alreadyGone(e)) {
                unsent();
                throw;
            }
            diag::log(kLocaleRemovalComponent, QStringLiteral("version localization of %1 was already gone").arg(m_code));
        } catch (...) {
            unsent();
            throw;
        }
        if (!m_localization.isDeleted()) {
            pushcheck::clearSending(m_localization);
            m_localization.setAscVersionLocalizationId(std::nullopt);
            m_context.saveLeavingFailure();
        }
    }
    // The event goes into the same save as the deletion, so that neither is ever stored without the other:
    // after a failed save both stay pending, and whichever save succeeds next writes them together.
    if (!m_localization.isDeleted()) {
        m_context.remove(&m_localization);
        activitylog::add(m_context, ActivityType::localeDelete, m_app.ascId(),
                         tr("Removed %1 from %2").arg(m_code, m_app.name()), QString(), ActivitySeverity::warning);
    }
    try {
        m_context.save();
    } catch (const StoreError& e) {
        throw LocalSaveFailed{e.description()};
    }
}

bool LocaleRemoval::awaitsCheck() const
{
    // A change of the locale whose answer never came (this removal's, a creation's or a push's) is settled by a pull
    // before anything more is sent for it: its note on the record is what that pull judges by.
    return m_localization.awaitsPushCheck();
}

void LocaleRemoval::recordNotKnown()
{
    diag::log(kLocaleRemovalComponent,
              QStringLiteral("the answer to the removal of %1 of app %2 never came; marked not confirmed")
                  .arg(m_code, m_app.ascId()));
    if (!m_localization.isDeleted())
        pushcheck::markUnconfirmed(m_localization);
    const pushcheck::LogText words = pushcheck::unanswered(pushcheck::Change::removal, m_code, false,
                                                           storefront::consoleName(m_app.storefront()),
                                                           pushcheck::nextStep(m_app));
    activitylog::add(m_context, ActivityType::localeDelete, words.kind, m_app.ascId(), words.summary, words.detail,
                     ActivitySeverity::warning);
    activitylog::save(m_context, kLocaleRemovalComponent);
    m_notKnown = pushcheck::removalNotKnown(m_code, pushcheck::nextStep(m_app));
}

void LocaleRemoval::recordHalfDone(const std::optional<QString>& why)
{
    diag::log(kLocaleRemovalComponent,
              QStringLiteral("removed only the app info localization of %1 of app %2").arg(m_code, m_app.ascId()));
    const pushcheck::LogText words = pushcheck::removalLeftHalfDone(
        m_code, m_app.name(), storefront::consoleName(m_app.storefront()), why);
    activitylog::add(m_context, ActivityType::localeDelete, words.kind, m_app.ascId(), words.summary, words.detail,
                     ActivitySeverity::warning);
    activitylog::save(m_context, kLocaleRemovalComponent);
}

void LocaleRemoval::finish(std::optional<QString> error)
{
    m_running = false;
    m_error = std::move(error);
    m_done = !m_error;
    emit changed();
    if (!m_done)
        return;
    emit completed();
    if (m_onCompleted)
        m_onCompleted();
}
