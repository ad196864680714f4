#include "editor/views/ResumePushBanner.h"

#include "editor/views/ListingEditorController.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ResumePushBanner::ResumePushBanner(ListingEditorController& controller, QWidget* parent)
    : TintedPanel({ColorRole::Accent, 0.1, ColorRole::Accent, 0.35, 8}, parent)
    , m_controller(controller)
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("resumePushBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    row->addWidget(new SymbolLabel(QStringLiteral("arrow.uturn.backward.circle.fill"), ColorRole::Accent,
                                   TextStyle::Title3, this));
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    auto* title = new QLabel(tr("Continue push review"), this);
    QFont titleFont = textstyle::font(TextStyle::Callout);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    lines->addWidget(title);
    m_message->setObjectName(QStringLiteral("resumeMessageLabel"));
    m_message->setFont(textstyle::font(TextStyle::Caption));
    m_message->setWordWrap(true);
    tint::text(m_message, ColorRole::Secondary);
    lines->addWidget(m_message);
    row->addLayout(lines, 1);

    auto* dismiss = new QPushButton(tr("Dismiss"), this);
    dismiss->setObjectName(QStringLiteral("dismissResumeButton"));
    dismiss->setFlat(true);
    row->addWidget(dismiss);
    auto* resume = new QPushButton(tr("Resume push review"), this);
    resume->setObjectName(QStringLiteral("resumePushReviewButton"));
    tint::prominent(resume, QStringLiteral("arrow.uturn.right"));
    row->addWidget(resume);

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
    m_message->setText(m_controller.resumePushReviewMessage());
    setVisible(m_controller.showsResumeBanner());
}
