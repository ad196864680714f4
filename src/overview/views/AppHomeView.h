#pragma once

#include "overview/OverviewAction.h"
#include "overview/views/AppHomeController.h"

#include <QWidget>

#include <functional>
#include <optional>

class AppBriefCard;
class AppNavigationModel;
class AppRecord;
class ModelContext;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TintedPanel;

// The overview workspace of one app: the brief card, "What's next" with its cards (or "All clear" with quick
// actions), the four figure tiles and the app's latest activity, in one scrolling column. It draws only from
// its controller's figures and acts through `Actions`, which the frame supplies; switching workspaces and
// opening a locale go through the navigation model. Writes nothing but the brief.
class AppHomeView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(AppHomeView)
public:
    struct Actions {
        // Sheets, the pre-push review and the pull are the frame's; every other kind is the view's own.
        std::function<void(const OverviewAction&)> perform;
        // Why a control cannot act now (its sheet does not exist yet); none when it can.
        std::function<std::optional<QString>(const OverviewAction&)> unavailable;
    };

    AppHomeView(AppRecord& app, ModelContext& context, AppNavigationModel& nav, Actions actions,
                AppHomeController::Clock clock = {}, QWidget* parent = nullptr);
    ~AppHomeView() override;

    AppHomeController& controller() const { return *m_controller; }
    AppBriefCard* briefCard() const { return m_briefCard; }
    // Carries out one action, as a click on its button does.
    void perform(const OverviewAction& action);
    // The frame's sheets changed: redraws the buttons that lead to them.
    void refreshAvailability();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Opens the brief editor for a request of the window left for this app; an overview out of sight leaves
    // the request to the one on screen.
    void takeBriefEditRequest();
    void render();
    void renderFeed();
    void renderTiles();
    void renderActivity();
    QWidget* buildAllClear(QWidget* parent);
    QWidget* buildActivityRow(const class ActivityEvent& event, QWidget* parent);
    std::optional<QString> unavailable(const OverviewAction& action) const;
    void disableUnavailable(QPushButton* button, const OverviewAction& action) const;

    AppNavigationModel& m_nav;
    Actions m_actions;
    AppHomeController* m_controller;
    QScrollArea* m_scroll;
    AppBriefCard* m_briefCard;
    QLabel* m_feedTitle;
    QWidget* m_badge;
    QLabel* m_badgeText;
    QWidget* m_feed;
    QVBoxLayout* m_feedColumn;
    QWidget* m_tiles;
    QWidget* m_activityBox;
    QVBoxLayout* m_activityColumn;
    QPushButton* m_openLog;
};
