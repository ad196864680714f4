#pragma once

#include "review/PrePushReview.h"
#include "sync/push/PushPlan.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <functional>

class AppNavigationModel;
class AppRecord;
class Localization;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The last look at an app's unpushed edits before they go to its store: per changed locale a card with a
// Was/Now block for every changed text the push sends, the texts over their budget in a banner whose rows lead
// into the listing editor, and the push button, disabled while anything is over its budget. Follows the
// app's locales while it is open. Changes no listing data and talks to no service.
//
// Entry point for every caller (the workspace frame's review-and-push step, the listing editor, the menus):
//
//   PrePushReviewSheet::open(*app, nav, window, [](const PushPlan& plan) { push(app, plan); });
//
// It opens the sheet window-modal over `window` (deleted once closed) and returns it. `onConfirm` runs once,
// when "Push" is pressed, with exactly the texts on screen at that moment; hand that plan to
// PushService::push(app, plan) so that the push sends nothing the review did not show. `onClose` runs when
// the sheet closes any other way: Cancel, Escape, a jump into the editor (after it has written the
// navigation model), or the window closing it. `only` narrows the review to some locales of the app.
//
// A window that presents its sheets through a SheetPresenter (the workspace frame, through its registry) builds
// the sheet with the constructor instead and connects `confirmed`, which carries the same plan.
class PrePushReviewSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(PrePushReviewSheet)
public:
    using OnConfirm = std::function<void(const PushPlan&)>;

    static PrePushReviewSheet* open(AppRecord& app, AppNavigationModel& nav, QWidget* window, OnConfirm onConfirm,
                                    std::function<void()> onClose = {}, QList<const Localization*> only = {});

    PrePushReviewSheet(AppRecord& app, AppNavigationModel& nav, QList<const Localization*> only = {},
                       QWidget* parent = nullptr);
    ~PrePushReviewSheet() override;

    // What the sheet shows now.
    const PrePushReview& review() const { return m_review; }
    // A jump row's action: the markets workspace opens the locale's editor with the way back prepared.
    void openInEditor(const QString& locale, const QStringList& fields);

signals:
    // "Push" was pressed; the sheet closes right after.
    void confirmed(const PushPlan& plan);

private:
    void render();
    QWidget* buildBanner();
    QWidget* buildCard(const PrePushReview::Card& card);
    QWidget* buildBlock(const PrePushReview::Block& block);
    QWidget* buildJumpRow(const PrePushReview::OverLimitGroup& group);
    void confirm();

    AppRecord& m_app;
    AppNavigationModel& m_nav;
    QList<const Localization*> m_only;
    PrePushReview m_review;
    QLabel* m_scope;
    QVBoxLayout* m_bannerSlot;
    QScrollArea* m_scroll;
    QLabel* m_footer;
    QPushButton* m_push;
};
