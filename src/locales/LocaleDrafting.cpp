/*
 * Runs the drafting stage for both stores as coroutines that report through phase changes instead
 * of return values. translate() and retranslate() check the app and look up the source draft, then
 * wait on translated(), which announces the run and calls the store's own localize(). After that
 * wait both test for cancellation first and for a deleted app second, and only then publish
 * drafts.
 */
#include "locales/LocaleDrafting.h"

#include "ai/core/AIService.h"
#include "locales/DraftReview.h"
#include "locales/LocaleCreationService.h"
#include "locales/PlayLocaleCreationService.h"
#include "model/records/AppRecord.h"
#include "platform/http/SharedNetwork.h"

#include <QCoreApplication>
#include <QPointer>

using namespace localecreation;

template <typename Service, typename Draft>
LocaleDrafting<Service, Draft>::LocaleDrafting(ModelContext& context, std::shared_ptr<AIService> ai)
    : m_context(context)
    , m_ai(ai ? std::move(ai) : std::make_shared<AIService>(OpenRouterClient(http::sharedNetwork()), context))
{
}

template <typename Service, typename Draft>
LocaleDrafting<Service, Draft>::~LocaleDrafting() = default;

template <typename Service, typename Draft>
QString LocaleDrafting<Service, Draft>::appGone()
{
    // The context is spelled out because this template is no QObject and has no tr() of its own.
    return QCoreApplication::translate("LocaleDrafting", "This app no longer exists.");
}

template <typename Service, typename Draft>
void LocaleDrafting<Service, Draft>::setPhase(Phase phase)
{
    // An equal phase is not signalled again: when the first progress call names the locale
    // translated() has already announced, listeners hear of it once.
    if (m_phase == phase)
        return;
    // Stored before the signal, so a slot that reads phase() sees the new value.
    m_phase = std::move(phase);
    emit static_cast<Service*>(this)->phaseChanged();
}

template <typename Service, typename Draft>
QCoro::Task<LocalizationResult<Draft>> LocaleDrafting<Service, Draft>::translated(Draft source, QString sourceLocale,
                                                                                 QStringList targets, AppRecord* app,
                                                                                 QString model)
{
    // value(0) gives an empty code for an empty list, where first() would need an element.
    setPhase(Translating{targets.value(0)});
    const http::Cancel cancel = std::make_shared<http::CancelToken>();
    m_drafting = cancel;
    // Held weakly: the progress of a run whose service is gone goes nowhere.
    const QPointer<Service> self(static_cast<Service*>(this));
    AIService::LocaleProgress progress = [self](const QString& code) {
        if (self)
            self->setPhase(Translating{code});
    };
    co_return co_await Service::localize(*m_ai, std::move(source), std::move(sourceLocale), std::move(targets), app,
                                         std::move(model), 0.5, std::move(progress), cancel);
}

template <typename Service, typename Draft>
void LocaleDrafting<Service, Draft>::cancelDrafting()
{
    // Null until a first translation has started. No phase is set here: the waiting run publishes
    // Idle once its result comes back marked cancelled.
    if (m_drafting)
        m_drafting->cancel();
}

template <typename Service, typename Draft>
QCoro::Task<> LocaleDrafting<Service, Draft>::translate(QStringList targets, AppRecord* app,
                                                        std::optional<QString> sourceLocale, QString model)
{
    // Held in the coroutine frame to the end of the run. The lock gives null when no shared_ptr
    // owns the service, and then nothing here prolongs its life.
    const auto keepAlive = static_cast<Service*>(this)->weak_from_this().lock();
    if (!app || app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    if (const std::optional<QString> refusal = Service::draftingRefusal(*app)) {
        setPhase(Error{*refusal});
        co_return;
    }
    const std::optional<Draft> source = Service::sourceDraft(sourceLocale, *app);
    if (!source) {
        setPhase(draftreview::allAlike(targets, Service::namedDraft(*app)));
        co_return;
    }
    // Dereferencing sourceLocale relies on sourceDraft() returning nothing when no locale is
    // given.
    const LocalizationResult<Draft> result = co_await translated(*source, *sourceLocale, targets, app, model);
    if (result.cancelled) {
        setPhase(Idle{});
        co_return;
    }
    // The app may have been deleted during the wait, so the check made at the start no longer
    // counts.
    if (app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    setPhase(draftreview::withSourceForFailures(result, targets, *source));
}

template <typename Service, typename Draft>
QCoro::Task<> LocaleDrafting<Service, Draft>::retranslate(QStringList targets, QMap<QString, Draft> drafts,
                                                          QMap<QString, QString> errors, AppRecord* app,
                                                          QString sourceLocale, QString model)
{
    const auto keepAlive = static_cast<Service*>(this)->weak_from_this().lock();
    if (!app || app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    const std::optional<Draft> source = Service::sourceDraft(sourceLocale, *app);
    if (!source) {
        setPhase(Error{QCoreApplication::translate("LocaleDrafting", "Source locale %1 has no content to translate from.")
                           .arg(sourceLocale)});
        co_return;
    }
    const LocalizationResult<Draft> again = co_await translated(*source, sourceLocale, targets, app, model);
    // Idle carries no drafts, so the ones passed in for merging are not published again either.
    if (again.cancelled) {
        setPhase(Idle{});
        co_return;
    }
    if (app->isDeleted()) {
        setPhase(Error{appGone()});
        co_return;
    }
    setPhase(draftreview::merged(LocalizationResult<Draft>{drafts, errors}, again));
}

// The member definitions are visible only in this file, so each service needs its instantiation
// here, with its full type included for the casts to Service.
template class LocaleDrafting<LocaleCreationService, ListingDraft>;
template class LocaleDrafting<PlayLocaleCreationService, PlayListingDraft>;
