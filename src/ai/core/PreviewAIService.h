#pragma once

#include "ai/core/AIService.h"
#include "ai/core/PreviewPrompts.h"
#include "clients/openrouter/OpenRouterClient.h"
#include "platform/http/Cancel.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppRecord;
class Localization;

// The screenshot panels' three model calls: describe one screenshot, write every panel's caption of one gallery
// in one request, translate them into one locale in one request. One per previews workspace (held by a
// std::shared_ptr, which each call keeps alive across its wait, so a call ends even when its view closed).
//
// Stores nothing: callers write the results into their panels. Calls never throw: a failure sets the Error
// phase with the failure's text and gives nothing or an empty list; so does a reply that cannot be read (its
// cause in the text). A readable reply may still give fewer captions than panels: the caller compares the count. Calls are not refused while another runs: the one that ends last sets the
// final phase. Main thread only. Records are read only before the wait.
class PreviewAIService : public QObject, public std::enable_shared_from_this<PreviewAIService> {
    Q_OBJECT
    Q_DISABLE_COPY(PreviewAIService)
public:
    using Running = AIService::Running;
    using Error = AIService::Error;
    using Idle = AIService::Idle;
    using Done = AIService::Done;
    using Phase = AIService::Phase;

    // The model every screenshot is described with, whatever the settings name.
    static constexpr const char* kDescribeModel = "google/gemini-2.5-flash";
    static constexpr double kHeadlineTemperature = 0.7;
    static constexpr double kTranslationTemperature = 0.4;

    explicit PreviewAIService(OpenRouterClient client, QObject* parent = nullptr);
    ~PreviewAIService() override;

    const Phase& phase() const { return m_phase; }

    // One to three sentences on what the screenshot shows (running "Analyzing screenshot"), trimmed, and empty when
    // nothing in the reply reads; nothing on failure. The bytes go as given, labelled `mimeType`.
    QCoro::Task<std::optional<QString>> describeScreenshot(QByteArray image, QString mimeType, AppRecord* app,
                                                           QString model);
    // One caption per description at most, in order. No descriptions: empty at once, phase untouched.
    QCoro::Task<QList<HeadlineResult>> writeHeadlines(QStringList descriptions, QString locale, AppRecord* app,
                                                      Localization* localization, QString model, double temperature);
    // The captions translated into `targetLocale`, at most one per caption. No captions: empty at once. A caption
    // text in which nothing reads (text::isBlank) translates into nothing: it is sent empty and comes back empty;
    // when no caption holds text, nothing is asked and every caption comes back empty (phase Done). A cancelled
    // `cancel` aborts the request: nothing comes back, and the phase goes back to idle.
    QCoro::Task<QList<HeadlineResult>> translateHeadlines(QList<HeadlineResult> captions, QString sourceLocale,
                                                          QString targetLocale, AppRecord* app, QString model,
                                                          double temperature, http::Cancel cancel = {});

    static QList<HeadlineResult> parseHeadlines(const QString& reply, qsizetype panelCount)
    {
        return previewprompts::parseHeadlines(reply, panelCount);
    }

signals:
    void phaseChanged();

private:
    void setPhase(Phase phase);
    // The captions of a reply, or none with the Error phase set when it cannot be read.
    QList<HeadlineResult> readCaptions(const QString& task, const QString& model, const QString& reply,
                                       qsizetype panelCount);
    // The reply's text, or nothing with the Error phase set and one log line naming the task and the cause.
    QCoro::Task<std::optional<QString>> send(QString task, QString model, QList<ChatMessageMM> messages,
                                             int maxTokens, bool jsonMode, double temperature,
                                             http::Cancel cancel = {});

    Phase m_phase = Idle{};
    OpenRouterClient m_client;
};
