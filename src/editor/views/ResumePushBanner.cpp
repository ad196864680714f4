/*
 * Builds a banner with a fixed headline, a changing detail line and two buttons, and keeps it in
 * step with the controller. Both clicks go to the controller; whenever it emits bannersChanged,
 * refresh() reads the detail text, whether resuming is possible and whether to show at all. The
 * banner keeps no state of its own beyond its widgets.
 */
#include "editor/views/ResumePushBanner.h"

#include "editor/views/ListingEditorController.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Tint.h"

#include <QLabel>
#include <QPushButton>

ResumePushBanner::ResumePushBanner(ListingEditorController& controller, QWidget* parent)
    : Banner({ColorRole::Accent, 0.1, ColorRole::Accent, 0.35, 8}, parent)
    , m_controller(controller)
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("resumePushBanner"));
    setPadding(QMargins(10, 10, 10, 10), 10);
    setSymbolStyle(TextStyle::Title3);
    setTextStyle(TextStyle::Callout, QFont::DemiBold);
    setTextRole(ColorRole::Primary);
    setMessage(QStringLiteral("arrow.uturn.backward.circle.fill"), tr("Continue push review"), ColorRole::Accent);
    m_message->setObjectName(QStringLiteral("resumeMessageLabel"));
    m_message->setFont(textstyle::font(TextStyle::Caption));
    m_message->setWordWrap(true);
    tint::text(m_message, ColorRole::Secondary);
    addDetail(m_message);

    auto* dismiss = new QPushButton(tr("Dismiss"), this);
    dismiss->setObjectName(QStringLiteral("dismissResumeButton"));
    dismiss->setFlat(true);
    addAction(dismiss, Qt::AlignVCenter);
    // m_resume is null until here, and refresh() uses it unchecked, so the button must exist
    // before the first refresh() at the end of the constructor.
    m_resume = new QPushButton(tr("Resume push review"), this);
    QPushButton* resume = m_resume;
    resume->setObjectName(QStringLiteral("resumePushReviewButton"));
    tint::prominent(resume, QStringLiteral("arrow.uturn.right"));
    addAction(resume, Qt::AlignVCenter);

    connect(dismiss, &QPushButton::clicked, &controller, &ListingEditorController::dismissResumeBanner);
    connect(resume, &QPushButton::clicked, &controller, &ListingEditorController::resumePushReview);
    connect(&controller, &ListingEditorController::bannersChanged, this, &ResumePushBanner::refresh);
    refresh();
}

QString ResumePushBanner::message() const
{
    return m_message->text();
}

void ResumePushBanner::refresh()
{
    // The text is renewed even while the banner is hidden, so message() gives what the controller
    // said at the last refresh.
    m_message->setText(m_controller.resumePushReviewMessage());
    // Enabling and showing are separate answers: the banner can be visible with its resume button
    // greyed out.
    m_resume->setEnabled(m_controller.canResumePushReview());
    setVisible(m_controller.showsResumeBanner());
}
