/*
 * Fills the place of an empty listing with either a spinner and message or a panel with a pull
 * button, chosen by the app's store and the frame's pull phase. Each pullChanged renders again: an
 * unchanged state does nothing, a new step of a running pull only replaces the message, and other
 * changes rebuild the content. The panel's button starts a refresh on the frame, whose signal
 * leads back here.
 */
#include "workspace/views/EmptyListingPlaceholder.h"

#include "model/records/AppRecord.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/StyledLabel.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EmptyListingPlaceholder::EmptyListingPlaceholder(WorkspaceFrameController& frame, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("emptyListingPlaceholder"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_frame, &WorkspaceFrameController::pullChanged, this, &EmptyListingPlaceholder::render);
    render();
}

void EmptyListingPlaceholder::render()
{
    // With no app the App Store's wording is used.
    const Storefront store = m_frame.app() ? m_frame.app()->storefront() : Storefront::appStore;
    const frametext::EmptyListing shown = frametext::emptyListing(store, m_frame.pullPhase());
    // An unchanged panel is kept, and with it its button and the keyboard focus that may be on it.
    if (m_content && shown.kind == m_shown.kind && shown.title == m_shown.title
        && shown.description == m_shown.description) {
        return;
    }
    // Worked out before m_shown is overwritten, since it compares the old kind with the new one.
    const bool stillPulling = m_content && shown.kind == frametext::EmptyListing::Kind::pulling
        && m_shown.kind == frametext::EmptyListing::Kind::pulling;
    m_shown = shown;
    // What a reader says of it while it holds the keyboard, its button gone with the pull the button started.
    setAccessibleName(shown.title);
    // Each step of a pull only changes the message; the spinner keeps turning.
    if (stillPulling) {
        m_pullingMessage->setText(shown.title);
        return;
    }
    if (m_content)
        m_content->deleteLater();  // its button may be the one that led here
    // The label belongs to the content being deleted. It is set again only for a pull, the one
    // state in which the shortcut above uses it.
    m_pullingMessage = nullptr;

    if (shown.kind == frametext::EmptyListing::Kind::pulling) {
        m_content = new QWidget(this);
        m_content->setObjectName(QStringLiteral("pullingPlaceholder"));
        auto* column = new QVBoxLayout(m_content);
        column->setSpacing(12);
        column->addStretch(1);
        column->addWidget(new BusySpinner(m_content), 0, Qt::AlignHCenter);
        m_pullingMessage = styledLabel(shown.title, TextStyle::Callout, ColorRole::Secondary, m_content);
        m_pullingMessage->setObjectName(QStringLiteral("pullingMessageLabel"));
        column->addWidget(m_pullingMessage, 0, Qt::AlignHCenter);
        column->addStretch(1);
    } else {
        auto* panel = new EmptyStatePanel(shown.symbol, shown.title, shown.description, this);
        const bool failed = shown.kind == frametext::EmptyListing::Kind::failed;
        panel->setObjectName(failed ? QStringLiteral("pullFailedPanel") : QStringLiteral("noLocalizationsPanel"));
        // Only a failure's description can be selected, so its text can be copied.
        panel->setDescriptionSelectable(failed);
        QPushButton* pull = panel->addButton(shown.buttonTitle, QString(), EmptyStatePanel::ButtonKind::prominent,
                                             QStringLiteral("pullButton"));
        connect(pull, &QPushButton::clicked, &m_frame, &WorkspaceFrameController::startRefresh);
        m_content = panel;
    }
    m_layout->addWidget(m_content);
}
