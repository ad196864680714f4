/*
 * Runs the language model requests for screenshot panels: describing an image, writing headlines
 * and translating them. Each request announces itself as Running, builds its messages and waits in
 * send(), which sets the closing phase and turns exceptions into an empty result. The two batch
 * calls then pass the reply to readCaptions(), which can still change Done to Error. Callers get
 * plain values, so the phase is where they learn why a result is empty.
 */
#include "ai/core/PreviewAIService.h"

#include "ai/core/ModelReply.h"
#include "platform/system/Log.h"
#include "platform/system/UserFacingError.h"
#include "platform/text/Text.h"
#include "sync/FailureText.h"

namespace {

// A batch call carries text only, so it goes through the plain chat call as the models expect it.
QList<ChatMessage> textMessages(const QList<ChatMessageMM>& messages)
{
    QList<ChatMessage> out;
    for (const ChatMessageMM& message : messages) {
        QStringList texts;
        for (const ChatMessageMM::Part& part : message.parts)
            texts << part.text;
        out.append({message.role, texts.join(u'\n')});
    }
    return out;
}

} // namespace

PreviewAIService::PreviewAIService(OpenRouterClient client, QObject* parent)
    : QObject(parent)
    , m_client(std::move(client))
{
}

PreviewAIService::~PreviewAIService() = default;

void PreviewAIService::setPhase(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = std::move(phase);
    emit phaseChanged();
}

QCoro::Task<std::optional<QString>> PreviewAIService::describeScreenshot(QByteArray image, QString mimeType,
                                                                         AppRecord* app, QString model)
{
    // The coroutine's frame holds this shared pointer across the wait, so a shared service is not
    // destroyed before the reply is handled. The arguments are taken by value for the same reason:
    // a reference could outlive what it refers to.
    const auto keepAlive = weak_from_this().lock();
    const QString task = tr("Analyzing screenshot");
    setPhase(Running{task});
    using Part = ChatMessageMM::Part;
    QList<ChatMessageMM> messages{
        {ChatRole::system, {Part::textPart(previewprompts::describeSystemPrompt())}},
        {ChatRole::user, {Part::textPart(previewprompts::describeUserText(*app)), Part::imagePart(image, mimeType)}},
    };
    // JSON mode is off because the answer is free prose, used as it comes apart from trimming. The
    // app record was read while the messages were built and is not touched after the wait.
    const std::optional<QString> reply = co_await send(task, model, std::move(messages), 250, false, 0.3);
    if (!reply)
        co_return std::nullopt;
    // A reply in which nothing reads describes nothing: the panel stays undescribed.
    co_return text::emptyIfBlank(text::trimWhitespace(*reply));
}

QCoro::Task<QList<HeadlineResult>> PreviewAIService::writeHeadlines(QStringList descriptions, QString locale,
                                                                    AppRecord* app, Localization* localization,
                                                                    QString model, double temperature)
{
    const auto keepAlive = weak_from_this().lock();
    const qsizetype n = descriptions.size();
    // Without panels there is nothing to ask. This returns before the phase is set, so the outcome
    // of an earlier request stays visible.
    if (n == 0)
        co_return {};
    const QString task = tr("Writing headlines for %1").arg(text::countedNoun(n, tr("panel")));
    setPhase(Running{task});
    using Part = ChatMessageMM::Part;
    QList<ChatMessageMM> messages{
        {ChatRole::system, {Part::textPart(previewprompts::headlineSystemPrompt(n))}},
        {ChatRole::user,
         {Part::textPart(previewprompts::headlineUserPrompt(*app, locale, localization, descriptions))}},
    };
    const std::optional<QString> reply =
        co_await send(task, model, std::move(messages), previewprompts::batchMaxTokens(n), true, temperature);
    // Without a reply, send() has already set Error or Idle, and the empty list adds nothing to
    // that.
    co_return reply ? readCaptions(task, model, *reply, n) : QList<HeadlineResult>();
}

QCoro::Task<QList<HeadlineResult>> PreviewAIService::translateHeadlines(QList<HeadlineResult> captions,
                                                                        QString sourceLocale, QString targetLocale,
                                                                        AppRecord* app, QString model,
                                                                        double temperature, http::Cancel cancel)
{
    const auto keepAlive = weak_from_this().lock();
    const qsizetype n = captions.size();
    if (n == 0)
        co_return {};
    // A caption in which nothing reads translates into nothing: it is sent empty, and whatever the model wrote for
    // it comes back empty. Captions none of which reads are not sent at all.
    bool anyText = false;
    // Changes this coroutine's own copy of the captions. The blanked copy serves twice: as the
    // text sent and, after the reply, as the record of which fields had nothing to translate.
    for (HeadlineResult& caption : captions) {
        caption = {text::emptyIfBlank(caption.headline), text::emptyIfBlank(caption.subheadline)};
        anyText = anyText || !caption.headline.isEmpty() || !caption.subheadline.isEmpty();
    }
    if (!anyText) {
        setPhase(Done{});
        // Returns n empty captions and not an empty list, so the caller still gets one per panel
        // and can tell this from a failure.
        co_return QList<HeadlineResult>(n);
    }
    const QString task = tr("Translating panels → %1").arg(targetLocale);
    setPhase(Running{task});
    using Part = ChatMessageMM::Part;
    QList<ChatMessageMM> messages{
        {ChatRole::system, {Part::textPart(previewprompts::translationSystemPrompt(n))}},
        {ChatRole::user,
         {Part::textPart(previewprompts::translationUserPrompt(*app, sourceLocale, targetLocale, captions))}},
    };
    const std::optional<QString> reply = co_await send(task, model, std::move(messages),
                                                       previewprompts::batchMaxTokens(n), true, temperature, cancel);
    QList<HeadlineResult> results = reply ? readCaptions(task, model, *reply, n) : QList<HeadlineResult>();
    // Results and captions are matched by position. If the second caption had a headline but no
    // subheadline, a subheadline the model made up for it is cleared and the translated headline
    // stays. After a failure the list is empty and the loop does nothing.
    for (qsizetype i = 0; i < results.size(); ++i) {
        if (captions[i].headline.isEmpty())
            results[i].headline.clear();
        if (captions[i].subheadline.isEmpty())
            results[i].subheadline.clear();
    }
    co_return results;
}

QList<HeadlineResult> PreviewAIService::readCaptions(const QString& task, const QString& model, const QString& reply,
                                                    qsizetype panelCount)
{
    // The request itself succeeded, so the phase is already Done at this point. An unreadable
    // reply has to replace it with Error, or the empty list would look like a success.
    if (const std::optional<QString> problem =
            modelreply::listProblem(reply, QStringLiteral("panels"), modelreply::Items::objects)) {
        diag::log(QStringLiteral("AI"), QStringLiteral("%1 with model %2: the reply could not be read: %3")
                                            .arg(task, model, *problem));
        setPhase(Error{modelreply::unreadableText(*problem)});
        return {};
    }
    return parseHeadlines(reply, panelCount);
}

QCoro::Task<std::optional<QString>> PreviewAIService::send(QString task, QString model,
                                                           QList<ChatMessageMM> messages, int maxTokens,
                                                           bool jsonMode, double temperature, http::Cancel cancel)
{
    // A single image part in any message sends the whole conversation through the multimodal call.
    const bool hasImage = std::any_of(messages.cbegin(), messages.cend(), [](const ChatMessageMM& m) {
        return std::any_of(m.parts.cbegin(), m.parts.cend(),
                           [](const ChatMessageMM::Part& p) { return p.kind == ChatMessageMM::Part::Kind::image; });
    });
    std::exception_ptr failure;
    try {
        // Two awaits in one conditional expression are miscompiled by GCC 12; one per statement.
        ChatCompletion answer;
        if (hasImage)
            answer = co_await m_client.chatMultimodal(model, std::move(messages), maxTokens, jsonMode, temperature);
        else
            answer = co_await m_client.chat(model, textMessages(messages), maxTokens, jsonMode, temperature, cancel);
        // Set before the caller resumes, so whatever phase the caller sets while reading the reply
        // comes later and stands.
        setPhase(Done{});
        co_return answer.text;
    } catch (...) {
        // The handler just stores the exception; sorting cancellation from failure happens below,
        // outside the catch block.
        failure = std::current_exception();
    }
    // Whoever cancelled it has no use for the answer, and nothing failed.
    if (http::isCancellation(failure)) {
        setPhase(Idle{});
        co_return std::nullopt;
    }
    diag::log(QStringLiteral("AI"),
              QStringLiteral("%1 with model %2 failed: %3").arg(task, model, failuretext::cause(failure)));
    // The log line above names the task, model and cause for diagnosis, while the phase carries a
    // text worded for the user, with this sentence handed over for unexpected errors.
    setPhase(Error{failuretext::of(failure, tr("The request to the language model failed on an unexpected error."))});
    co_return std::nullopt;
}
