/*
 * Lays out the listing editor as one scrolling page and connects it to the controller it owns. The
 * constructor builds one of two pages, a single pinned card or the full list with toolbar, card
 * stack and end rows, and the choice holds for the life of the view. Showing the view starts the
 * controller, which may answer with a scroll request for a locale another view asked for. The
 * brief alert follows the controller's state in both directions: a set locale opens it, a cleared
 * one closes it.
 */
#include "editor/views/ListingEditorView.h"

#include "editor/views/AddLocaleRow.h"
#include "editor/views/EditorEmptyState.h"
#include "editor/views/EditorToolbar.h"
#include "editor/views/LocaleStack.h"
#include "editor/views/PlayPlatformNote.h"
#include "editor/views/ResultBanner.h"
#include "editor/views/ResumePushBanner.h"
#include "model/RecordListModel.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/Shortcuts.h"
#include "ui/content/SheetPresenter.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/Tween.h"

#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

ListingEditorView::ListingEditorView(AppRecord& app, AppNavigationModel& nav, LocaleCardFactory cards,
                                     ListingEditorOptions options, QWidget* parent)
    : QWidget(parent)
    , m_controller(new ListingEditorController(app, nav, std::move(options), this))
    , m_scroll(new QScrollArea(this))
    , m_result(new ResultBanner(this))
{
    setObjectName(QStringLiteral("listingEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setAccessibleName(tr("Locale listings"));
    scrollpage::setUp(*m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A page: Tab walks the cards' controls and the page follows the focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(m_scroll);
    // The layout is installed on this widget, so whatever is added to it becomes its child, even
    // though the build methods create their widgets with the view as parent.
    auto* content = new QWidget(m_scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    if (m_controller->isPinned())
        buildSingleLocale(column, cards);
    else
        buildFullList(column, cards);
    // Takes up the spare height, so a short page keeps its cards at the top.
    column->addStretch(1);
    // Set after the column is filled, because a scroll area needs the widget's layout in place
    // when it takes the widget over.
    m_scroll->setWidget(content);

    connect(m_controller, &ListingEditorController::aiChanged, this,
            [this] { m_result->setResult(m_controller->ai().result()); });
    connect(m_controller, &ListingEditorController::briefAlertChanged, this, &ListingEditorView::showBriefAlert);
    connect(m_controller, &ListingEditorController::platformCapabilitiesRequested, this,
            &ListingEditorView::openPlatformCapabilities);
    connect(m_controller, &ListingEditorController::scrollRequested, this, &ListingEditorView::scrollTo);
}

ListingEditorView::~ListingEditorView() = default;

void ListingEditorView::buildSingleLocale(QVBoxLayout* column, const LocaleCardFactory& cards)
{
    column->addWidget(new ResumePushBanner(*m_controller, this));
    column->addWidget(new PlayPlatformNote(*m_controller, this));
    column->addWidget(m_result);
    // The card factory takes a reference, so a pinned code without a localization must be caught
    // here; the page then shows the "Locale not found" panel in place of a card.
    if (Localization* pinned = m_controller->pinnedLocalization()) {
        const LocaleCard card = cards(*pinned, *m_controller, this);
        card.setExpanded(true);
        m_pinnedCard = card.widget;
        column->addWidget(m_pinnedCard);
        return;
    }
    auto* missing = new EmptyStatePanel(QStringLiteral("globe.badge.chevron.backward"), tr("Locale not found"),
                                        tr("Pick another locale from the rail."), this);
    missing->setObjectName(QStringLiteral("localeNotFound"));
    missing->setContentsMargins(0, 24, 0, 24);
    column->addWidget(missing);
}

void ListingEditorView::buildFullList(QVBoxLayout* column, const LocaleCardFactory& cards)
{
    m_toolbar = new EditorToolbar(*m_controller, this);
    column->addWidget(m_toolbar);
    column->addWidget(new ResumePushBanner(*m_controller, this));
    column->addWidget(new PlayPlatformNote(*m_controller, this));
    column->addWidget(m_result);
    m_stack = new LocaleStack(*m_controller, cards, this);
    m_stack->setViewport(m_scroll);
    column->addWidget(m_stack);
    m_empty = new EditorEmptyState(*m_controller, this);
    column->addWidget(m_empty);
    if (const auto& onAddLocale = m_controller->options().onAddLocale) {
        m_addLocale = new AddLocaleRow(m_controller->isPlayApp(), this);
        column->addWidget(m_addLocale);
        // Captures its own copy of the callback, so the click does not depend on the reference
        // into the controller's options.
        connect(m_addLocale, &AddLocaleRow::clicked, this, [onAddLocale] { onAddLocale(); });
    }
    connect(m_controller, &ListingEditorController::filterChanged, this, &ListingEditorView::refreshListEnds);
    RecordListModel& model = m_controller->visibleModel();
    // Rows can come and go without a filter change, for instance when an edit makes a record pass
    // or fail the filter, so the model's own signals are needed too.
    connect(&model, &QAbstractItemModel::rowsInserted, this, &ListingEditorView::refreshListEnds);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, &ListingEditorView::refreshListEnds);
    refreshListEnds();
}

void ListingEditorView::refreshListEnds()
{
    // The empty state depends on the rows, the add row on the filter: a search with no match shows
    // the first and hides the second, while an unfiltered list ends with the add row.
    m_empty->setVisible(m_controller->visibleModel().rowCount() == 0);
    m_empty->refresh();
    if (m_addLocale)
        m_addLocale->setVisible(!m_controller->isFiltering());
}

QWidget* ListingEditorView::cardFor(const QString& code) const
{
    // A stack exists just for the full list. A pinned editor knows one card and gives null for any
    // other code, which scrollTo() accepts.
    if (m_stack)
        return m_stack->cardFor(code);
    const Localization* pinned = m_controller->pinnedLocalization();
    return pinned && pinned->locale() == code ? m_pinnedCard : nullptr;
}

void ListingEditorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Runs at every show, so a locale requested while the view was hidden is revealed when it
    // comes back.
    m_controller->shown();
}

void ListingEditorView::scrollTo(const QString& code)
{
    QWidget* card = cardFor(code);
    if (!card)
        return;
    // The card may have been opened a moment ago; activating the layout settles positions that are
    // still pending before the card's place is measured.
    m_scroll->widget()->layout()->activate();
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // The bar cannot go past its end, so a card near the bottom stops short of the top edge: a
    // card at 1200 with a maximum of 900 scrolls to 900, one at 300 to 300.
    const int target = std::min(card->mapTo(m_scroll->widget(), QPoint(0, 0)).y(), bar->maximum());
    if (Tween::motionIsReduced()) {
        bar->setValue(target);
        return;
    }
    // No start value is given, so the movement begins wherever the bar stands when it starts.
    auto* animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(180);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ListingEditorView::showBriefAlert()
{
    // No locale waiting for a brief means the request was answered or dropped, so an alert still
    // open is closed.
    if (!m_controller->briefRequiredLocale()) {
        if (m_briefAlert)
            m_briefAlert->close();
        return;
    }
    // A second request while the alert is open reuses it, as its text does not depend on the
    // locale.
    if (m_briefAlert)
        return;
    auto* alert = new QMessageBox(QMessageBox::Information, tr("Add an app brief first"),
                                  tr("AI drafts use your app brief as primary context. The brief lives in the App Brief "
                                     "card at the top of Overview — opening it from here drops you straight into "
                                     "editing it (you can also press %1 from any workspace). Without a brief, drafts "
                                     "fall back to your existing listing, which is usually what you're trying to "
                                     "change.")
                                      .arg(shortcuts::editAppBrief().toString(QKeySequence::NativeText)),
                                  QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("briefRequiredAlert"));
    QPushButton* open = alert->addButton(tr("Open brief editor"), QMessageBox::AcceptRole);
    open->setObjectName(QStringLiteral("openBriefEditorButton"));
    alert->addButton(tr("Cancel"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("cancelBriefButton"));
    // "Open brief editor" clears the request and moves to the overview; Cancel or closing the
    // dialog reaches the controller through finished alone. Both routes may run for one click, and
    // the second finds the request already cleared and does nothing.
    connect(open, &QPushButton::clicked, m_controller, &ListingEditorController::openBriefEditor);
    connect(alert, &QMessageBox::finished, m_controller, &ListingEditorController::dismissBriefAlert);
    // Stored before the alert is presented, so a request cleared from then on finds the dialog to
    // close.
    m_briefAlert = alert;
    SheetPresenter::of(this).present(alert);
}

void ListingEditorView::openPlatformCapabilities()
{
    if (const auto& open = m_controller->options().onOpenPlatformCapabilities)
        open();
}
