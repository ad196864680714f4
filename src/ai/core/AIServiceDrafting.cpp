// The drafting operations of AIService: field variants, whole-listing drafts, release-notes and keyword
// translations, keyword proposals. The frame is in AIService.cpp.
#include "ai/core/AIService.h"

#include "ai/core/FieldPrompts.h"
#include "ai/core/GlossPrompt.h"
#include "ai/core/ListingDraft.h"
#include "ai/core/ListingPrompts.h"
#include "ai/core/ModelReply.h"
#include "ai/core/SystemPrompts.h"
#include "ai/core/TextFitting.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace {

// Upper bound on the answer's length, scaled by how many texts are asked for, with a floor so that
// a small request still has room. Three long texts get 1400 * 3 = 4200 tokens. For the other
// fields the floor holds up to two texts (80 * 2 = 160 becomes 200) and scaling takes over from
// three (240).
int variantTokens(AIField field, int count)
{
    return aifield::sizeClass(field) == AIFieldSize::longText ? std::max(1400 * count, 800)
                                                                : std::max(80 * count, 200);
}

} // namespace

// Sends one plain-text request for all the texts and splits the reply with parseVariants, so the
// number returned follows the reply and can differ from `count`. The texts come back to the caller
// even when the records went away during the wait; only storing them is skipped then.
QCoro::Task<QList<AIVariant>> AIService::generateVariants(AIField field, Localization* localization, AppRecord* app,
                                                          int count, QString model,
                                                          std::optional<QString> promptOverride)
{
    const auto keepAlive = weak_from_this().lock();
    if (!localization || !app)
        co_return {};
    // Copied out before the wait, so the running text, the prompt and each variant name the same
    // locale whatever happens to the record.
    const QString locale = localization->locale();
    setPhase(Running{tr("Generating %1 for %2").arg(aifield::rawValue(field), locale)});

    const QString system = promptbuilder::systemPrompt(field, promptOverride);
    const QString user = promptbuilder::variantsUserPrompt(field, locale, count, *app, *localization);
    // A named request: GCC 12 mishandles a braced temporary passed by value to a coroutine in a co_await.
    const ChatRequest request{model, system, user, variantTokens(field, count), false, 0.8};
    // completeOrFail() has already set the final phase when it gives nothing, so the early return
    // must not set another.
    const std::optional<ChatCompletion> reply = co_await completeOrFail(request);
    if (!reply)
        co_return {};

    // Hashed over the requested model, not the one the reply names. Every text of this reply
    // carries the same hash, and acceptVariant() later finds the stored suggestion by hash and
    // text together.
    const QString hash = promptHash(system, user, model);
    QList<AIVariant> variants;
    for (const QString& text : promptbuilder::parseVariants(reply->text, field)) {
        AIVariant variant;
        variant.text = text;
        variant.field = field;
        variant.locale = locale;
        // The reply may name a different model from the one asked for; that name is kept, and the
        // requested id fills in only when the reply names none.
        variant.model = reply->model.isEmpty() ? model : reply->model;
        variant.promptHash = hash;
        // The token total belongs to the whole reply, so only the first variant carries it. With
        // 900 tokens and three variants, adding up the round gives 900 and not 2700.
        if (variants.isEmpty())
            variant.tokens = reply->totalTokens;
        variants.append(variant);
    }
    // Suggestions of a locale or an app deleted meanwhile would belong to nothing.
    if (!localization->isDeleted() && !app->isDeleted())
        saveVariants(variants, app->ascId());
    setPhase(Done{});
    co_return variants;
}

// A reply passes three gates before it counts as a draft: the call succeeded, the text parses as a
// listing, and at least one field holds text. completeOrFail() sets the phase for the first gate;
// the other two happen after a successful call, so this method logs them and sets Error itself.
QCoro::Task<std::optional<ListingDraft>> AIService::draftListing(AppRecord* app, QString targetLocale,
                                                                 QString runBrief, QString model, http::Cancel cancel)
{
    const auto keepAlive = weak_from_this().lock();
    if (!app)
        co_return std::nullopt;
    setPhase(Running{tr("Drafting full listing for %1").arg(targetLocale)});
    const QString user = promptbuilder::fullListingUserPrompt(*app, targetLocale, runBrief);
    // JSON mode is on because ListingDraft::parse() reads one object holding all the fields. The
    // token is moved since this is the operation's single request.
    const ChatRequest request{model, systemprompts::fullListing(), user, 3500, true, 0.6, std::move(cancel)};
    const std::optional<ChatCompletion> reply = co_await completeOrFail(request);
    if (!reply)
        co_return std::nullopt;
    std::optional<ListingDraft> draft = ListingDraft::parse(reply->text);
    if (!draft) {
        logFailure(tr("Drafting full listing for %1").arg(targetLocale), model,
                   QStringLiteral("the reply was not a readable listing"));
        setPhase(Error{tr("Model returned non-JSON content. Try again or switch model.")});
        co_return std::nullopt;
    }
    // An object whose fields are all missing, of another kind or blank reads as six empty texts: nothing to review
    // or apply, so it is the failure it is, with its cause, as an unreadable list of proposals is.
    if (draft->holdsNoText()) {
        const QString cause = tr("none of its six listing fields holds a text");
        logFailure(tr("Drafting full listing for %1").arg(targetLocale), model, cause);
        setPhase(Error{modelreply::unreadableText(cause)});
        co_return std::nullopt;
    }
    setPhase(Done{});
    co_return draft;
}

// Uses complete() inside its own try and not completeOrFail(), because the failure text has to
// start with the locale that failed. Every exit returns the same map, so a failure on the third
// target still hands back the first two translations.
QCoro::Task<QMap<QString, QString>> AIService::translateWhatsNew(QString sourceLocale, QString sourceText,
                                                                 QStringList targets, AppRecord* app, QString model)
{
    const auto keepAlive = weak_from_this().lock();
    QMap<QString, QString> translations;
    for (const QString& target : targets) {
        // Checked at the top of each round because the app can be deleted while the previous
        // target's answer is awaited, and building the next prompt reads the app.
        if (!app || app->isDeleted()) {
            setPhase(Error{appGone()});
            co_return translations;
        }
        setPhase(Running{tr("Translating What's New → %1").arg(target)});
        const QString user = promptbuilder::whatsNewTranslationUserPrompt(sourceLocale, target, sourceText, *app);
        const ChatRequest request{model, systemprompts::whatsNewTranslation(), user, 1500, false, 0.4};
        try {
            const ChatCompletion reply = co_await complete(request);
            // draftText() works on the raw reply first and cleanReply() then strips the wrapping
            // from what it gives. A target listed twice is asked twice, and the later answer
            // replaces the earlier one.
            translations.insert(target, cleanReply(ai::draftText(ListingField::whatsNew, reply.text)));
        } catch (...) {
            // Both values go into one arg() call, which fills the places in a single pass; a "%1"
            // or "%2" inside the failure text is therefore shown as it is and not replaced.
            setPhase(Error{tr("%1: %2").arg(target, failureText(std::current_exception()))});
            co_return translations;
        }
    }
    setPhase(Done{});
    co_return translations;
}

QCoro::Task<QMap<QString, QString>> AIService::translateKeywordsToEnglish(QStringList terms, QString country,
                                                                          QString model)
{
    const auto keepAlive = weak_from_this().lock();
    // The prompt, the count shown to the user and the token limit all use this reduced list, not
    // the caller's `terms`.
    const QStringList distinct = promptbuilder::distinctGlossTerms(terms);
    if (distinct.isEmpty())
        co_return {};
    const qsizetype count = distinct.size();
    setPhase(Running{tr("Translating %1 from %2 to English")
                         .arg(text::countedNoun(count, tr("keyword")), country.toUpper())});
    const QString user = promptbuilder::keywordGlossUserPrompt(distinct, country);
    // Forty tokens per term with a floor of 800: 10 terms would give 400 and get 800, while 50
    // terms get 2000. The floor stops mattering above 20 terms.
    const ChatRequest request{model, systemprompts::keywordGloss(), user, std::max(40 * int(count), 800), true, 0.2};
    const std::optional<ChatCompletion> reply = co_await completeOrFail(request);
    if (!reply)
        co_return {};
    // Nothing means the reply could not be read and becomes an Error; a readable reply without
    // glosses is an empty map and ends Done.
    std::optional<QMap<QString, QString>> glosses = promptbuilder::parseKeywordGlosses(reply->text);
    if (!glosses) {
        logFailure(QStringLiteral("Translating keywords of %1").arg(country.toUpper()), model,
                   QStringLiteral("the reply was not readable glosses"));
        setPhase(Error{tr("Model returned non-JSON content. Try again or switch model.")});
        co_return {};
    }
    setPhase(Done{});
    co_return *glosses;
}

// The two kinds of empty result differ: an empty list means there was nothing to ask or nothing
// new came back, while no value at all means the round did not deliver (a failed or cancelled
// call, or an unreadable reply). A caller that loops over rounds has to test for the value before
// it looks at the size.
QCoro::Task<std::optional<QList<AIKeywordProposal>>> AIService::proposeKeywords(AppRecord* app, QString locale,
                                                                                QString model, int ideaCount,
                                                                                double temperature,
                                                                                QSet<QString> sessionSeen,
                                                                                QList<ScoredKeywordHint> hints,
                                                                                http::Cancel cancel)
{
    const auto keepAlive = weak_from_this().lock();
    // Covers a missing app, a deleted app and an app the prompt builder has no prompt for in one
    // value. Past the check below, `app` is known to be non-null, which the next use of `*app`
    // relies on.
    const std::optional<QString> user =
        app && !app->isDeleted()
            ? promptbuilder::keywordProposalUserPrompt(*app, locale, ideaCount, sessionSeen, hints)
            : std::nullopt;
    if (!user)
        co_return QList<AIKeywordProposal>{};
    // Read before the wait: the tracked terms are those the prompt named.
    const QSet<QString> excluded = promptbuilder::excludedProposalTerms(*app, locale, sessionSeen);
    setPhase(Running{tr("Finding keyword opportunities for %1").arg(locale)});
    const ChatRequest request{model, promptbuilder::keywordProposalSystemPrompt(ideaCount), *user, 800, true,
                              temperature, std::move(cancel)};
    const std::optional<ChatCompletion> reply = co_await completeOrFail(request);
    if (!reply)
        co_return std::nullopt;
    // An unreadable reply is a failure with its cause, never a round that simply found nothing.
    if (const std::optional<QString> problem =
            modelreply::listProblem(reply->text, QStringLiteral("terms"), modelreply::Items::objectsOrTexts)) {
        logFailure(QStringLiteral("Finding keyword opportunities for %1").arg(locale), model, *problem);
        setPhase(Error{modelreply::unreadableText(*problem)});
        co_return std::nullopt;
    }
    // Excluded terms are dropped while parsing and the script filter runs on what is left, so the
    // list can be shorter than `ideaCount`, or empty, and the round still ends Done.
    QList<AIKeywordProposal> proposals =
        promptbuilder::keepNativeScriptTerms(locale, promptbuilder::parseKeywordProposals(reply->text, excluded));
    setPhase(Done{});
    co_return proposals;
}
