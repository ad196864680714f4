#pragma once

#include "nav/AppIntent.h"
#include "nav/AppView.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Localization;

// The navigation state of one main window: which app is shown and which of its workspaces is open, small
// hand-over values between views, and the one pending cross-view intent. The root view makes one per window
// and hands it to every view below it; views read and write it directly. It persists nothing itself.
//
// Every field announces a real change only (writing the value it already holds emits nothing). The signals
// carry no value on purpose: a handler reads the current value, because a handler before it may already have
// changed it (for example consumed the pending intent) inside the same emission. Main thread only.
class AppNavigationModel : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AppNavigationModel)
public:
    explicit AppNavigationModel(QObject* parent = nullptr);

    std::optional<AppId> selectedAppId() const { return m_selectedAppId; }
    AppView activeView() const { return m_activeView; }
    std::optional<KeywordId> pendingKeywordId() const { return m_pendingKeywordId; }
    std::optional<QString> pendingLocale() const { return m_pendingLocale; }
    std::optional<QString> marketsSelectedLocale() const { return m_marketsSelectedLocale; }
    bool showCommandPalette() const { return m_showCommandPalette; }
    bool resumePushReview() const { return m_resumePushReview; }
    QStringList resumePushReviewFields() const { return m_resumePushReviewFields; }
    std::optional<AppIntent> pendingIntent() const { return m_pendingIntent; }
    int requestBriefEdit() const { return m_requestBriefEdit; }

    void setSelectedAppId(std::optional<AppId> id);
    void setActiveView(AppView view);
    void setPendingKeywordId(std::optional<KeywordId> id);
    void setPendingLocale(std::optional<QString> locale);
    void setMarketsSelectedLocale(std::optional<QString> locale);
    void setShowCommandPalette(bool show);
    void setResumePushReview(bool resume);
    void setResumePushReviewFields(const QStringList& fields);
    // One slot: a new intent replaces any intent still pending; an equal one changes nothing.
    void setPendingIntent(std::optional<AppIntent> intent);
    // Every increment asks the brief card of the selected app to open its editor. The window may build that
    // card only after the request (the overview appears a turn after the switch to it), so the request also
    // stays pending for the selected app until an overview of that app takes it.
    void addBriefEditRequest();
    // Whether a brief-edit request for `app` is still waiting; taking it clears it, so one request opens one
    // editor however many overviews of the app are built afterwards.
    bool takeBriefEditRequest(AppId app);

    // For consumers: when an intent is pending and `isMine` accepts it, clears the slot and returns the
    // intent; otherwise leaves the slot as it is.
    std::optional<AppIntent> takePendingIntent(const std::function<bool(const AppIntent&)>& isMine);

    // Shows one locale of an app in the markets workspace: selects its app (when it belongs to one), opens
    // markets, selects the locale in the rail and asks the editor to open it.
    void openLocalization(const Localization& localization);
    // Shows a tracked keyword in the research workspace: selects its app (when it belongs to one), opens
    // research and leaves the keyword pending.
    void openKeyword(const Keyword& keyword);

signals:
    void selectedAppIdChanged();
    void activeViewChanged();
    void pendingKeywordIdChanged();
    void pendingLocaleChanged();
    void marketsSelectedLocaleChanged();
    void showCommandPaletteChanged();
    void resumePushReviewChanged();
    void resumePushReviewFieldsChanged();
    void pendingIntentChanged();
    void requestBriefEditChanged();

private:
    std::optional<AppId> m_selectedAppId;
    AppView m_activeView = AppView::overview;
    std::optional<KeywordId> m_pendingKeywordId;
    std::optional<QString> m_pendingLocale;
    std::optional<QString> m_marketsSelectedLocale;
    bool m_showCommandPalette = false;
    bool m_resumePushReview = false;
    QStringList m_resumePushReviewFields;
    std::optional<AppIntent> m_pendingIntent;
    int m_requestBriefEdit = 0;
    std::optional<AppId> m_briefEditPendingFor;
};
