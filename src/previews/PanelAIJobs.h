#pragma once

#include "ai/core/AIService.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppRecord;
class Localization;
class ModelContext;
class PreviewAIService;
class PreviewSlot;

// The previews workspace's two model jobs on its own panels: describe one screenshot, and write every caption
// of one locale's gallery. One per workspace, held by a std::shared_ptr that each job keeps alive, so a job
// runs to its end when the workspace closes. Jobs hold panel ids and look them up again after every wait: a
// panel deleted meanwhile is skipped. Main thread only.
class PanelAIJobs : public QObject, public std::enable_shared_from_this<PanelAIJobs> {
    Q_OBJECT
    Q_DISABLE_COPY(PanelAIJobs)
public:
    PanelAIJobs(ModelContext& context, std::shared_ptr<PreviewAIService> service, QObject* parent = nullptr);
    ~PanelAIJobs() override;

    const std::shared_ptr<PreviewAIService>& service() const { return m_service; }
    // The service's phase, announced again by phaseChanged: a workspace's one busy signal for every AI command.
    const AIService::Phase& phase() const;
    // The last failure of a job on the app (by key), shown under the live preview until a job sets it again.
    // Kept per app, so a workspace that moves to another app never shows the first one's failure.
    std::optional<QString> aiError(const QString& appAscId) const;
    bool isWritingHeadlines(const QString& appAscId) const { return m_writingHeadlines.contains(appAscId); }

    // The bytes and label a screenshot is described from: PNG and JPEG as stored, any other image the decoder
    // reads (HEIC) decoded and re-encoded as PNG on a worker, no larger than the largest screen shows it, and
    // bytes that do not decode as stored, labelled "image/jpeg".
    struct ImagePayload {
        QByteArray bytes;
        QString mimeType;
    };
    static QCoro::Task<ImagePayload> imagePayload(QByteArray stored);

    // Describes the panel's screenshot and stores the trimmed reply as its description (empty too), then saves.
    // A panel without image does nothing; a failure leaves the description and sets aiError.
    QCoro::Task<> describe(QUuid panelId, AppRecord* app);

    // Captions for `gallery` (one locale's panels) in one request: undescribed panels are described first, then
    // every caption is written at once. `locale`, `localization` and `model` are the ones current when the job
    // starts, so a locale switch meanwhile cannot pair one language's captions with another's panels. A reply
    // with fewer captions than panels writes nothing and says so in aiError. A caption the user changed while
    // the job waited is kept. A second job on the same app while one runs is refused.
    QCoro::Task<> writeHeadlines(QList<PreviewSlot*> gallery, QString locale, AppRecord* app,
                                 Localization* localization, QString model);

signals:
    void phaseChanged();
    void aiErrorChanged(const QString& appAscId);
    void writingHeadlinesChanged(const QString& appAscId);

private:
    void setAiError(const QString& appAscId, const std::optional<QString>& error);
    void setWritingHeadlines(const QString& appAscId, bool writing);
    PreviewSlot* panel(const QUuid& id) const;

    ModelContext& m_context;
    std::shared_ptr<PreviewAIService> m_service;
    QHash<QString, QString> m_aiErrors;
    QSet<QString> m_writingHeadlines;
};
