/*
 * Holds a window's navigation state and announces changes to it. The plain setters go through
 * `assign`, which stores first and reports whether the value differed, so a directly connected
 * handler already reads the new value. The open methods combine several setters, and the two take
 * methods hand a waiting request to one consumer and clear it.
 */
#include "nav/AppNavigationModel.h"

#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"

namespace {

// Stores `value` and reports whether it changed anything.
template <typename T>
bool assign(T& field, T value)
{
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

AppNavigationModel::AppNavigationModel(QObject* parent)
    : QObject(parent)
{
}

void AppNavigationModel::setSelectedAppId(std::optional<AppId> id)
{
    if (assign(m_selectedAppId, id))
        emit selectedAppIdChanged();
}

void AppNavigationModel::setActiveView(AppView view)
{
    if (assign(m_activeView, view))
        emit activeViewChanged();
}

void AppNavigationModel::setPendingKeywordId(std::optional<KeywordId> id)
{
    if (assign(m_pendingKeywordId, id))
        emit pendingKeywordIdChanged();
}

void AppNavigationModel::setPendingLocale(std::optional<QString> locale)
{
    if (assign(m_pendingLocale, std::move(locale)))
        emit pendingLocaleChanged();
}

void AppNavigationModel::setMarketsSelectedLocale(std::optional<QString> locale)
{
    if (assign(m_marketsSelectedLocale, std::move(locale)))
        emit marketsSelectedLocaleChanged();
}

void AppNavigationModel::setShowCommandPalette(bool show)
{
    if (assign(m_showCommandPalette, show))
        emit showCommandPaletteChanged();
}

void AppNavigationModel::setResumePushReview(bool resume)
{
    if (assign(m_resumePushReview, resume))
        emit resumePushReviewChanged();
}

void AppNavigationModel::setResumePushReviewFields(const QStringList& fields)
{
    if (assign(m_resumePushReviewFields, fields))
        emit resumePushReviewFieldsChanged();
}

void AppNavigationModel::setPendingIntent(std::optional<AppIntent> intent)
{
    if (assign(m_pendingIntent, std::move(intent)))
        emit pendingIntentChanged();
}

void AppNavigationModel::addBriefEditRequest()
{
    // The counter rises on every call, so a repeated request for the same app is still announced.
    // The app is recorded before the signal so that a handler can take the request at once. With
    // no app selected nothing is left waiting, and a later request replaces an earlier one.
    ++m_requestBriefEdit;
    m_briefEditPendingFor = m_selectedAppId;
    emit requestBriefEditChanged();
}

bool AppNavigationModel::takeBriefEditRequest(AppId app)
{
    // A request for another app is left in place for that app's view.
    if (!m_briefEditPendingFor || *m_briefEditPendingFor != app)
        return false;
    m_briefEditPendingFor.reset();
    return true;
}

std::optional<AppIntent> AppNavigationModel::takePendingIntent(const std::function<bool(const AppIntent&)>& isMine)
{
    if (!m_pendingIntent || !isMine(*m_pendingIntent))
        return std::nullopt;
    // Copied before the slot is cleared, since clearing emits `pendingIntentChanged` and a handler
    // may set a new intent during it; the caller still gets the one it accepted.
    std::optional<AppIntent> taken = m_pendingIntent;
    setPendingIntent(std::nullopt);
    return taken;
}

void AppNavigationModel::openLocalization(const Localization& localization)
{
    // Without an app the current selection is kept, while the steps below still run.
    if (const AppRecord* app = localization.app())
        setSelectedAppId(app);
    setActiveView(AppView::markets);
    setMarketsSelectedLocale(localization.locale());
    // Comes last, so handlers of this signal find the app, workspace and selected locale already
    // set. If this locale is still pending from an earlier call, nothing is emitted.
    setPendingLocale(localization.locale());
}

void AppNavigationModel::openKeyword(const Keyword& keyword)
{
    if (const AppRecord* app = keyword.app())
        setSelectedAppId(app);
    setActiveView(AppView::research);
    // The keyword's own address is its identifier, so this must be the record itself and not a
    // temporary copy.
    setPendingKeywordId(&keyword);
}
