/*
 * Runs the translation as a coroutine that asks the AI service for one locale at a time. Progress
 * and drafts come back through two callbacks: reportProgress() updates the shown state, and keep()
 * writes a draft into its locale. keep() also gathers the counts, empty answers and over-budget
 * texts that run() turns into the final State. Every state change goes through setState(), which
 * emits only when something differs.
 */
#include "markets/BulkLocalizeService.h"

#include "ai/core/AIService.h"
#include "markets/BulkLocalize.h"
#include "markets/BulkLocalizeRuns.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingField.h"
#include "model/records/Localization.h"
#include "sync/RunGate.h"

BulkLocalizeService::BulkLocalizeService(std::shared_ptr<AIService> ai, ModelContext& context, QObject* parent)
    : QObject(parent)
    , m_ai(std::move(ai))
    , m_context(context)
{
}

BulkLocalizeService::~BulkLocalizeService() = default;

void BulkLocalizeService::setState(State state)
{
    if (state == m_state)
        return;
    m_state = std::move(state);
    emit stateChanged();
}

QCoro::Task<bool> BulkLocalizeService::run(AppRecord* app)
{
    // Holds the service until the coroutine ends; the callbacks below capture a plain this and
    // rely on it.
    const auto keepAlive = shared_from_this();
    if (!m_ai || !app || app->isDeleted() || m_state.running)
        co_return false;
    const Localization* source = bulklocalize::source(*app);
    const QList<Localization*> targets = bulklocalize::targets(*app);
    if (!source || targets.isEmpty())
        co_return false;
    // Lives as long as the coroutine's frame, so every way out of the run releases the app.
    const BulkLocalizeRuns::Claim claim(*app);
    if (claim.refused())
        co_return false;

    State running;
    running.running = true;
    running.total = int(targets.size());
    // A fresh State also clears the result and failures of the run before.
    setState(running);
    m_filled = 0;
    m_emptyAnswers.clear();
    m_overBudget.clear();
    m_stopRequested = false;
    const http::Cancel cancel = std::make_shared<http::CancelToken>();
    m_cancel = cancel;

    const ListingDraft sourceDraft = ListingDraft::of(*source);
    const QString sourceLocale = source->locale();
    const QString model = AIService::defaultModelId(m_context);
    QStringList codes;
    // The codes are copied before the first suspension, since a Localization may be removed while
    // a request is pending; keep() looks the record up again by its code.
    for (const Localization* target : targets)
        codes << target->locale();
    AIService::LocaleProgress onProgress = [this](const QString& code) { reportProgress(code); };
    AIService::DraftArrived<ListingDraft> onDraft = [this, app, sourceDraft](QString code, ListingDraft draft) {
        return keep(app, std::move(code), std::move(draft), sourceDraft);
    };
    // One target at a time: a target whose request Stop aborted is not counted as asked.
    QMap<QString, QString> failures;
    int asked = 0;
    for (const QString& code : std::as_const(codes)) {
        if (cancel->isCancelled())
            break;
        QStringList one;  // appended: an initializer list here trips g++ 12's coroutine lowering
        one.append(code);
        const LocalizationResult<ListingDraft> result
            = co_await m_ai->localizeListing(sourceDraft, sourceLocale, one, app, model,
                                             AIService::kTranslationTemperature, onProgress, onDraft, cancel);
        failures.insert(result.errors);
        if (result.cancelled)
            break;
        ++asked;
    }

    // Both maps are keyed by locale code, so a locale found in both counts as one failure.
    failures.insert(m_emptyAnswers);
    State finished;
    // If Stop aborts the third of 5 requests, asked is 2 and the run counts as stopped. If the
    // last request still completes, asked equals 5 and the run reports as finished.
    const bool stopped = asked < codes.size();
    // A run stopped before it wrote or failed anything has nothing to report but the stop.
    if (!stopped || m_filled > 0 || !failures.isEmpty())
        finished.result = BulkLocalizeText::outcome(m_filled, int(failures.size()), asked);
    if (stopped) {
        const QString line = BulkLocalizeText::stopped(asked, int(codes.size()));
        finished.result = finished.result ? *finished.result + u' ' + line : line;
    }
    // The result is set here: a text is noted as over budget only after m_filled was raised, and
    // that makes the outcome line above appear.
    if (!m_overBudget.isEmpty())
        *finished.result += u' ' + BulkLocalizeText::overBudget(m_overBudget);
    finished.resultIsFailure = !failures.isEmpty();
    finished.resultIsWarning = !m_overBudget.isEmpty();
    finished.failures = failures;
    setState(finished);
    co_return true;
}

void BulkLocalizeService::stop()
{
    if (!m_state.running || m_stopRequested)
        return;
    m_stopRequested = true;
    if (m_cancel)
        m_cancel->cancel();
    // Still running: only run() ends the state, once the aborted request has returned.
    State next = m_state;
    next.stopping = true;
    setState(next);
}

void BulkLocalizeService::reportProgress(const QString& code)
{
    State next = m_state;
    // Capped so that repeated reports for a locale can't push the count past the total.
    next.done = std::min(next.total, next.done + 1);
    next.progress = BulkLocalizeText::progress(code, next.done, next.total);
    setState(next);
}

QCoro::Task<> BulkLocalizeService::keep(AppRecord* app, QString code, ListingDraft translation, ListingDraft source)
{
    // Writing waits for a pull or push of the app that is under way, then reads the locale again: only what is
    // empty now is filled.
    const RunGate::Pass pass = co_await RunGate::app(m_context, *app).enter();
    if (app->isDeleted())
        co_return;
    // The locale may have been removed while this waited at the gate; it is then neither filled
    // nor failed.
    Localization* target = app->localization(code);
    if (!target)
        co_return;
    const bulklocalize::Fill fill = bulklocalize::fillFor(*target, translation, source);
    if (fill.answeredEmpty) {
        m_emptyAnswers.insert(code, BulkLocalizeText::emptyAnswer());
        co_return;
    }
    if (fill.fields.isEmpty())
        co_return;
    m_ai->applyDraft(translation, *target, fill.fields);
    ++m_filled;
    // Checked after the write, against the stored text; an over-long text is kept and only
    // reported.
    for (const AIField f : std::as_const(fill.fields)) {
        if (!budget::fieldsOver(*target, {aifield::listingField(f)}).isEmpty())
            m_overBudget << code + u' ' + aifield::rawValue(f);
    }
}
