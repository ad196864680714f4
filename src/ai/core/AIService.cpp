/*
 * Sends chat requests to the language model and writes the resulting texts into listings.
 * complete() logs a failure and rethrows it; completeOrFail() turns it into a phase and an empty
 * result. Variants are stored as suggestions with their prompt hash, by which acceptVariant()
 * later finds the row again. The draft methods all write through applyDraft(), which saves the
 * listing itself. Every operation shares the one phase, so what one sets is visible to the others.
 * The remaining helpers pick a model, hash a prompt and strip the wrapping from a reply.
 */
#include "ai/core/AIService.h"

#include "ai/core/DraftSheetRules.h"
#include "ai/core/TextFitting.h"
#include "model/ModelContext.h"
#include "model/Query.h"
#include "model/StoreError.h"
#include "model/records/AISuggestion.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/Localization.h"
#include "platform/crypto/Sha256.h"
#include "platform/system/Log.h"
#include "platform/system/UserFacingError.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/FailureText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

// Lead-ins models put before a plain answer. The caret holds at the start of the whole text only, and the dot
// stops at every kind of line break ((*ANY)), so only a first line that ends in a colon goes.
const QRegularExpression& leadIn(int which)
{
    constexpr auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption;
    // Compiled once, and indexed 0 to 2 by cleanReply(). A line break must follow the colon:
    // "Here's your text:" on its own line goes, while "Here's why: it works" stays.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("(*ANY)^(here'?s|here is)\\b.*?:\\s*\\n+"), options),
        QRegularExpression(QStringLiteral("(*ANY)^translation:\\s*\\n+"), options),
        QRegularExpression(QStringLiteral("(*ANY)^release notes:\\s*\\n+"), options),
    };
    return patterns[which];
}

} // namespace

AIService::AIService(OpenRouterClient client, ModelContext& context, QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_context(context)
{
}

AIService::~AIService() = default;

void AIService::setPhase(Phase phase)
{
    // An equal phase is dropped without a signal, so listeners hear only real changes.
    if (phase == m_phase)
        return;
    m_phase = std::move(phase);
    emit phaseChanged();
}

QCoro::Task<ChatCompletion> AIService::complete(ChatRequest request) const
{
    // The task is read before the wait: another operation of this service may change the phase meanwhile.
    const auto* running = std::get_if<Running>(&m_phase);
    const QString task = running ? running->task : QStringLiteral("A chat request");
    QList<ChatMessage> messages{{ChatRole::system, request.system}, {ChatRole::user, request.user}};
    std::exception_ptr failure;
    try {
        co_return co_await m_client.chat(request.model, std::move(messages), request.maxTokens, request.jsonMode,
                                         request.temperature, request.cancel);
    } catch (...) {
        failure = std::current_exception();
    }
    // A request the user stopped has not failed.
    if (!http::isCancellation(failure))
        logFailure(task, request.model, failuretext::cause(failure));
    // The original exception goes on to the caller, so completeOrFail() can still tell a
    // cancellation from a failure.
    std::rethrow_exception(failure);
}

QCoro::Task<std::optional<ChatCompletion>> AIService::completeOrFail(ChatRequest request)
{
    // The phase is set after the wait, so the service must still exist then. This is null when no
    // shared_ptr owns it.
    const auto keepAlive = weak_from_this().lock();
    try {
        co_return co_await complete(std::move(request));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        // A cancelled request ends as Done, not as an error. On success the phase is left as it
        // was, and setting it is up to the caller.
        setPhase(http::isCancellation(failure) ? Phase(Done{}) : Phase(Error{failureText(failure)}));
    }
    co_return std::nullopt;
}

void AIService::saveVariants(const QList<AIVariant>& variants, const std::optional<QString>& appAscId)
{
    // Taken once, so all variants of one call carry the same time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const AIVariant& variant : variants) {
        m_context.insert(std::make_unique<AISuggestion>(variant.field, variant.locale, variant.text, variant.model,
                                                        variant.promptHash, false, now, appAscId));
    }
    m_context.saveLeavingFailure();
}

void AIService::acceptVariant(const AIVariant& variant, Localization& localization)
{
    localization.setText(aifield::listingField(variant.field), variant.text);
    localization.setUpdatedAt(QDateTime::currentDateTimeUtc());
    // The listing is saved before the suggestion is looked up, so a failed or empty lookup below
    // does not undo the accepted text.
    m_context.saveLeavingFailure();

    QList<AISuggestion*> stored;
    try {
        // The hash alone is not enough: variants from one prompt can share it, and the text tells
        // them apart.
        stored = m_context.fetch<AISuggestion>(field("promptHash") == variant.promptHash
                                               && field("text") == variant.text);
    } catch (const StoreError&) {
        return;
    }
    if (stored.isEmpty())
        return;
    // If the same text was stored twice for one prompt, only the first row found is marked.
    stored.front()->setAccepted(true);
    m_context.saveLeavingFailure();
}

void AIService::applyDraft(const ListingDraft& draft, Localization& localization, const QSet<AIField>& fields)
{
    // Only fields in the set are written, including with an empty draft text if that is what the
    // draft holds. The update time below changes even for an empty set.
    for (AIField f : aifield::allCases()) {
        if (fields.contains(f))
            localization.setText(aifield::listingField(f), draft.text(f));
    }
    localization.setUpdatedAt(QDateTime::currentDateTimeUtc());
    m_context.saveLeavingFailure();
}

// Protects edits made while the draft was being written: started holds each field's text from
// before. If the title still matches but the subtitle was edited, the title is replaced and the
// subtitle is returned as kept. Fields absent from started are neither written nor returned.
QSet<AIField> AIService::applyDraftWhereUnchanged(const ListingDraft& draft, Localization& localization,
                                                  const QMap<AIField, QString>& started)
{
    QSet<AIField> unchanged;
    QSet<AIField> kept;
    for (auto it = started.cbegin(); it != started.cend(); ++it)
        (localization.text(aifield::listingField(it.key())) == it.value() ? unchanged : kept).insert(it.key());
    // Without this test, a draft with nothing to apply would still change the listing's update
    // time.
    if (!unchanged.isEmpty())
        applyDraft(draft, localization, unchanged);
    return kept;
}

void AIService::applyListingDraft(const ListingDraft& draft, AppRecord& app, Localization& localization,
                                  const QSet<AIField>& fields, const std::optional<QString>& overriddenModel)
{
    // Saves the listing by itself; the activity entry is added and saved afterwards, as a separate
    // step.
    applyDraft(draft, localization, fields);
    activitylog::add(m_context, ActivityType::aiBatch, app.ascId(),
                     draftsheet::appliedSummary(localization.locale(), int(fields.size()), overriddenModel), QString(),
                     ActivitySeverity::info);
    activitylog::save(m_context, QStringLiteral("AI"));
}

QString AIService::defaultModelId(ModelContext& context)
{
    const AppSettings* settings = context.fetchFirst<AppSettings>();
    // Missing settings and a name of only spaces both end up at the built-in default.
    const QString named = settings ? text::trimSpaces(settings->defaultOpenRouterModel()) : QString();
    return named.isEmpty() ? QString::fromLatin1(AppSettings::kDefaultOpenRouterModel) : named;
}

QString AIService::effectiveModel(const QString& chosen, const QString& defaultModel)
{
    const QString trimmed = text::trimSpaces(chosen);
    return trimmed.isEmpty() ? defaultModel : trimmed;
}

QString AIService::effectiveModel(const QString& chosen, ModelContext& context)
{
    // The settings are read only when the choice is blank, which spares a fetch when a model was
    // named.
    const QString trimmed = text::trimSpaces(chosen);
    return trimmed.isEmpty() ? defaultModelId(context) : trimmed;
}

QString AIService::promptHash(const QString& system, const QString& user, const QString& model)
{
    // The first 8 bytes of the digest become 16 hex characters. Changing the order or the
    // separators would give the same prompt a different hash from the one in rows already stored.
    const QByteArray digest = crypto::sha256((model + u'\n' + system + u'\n' + user).toUtf8());
    return QString::fromLatin1(digest.left(8).toHex());
}

QString AIService::cleanReply(const QString& reply)
{
    // Trimmed first, because the lead-in patterns and the fence test match only at the very start.
    QString text = text::trimWhitespace(reply);
    // The patterns run in turn on what is left, so a "Here is" line followed by a "Translation:"
    // line loses both.
    for (int i = 0; i < 3; ++i)
        text.remove(leadIn(i));

    const QString fence = QStringLiteral("```");
    // Runs after the lead-ins are gone, so a fence that followed one is now at the start.
    if (text.startsWith(fence)) {
        const qsizetype lineEnd = text.indexOf(u'\n');
        // The whole opening line goes, with any language tag after the fence. A fenced reply
        // without a line break has no body and becomes empty.
        text = lineEnd < 0 ? QString() : text.mid(lineEnd + 1);
        // The closing fence is optional, so a reply cut off before it keeps its text.
        if (text.endsWith(fence))
            text.chop(fence.size());
    }

    // Trimmed again, since removing the fences or quotes can expose spaces and line breaks.
    return text::trimWhitespace(ai::unquote(text));
}

void AIService::logFailure(const QString& task, const QString& model, const QString& cause)
{
    // The three values are filled in by one arg() call, so a "%2" inside the task or model name is
    // not taken for a placeholder.
    diag::log(QStringLiteral("AI"), QStringLiteral("%1 with model %2 failed: %3").arg(task, model, cause));
}

QString AIService::appGone()
{
    return tr("This app no longer exists.");
}

QString AIService::failureText(const std::exception_ptr& error)
{
    return failuretext::of(error, tr("The request to the language model failed on an unexpected error."));
}
