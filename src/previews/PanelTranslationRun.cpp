/*
 * Translates one locale's panel captions into other locales and keeps one such run at a time per
 * app. PanelTranslationRuns registers a run and calls its coroutine, which snapshots the source
 * panels' ids and captions, awaits one service reply per target and hands it to writeTarget().
 * Records can change during a wait, so they are looked up again by id before writing. The registry
 * listens to the running signal to drop its entry.
 */
#include "previews/PanelTranslationRun.h"

#include "ai/core/PreviewAIService.h"
#include "model/ModelContext.h"
#include "model/Query.h"
#include "model/records/AppRecord.h"
#include "model/records/PreviewSlot.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"
#include "previews/PanelCopies.h"

#include <QDateTime>

// The app must not be null, as its key is read here. The key is copied so that panel lookups and
// the registry work without going back to the record.
PanelTranslationRun::PanelTranslationRun(ModelContext& context, std::shared_ptr<PreviewAIService> service,
                                         AppRecord* app, QString sourceLocale, QString model, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_service(std::move(service))
    , m_app(app)
    , m_appAscId(app->ascId())
    , m_sourceLocale(std::move(sourceLocale))
    , m_model(std::move(model))
{
}

PanelTranslationRun::~PanelTranslationRun() = default;

void PanelTranslationRun::setRunning(bool running)
{
    // Signals only on a real change. The flag is set before the signal because the registry's
    // handler reads isRunning() from inside it.
    if (running == m_running)
        return;
    m_running = running;
    emit runningChanged();
}

void PanelTranslationRun::finish(const QString& locale, const std::optional<QString>& error)
{
    m_outcomes.append({locale, error});
    emit localeFinished(locale, error);
}

QCoro::Task<> PanelTranslationRun::run(QSet<QString> targets)
{
    // Held in the coroutine frame across every wait; shared_from_this() needs the run to be owned
    // by a shared_ptr already.
    const auto keepAlive = shared_from_this();
    // The two lists grow in step: entry i of one belongs to entry i of the other, and the results
    // are later matched by the same index.
    QList<Source> sources;
    QList<HeadlineResult> captions;
    for (const PreviewSlot* panel :
         panelcopies::galleryOf(panelcopies::appPanels(m_context, m_appAscId), m_sourceLocale)) {
        sources.append({panel->id(), panel->orderIndex()});
        captions.append({panel->headline(), panel->subheadline()});
    }
    // Leaves without touching the running flag, so no signal fires and start() has to clear its
    // entry itself.
    if (sources.isEmpty())
        co_return;
    setRunning(true);
    targets.remove(m_sourceLocale);
    QStringList ordered(targets.cbegin(), targets.cend());
    text::sortByCodePoint(ordered);

    for (const QString& code : ordered) {
        if (QuitWindDown::isWindingDown(m_stop))
            break;
        m_progress = tr("Translating → %1").arg(localenames::englishName(code));
        emit progressChanged();
        // The app may have been deleted during the wait for an earlier target; each remaining
        // target then gets a failure instead of a request.
        if (m_app->isDeleted()) {
            finish(code, tr("This app no longer exists."));
            continue;
        }
        // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary twice.
        const http::Cancel cancel = QuitWindDown::windDownToken(m_stop);
        const QList<HeadlineResult> results = co_await m_service->translateHeadlines(
            captions, m_sourceLocale, code, m_app, m_model, PreviewAIService::kTranslationTemperature, cancel);
        // Stopped while it was asked: an answer that came all the same is not written.
        if (QuitWindDown::isWindingDown(m_stop))
            break;
        if (const auto* error = std::get_if<PreviewAIService::Error>(&m_service->phase())) {
            finish(code, error->text);
            continue;
        }
        // writeTarget() indexes the results by source position, so a reply of another length must
        // not reach it: 4 captions with 3 results would read past the end.
        if (results.size() != sources.size()) {
            finish(code, tr("model returned %1 panels, expected %2").arg(results.size()).arg(sources.size()));
            continue;
        }
        writeTarget(code, sources, captions, results);
        finish(code, std::nullopt);
    }
    setRunning(false);
}

void PanelTranslationRun::writeTarget(const QString& locale, const QList<Source>& sources,
                                      const QList<HeadlineResult>& captions, const QList<HeadlineResult>& results)
{
    // Looked up now, after the wait: the panels as they are, not as they were when the run began.
    const QList<PreviewSlot*> appPanels = panelcopies::appPanels(m_context, m_appAscId);
    QHash<QUuid, PreviewSlot*> byId;
    for (PreviewSlot* panel : appPanels)
        byId.insert(panel->id(), panel);
    QHash<qint64, PreviewSlot*> existing;
    // Built from the snapshot, not the live panels: when a source is deleted during the wait, its
    // index still counts, so the target's counterpart is left in place rather than removed.
    QSet<qint64> sourceIndexes;
    for (const Source& source : sources)
        sourceIndexes.insert(source.orderIndex);

    for (PreviewSlot* panel : panelcopies::galleryOf(appPanels, locale)) {
        if (!sourceIndexes.contains(panel->orderIndex()))
            m_context.remove(panel);
        else if (!existing.contains(panel->orderIndex()))
            existing.insert(panel->orderIndex(), panel);
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSet<qint64> written;
    // Only the first surviving source of an orderIndex is used. With indexes 0, 1, 1 the third is
    // skipped, but if the second was deleted meanwhile, its index was never marked and the third
    // takes over.
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const PreviewSlot* source = byId.value(sources[i].id);
        if (!source || source->isDeleted() || written.contains(sources[i].orderIndex))
            continue;
        written.insert(sources[i].orderIndex);
        const HeadlineResult& result = results[i];
        if (PreviewSlot* counterpart = existing.value(sources[i].orderIndex)) {
            if (takesTranslation(captions[i].headline, counterpart->headline()))
                counterpart->setHeadline(result.headline);
            if (takesTranslation(captions[i].subheadline, counterpart->subheadline()))
                counterpart->setSubheadline(result.subheadline);
            panelcopies::copyDesign(*source, *counterpart, now);
            continue;
        }
        auto created = std::make_unique<PreviewSlot>(source->appAscId(), locale, source->orderIndex(),
                                                     source->sourceImageData(), source->sourceWidth(),
                                                     source->sourceHeight());
        created->setAiDescription(source->aiDescription());
        created->setHeadline(result.headline);
        created->setSubheadline(result.subheadline);
        panelcopies::copyDesign(*source, *created, now);
        m_context.insert(std::move(created));
    }
    m_context.saveLeavingFailure();
}

bool PanelTranslationRun::takesTranslation(const QString& source, const QString& target) const
{
    // A source caption in which nothing reads translates into nothing, so nothing is written over the target's,
    // overwriting or not; a target caption in which nothing reads is an empty one, which a translation fills.
    return !text::isBlank(source) && (m_overwrite || text::isBlank(target));
}

PanelTranslationRuns& PanelTranslationRuns::instance()
{
    static PanelTranslationRuns runs;
    return runs;
}

std::shared_ptr<PanelTranslationRun> PanelTranslationRuns::current(const QString& appAscId) const
{
    return m_running.value(appAscId);
}

bool PanelTranslationRuns::start(const std::shared_ptr<PanelTranslationRun>& run, const QSet<QString>& targets)
{
    const QString key = run->appAscId();
    if (m_running.contains(key))
        return false;
    m_running.insert(key, run);
    // Held here until its last target is written; the entry goes when the run says it stopped.
    connect(run.get(), &PanelTranslationRun::runningChanged, this, [this, key, weak = std::weak_ptr(run)] {
        // The capture is weak because the run's own connection stores this handler; a strong one
        // would keep the run alive for good. The comparison keeps a late signal from removing a
        // newer run of the same app.
        const auto held = weak.lock();
        if (held && !held->isRunning() && m_running.value(key) == held) {
            m_running.remove(key);
            emit changed(key);
        }
    });
    emit changed(key);
    // Runs within this call up to the first wait that suspends, so the run may already be over
    // when it returns.
    run->run(targets);
    // A run with nothing to do ends before it ever reports running.
    if (!run->isRunning() && m_running.value(key) == run) {
        m_running.remove(key);
        emit changed(key);
    }
    return true;
}
