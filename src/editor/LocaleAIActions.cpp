/*
 * Runs the AI translation actions of an app's locales and turns their outcome into one result
 * line. propagateField sends a single field of one locale to all the others; syncFromPrimary and
 * fillMissing share translateInto, which brings several fields of the primary into one target. A
 * run checks its input, marks itself busy and emits changed, waits for the service, then clears
 * the mark, sets the result and emits again. This object may be destroyed during a wait, so its
 * member state is touched only after the self pointer has been tested.
 */
#include "editor/LocaleAIActions.h"

#include "ai/core/AIService.h"
#include "ai/core/ListingDraft.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingField.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "sync/RunGate.h"

#include <QPointer>

#include <algorithm>

namespace {

// "promoText" reads "Promotext": the first letter raised, the rest lowered, as the result line names a field.
QString capitalized(const QString& raw)
{
    return raw.left(1).toUpper() + raw.mid(1).toLower();
}

// A QSet has no fixed order, so neither has this list.
QStringList rawNames(const QSet<AIField>& fields)
{
    QStringList names;
    for (const AIField f : fields)
        names << aifield::rawValue(f);
    return names;
}

// The fields whose text differs from its baseline.
QSet<AIField> pendingIn(const Localization& localization)
{
    QSet<AIField> pending;
    for (const AIField f : aifield::allCases()) {
        if (localization.isFieldDirty(aifield::listingField(f)))
            pending.insert(f);
    }
    return pending;
}

// A translation that leaves out a field the source fills is no translation of it.
bool dropsAText(const ListingDraft& translation, const ListingDraft& source, const QSet<AIField>& fields)
{
    // With two texts filled in the source, an answer holding just one of them gives true; a field
    // that is blank in the source is never held against the answer.
    return std::any_of(fields.cbegin(), fields.cend(), [&](AIField f) {
        return translation.isBlank(f) && !source.isBlank(f);
    });
}

} // namespace

LocaleAIActions::LocaleAIActions(AppRecord& app, ServiceSource service, QObject* parent)
    : QObject(parent)
    , m_app(app)
    , m_service(std::move(service))
{
}

QString LocaleAIActions::aiModel() const
{
    // An app outside any context has no default model to look up, so the id is empty.
    ModelContext* context = m_app.context();
    return context ? AIService::defaultModelId(*context) : QString();
}

void LocaleAIActions::setResult(std::optional<Result> result)
{
    m_result = std::move(result);
}

// propagateField repeats this test itself, so a caller need not have asked first.
bool LocaleAIActions::canPropagate(AIField field, const Localization& source)
{
    const ListingField listingField = aifield::listingField(field);
    return !listingfield::isBlank(listingField, source.text(listingField));
}

QCoro::Task<> LocaleAIActions::propagateField(AIField field, Localization* source)
{
    // The shared pointer lives in the coroutine's frame and keeps the service alive through the
    // wait, whatever its source does meanwhile.
    const std::shared_ptr<AIService> service = m_service ? m_service() : nullptr;
    if (!service || !source || source->isDeleted())
        co_return;
    if (!canPropagate(field, *source)) {
        setResult(Result{tr("Nothing to translate: %1 is empty in %2.")
                             .arg(capitalized(aifield::rawValue(field)), source->locale())});
        emit changed();
        co_return;
    }
    // Taken before the wait so that the code after it reaches the app without going through this
    // object. The app itself has to outlive the run, since it is asked afterwards whether it is
    // deleted.
    AppRecord* app = &m_app;
    const QPointer<LocaleAIActions> self(this);
    m_propagatingField = field;
    m_progress = tr("Translating…");
    setResult(std::nullopt);
    emit changed();

    // Codes rather than record pointers: a locale can be removed during the run, and each one is
    // looked up again by its code afterwards.
    QStringList targets;
    for (const Localization* loc : app->localizations()) {
        if (loc->locale() != source->locale())
            targets << loc->locale();
    }
    // The service may report progress after this object is gone, hence the captured QPointer
    // instead of `this`.
    const auto progress = [self](const QString& code) {
        if (!self)
            return;
        self->m_progress = tr("Translating → %1").arg(code);
        emit self->changed();
    };
    const AIService::Propagated propagated = co_await service->propagateField(
        field, source->locale(), targets, app, aiModel(), AIService::kTranslationTemperature, progress);
    if (!self)
        co_return;

    const QStringList& written = propagated.written;
    // A target removed while the run waited is skipped, not failed; one the user typed into is kept, not failed.
    const auto failed = std::count_if(targets.cbegin(), targets.cend(), [&](const QString& code) {
        // Of five targets with two written, one kept and one removed meanwhile, one counts as
        // failed. A deleted app counts none.
        return !written.contains(code) && !propagated.kept.contains(code) && !app->isDeleted()
            && app->localization(code);
    });
    const QString name = aifield::rawValue(field);
    const QString keptCodes = text::joinCodes(propagated.kept);
    // Keeping the user's edits is no error, so it reports success by itself and is partial only
    // beside a real failure.
    if (written.isEmpty() && !propagated.kept.isEmpty()) {
        QString line = tr("Nothing propagated: your edits to %1 on %2 were kept.").arg(name, keptCodes);
        if (failed > 0)
            line += u' ' + tr("%1 failed.").arg(text::countedNoun(failed, tr("locale")));
        setResult(Result{line, failed > 0 ? Result::Tone::partial : Result::Tone::success});
    } else if (written.isEmpty()) {
        // Read at once: the service's phase still holds this run's outcome ("<locale>: <why>").
        const auto* error = std::get_if<AIService::Error>(&service->phase());
        setResult(Result{error ? tr("Propagate failed — check AI settings. %1").arg(error->text)
                               : tr("Propagate failed — check AI settings."),
                         Result::Tone::failure});
    } else {
        QString line = tr("%1 propagated to %2. They now have unpushed edits — review and push when ready.")
                           .arg(capitalized(name), text::countedNoun(written.size(), tr("locale")));
        if (!propagated.kept.isEmpty())
            line += u' ' + tr("Your edits to %1 on %2 made during the run were kept.").arg(name, keptCodes);
        if (failed > 0)
            line += u' ' + tr("%1 failed.").arg(text::countedNoun(failed, tr("locale")));
        // Named by locale: the one field went into each.
        QStringList over;
        for (const QString& code : written) {
            const Localization* target = app->isDeleted() ? nullptr : app->localization(code);
            if (target && !budget::fieldsOver(*target, {aifield::listingField(field)}).isEmpty())
                over << code;
        }
        if (!over.isEmpty())
            line += u' ' + overBudgetLine(over);
        // Three written, none failed and one over its budget is still partial, because that text
        // needs shortening before it fits.
        setResult(Result{line, failed > 0 || !over.isEmpty() ? Result::Tone::partial : Result::Tone::success});
    }
    // The busy state is cleared after the result is set, so the one signal below announces both.
    m_propagatingField.reset();
    m_progress.reset();
    emit changed();
}

// Asks for the primary's changed fields even where the target has a text of its own, while
// fillMissing asks only for those empty in the target.
QCoro::Task<> LocaleAIActions::syncFromPrimary(Localization* target)
{
    return translateInto(Kind::sync, target);
}

QCoro::Task<> LocaleAIActions::fillMissing(Localization* target)
{
    return translateInto(Kind::fill, target);
}

// Serves both kinds; they differ in which fields are asked for, which busy set holds the code and
// how the result is worded.
QCoro::Task<> LocaleAIActions::translateInto(Kind kind, Localization* target)
{
    // Play Store apps and a null or deleted target end here silently: no result line and no
    // signal.
    if (m_app.storefront() == Storefront::playStore || !target || target->isDeleted())
        co_return;
    Localization* source = m_app.primaryLocalization();
    // The primary can't be translated into itself.
    if (!source || target->locale() == source->locale())
        co_return;
    const std::shared_ptr<AIService> service = m_service ? m_service() : nullptr;
    if (!service)
        co_return;

    // Copied before the wait, so the busy mark is taken off under the same code it was set with
    // even if the target is deleted meanwhile.
    const QString code = target->locale();
    const QSet<AIField> asked = kind == Kind::sync ? pendingIn(*source) : aifield::emptyIn(*target);
    if (asked.isEmpty()) {
        setResult(Result{kind == Kind::sync ? tr("Primary has no pending changes to sync.")
                                            : tr("Nothing empty on %1 — already fully filled.").arg(code)});
        emit changed();
        co_return;
    }
    // A field the primary leaves blank translates into nothing: it is neither asked for nor written.
    const ListingDraft draft = ListingDraft::of(*source);
    // If the primary has two changed fields and one of them was emptied, only the other is left
    // here. The service still gets the whole draft; `fields` decides which gaps in the answer
    // count as a failure and which target texts are remembered in `started`.
    const QSet<AIField> fields = draft.withText(asked);
    if (fields.isEmpty()) {
        setResult(Result{kind == Kind::sync
                             ? tr("Nothing to sync: the primary's changed texts are empty.")
                             : tr("Nothing to fill on %1: the primary's texts for its empty fields are empty.")
                                   .arg(code)});
        emit changed();
        co_return;
    }
    // What the target held when the run started: a field that differs from it when the answer comes was typed
    // into meanwhile, and what the user typed is never replaced.
    QMap<AIField, QString> started;
    for (const AIField f : fields)
        started.insert(f, target->text(aifield::listingField(f)));

    AppRecord* app = &m_app;
    const QPointer<LocaleAIActions> self(this);
    (kind == Kind::sync ? m_syncing : m_filling).insert(code);
    // The busy mark is kept per target, so runs for two locales can overlap. They share this one
    // result, and the later to finish replaces the other's.
    setResult(std::nullopt);
    emit changed();

    const QString model = aiModel();
    QStringList targets;  // appended: an initializer list here trips g++ 12's coroutine lowering
    targets.append(code);
    const auto translated = co_await service->localizeListing(draft, source->locale(), targets, app, model,
                                                              AIService::kTranslationTemperature);
    // Stays empty unless the write takes place, and empty is what selects the failure line at the
    // end.
    std::optional<Written> written;
    // The service's own reason for this locale, or an empty text when it gave none.
    QString cause = translated.errors.value(code);
    const auto answer = translated.drafts.constFind(code);
    // One missing text refuses the whole answer: with two asked for and one returned, neither is
    // written.
    if (answer != translated.drafts.cend() && dropsAText(*answer, draft, fields)) {
        cause = tr("The model answered without the texts asked for.");
        const QString action = kind == Kind::sync ? QStringLiteral("Sync") : QStringLiteral("Fill");
        diag::log(QStringLiteral("AI"),
                  QStringLiteral("%1 of %2 with model %3 failed: the answer left out a text asked for")
                      .arg(action, code, model));
    } else if (answer != translated.drafts.cend() && !app->isDeleted()) {
        // Writing into the listing waits for a pull or push of the app that is under way, then looks again.
        const RunGate::Pass pass = co_await RunGate::app(service->context(), *app).enter();
        // Asked again because either record may have been deleted while the gate was awaited.
        // `pass` stays in scope until the write is done.
        if (!target->isDeleted() && !app->isDeleted())
            written = write(*service, *answer, *target, started);
    }
    // The answer has been dealt with by now; without this object only the busy mark and the result
    // line have nowhere to go.
    if (!self)
        co_return;
    (kind == Kind::sync ? m_syncing : m_filling).remove(code);
    // A deleted target gets no result line, but its mark is gone and listeners must hear of that.
    if (target->isDeleted()) {
        emit changed();
        co_return;
    }
    setResult(written ? writtenResult(kind, code, *written) : failedResult(kind, cause));
    emit changed();
}

LocaleAIActions::Written LocaleAIActions::write(AIService& service, const ListingDraft& answer, Localization& target,
                                                const QMap<AIField, QString>& started)
{
    // Decided now, after the wait: a field the user changed since the run started stays as typed (for Fill that
    // is every field no longer empty, since each started empty).
    Written written;
    written.kept = service.applyDraftWhereUnchanged(answer, target, started);
    // What was asked for less what was kept: three fields started and one kept leave two written.
    for (auto it = started.cbegin(); it != started.cend(); ++it) {
        if (!written.kept.contains(it.key()))
            written.fields.insert(it.key());
    }
    // Measured after the write, on the target's new texts, and only for written fields: a kept
    // text over its budget is the user's own and isn't reported here.
    for (const AIField f : std::as_const(written.fields)) {
        if (!budget::fieldsOver(target, {aifield::listingField(f)}).isEmpty())
            written.overBudget.insert(f);
    }
    return written;
}

LocaleAIActions::Result LocaleAIActions::writtenResult(Kind kind, const QString& code, const Written& written)
{
    const QString kept = text::joinCodes(rawNames(written.kept));
    // translateInto never starts a run without fields, so nothing written means that everything
    // was kept and `kept` names at least one field.
    if (written.fields.isEmpty()) {
        return Result{kind == Kind::sync ? tr("Nothing synced to %1: your edits to %2 were kept.").arg(code, kept)
                                         : tr("Nothing filled on %1: your edits to %2 were kept.").arg(code, kept)};
    }
    const QString names = text::joinCodes(rawNames(written.fields));
    QString line = kind == Kind::sync ? tr("Synced %1 to %2. Review and push when ready.").arg(names, code)
                                      : tr("Filled %1 on %2. Review and push when ready.").arg(names, code);
    if (!written.kept.isEmpty())
        line += u' ' + tr("Your edits to %1 made during the run were kept.").arg(kept);
    // A text over its budget lowers the tone to partial although every written field went in.
    if (written.overBudget.isEmpty())
        return Result{line};
    return Result{line + u' ' + overBudgetLine(rawNames(written.overBudget)), Result::Tone::partial};
}

// Takes field names from writtenResult but locale codes from propagateField, where each code
// stands for the one field in that locale. The number shown is simply how many names there are.
QString LocaleAIActions::overBudgetLine(const QStringList& names)
{
    return tr("%1 over their limit: %2.").arg(text::countedNoun(names.size(), tr("field")), text::joinCodes(names));
}

// An empty cause gives the short sentence, so the line doesn't end in a blank placeholder.
LocaleAIActions::Result LocaleAIActions::failedResult(Kind kind, const QString& cause)
{
    if (kind == Kind::sync) {
        return Result{cause.isEmpty() ? tr("Sync failed — check AI settings.")
                                      : tr("Sync failed — check AI settings. %1").arg(cause),
                      Result::Tone::failure};
    }
    return Result{cause.isEmpty() ? tr("Fill failed — check AI settings.")
                                  : tr("Fill failed — check AI settings. %1").arg(cause),
                  Result::Tone::failure};
}
