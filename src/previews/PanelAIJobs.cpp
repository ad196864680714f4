#include "previews/PanelAIJobs.h"

#include "ai/core/PreviewAIService.h"
#include "model/ModelContext.h"
#include "model/Query.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "platform/text/Text.h"
#include "previews/PanelCopies.h"
#include "previews/PanelImages.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <functional>

namespace {

bool isPng(const QByteArray& bytes)
{
    return bytes.size() >= 4 && quint8(bytes[0]) == 0x89 && quint8(bytes[1]) == 0x50;
}

bool isJpeg(const QByteArray& bytes)
{
    return bytes.size() >= 3 && quint8(bytes[0]) == 0xFF && quint8(bytes[1]) == 0xD8 && quint8(bytes[2]) == 0xFF;
}

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return png;
}

struct Caption {
    QString headline;
    QString subheadline;
};

} // namespace

PanelAIJobs::PanelAIJobs(ModelContext& context, std::shared_ptr<PreviewAIService> service, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_service(std::move(service))
{
    connect(m_service.get(), &PreviewAIService::phaseChanged, this, &PanelAIJobs::phaseChanged);
}

PanelAIJobs::~PanelAIJobs() = default;

const AIService::Phase& PanelAIJobs::phase() const
{
    return m_service->phase();
}

QCoro::Task<PanelAIJobs::ImagePayload> PanelAIJobs::imagePayload(QByteArray stored)
{
    if (isPng(stored))
        co_return ImagePayload{stored, QStringLiteral("image/png")};
    if (!isJpeg(stored)) {
        // A model reads PNG and JPEG; a HEIC file labelled as either is refused or misread. It is decoded at the
        // size the largest screen shows it, which is the size the model is sent, and encoded, both on a worker:
        // a full-size HEIC would hold the window for as long as it takes.
        // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary's captures twice.
        const std::function<QByteArray()> work = [stored] {
            const QImage image = panelimages::decoded(stored);
            return image.isNull() ? QByteArray() : pngOf(image);
        };
        QFuture<QByteArray> future = QtConcurrent::run(work);
        const QByteArray png = co_await future;
        if (!png.isEmpty())
            co_return ImagePayload{png, QStringLiteral("image/png")};
    }
    co_return ImagePayload{stored, QStringLiteral("image/jpeg")};
}

std::optional<QString> PanelAIJobs::aiError(const QString& appAscId) const
{
    const auto found = m_aiErrors.constFind(appAscId);
    return found == m_aiErrors.cend() ? std::nullopt : std::optional<QString>(*found);
}

void PanelAIJobs::setAiError(const QString& appAscId, const std::optional<QString>& error)
{
    if (error == aiError(appAscId))
        return;
    if (error)
        m_aiErrors.insert(appAscId, *error);
    else
        m_aiErrors.remove(appAscId);
    emit aiErrorChanged(appAscId);
}

void PanelAIJobs::setWritingHeadlines(const QString& appAscId, bool writing)
{
    if (writing == m_writingHeadlines.contains(appAscId))
        return;
    if (writing)
        m_writingHeadlines.insert(appAscId);
    else
        m_writingHeadlines.remove(appAscId);
    emit writingHeadlinesChanged(appAscId);
}

PreviewSlot* PanelAIJobs::panel(const QUuid& id) const
{
    for (PreviewSlot* found : m_context.fetch<PreviewSlot>(field("id") == id)) {
        if (!found->isDeleted())
            return found;
    }
    return nullptr;
}

QCoro::Task<> PanelAIJobs::describe(QUuid panelId, AppRecord* app)
{
    const auto keepAlive = shared_from_this();
    PreviewSlot* target = panel(panelId);
    if (!target || !app || app->isDeleted())
        co_return;
    const std::optional<QByteArray> stored = target->sourceImageData();
    if (!stored)
        co_return;
    const QString appKey = app->ascId();
    setAiError(appKey, std::nullopt);
    const ImagePayload payload = co_await imagePayload(*stored);
    if (app->isDeleted())
        co_return;
    const std::optional<QString> description = co_await m_service->describeScreenshot(
        payload.bytes, payload.mimeType, app, QString::fromLatin1(PreviewAIService::kDescribeModel));
    if (!description) {
        if (const auto* error = std::get_if<PreviewAIService::Error>(&m_service->phase()))
            setAiError(appKey, error->text);
        co_return;
    }
    // The panel may have gone while the model looked at it; its result then has nowhere to go.
    target = panel(panelId);
    if (!target)
        co_return;
    target->setAiDescription(*description);
    target->setUpdatedAt(QDateTime::currentDateTimeUtc());
    m_context.saveLeavingFailure();
}

QCoro::Task<> PanelAIJobs::writeHeadlines(QList<PreviewSlot*> gallery, QString locale, AppRecord* app,
                                          Localization* localization, QString model)
{
    const auto keepAlive = shared_from_this();
    if (!app || app->isDeleted() || isWritingHeadlines(app->ascId()))
        co_return;
    const QString appKey = app->ascId();
    QList<QUuid> ids;
    for (const PreviewSlot* p : panelcopies::galleryOf(gallery, locale))
        ids.append(p->id());
    // The workspace hands its gallery; a panel of another locale in it would get this locale's caption.
    if (ids.isEmpty())
        co_return;
    setWritingHeadlines(appKey, true);
    setAiError(appKey, std::nullopt);
    // The captions as they were before any wait: what differs at write time was typed meanwhile.
    QHash<QUuid, Caption> started;
    for (const PreviewSlot* p : panelcopies::galleryOf(gallery, locale))
        started.insert(p->id(), Caption{p->headline(), p->subheadline()});

    for (const QUuid& id : ids) {
        const PreviewSlot* p = panel(id);
        // A description in which nothing reads describes nothing: the panel is described first, as one without.
        if (p && text::isBlank(p->aiDescription()))
            co_await describe(id, app);
    }

    // A panel deleted while its neighbours were described gets no caption, and takes no place in the story.
    ids.removeIf([this](const QUuid& id) { return !panel(id); });
    QStringList descriptions;
    for (const QUuid& id : ids) {
        const PreviewSlot* p = panel(id);
        // The label goes to the model, which reads English whatever the program's language.
        descriptions << (text::isBlank(p->aiDescription()) ? QStringLiteral("Screen %1").arg(p->orderIndex() + 1)
                                                           : p->aiDescription());
    }

    QList<HeadlineResult> results;
    const bool ask = !ids.isEmpty() && !app->isDeleted();
    if (ask) {
        Localization* context = localization && !localization->isDeleted() ? localization : nullptr;
        results = co_await m_service->writeHeadlines(descriptions, locale, app, context, model,
                                                     PreviewAIService::kHeadlineTemperature);
    }
    setWritingHeadlines(appKey, false);
    if (!ask)
        co_return;
    if (const auto* error = std::get_if<PreviewAIService::Error>(&m_service->phase())) {
        setAiError(appKey, error->text);
        co_return;
    }
    if (results.size() != ids.size()) {
        setAiError(appKey, tr("model returned %1 panels, expected %2").arg(results.size()).arg(ids.size()));
        co_return;
    }

    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        PreviewSlot* p = panel(ids[i]);
        if (!p)
            continue;
        bool wrote = false;
        // What the user typed while the model wrote is the user's.
        const Caption before = started.value(ids[i]);
        if (p->headline() == before.headline) {
            p->setHeadline(results[i].headline);
            wrote = true;
        }
        if (p->subheadline() == before.subheadline) {
            p->setSubheadline(results[i].subheadline);
            wrote = true;
        }
        if (wrote)
            p->setUpdatedAt(now);
    }
    m_context.saveLeavingFailure();
}
