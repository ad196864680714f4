#pragma once

#include "review/PrePushReview.h"
#include "sync/push/PushPlan.h"

#include <QDialog>
#include <QList>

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
// The workspace frame builds it through its registry and presents it. `confirmed` carries exactly the texts on
// screen when "Push" was pressed; hand that plan to PushService::push(app, plan) so that the push sends nothing
// the review did not show. Any other close (Cancel, Escape, a jump into the editor after it has written the
// navigation model) rejects the dialog. `only` narrows the review to some locales of the app.
class PrePushReviewSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(PrePushReviewSheet)
public:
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
    void renderPushButton();
    // A red banner of `kind` ("overLimit", "notWebAddress"): the message and one jump row per locale.
    QWidget* buildBanner(const QString& kind, const QString& text, const QList<PrePushReview::OverLimitGroup>& groups,
                         const QString& rowTip);
    QWidget* buildCard(const PrePushReview::Card& card);
    QWidget* buildBlock(const PrePushReview::Block& block);
    QWidget* buildJumpRow(const PrePushReview::OverLimitGroup& group, const QString& tip);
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
    QPushButton* m_cancel = nullptr;
};
