/*
 * Shows the state of pushing as one control at a time: progress, a failure, one of four notice
 * chips, or a button. All the controls are made up front and sit in one row; render() asks the
 * controller for the current state, shows the matching control and hides the rest. That state is
 * kept in m_shown, which serves to skip needless updates, to supply the spoken text of notices and
 * to decide what a click does. Clicks go to the controller.
 */
#include "workspace/views/PushBarView.h"

#include "ui/theme/Symbols.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Chip.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/ShapeBox.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "workspace/views/ProgressRow.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The filled orange of the button that leads to a new version, in place of the accent.
void tintOrange(QPushButton* button)
{
    // The orange is worked out from the application's palette, not the button's own, which already
    // holds the orange of an earlier call. Starting from a copy of the button's palette leaves its
    // other colours alone.
    const QPalette app = QApplication::palette(button);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colors::color(ColorRole::Orange, app));
    palette.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(palette);
}

} // namespace

// Each control starts without its text; render() at the end fills in the one that applies. The
// captions inside the chips are kept as members because only they change later, while the symbols
// are fixed.
PushBarView::PushBarView(WorkspaceFrameController& frame, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_progress(new QWidget(this))
    , m_progressText(progressRow(m_progress, TextStyle::Caption, 6))
    , m_failed(new SymbolTextLabel(QStringLiteral("exclamationmark.triangle.fill"), QString(), ColorRole::Red,
                                   TextStyle::Caption, this))
    , m_succeeded(chip::box({ColorRole::Green, 0.16, 0.45, 1, -1, {8, 4, 8, 4}, 4}, this))
    , m_upToDate(chip::box({ColorRole::Green, 0.12, 0.35, 1, -1, {8, 4, 8, 4}, 4}, this))
    , m_unconfirmed(chip::box({ColorRole::Secondary, 0.12, 0.35, 1, -1, {8, 4, 8, 4}, 4}, this))
    , m_partlyRemoved(chip::box({ColorRole::Red, 0.10, 0.35, 1, -1, {8, 4, 8, 4}, 4}, this))
    , m_button(new QPushButton(this))
    , m_versionButton(new QPushButton(this))
{
    setObjectName(QStringLiteral("pushBar"));
    m_progress->setObjectName(QStringLiteral("pushProgress"));
    m_progressText->setObjectName(QStringLiteral("pushProgressLabel"));

    m_failed->setObjectName(QStringLiteral("pushFailedLabel"));
    m_failed->textLabel()->setWordWrap(false);  // squeezed, the toolbar clips it rather than wrap it

    m_succeeded->setObjectName(QStringLiteral("pushSucceededChip"));
    chip::addSymbol(m_succeeded, QStringLiteral("checkmark.circle.fill"), ColorRole::Green, TextStyle::Caption);
    m_succeededText = chip::addText(m_succeeded, QString(), ColorRole::Green, TextStyle::Caption, QFont::DemiBold);
    m_upToDate->setObjectName(QStringLiteral("upToDateChip"));
    chip::addSymbol(m_upToDate, QStringLiteral("checkmark.seal.fill"), ColorRole::Green, TextStyle::Caption);
    m_upToDateText = chip::addText(m_upToDate, QString(), ColorRole::Green, TextStyle::Caption, QFont::DemiBold);
    m_unconfirmed->setObjectName(QStringLiteral("pushUnconfirmedChip"));
    chip::addSymbol(m_unconfirmed, QStringLiteral("arrow.clockwise.icloud"), ColorRole::Secondary, TextStyle::Caption);
    m_unconfirmedText
        = chip::addText(m_unconfirmed, QString(), ColorRole::Secondary, TextStyle::Caption, QFont::DemiBold);
    m_partlyRemoved->setObjectName(QStringLiteral("removalUnfinishedChip"));
    chip::addSymbol(m_partlyRemoved, QStringLiteral("trash"), ColorRole::Red, TextStyle::Caption);
    m_partlyRemovedText = chip::addText(m_partlyRemoved, QString(), ColorRole::Red, TextStyle::Caption, QFont::DemiBold);
    // What the bar says by itself once a push or a sheet's change has ended, often after its sheet has closed: the
    // wide and the compact toolbar each have the bar, and the one that takes the other's place says nothing new.
    for (QWidget* notice : {m_succeeded, m_unconfirmed, m_partlyRemoved})
        accessibility::announceWhenShown(*notice, [this] { return m_shown.accessibleName; },
                                         accessibility::Say::eachShowing, &m_frame);
    m_button->setObjectName(QStringLiteral("pushButton"));
    m_versionButton->setObjectName(QStringLiteral("createVersionToPushButton"));
    tintOrange(m_versionButton);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The casts give the list one element type, which the loop needs. A box layout gives hidden
    // widgets no room, so the visible control stands alone as if it were the only one.
    for (QWidget* control : {m_progress, static_cast<QWidget*>(m_failed), static_cast<QWidget*>(m_succeeded),
                          static_cast<QWidget*>(m_upToDate), static_cast<QWidget*>(m_unconfirmed),
                          static_cast<QWidget*>(m_partlyRemoved), static_cast<QWidget*>(m_button),
                          static_cast<QWidget*>(m_versionButton)})
        layout->addWidget(control);

    connect(m_button, &QPushButton::clicked, this, &PushBarView::act);
    connect(m_versionButton, &QPushButton::clicked, this, [this] { m_frame.presentSheet(FrameSheet::createVersion); });
    // The state depends on the push, the counts, the listing and the app, so a change to any of
    // them leads to the same render(). Signals that leave the state equal cost only the comparison
    // there.
    for (auto signal : {&WorkspaceFrameController::pushChanged, &WorkspaceFrameController::countsChanged,
                        &WorkspaceFrameController::listingChanged, &WorkspaceFrameController::appChanged,
                        &WorkspaceFrameController::appFieldsChanged})
        connect(&m_frame, signal, this, &PushBarView::render);
    connect(&m_frame, &WorkspaceFrame::availableSheetsChanged, this, &PushBarView::render);
    render();
}

// Works in two steps: first visibility for every control, then text, tooltip and spoken name for
// the one that applies.
void PushBarView::render()
{
    using Kind = pushbar::State::Kind;
    const pushbar::State state = m_frame.pushBar();
    // An unchanged state is skipped, so a chip is not reported as changed again. The null check
    // lets the first call through: m_shown starts with a null text, and without the check a first
    // state equal to the default would leave all controls visible.
    if (state == m_shown && !m_shown.text.isNull())
        return;
    // Must come before the visibility calls, because showing a notice can make it speak, and it
    // reads its words from m_shown.
    m_shown = state;
    // Pushing now and opening the review share one button; act() tells them apart.
    const bool isButton = state.kind == Kind::pushNow || state.kind == Kind::review;
    m_progress->setVisible(state.kind == Kind::progress);
    m_failed->setVisible(state.kind == Kind::failed);
    m_succeeded->setVisible(state.kind == Kind::succeeded);
    m_upToDate->setVisible(state.kind == Kind::upToDate);
    m_unconfirmed->setVisible(state.kind == Kind::unconfirmed);
    m_partlyRemoved->setVisible(state.kind == Kind::partlyRemoved);
    m_button->setVisible(isButton);
    m_versionButton->setVisible(state.kind == Kind::createVersion);
    // With nothing to say the whole bar goes, so it takes no space in the toolbar.
    setVisible(state.kind != Kind::none);

    m_progressText->setText(state.text);
    m_progress->setAccessibleName(state.accessibleName);
    m_failed->setToolTip(plainToolTip(state.toolTip));
    m_failed->setAccessibleName(state.accessibleName);
    // Each text is written only for its own kind. The hidden controls keep their old text, which
    // is replaced before they are used again.
    if (state.kind == Kind::failed)
        m_failed->setText(state.text);
    if (state.kind == Kind::succeeded)
        m_succeededText->setText(state.text);
    if (state.kind == Kind::upToDate)
        m_upToDateText->setText(state.text);
    if (state.kind == Kind::unconfirmed)
        m_unconfirmedText->setText(state.text);
    if (state.kind == Kind::partlyRemoved)
        m_partlyRemovedText->setText(state.text);
    for (QWidget* chipped : {static_cast<QWidget*>(m_succeeded), static_cast<QWidget*>(m_upToDate),
                             static_cast<QWidget*>(m_unconfirmed), static_cast<QWidget*>(m_partlyRemoved)}) {
        // Asks whether the chip would show if the bar did. isVisible() would be false while the
        // toolbar around it is hidden, and the chip would then miss its update.
        if (chipped->isVisibleTo(this)) {
            chipped->setToolTip(state.toolTip);
            chipped->setAccessibleName(state.accessibleName);
            // Comes after the new name is set, so whatever is told about the change finds the
            // current words.
            accessibility::noticeChanged(*chipped);
        }
    }
    // For kinds without a button this picks m_button, which is hidden by then, so the block below
    // is skipped.
    QPushButton* button = state.kind == Kind::createVersion ? m_versionButton : m_button;
    if (button->isVisibleTo(this)) {
        button->setText(state.text);
        button->setToolTip(state.toolTip);
        button->setAccessibleName(state.accessibleName);
        button->setEnabled(state.enabled);
        // The version button gets only an icon here, as its colour comes from tintOrange() and the
        // accent style must not replace it.
        if (button == m_button)
            tint::prominent(m_button, state.symbol);
        else
            m_versionButton->setIcon(chip::whiteSymbol(state.symbol));
    }
}

void PushBarView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The orange is fixed in the button's palette, so it has to be worked out again when the
    // colours change, for instance from light to dark. This sets the palette of a child, so it
    // does not bring the event back to this widget.
    if (event->type() == QEvent::PaletteChange)
        tintOrange(m_versionButton);
}

// Decides by the state on show, not by asking the controller again, so a click does what the
// button's label said. For other kinds it does nothing.
void PushBarView::act()
{
    if (m_shown.kind == pushbar::State::Kind::pushNow)
        m_frame.startRetryPush();
    else if (m_shown.kind == pushbar::State::Kind::review)
        m_frame.openPrePushReview();
}
