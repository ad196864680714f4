#include "locales/LocaleRemoval.h"

#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/FailureText.h"
#include "sync/RunGate.h"

namespace {

const QString kComponent = QStringLiteral("LocaleRemoval");

} // namespace

namespace localeremoval {

bool confirmationMatches(const QString& typed, const QString& locale)
{
    return text::trimSpaces(typed).compare(locale, Qt::CaseInsensitive) == 0;
}

DescriptionPreview descriptionPreview(const QString& description, bool expanded)
{
    if (description.isEmpty())
        return {QStringLiteral("—"), false, 0};
    const qsizetype characters = text::graphemeCount(description);
    const bool cut = characters > kPreviewCharacters;
    if (expanded || !cut)
        return {description, cut, characters};
    return {text::graphemePrefix(description, kPreviewCharacters) + QStringLiteral("…"), true, characters};
}

} // namespace localeremoval

LocaleRemoval::LocaleRemoval(ModelContext& context, AppRecord& app, Localization& localization, ASCClient client,
                             std::function<void()> onCompleted, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_app(app)
    , m_localization(localization)
    , m_code(localization.locale())
    , m_client(std::move(client))
    , m_onCompleted(std::move(onCompleted))
{
}

LocaleRemoval::~LocaleRemoval() = default;

bool LocaleRemoval::hasUnpushedChanges() const
{
    return m_localization.isDirty();
}

bool LocaleRemoval::canRun(const QString& typedConfirmation) const
{
    return !m_running && !m_done && localeremoval::confirmationMatches(typedConfirmation, m_code);
}

QCoro::Task<> LocaleRemoval::run()
{
    if (m_running || m_done)
        co_return;
    const std::shared_ptr<LocaleRemoval> keepAlive = weak_from_this().lock();
    m_running = true;
    m_error.reset();
    emit changed();
    try {
        co_await removeEverywhere();
    } catch (...) {
        const QString why = failuretext::of(std::current_exception());
        diag::log(kComponent, QStringLiteral("couldn't remove %1: %2").arg(m_code, why));
        finish(tr("ASC refused the delete: %1").arg(why));
        co_return;
    }
    activitylog::add(m_context, ActivityType::localeDelete, m_app.ascId(),
                     tr("Removed %1 from %2").arg(m_code, m_app.name()), QString(), ActivitySeverity::warning);
    activitylog::save(m_context, kComponent);
    finish(std::nullopt);
}

QCoro::Task<> LocaleRemoval::removeEverywhere()
{
    // A pull that read the listing before the deletes would otherwise merge the locale back in afterwards.
    const RunGate::Pass pass = co_await RunGate::app(m_context, m_app).enter();
    // Each id goes as soon as App Store Connect confirms its delete: a retry after a later failure would
    // otherwise send the first delete again, be refused (it is gone), and never reach the second.
    if (const std::optional<QString> id = m_localization.ascInfoLocalizationId()) {
        co_await m_client.deleteAppInfoLocalization(*id);
        if (!m_localization.isDeleted()) {
            m_localization.setAscInfoLocalizationId(std::nullopt);
            m_context.saveLeavingFailure();
        }
    }
    if (const std::optional<QString> id = m_localization.ascVersionLocalizationId()) {
        co_await m_client.deleteAppStoreVersionLocalization(*id);
        if (!m_localization.isDeleted()) {
            m_localization.setAscVersionLocalizationId(std::nullopt);
            m_context.saveLeavingFailure();
        }
    }
    // After a failed save the deletion is still pending in the context, and saving again is all that is left.
    m_context.remove(&m_localization);
    m_context.save();
}

void LocaleRemoval::finish(std::optional<QString> error)
{
    m_running = false;
    m_error = std::move(error);
    m_done = !m_error;
    emit changed();
    if (!m_done)
        return;
    emit completed();
    if (m_onCompleted)
        m_onCompleted();
}
