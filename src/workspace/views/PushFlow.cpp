#include "workspace/views/PushFlow.h"

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "nav/holders/PushHolder.h"
#include "platform/system/Log.h"
#include "sync/RunGate.h"

#include <QPointer>

namespace {

const QString kPushFlowComponent = QStringLiteral("PushFlow");

} // namespace

PushFlow::PushFlow(ModelContext& context, PushHolder& holder, std::chrono::milliseconds noticeTime, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_holder(holder)
{
    m_notice.setSingleShot(true);
    m_notice.setInterval(noticeTime);
    connect(&m_notice, &QTimer::timeout, this, [this] {
        m_justPushed = 0;
        emit noticeChanged();
    });
}

PushFlow::~PushFlow() = default;

void PushFlow::setApp(AppRecord* app)
{
    if (app == m_app)
        return;
    m_app = app;
    clearNotice();
}

void PushFlow::serviceInstalled()
{
    if (m_following || !m_holder.service())
        return;
    m_following = true;
    // Every value of each app's phase, not only the latest of a turn: each success starts its own notice.
    connect(m_holder.service(), &PushService::appPhaseChanged, this, &PushFlow::servicePhaseChanged);
}

void PushFlow::startPush(AppRecord* app, std::optional<PushPlan> plan)
{
    push(app, std::move(plan));
}

QCoro::Task<> PushFlow::push(AppRecord* app, std::optional<PushPlan> plan)
{
    const std::shared_ptr<PushService> service = m_holder.sharedService();
    if (!app || app->isDeleted() || !service)
        co_return;
    const QString appId = app->ascId();
    // A retry while this frame pushes the app would send the same locales again.
    if (!plan && m_running.contains(appId))
        co_return;
    const QPointer<PushFlow> self(this);
    ++m_running[appId];
    // A push of the app under way anywhere holds (or waits for) the app's gate until it ends, so each turn at
    // the gate comes after it; a push that started meanwhile is waited for too.
    while (plan && PushService::isPushing(app)) {
        if (!m_waiting.contains(appId)) {
            diag::log(kPushFlowComponent,
                      QStringLiteral("the reviewed push of app %1 waits for the push under way").arg(appId));
            m_waiting.insert(appId, plan->entries.size());
            emit changed(appId);
        }
        const RunGate::Pass turn = co_await RunGate::app(m_context, *app).enter();
        if (!self)
            co_return;
    }
    if (m_waiting.remove(appId))
        emit changed(appId);
    if (!app->isDeleted()) {
        if (plan)
            co_await service->push(app, std::move(*plan));
        else
            co_await service->push(app);
    }
    if (!self)
        co_return;
    if (--m_running[appId] <= 0)
        m_running.remove(appId);
    emit changed(appId);
}

std::optional<PushPhase> PushFlow::phase(const AppRecord* app) const
{
    const PushService* service = m_holder.service();
    if (!service)
        return std::nullopt;
    if (!app)
        return PushPhase(PushPhase::Idle{});
    const QString appId = app->ascId();
    const PushPhase phase = service->phaseOf(appId);
    if (const auto waiting = m_waiting.constFind(appId);
        waiting != m_waiting.cend() && !std::holds_alternative<PushPhase::Running>(phase))
        return PushPhase(PushPhase::Running{0, *waiting, {}});
    if (m_dismissed.contains(appId) && std::holds_alternative<PushPhase::Error>(phase))
        return PushPhase(PushPhase::Idle{});
    return phase;
}

bool PushFlow::needsNewVersion(const AppRecord* app) const
{
    const std::optional<PushPhase> shown = phase(app);
    const auto* error = shown ? std::get_if<PushPhase::Error>(&*shown) : nullptr;
    return error && error->needsNewVersion;
}

void PushFlow::dismissError(const AppRecord* app)
{
    const std::optional<PushPhase> shown = phase(app);
    if (!shown || !std::holds_alternative<PushPhase::Error>(*shown))
        return;
    // The service keeps the app's last outcome; the frame stops showing it until the next run changes it.
    m_dismissed.insert(app->ascId());
    emit changed(app->ascId());
}

bool PushFlow::isPushing(const AppRecord* app) const
{
    return app && m_running.contains(app->ascId());
}

void PushFlow::servicePhaseChanged(const QString& appAscId)
{
    m_dismissed.remove(appAscId);
    const PushPhase phase = m_holder.service()->phaseOf(appAscId);
    const bool shown = m_app && !m_app->isDeleted() && m_app->ascId() == appAscId;
    if (const auto* done = std::get_if<PushPhase::Done>(&phase); shown && done && done->count >= 1) {
        m_justPushed = int(done->count);
        m_notice.start();
        emit noticeChanged();
    }
    emit changed(appAscId);
}

void PushFlow::clearNotice()
{
    m_notice.stop();
    if (m_justPushed == 0)
        return;
    m_justPushed = 0;
    emit noticeChanged();
}
