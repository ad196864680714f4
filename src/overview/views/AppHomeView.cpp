/*
 * Lays out one app's overview page: the brief card, a feed of waiting actions or an all-clear
 * card, a grid of tiles and a strip of recent activity. The figures come from a controller the
 * view owns; when it signals new ones, the feed, tiles and strip are built again inside slot
 * widgets that stay put, while the brief card is kept. Clicks become an action for one dispatcher,
 * which opens the brief editor, switches the workspace or hands the action to the caller's
 * callbacks. Those callbacks also say what is unavailable, which is read as the buttons are built,
 * so a change there needs a refresh.
 */
#include "overview/views/AppHomeView.h"

#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/AppView.h"
#include "nav/Shortcuts.h"
#include "overview/ActivityStyle.h"
#include "overview/OverviewTiles.h"
#include "overview/views/ActionFeedCard.h"
#include "overview/views/AppBriefCard.h"
#include "overview/views/OverviewTileButtons.h"
#include "platform/text/RelativeDate.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"
#include "ui/content/MinuteTick.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/AdaptiveGridLayout.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/FlatButton.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/PanelButton.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

using Kind = OverviewAction::Kind;

// Replaces what a slot shows; the old content goes once the current event is handled, as one of its buttons
// may be what led here. The new content's controls take the slot's place in Tab's order, not the page's end.
void replaceContent(QWidget* slot, QWidget* content)
{
    // The slot must already have a layout, as slotWidget gives it; there is no null check before
    // it is used.
    QLayout* layout = slot->layout();
    clearLayout(layout, WidgetDisposal::hideAndDeleteLater);
    layout->addWidget(content);
    content->show();  // at once, not a turn later, so that what shows always matches the figures
    focuschain::placeAfter(slot, focuschain::stopsIn(content));
}

// The slot itself lives as long as the page, so its position and object name hold while
// replaceContent swaps what is inside. Its layout is a QVBoxLayout, which the casts in the
// constructor rely on.
QWidget* slotWidget(QWidget* parent)
{
    auto* slot = new QWidget(parent);
    auto* layout = new QVBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    return slot;
}

QString workspaceHint(AppView view)
{
    return shortcuts::label(shortcuts::workspace(view));
}

} // namespace

// The order matters towards the end: the widgets the render methods write to must exist before the
// first render, and the signal is connected before the controller starts.
AppHomeView::AppHomeView(AppRecord& app, ModelContext& context, AppNavigationModel& nav, Actions actions,
                         AppHomeController::Clock clock, QWidget* parent)
    : QWidget(parent)
    , m_nav(nav)
    , m_actions(std::move(actions))
    , m_controller(new AppHomeController(app, context, std::move(clock), this))
    , m_scroll(new QScrollArea(this))
    , m_briefCard(nullptr)
{
    setObjectName(QStringLiteral("appHomeView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    m_scroll->setObjectName(QStringLiteral("overviewScroll"));
    scrollpage::setUp(*m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A frameless page has nowhere to show focus; Tab walks its controls and the page follows the focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // With no horizontal bar, content wider than the viewport could not be scrolled to by one, so
    // long texts below wrap or are elided.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget(m_scroll);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);

    // Built once and left alone by render, so new figures arriving do not disturb an editor that
    // is open with a draft.
    m_briefCard = new AppBriefCard(app, context, page);
    column->addWidget(m_briefCard);

    auto* header = new QHBoxLayout;
    m_feedTitle = styledLabel(QString(), TextStyle::Title2, ColorRole::Primary, page, QFont::Bold);
    m_feedTitle->setObjectName(QStringLiteral("feedTitleLabel"));
    header->addWidget(m_feedTitle, 0, Qt::AlignBaseline);
    header->addStretch(1);
    m_badge = new TintedPanel({ColorRole::Orange, 0.12, ColorRole::Orange, 0.4, 9}, page);
    m_badge->setObjectName(QStringLiteral("feedCountBadge"));
    auto* badgeRow = new QHBoxLayout(m_badge);
    badgeRow->setContentsMargins(8, 3, 8, 3);
    badgeRow->setSpacing(4);
    badgeRow->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.circle.fill"), ColorRole::Orange,
                                        TextStyle::Caption2, m_badge));
    m_badgeText = styledLabel(QString(), TextStyle::Caption, ColorRole::Orange, m_badge, QFont::DemiBold);
    m_badgeText->setObjectName(QStringLiteral("feedCountLabel"));
    badgeRow->addWidget(m_badgeText);
    header->addWidget(m_badge, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_feed = slotWidget(page);
    m_feed->setObjectName(QStringLiteral("feedSlot"));
    // The cast is valid because slotWidget installs a QVBoxLayout; a different layout there would
    // break it without a compile error.
    m_feedColumn = static_cast<QVBoxLayout*>(m_feed->layout());
    column->addWidget(m_feed);

    m_tiles = slotWidget(page);
    m_tiles->setObjectName(QStringLiteral("tilesSlot"));
    column->addWidget(m_tiles);

    auto* strip = new QVBoxLayout;
    strip->setSpacing(8);
    auto* stripHeader = new QHBoxLayout;
    stripHeader->addWidget(styledLabel(tr("Recently"), TextStyle::Headline, ColorRole::Primary, page, QFont::DemiBold),
                           0, Qt::AlignBaseline);
    stripHeader->addStretch(1);
    m_openLog = new FlatButton(tr("Open activity log"), page);
    m_openLog->setObjectName(QStringLiteral("openActivityLogButton"));
    m_openLog->setFont(textstyle::font(TextStyle::Caption));
    connect(m_openLog, &QPushButton::clicked, this, [this] { perform({Kind::openActivityLog, nullptr}); });
    stripHeader->addWidget(m_openLog, 0, Qt::AlignBaseline);
    strip->addLayout(stripHeader);
    m_activityBox = slotWidget(page);
    m_activityBox->setObjectName(QStringLiteral("activitySlot"));
    m_activityColumn = static_cast<QVBoxLayout*>(m_activityBox->layout());
    strip->addWidget(m_activityBox);
    column->addLayout(strip);
    // Takes up the spare height on a tall window, so the sections stay together at the top.
    column->addStretch(1);
    // The scroll area takes ownership of the page. This comes after the page has its layout, as
    // QScrollArea requires for the widget to show.
    m_scroll->setWidget(page);

    connect(m_controller, &AppHomeController::derivedChanged, this, &AppHomeView::render);
    // The window switches to the overview and raises the request in one step, often before this view exists;
    // a request still waiting is taken when the view comes on screen, later ones as they come.
    connect(&m_nav, &AppNavigationModel::requestBriefEditChanged, this, [this] {
        if (isVisible())
            takeBriefEditRequest();
    });
    // The ages in the rows are fixed text worked out when a row is built, so the strip is rebuilt
    // on the tick to keep them current. The figures are not recomputed for this.
    MinuteTick::follow(this, [this] { renderActivity(); });
    // Shows the empty figures at once: the title "Today", the all-clear card and the no-activity
    // box. The controller queues its first computation for a later turn of the event loop, and
    // derivedChanged then brings the real ones.
    render();
    m_controller->start();
}

AppHomeView::~AppHomeView() = default;

void AppHomeView::showEvent(QShowEvent* event)
{
    // The base class handles the event first; a request raised before the view was visible is then
    // picked up here.
    QWidget::showEvent(event);
    takeBriefEditRequest();
}

void AppHomeView::takeBriefEditRequest()
{
    // The deleted check comes first and short-circuits, so a request is not taken on behalf of an
    // app record that is gone.
    if (m_controller->app().isDeleted() || !m_nav.takeBriefEditRequest(&m_controller->app()))
        return;
    // If the editor is already open, this keeps the draft in progress; the scroll then brings the
    // card into view either way.
    m_briefCard->openEditor();
    m_scroll->ensureWidgetVisible(m_briefCard);
}

// The single route for clicks on this page. Kinds that only need navigation or the brief card are
// handled here, and the rest are passed on to the caller's callback.
void AppHomeView::perform(const OverviewAction& action)
{
    // Checked again at the moment of the click, since a button's enabled state dates from when it
    // was last rendered. An unavailable action is dropped without a message.
    if (unavailable(action))
        return;
    switch (action.kind) {
    case Kind::openBriefEditor:
        m_briefCard->openEditor();
        m_scroll->ensureWidgetVisible(m_briefCard);
        return;
    case Kind::openMarkets: m_nav.setActiveView(AppView::markets); return;
    case Kind::openResearch: m_nav.setActiveView(AppView::research); return;
    case Kind::openReleases: m_nav.setActiveView(AppView::releases); return;
    case Kind::openRevenue: m_nav.setActiveView(AppView::performance); return;
    case Kind::openLocale:
        // A button keeps the locale pointer it was built with, so the locale may be missing or
        // deleted by the time of the click. The markets workspace is then opened without a
        // particular locale.
        if (action.locale && !action.locale->isDeleted())
            m_nav.openLocalization(*action.locale);
        else
            m_nav.setActiveView(AppView::markets);
        return;
    // Opening the activity log and refreshing from the store end up here, among others. The
    // callback is optional, and without one the action does nothing.
    default:
        if (m_actions.perform)
            m_actions.perform(action);
        return;
    }
}

// An empty result means the action can be performed; a value is the reason it cannot, worded for a
// tooltip. Without a callback, no action counts as unavailable.
std::optional<QString> AppHomeView::unavailable(const OverviewAction& action) const
{
    return m_actions.unavailable ? m_actions.unavailable(action) : std::nullopt;
}

// Writes the tooltip only when there is a reason, so an available button keeps its own. Call it
// after setting the usual tooltip, or that would overwrite the reason. A button that outlives a
// render must have its usual tooltip put back by the caller.
void AppHomeView::disableUnavailable(QPushButton* button, const OverviewAction& action) const
{
    const std::optional<QString> why = unavailable(action);
    button->setEnabled(!why);
    if (why)
        button->setToolTip(*why);
}

// Availability is read while the buttons are built, so the sections are built again from the
// figures already held; nothing is recomputed.
void AppHomeView::refreshAvailability()
{
    render();
}

void AppHomeView::render()
{
    renderFeed();
    renderTiles();
    renderActivity();
}

void AppHomeView::renderFeed()
{
    // Refers to the controller's own list, which the next recompute replaces, so the reference
    // must not be kept beyond this call.
    const QList<FeedItem>& items = m_controller->derived().feedItems;
    const qsizetype n = items.size();
    m_feedTitle->setText(n > 0 ? tr("What's next") : tr("Today"));
    // With no items the badge is hidden and the title reads "Today"; with one or more, the badge
    // shows the count beside "What's next". The hidden badge's text is still updated.
    m_badge->setVisible(n > 0);
    m_badgeText->setText(tr("%1 waiting").arg(text::countedNoun(n, tr("action"))));
    m_badge->setAccessibleName(tr("%1 waiting on Overview").arg(text::countedNoun(n, tr("action item"))));

    auto* content = new QWidget(m_feed);
    auto* cards = new QVBoxLayout(content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(8);
    if (items.isEmpty()) {
        cards->addWidget(buildAllClear(content));
    } else {
        // This lambda has the same name as the member function and hides it in this block, hence
        // the explicit this-> inside; a plain call would not reach the member.
        const auto perform = [this](const OverviewAction& action) { this->perform(action); };
        const auto why = [this](const OverviewAction& action) { return unavailable(action); };
        for (const FeedItem& item : items)
            cards->addWidget(new ActionFeedCard(item, perform, why, content));
    }
    replaceContent(m_feed, content);
}

// Stands in for the feed when it has no items: a button to refresh from the store and four
// shortcuts into the workspaces.
QWidget* AppHomeView::buildAllClear(QWidget* parent)
{
    auto* card = new TintedPanel({ColorRole::Green, 0.08, ColorRole::Green, 0.35, 12}, parent);
    card->setObjectName(QStringLiteral("allClearCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new SymbolLabel(QStringLiteral("checkmark.seal.fill"), ColorRole::Green, TextStyle::LargeTitle, card),
                   0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(styledLabel(tr("All clear"), TextStyle::Title3, ColorRole::Primary, card, QFont::Bold));
    texts->addWidget(styledLabel(tr("Nothing waiting on you right now. Pick a next step:"), TextStyle::Callout,
                                 ColorRole::Secondary, card));
    top->addLayout(texts, 1);
    auto* refresh = new QPushButton(tr("Refresh from store"), card);
    refresh->setObjectName(QStringLiteral("refreshFromStoreButton"));
    refresh->setFont(textstyle::font(TextStyle::Caption));
    refresh->setToolTip(tr("Pull the latest data from the store — useful if you just shipped a change in the web "
                           "console."));
    // Captured by value below, because the click comes long after this local is gone.
    const OverviewAction pull{Kind::refreshFromStore, nullptr};
    connect(refresh, &QPushButton::clicked, this, [this, pull] { perform(pull); });
    // Runs after the ordinary tooltip is set, so that the reason replaces it when refreshing is
    // unavailable.
    disableUnavailable(refresh, pull);
    top->addWidget(refresh, 0, Qt::AlignTop);
    column->addLayout(top);

    const QList<QuickAction> quick{
        {tr("Edit listings"), tr("per-locale metadata"), QStringLiteral("globe"), ColorRole::Accent,
         workspaceHint(AppView::markets), {Kind::openMarkets, nullptr}},
        {tr("Track keywords"), tr("ranks & opportunities"), QStringLiteral("key"), ColorRole::Teal,
         workspaceHint(AppView::research), {Kind::openResearch, nullptr}},
        {tr("Ship a release"), tr("version & release notes"), QStringLiteral("shippingbox"), ColorRole::Orange,
         workspaceHint(AppView::releases), {Kind::openReleases, nullptr}},
        {tr("Check impact"), tr("revenue & installs"), QStringLiteral("chart.line.uptrend.xyaxis"), ColorRole::Purple,
         workspaceHint(AppView::performance), {Kind::openRevenue, nullptr}},
    };
    auto* grid = new QWidget(card);
    auto* layout = new AdaptiveGridLayout(170, 10, 10, grid);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const QuickAction& q : quick) {
        auto* tile = new QuickActionTile(q, grid);
        // Copied out of the list, which is destroyed when this method returns, while the tile's
        // click handler lives on.
        const OverviewAction action = q.action;
        connect(tile, &QPushButton::clicked, this, [this, action] { perform(action); });
        layout->addWidget(tile);
    }
    column->addWidget(grid);
    return card;
}

void AppHomeView::renderTiles()
{
    auto* content = new QWidget(m_tiles);
    auto* layout = new AdaptiveGridLayout(200, 10, 10, content);
    layout->setContentsMargins(0, 0, 0, 0);
    // The built list lasts just for this loop, so each click handler captures its own copy of the
    // tile's action.
    for (const OverviewTile& tile : OverviewTiles::build(m_controller->derived())) {
        auto* button = new OverviewTileButton(tile, content);
        const OverviewAction action = tile.action;
        connect(button, &QPushButton::clicked, this, [this, action] { perform(action); });
        disableUnavailable(button, action);
        layout->addWidget(button);
    }
    replaceContent(m_tiles, content);
}

void AppHomeView::renderActivity()
{
    const OverviewAction openLog{Kind::openActivityLog, nullptr};
    // Unlike the other buttons here, this one is kept from render to render, so its state is
    // updated in place.
    disableUnavailable(m_openLog, openLog);
    // Puts the usual tooltip back once the log is available again; disableUnavailable would leave
    // the earlier reason showing on an enabled button.
    if (!unavailable(openLog))
        m_openLog->setToolTip(tr("Open the full activity log for this app (%1)")
                                  .arg(shortcuts::label(shortcuts::activityLog())));

    const QList<ActivityEvent*>& events = m_controller->derived().recentEvents;
    auto* box = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.18, 10}, m_activityBox);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(0);
    if (events.isEmpty()) {
        box->setObjectName(QStringLiteral("noActivityBox"));
        column->setContentsMargins(12, 10, 12, 10);
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* icon = new SymbolLabel(QStringLiteral("clock.arrow.circlepath"), ColorRole::Secondary, TextStyle::Title3,
                                     box);
        icon->setMinimumWidth(22);
        row->addWidget(icon, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(styledLabel(tr("No activity yet for this app"), TextStyle::Callout, ColorRole::Primary, box,
                                     QFont::Medium));
        QLabel* detail = styledLabel(tr("Pushes, syncs, version creates, and scans show up here as you work — a "
                                        "per-app audit trail."),
                                     TextStyle::Caption, ColorRole::Secondary, box);
        // Without wrapping, the label would ask for the width of the whole sentence on one line.
        detail->setWordWrap(true);
        texts->addWidget(detail);
        row->addLayout(texts, 1);
        column->addLayout(row);
        box->setAccessibleName(tr("No activity yet — pushes, syncs, version creates, and scans show up here as you "
                                  "work."));
    } else {
        box->setObjectName(QStringLiteral("recentActivityBox"));
        column->setContentsMargins(0, 0, 0, 0);
        for (qsizetype i = 0; i < events.size(); ++i) {
            column->addWidget(buildActivityRow(*events[i], box));
            // Dividers go between rows and not after the last: three events get one after index 0
            // and one after index 1, and a single event gets none.
            if (i < events.size() - 1) {
                auto* divider = new QWidget(box);
                auto* inset = new QHBoxLayout(divider);
                // Lines the divider up with the texts rather than the icon: in a row the texts
                // start at 12 margin + 18 icon + 10 spacing = 40 when the icon has its minimum
                // width, so 38 begins just before them. Change these numbers together.
                inset->setContentsMargins(38, 0, 0, 0);
                inset->addWidget(horizontalDivider(divider));
                column->addWidget(divider);
            }
        }
    }
    replaceContent(m_activityBox, box);
}

// The whole row is one button that opens the activity log, not the single event. A row stays
// readable when the log is unavailable, but is disabled and gives the reason as its tooltip.
QWidget* AppHomeView::buildActivityRow(const ActivityEvent& event, QWidget* parent)
{
    const ActivityType type = event.activityType();
    auto* row = new PanelButton({std::nullopt, 0.0, ColorRole::Secondary, 0.0, 0},
                                TintedPanel::Look{ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.0, 0}, parent);
    row->setObjectName(QStringLiteral("activityRow"));
    // Measured against the controller's clock, the same one the figures count from, so a clock
    // passed in by the caller governs both.
    const QString when = reldate::abbreviated(event.timestamp(), m_controller->now());
    const QString label = activitystyle::label(event);
    // A summary is shown by its first lines: the log may hold one far longer than a row could lay out.
    const QString shownSummary = text::shownSummary(event.summary());
    // The three texts are filled in by one arg call, which replaces the markers in a single pass.
    // With chained calls, a summary containing something like "%2" would have that part replaced
    // too.
    row->setAccessibleName(tr("Open activity log — %1, %2, %3").arg(shownSummary, label, when));
    const OverviewAction openLog{Kind::openActivityLog, nullptr};
    if (const std::optional<QString> why = unavailable(openLog)) {
        row->setEnabled(false);
        row->setToolTip(*why);
    } else {
        row->setToolTip(tr("Open activity log"));
    }
    connect(row, &QPushButton::clicked, this, [this, openLog] { perform(openLog); });
    auto* line = new QHBoxLayout(row->face());
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(10);
    // The strip shows the type's own colour: a failed push stays blue here, unlike in the log.
    auto* icon = new SymbolLabel(activitystyle::icon(type), activitystyle::color(type), TextStyle::Callout, row->face());
    icon->setObjectName(QStringLiteral("activityIcon"));
    // Gives narrower icons the same width, so the texts of different rows start at the same place.
    icon->setMinimumWidth(18);
    line->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    // One line: a summary from a long run ends in "…" rather than pushing the row wider.
    auto* summary = new ElidedLabel(shownSummary, row->face());
    summary->setFont(textstyle::font(TextStyle::Callout));
    summary->setObjectName(QStringLiteral("activitySummaryLabel"));
    texts->addWidget(summary);
    texts->addWidget(styledLabel(tr("%1 · %2").arg(label, when), TextStyle::Caption2, ColorRole::Secondary, row->face()));
    // The texts take the spare width, which keeps the chevron at the right edge whatever the
    // length of the summary.
    line->addLayout(texts, 1);
    line->addWidget(new SymbolLabel(QStringLiteral("chevron.right"), ColorRole::Tertiary, TextStyle::Caption2, row->face()));
    return row;
}
