#pragma once

#include "releases/ReleasesRules.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class AppNavigationModel;
class AppRecord;
class ModelContext;
class QPushButton;
class QScrollArea;
class QSplitter;
class QVBoxLayout;
class SyncHolder;
class VersionTimeline;
class WhatsNewTab;

// The content of an app's Releases tab: for an App Store app the version status header, the locale readiness
// grid and the version timeline over the what's-new translator; for a Google Play app the panel that says it
// has no versions, and the same grid. It owns its own sync service; the frame builds a fresh view per app, so
// nothing here ever crosses apps.
class ReleasesView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onCreateVersion;
        std::function<void()> onOpenPrePushReview;
        std::function<void()> onOpenPlatformCapabilities;
    };

    ReleasesView(AppRecord& app, ModelContext& context, AppNavigationModel& nav, Actions actions,
                 QWidget* parent = nullptr);
    ~ReleasesView() override;

    const QSet<QString>& readyLocales() const { return m_ready; }
    VersionTimeline* timeline() const { return m_timeline; }
    WhatsNewTab* whatsNewTab() const { return m_whatsNew; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void recomputeReadyLocales();
    QWidget* buildStatusHeader();
    QWidget* buildPlayPanel();
    QWidget* readinessCard();
    QWidget* buildTimeline();
    QWidget* allPushedChip(bool withHelp);
    // A push of the app runs (any service's): the button would wait for it or be refused.
    void disableWhilePushing(QPushButton* button) const;
    void showCapabilities();
    void shareHeight();

    AppRecord& m_app;
    ModelContext& m_context;
    AppNavigationModel& m_nav;
    Actions m_actions;
    SyncHolder* m_sync;
    VersionTimeline* m_timeline;
    WhatsNewTab* m_whatsNew = nullptr;
    QScrollArea* m_scroll;
    QSplitter* m_split = nullptr;
    bool m_splitMoved = false;  // by the user: their share is kept from then on
    QWidget* m_pane = nullptr;
    QSet<QString> m_ready;
    QString m_readinessKey;
    releases::LocaleFilter m_filter = releases::LocaleFilter::all;
    bool m_showAllReady = false;
    bool m_rebuildQueued = false;
};
