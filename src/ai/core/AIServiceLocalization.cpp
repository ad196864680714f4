// The listing translation operations of AIService: App Store and Google Play localization, and one field
// propagated into other locales. The frame is in AIService.cpp.
#include "ai/core/AIService.h"

#include "ai/core/ListingDraft.h"
#include "ai/core/LocalizationPrompts.h"
#include "ai/core/PlayListingDraft.h"
#include "ai/core/SystemPrompts.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingField.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"
#include "sync/RunGate.h"

#include <utility>

// Translates a listing into many locales one request at a time, for either store, and can write a
// single translated field back. The two public localize operations differ only in the prompt and
// the parser they hand to the shared loop, which sorts every target it finishes into drafts or
// errors and leaves the final phase to finishLocalization(). Propagation runs on top of the App
// Store variant: it records the targets' texts before the requests, then enters the app's run gate
// and writes only where those texts still stand. The loop tests the app before it builds a prompt,
// and the prompt functions depend on that order.
template <typename Draft>
QCoro::Task<LocalizationResult<Draft>> AIService::localizeDrafts(
    QStringList targets, AppRecord* app, QString model, double temperature, LocaleProgress onProgress,
    DraftArrived<Draft> onDraft, QString system,
    std::function<QString(const QString& target)> userPrompt, std::function<std::optional<Draft>(const QString&)> parse,
    http::Cancel cancel)
{
    const auto keepAlive = weak_from_this().lock();
    LocalizationResult<Draft> result;
    for (const QString& target : targets) {
        // Tested before the phase and the progress callback, so a target that is never asked is
        // not announced either.
        if (cancel && cancel->isCancelled()) {
            result.cancelled = true;
            break;
        }
        // Phase and progress come before the app check, so targets that fail because the app is
        // gone are still announced and a caller's progress moves on to the end.
        setPhase(Running{tr("Localizing to %1").arg(target)});
        if (onProgress)
            onProgress(target);
        if (!app || app->isDeleted()) {
            result.errors.insert(target, appGone());
            continue;
        }
        // A named request: GCC 12 mishandles a braced temporary passed by value to a coroutine in a co_await.
        const ChatRequest request{model, system, userPrompt(target), 3500, true, temperature, cancel};
        // Declared outside the try so that the try covers the request alone: an exception from
        // parsing or from `onDraft` is not booked as this target's failed request.
        ChatCompletion reply;
        try {
            reply = co_await complete(request);
        } catch (...) {
            // A stopped run leaves the target under way as it was: it has not failed.
            if (http::isCancellation(std::current_exception())) {
                // Leaving the loop here, and not returning, still runs finishLocalization(), so
                // the phase does not stay at Running.
                result.cancelled = true;
                break;
            }
            result.errors.insert(target, failureText(std::current_exception()));
            continue;
        }
        std::optional<Draft> draft = parse(reply.text);
        if (!draft) {
            logFailure(tr("Localizing to %1").arg(target), model,
                       QStringLiteral("the reply was not a readable listing"));
            result.errors.insert(target, tr("Model returned non-JSON content"));
            continue;
        }
        // The copy into the result comes first because the callback below receives the draft by
        // move. The callback is awaited, so the next request does not start until the caller has
        // dealt with this answer.
        result.drafts.insert(target, *draft);
        if (onDraft)
            co_await onDraft(target, std::move(*draft));
    }
    finishLocalization(result.errors, result.drafts.size(), targets.size());
    co_return result;
}

// Chooses the closing phase from the counts. Two errors among five targets with three drafts give
// "2 of 5 locales failed". With no draft at all the cause itself is shown, for the first key of a
// sorted map: if "fr" fails before "de", the text names "de". propagateField() calls this a second
// time when it finds further failures.
void AIService::finishLocalization(const QMap<QString, QString>& errors, qsizetype succeeded, qsizetype total)
{
    if (errors.isEmpty())
        setPhase(Done{});
    else if (succeeded > 0)
        setPhase(Error{tr("%1 of %2 failed").arg(errors.size()).arg(text::countedNoun(total, tr("locale")))});
    else
        setPhase(Error{tr("%1: %2").arg(errors.firstKey(), errors.first())});
}

// Supplies the App Store prompt and parser to localizeDrafts(). Both functions capture by
// reference this coroutine's parameters and locals, which stay alive because the shared loop is
// awaited here and not merely returned.
QCoro::Task<LocalizationResult<ListingDraft>> AIService::localizeListing(ListingDraft source, QString sourceLocale,
                                                                         QStringList targets, AppRecord* app,
                                                                         QString model, double temperature,
                                                                         LocaleProgress onProgress,
                                                                         DraftArrived<ListingDraft> onDraft,
                                                                         http::Cancel cancel)
{
    const auto keepAlive = weak_from_this().lock();
    // Built once, since every target is translated from the same source texts.
    const QMap<QString, QString> sourceFields = source.dictionary();
    // Dereferences `app` without a test of its own: localizeDrafts() calls it only after finding
    // the app present and not deleted.
    std::function<QString(const QString&)> userPrompt = [&](const QString& target) {
        return promptbuilder::localizationUserPrompt(sourceLocale, target, sourceFields, *app);
    };
    // An unreadable reply passes through as nothing, and the shared loop turns it into that
    // target's error. In a readable one, fields that are blank in the source are cleared, so text
    // the model made up for them reaches neither the result nor `onDraft`.
    std::function<std::optional<ListingDraft>(const QString&)> parse = [&](const QString& reply) {
        std::optional<ListingDraft> draft = ListingDraft::parse(reply);
        if (draft)
            draft->clearWhereBlankIn(source);
        return draft;
    };
    co_return co_await localizeDrafts<ListingDraft>(targets, app, model, temperature, std::move(onProgress),
                                                    std::move(onDraft), systemprompts::listingLocalization(), std::move(userPrompt),
                                                    std::move(parse), std::move(cancel));
}

// Works as localizeListing() does, with the Play prompt and a parser that repairs the draft
// against the source before the shared loop stores it. It passes no draft callback, so callers get
// the drafts together when the run ends.
QCoro::Task<LocalizationResult<PlayListingDraft>> AIService::localizePlayListing(PlayListingDraft source,
                                                                                 QString sourceLocale,
                                                                                 QStringList targets, AppRecord* app,
                                                                                 QString model, double temperature,
                                                                                 LocaleProgress onProgress,
                                                                                 http::Cancel cancel)
{
    const auto keepAlive = weak_from_this().lock();
    const QMap<QString, QString> sourceFields = source.dictionary();
    std::function<QString(const QString&)> userPrompt = [&](const QString& target) {
        return promptbuilder::playLocalizationUserPrompt(sourceLocale, target, sourceFields, *app);
    };
    std::function<std::optional<PlayListingDraft>(const QString&)> parse = [&](const QString& reply) {
        std::optional<PlayListingDraft> draft = PlayListingDraft::parse(reply);
        if (!draft)
            return draft;
        // The address is the same in every language; a model that drops it has not changed it.
        if (draft->videoUrl.isEmpty())
            draft->videoUrl = source.videoUrl;
        // A text the source leaves blank translates into nothing, whatever the model wrote for it.
        using Text = QString PlayListingDraft::*;
        // Pairs each translatable member with the field whose blankness rule applies to it. The
        // video address is left out because it is copied and not translated.
        const std::pair<ListingField, Text> texts[] = {
            {ListingField::title, &PlayListingDraft::title},
            {ListingField::shortDescription, &PlayListingDraft::shortDescription},
            {ListingField::fullDescription, &PlayListingDraft::fullDescription}};
        for (const auto& [field, text] : texts) {
            // The test looks at the source, not the reply: with a blank source short description,
            // a reply of "Fast notes" is still emptied.
            if (listingfield::isBlank(field, source.*text))
                (*draft).*text = QString();
        }
        return draft;
    };
    co_return co_await localizeDrafts<PlayListingDraft>(targets, app, model, temperature, std::move(onProgress),
                                                        {}, systemprompts::playListingLocalization(),
                                                        std::move(userPrompt), std::move(parse), std::move(cancel));
}

// Runs in three steps: record what the targets hold, translate through localizeListing(), then
// write under the run gate. The source's whole listing goes into each request, although one field
// of the answer is written. The app is checked again after both waits, for the model and for the
// gate, since it can be deleted during either.
QCoro::Task<AIService::Propagated> AIService::propagateField(AIField field, QString sourceLocale, QStringList targets,
                                                             AppRecord* app, QString model, double temperature,
                                                             LocaleProgress onProgress)
{
    const auto keepAlive = weak_from_this().lock();
    const Localization* sourceLocalization = app && !app->isDeleted() ? app->localization(sourceLocale) : nullptr;
    if (!sourceLocalization)
        co_return {};
    const ListingDraft source = ListingDraft::of(*sourceLocalization);
    // A blank text translates into nothing: nothing is asked, and nothing is written over the targets' texts.
    if (source.isBlank(field))
        co_return {};
    // What each target's field holds now: one that differs when the answers are written was typed into during
    // the wait, and the user's text stays.
    const ListingField listingField = aifield::listingField(field);
    // Holds only targets that had a localization at the start. The write loop skips a code missing
    // here, so a localization created during the run is not written over.
    QMap<QString, QString> started;
    for (const QString& code : std::as_const(targets)) {
        if (const Localization* target = app->localization(code))
            started.insert(code, target->text(listingField));
    }
    // The nested run has already set its closing phase when this returns, and that phase stands
    // unless the write loop below finds answers without the field.
    const LocalizationResult<ListingDraft> result
        = co_await localizeListing(source, sourceLocale, targets, app, model, temperature, std::move(onProgress));
    if (app->isDeleted() || result.drafts.isEmpty())
        co_return {};

    // Writing into the listing waits for a pull or push of the app that is under way, then looks again.
    const RunGate::Pass pass = co_await RunGate::app(context(), *app).enter();
    if (app->isDeleted())
        co_return {};
    // A copy, because blank answers are added to the request failures before the outcome is
    // counted again.
    QMap<QString, QString> errors = result.errors;
    qsizetype empty = 0;
    Propagated propagated;
    for (auto it = result.drafts.cbegin(); it != result.drafts.cend(); ++it) {
        Localization* target = app->localization(it.key());
        if (!target || !started.contains(it.key()))
            continue;
        // An answer without the field is no translation of it: the target keeps its text.
        if (it->isBlank(field) && !source.isBlank(field)) {
            logFailure(tr("Localizing to %1").arg(it.key()), model,
                       QStringLiteral("the reply had no text for %1").arg(aifield::rawValue(field)));
            errors.insert(it.key(), tr("Model returned no text for %1").arg(aifield::rawValue(field)));
            ++empty;
            continue;
        }
        // Naming only this field limits the write to it; the draft's other translated texts are
        // dropped. An empty return means the field still held its starting text and was written,
        // otherwise the user's newer text stayed and the locale goes to `kept`.
        QMap<AIField, QString> before;
        before.insert(field, started.value(it.key()));
        (applyDraftWhereUnchanged(*it, *target, before).isEmpty() ? propagated.written : propagated.kept)
            .append(it.key());
    }
    // Recounts because the nested run took blank answers for successes. With four targets, one
    // failed request and one blank answer among three drafts, the phase changes from "1 of 4
    // locales failed" to "2 of 4 locales failed". Locales in `kept` are not failures.
    if (empty > 0)
        finishLocalization(errors, result.drafts.size() - empty, targets.size());
    co_return propagated;
}
