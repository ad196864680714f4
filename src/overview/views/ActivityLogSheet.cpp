/*
 * Shows stored activity events as day sections in a window-modal dialog and keeps the list in step
 * with the filters and the store. The search field, type picker and scope toggle each write their
 * part of m_filters and call render(), which filters the timeline into m_shown, discards the old
 * list and builds the first batch of rows. The scroll bar then asks appendRows() for more as the
 * reader nears the end. Changes in the store go into the timeline and through render() as well.
 * m_sections, m_card, m_cardDay and m_built describe how far m_shown has been built, so they are
 * reset together whenever m_shown is replaced.
 */
#include "overview/views/ActivityLogSheet.h"

#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "nav/WorkspaceRegistry.h"
#include "overview/ActivityStyle.h"
#include "platform/system/Log.h"
#include "platform/text/DateText.h"
#include "platform/text/ShownText.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Chip.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/SearchBox.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QSize kActivityLogMinimumSize{580, 420};
constexpr QSize kActivityLogIdealSize{800, 620};
// A store can hold tens of thousands of events and most visits read the first screen: rows are made a batch
// at a time as the list nears its end, a batch about a screen of the sheet at its ideal size.
constexpr qsizetype kRowBatch = 20;

// The text decides the style: an empty one leaves the icon alone, any other stands beside it. The
// button is flat until hovered, and a caller that wants a frame turns auto-raise off again.
QToolButton* plainButton(const QString& symbol, const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIcon(symbols::icon(symbol, ColorRole::Secondary));
    button->setText(text);
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setFont(textstyle::font(TextStyle::Caption));
    return button;
}

} // namespace

// The app is read only during construction, for its id and name, and the pointer is not kept. The
// widgets come first, then the events, then the first render(), because render() touches nearly
// every widget made here.
ActivityLogSheet::ActivityLogSheet(const AppRecord* app, ModelContext& context, Options options, QWidget* parent)
    : QDialog(parent)
    , m_timeline(app ? std::optional<QString>(app->ascId()) : std::nullopt)
    , m_options(std::move(options))
    , m_typePicker(new QComboBox(this))
    , m_counts(styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this))
    , m_content(new QStackedWidget(this))
    , m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("activityLogSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Activity"));
    setMinimumSize(kActivityLogMinimumSize);
    resize(kActivityLogIdealSize);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(styledLabel(tr("Activity"), TextStyle::Title2, ColorRole::Primary, this, QFont::Bold));
    QLabel* subtitle = styledLabel(ActivityTimeline::subtitle(app ? std::optional<QString>(text::shownName(app->name())) : std::nullopt),
                                   TextStyle::Caption, ColorRole::Secondary, this);
    subtitle->setObjectName(QStringLiteral("subtitleLabel"));
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    SheetPresenter::markDefault(done);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(done, 0, Qt::AlignTop);

    // The toolbar: search, type, scope, the active filter, reset, and the counts at the far end.
    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(16, 10, 16, 10);
    toolbar->setSpacing(10);
    auto* searchBox = new SearchBox(this);
    searchBox->setMinimumWidth(150);
    searchBox->setMaximumWidth(240);
    m_search = searchBox->field();
    m_search->setPlaceholderText(tr("Search summary or detail"));
    m_search->setAccessibleName(tr("Search activity log"));
    // Runs on each change of the text, so the list is filtered anew while the user types.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& query) {
        m_filters.query = query;
        render();
    });
    m_clearSearch = searchBox->clearButton();
    toolbar->addWidget(searchBox, 1);

    auto* typeTitle = new QLabel(tr("Type"), this);
    // The picker gets no accessible name of its own; as its buddy, the label supplies one.
    typeTitle->setBuddy(m_typePicker);
    toolbar->addWidget(typeTitle);
    m_typePicker->setObjectName(QStringLiteral("typePicker"));
    m_typePicker->setMaximumWidth(200);
    // -1 stands for no type filter. This entry has to stay first: the filter chip and
    // resetFilters() both select index 0 to clear the type.
    m_typePicker->addItem(tr("All types"), -1);
    for (ActivityType type : activitytype::allCases())
        m_typePicker->addItem(symbols::icon(activitystyle::icon(type), activitystyle::color(type)),
                              activitystyle::label(type), int(type));
    // Connected only after the picker is filled. Adding the first item moves the current index
    // from -1 to 0, and a handler connected by then would call render() before the chip, the reset
    // button and the panels exist.
    connect(m_typePicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int type = m_typePicker->itemData(index).toInt();
        m_filters.type = type < 0 ? std::nullopt : std::optional<ActivityType>(ActivityType(type));
        render();
    });
    toolbar->addWidget(m_typePicker);

    // Without an app the log covers every app already, so there is nothing to widen and
    // m_scopeToggle stays null. Code that uses the toggle has to check for that.
    if (app) {
        m_scopeToggle = plainButton(QStringLiteral("square.grid.2x2"), tr("Include other apps"),
                                    QStringLiteral("includeOtherAppsToggle"), this);
        m_scopeToggle->setAutoRaise(false);
        m_scopeToggle->setCheckable(true);
        m_scopeToggle->setToolTip(tr("Add events from other apps to this view."));
        connect(m_scopeToggle, &QToolButton::toggled, this, [this](bool on) {
            m_filters.includeOtherApps = on;
            render();
        });
        toolbar->addWidget(m_scopeToggle);
    }

    // A borderless chip: the filter's symbol, "Filter: " and the type, and a cross that says a click clears it.
    m_filterChip = new ChipButton({ColorRole::Accent, 0, 0, 0, -1, QMargins(4, 2, 4, 2), 4}, this);
    m_filterChip->setObjectName(QStringLiteral("filterChip"));
    chip::addSymbol(m_filterChip->box(), QStringLiteral("line.3.horizontal.decrease.circle.fill"), ColorRole::Accent,
                    TextStyle::Caption);
    m_filterChipText = chip::addText(m_filterChip->box(), QString(), ColorRole::Accent, TextStyle::Caption,
                                     QFont::Normal);
    m_filterChipText->setObjectName(QStringLiteral("filterChipText"));
    chip::addSymbol(m_filterChip->box(), QStringLiteral("xmark.circle.fill"), ColorRole::Accent, TextStyle::Caption);
    m_filterChip->setToolTip(tr("Click to clear the type filter."));
    // The chip goes through the picker rather than clearing m_filters.type itself: the index
    // change runs the picker's handler, so the picker, the filter and the list stay in step.
    connect(m_filterChip, &ChipButton::clicked, this, [this] { m_typePicker->setCurrentIndex(0); });
    toolbar->addWidget(m_filterChip);

    m_reset = plainButton(QStringLiteral("xmark.circle"), tr("Reset"), QStringLiteral("resetButton"), this);
    m_reset->setToolTip(tr("Clear search, type filter, and scope toggle in one click."));
    m_reset->setAccessibleName(tr("Reset all filters"));
    connect(m_reset, &QToolButton::clicked, this, &ActivityLogSheet::resetFilters);
    toolbar->addWidget(m_reset);
    toolbar->addStretch(1);
    m_counts->setObjectName(QStringLiteral("countsLabel"));
    toolbar->addWidget(m_counts);

    m_scroll->setObjectName(QStringLiteral("timelineScroll"));
    m_scroll->setAccessibleName(tr("Activity"));
    scrollpage::setUp(*m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the viewport's width the same while batches arrive, so
    // wrapped details do not reflow when the list outgrows the view.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Near the end means within one viewport height of it: with a maximum of 1000 and a viewport
    // 400 high, rows are added from a value of 600 on. A list too short to scroll has a maximum of
    // 0 and passes too. A null m_sections means there is no list to add to.
    const auto fillWhenNearEnd = [this, bar] {
        if (m_sections && m_built < m_shown.size()
            && bar->value() >= bar->maximum() - m_scroll->viewport()->height())
            appendRows();
    };
    connect(bar, &QScrollBar::valueChanged, this, fillWhenNearEnd);
    // Added rows lengthen the range, which runs the check again. A batch that does not fill the
    // view is thus followed by another, until the end is far enough away or all of m_shown is
    // built.
    connect(bar, &QScrollBar::rangeChanged, this, fillWhenNearEnd);
    m_content->addWidget(m_scroll);

    // The description is left empty here because it depends on the search; render() sets it each
    // time the panel is chosen.
    m_noMatches = new EmptyStatePanel(QStringLiteral("magnifyingglass"), tr("No matches"), QString(), this);
    m_noMatches->setObjectName(QStringLiteral("noMatchesPanel"));
    connect(m_noMatches->addButton(tr("Reset filters"), QString(), EmptyStatePanel::ButtonKind::bordered,
                                   QStringLiteral("resetFiltersButton")),
            &QPushButton::clicked, this, &ActivityLogSheet::resetFilters);
    m_content->addWidget(m_noMatches);
    m_noActivity = new EmptyStatePanel(QStringLiteral("clock.arrow.circlepath"), tr("No activity yet"),
                                       tr("Sync, pushes, locale changes, and version creates will show up here."),
                                       this);
    m_noActivity->setObjectName(QStringLiteral("noActivityPanel"));
    m_content->addWidget(m_noActivity);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));
    column->addLayout(toolbar);
    column->addWidget(horizontalDivider(this));
    column->addWidget(m_content, 1);
    // Tab as drawn: the type picker and the timeline were made before the header and the search.
    QList<QWidget*> toolbarOrder{m_search, m_clearSearch, m_typePicker};
    if (m_scopeToggle)
        toolbarOrder << m_scopeToggle;
    toolbarOrder << m_filterChip << m_reset << m_scroll;
    // The chip and the reset button are placed although they may be hidden: Tab passes over hidden
    // widgets, and the order is right once they appear.
    focuschain::placeAfter(done, toolbarOrder);

    try {
        m_timeline.setEvents(ActivityTimeline::newestFirst(context.fetch<ActivityEvent>()));
    } catch (const StoreError& e) {
        // A store that cannot be read shows an empty log that says why, rather than no sheet at all.
        diag::log(QStringLiteral("ActivityLog"), QStringLiteral("reading the events failed: ") + e.description());
        m_noActivity->setTitle(tr("Couldn't read the activity log"));
        m_noActivity->setDescription(e.description());
    }
    // The log follows the store: an event written while it is open is listed at once.
    auto* watch = new RecordWatch(context, RecordType::ActivityEvent, FieldSet::all(), this);
    connect(watch, &RecordWatch::changed, this, [this](const QList<RecordChange>& changes) {
        m_timeline.apply(changes);
        // An event written meanwhile leaves the reader where they were in the list.
        QScrollBar* bar = m_scroll->verticalScrollBar();
        // Read before render(), which throws the old list away and its scroll position with it.
        const int kept = bar->value();
        render();
        // A reader at the very top stays there and sees the new event arrive, so only a position
        // further down is restored.
        if (kept > 0 && m_sections) {
            QWidget* list = m_scroll->widget();
            // render() built one batch only, which may be shorter than the old position. With kept
            // at 1500 and a viewport 450 high, rows are added until the list wants 1950 or no
            // events are left; otherwise the bar would cut the value down to its shorter range.
            while (m_built < m_shown.size()
                   && list->sizeHint().height() < kept + m_scroll->viewport()->height())
                appendRows();
            // Put off until control returns to the event loop, since the bar's range grows only
            // once the new rows are laid out. With the bar as context, the call is dropped if the
            // bar is destroyed first.
            QTimer::singleShot(0, bar, [bar, kept] { bar->setValue(kept); });
        }
    });
    render();
}

ActivityLogSheet::~ActivityLogSheet() = default;

// The frame's sheet is always made for the workspace's app, so it starts scoped and has the scope
// toggle. The empty options mean the system time zone, the default locale and the real clock.
void ActivityLogSheet::addTo(WorkspaceRegistry& registry)
{
    registry.addSheet(FrameSheet::activityLog, [](const WorkspaceContext& w, QWidget* parent) {
        return new ActivityLogSheet(&w.app, w.context, {}, parent);
    });
}

// The clock is read in UTC; the zone that turns the instant into a calendar day is handed to the
// label separately.
QDateTime ActivityLogSheet::now() const
{
    return m_options.now ? m_options.now() : QDateTime::currentDateTimeUtc();
}

// Judged from m_shown, so the answer is current only once render() has refreshed that list for the
// present filters.
ActivityTimeline::Content ActivityLogSheet::content() const
{
    return ActivityTimeline::content(m_shown.size(), m_filters);
}

// The controls are put back with their signals blocked; otherwise each one that changed would run
// its handler and rebuild the list. As the handlers do not run, m_filters is cleared here by hand,
// and a single render() follows.
void ActivityLogSheet::resetFilters()
{
    const QSignalBlocker search(m_search);
    const QSignalBlocker picker(m_typePicker);
    m_search->clear();
    m_typePicker->setCurrentIndex(0);
    if (m_scopeToggle) {
        const QSignalBlocker toggle(m_scopeToggle);
        m_scopeToggle->setChecked(false);
    }
    m_filters = {};
    render();
}

// Rebuilds the list from nothing instead of patching it, so any change of filters or events can
// end here. Which rows are expanded survives because that is kept in m_expanded, by event, and
// buildDetail() reads it again.
void ActivityLogSheet::render()
{
    m_shown = m_timeline.filtered(m_filters);
    const bool filtering = ActivityTimeline::hasActiveFilters(m_filters);
    m_clearSearch->setVisible(!m_filters.query.isEmpty());
    m_filterChip->setVisible(m_filters.type.has_value());
    if (m_filters.type) {
        m_filterChipText->setText(tr("Filter: %1").arg(activitystyle::label(*m_filters.type)));
        // The chip draws its words with a label of its own; a voice reads the button's name.
        m_filterChip->setAccessibleName(tr("Clear the filter: %1").arg(activitystyle::label(*m_filters.type)));
    }
    m_reset->setVisible(filtering);
    m_counts->setText(m_timeline.countsText(m_shown.size(), m_filters));

    // A row that left the list forgets that it was expanded.
    if (!m_expanded.isEmpty()) {
        // The set holds event pointers that serve only as keys, compared by address. Cutting it
        // down to m_shown also drops the keys of events that are no longer in the timeline.
        const QSet<const ActivityEvent*> shown(m_shown.cbegin(), m_shown.cend());
        m_expanded.intersect(shown);
    }

    // These point into the old list, so they are cleared before it is taken away. They stay null
    // when one of the empty panels is chosen below, which keeps the scroll bar's handler from
    // adding rows.
    m_sections = nullptr;
    m_card = nullptr;
    m_built = 0;
    // The old list may hold the button whose click led here: out of sight now, deleted once the click is over.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    switch (content()) {
    case ActivityTimeline::Content::timeline: {
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("timelineList"));
        m_sections = new QVBoxLayout(list);
        m_sections->setContentsMargins(16, 16, 16, 16);
        m_sections->setSpacing(20);
        // The stretch stays the last item and takes up spare height, so a short list sits at the
        // top instead of spreading out.
        m_sections->addStretch(1);
        // Has to come before appendRows(), since startSection() takes the parent of its sections
        // from m_scroll->widget().
        m_scroll->setWidget(list);
        list->show();  // a scroll area shows only the widget it was built with
        appendRows();
        m_content->setCurrentWidget(m_scroll);
        break;
    }
    case ActivityTimeline::Content::noMatches:
        m_noMatches->setDescription(ActivityTimeline::noMatchesDescription(m_filters.query));
        m_content->setCurrentWidget(m_noMatches);
        break;
    case ActivityTimeline::Content::noActivity:
        m_content->setCurrentWidget(m_noActivity);
        break;
    }
}

// Opens a new day and makes its card the one appendRows() fills. It needs both forms of the time:
// the date to compare later events with, the instant for the label's wording.
void ActivityLogSheet::startSection(const QDate& day, const QDateTime& at)
{
    QWidget* list = m_scroll->widget();
    auto* section = new QWidget(list);
    section->setObjectName(QStringLiteral("daySection"));
    section->setProperty("day", day);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The label is made when the section is: a sheet left open over midnight relabels on its next render.
    QLabel* label = styledLabel(datetext::dayLabel(at, now(), m_options.locale, m_options.zone), TextStyle::Caption,
                                ColorRole::Secondary, section, QFont::Bold);
    label->setObjectName(QStringLiteral("dayLabel"));
    column->addWidget(label);
    auto* card = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.15, 10}, section);
    card->setObjectName(QStringLiteral("dayCard"));
    // m_card is the card's layout, not the card; appendRows() reaches the panel itself through
    // parentWidget().
    m_card = new QVBoxLayout(card);
    m_card->setContentsMargins(4, 4, 4, 4);
    m_card->setSpacing(0);
    column->addWidget(card);
    // Goes in just before the closing stretch: with two sections and the stretch the count is 3,
    // so the third section lands at index 2.
    m_sections->insertWidget(m_sections->count() - 1, section);
    section->show();  // at once, not on the layout's next turn: the list may be on screen already
    m_cardDay = day;
}

// Continues where the last call stopped. m_card and m_cardDay outlive the call, so a day cut in
// two by a batch goes on in the same card. This relies on m_shown being in time order, which puts
// the events of one day next to each other.
void ActivityLogSheet::appendRows()
{
    // The last batch may be short: 45 events are built as 20, 20 and 5.
    const qsizetype end = std::min(m_shown.size(), m_built + kRowBatch);
    for (; m_built < end; ++m_built) {
        ActivityEvent* event = m_shown[m_built];
        // The day depends on the zone: an event at 23:30 UTC belongs to the next day in a zone two
        // hours ahead.
        const QDate day = ActivityTimeline::dayOf(*event, m_options.zone);
        // For two events on 5 May followed by one on 4 May this gives a section, a row, a divider
        // and a row, then a new section and its row. Dividers thus stand only between rows of one
        // card.
        if (!m_card || day != m_cardDay) {
            startSection(day, event->timestamp());
        } else {
            QFrame* divider = horizontalDivider(m_card->parentWidget());
            m_card->addWidget(divider);
            divider->show();
        }
        QWidget* row = buildRow(event, m_card->parentWidget());
        m_card->addWidget(row);
        row->show();
    }
}

// The row belongs to the parent it is given and goes when the list is deleted; nothing here keeps
// a pointer to it.
QWidget* ActivityLogSheet::buildRow(ActivityEvent* event, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("eventRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 8, 10, 8);
    line->setSpacing(10);
    // The colour is asked of the whole event, whereas the type picker colours its icons by type
    // alone.
    auto* icon = new SymbolLabel(activitystyle::icon(event->activityType()), activitystyle::logIconColor(*event),
                                 TextStyle::Body, row);
    icon->setObjectName(QStringLiteral("eventIcon"));
    // One width for whatever symbol is drawn, so the summaries of all rows start at the same
    // place.
    icon->setFixedWidth(22);
    line->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    QLabel* summary = styledLabel(text::shownSummary(event->summary()), TextStyle::Body, ColorRole::Primary, row);
    summary->setObjectName(QStringLiteral("eventSummary"));
    heading->addWidget(summary);
    if (m_timeline.showsAppBadge(*event)) {
        QLabel* badge = styledLabel(event->appAscId(), TextStyle::Caption2, ColorRole::Tertiary, row);
        badge->setObjectName(QStringLiteral("appBadge"));
        badge->setFont(textstyle::monospaced(TextStyle::Caption2));
        heading->addWidget(badge);
    }
    heading->addStretch(1);
    texts->addLayout(heading);
    // An event without detail gets no box at all, which would otherwise add spacing under the
    // summary.
    if (!event->detail().isEmpty())
        texts->addWidget(buildDetail(event, row));
    line->addLayout(texts, 1);

    QLabel* time = styledLabel(datetext::shortTime(event->timestamp(), m_options.locale, m_options.zone),
                               TextStyle::Caption2, ColorRole::Tertiary, row);
    time->setObjectName(QStringLiteral("eventTime"));
    time->setFont(textstyle::monospaced(TextStyle::Caption2));
    line->addWidget(time, 0, Qt::AlignTop);
    return row;
}

// Builds the detail text and, where it is worth it, the button that opens and closes it. Both read
// their state from m_expanded instead of holding it, so a row made again by render() comes back as
// the user left it.
QWidget* ActivityLogSheet::buildDetail(ActivityEvent* event, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("eventDetail"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QLabel* text = styledLabel(event->detail(), TextStyle::Caption, ColorRole::Secondary, box);
    text->setObjectName(QStringLiteral("detailText"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The top alignment matters when the height is capped: a centred text would lose its first
    // lines as well as its last.
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(text);
    const auto fit = [text, this, event] {
        // Collapsed, the detail shows its first two lines and cuts the rest.
        const bool expanded = m_expanded.contains(event);
        // With a line spacing of 15 pixels the collapsed text may be 30 high. QWIDGETSIZE_MAX is
        // Qt's value for no maximum and lifts the cap.
        text->setMaximumHeight(expanded ? QWIDGETSIZE_MAX : 2 * text->fontMetrics().lineSpacing());
    };
    fit();
    if (ActivityTimeline::offersExpansion(event->detail())) {
        auto* toggle = new QPushButton(box);
        toggle->setObjectName(QStringLiteral("showFullButton"));
        toggle->setFlat(true);
        toggle->setCursor(Qt::PointingHandCursor);
        toggle->setFont(textstyle::font(TextStyle::Caption2));
        toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        tint::text(toggle, ColorRole::Accent);
        const auto label = [this, toggle, event] {
            toggle->setText(m_expanded.contains(event) ? tr("Collapse") : tr("Show full"));
        };
        label();
        // Only this row changes and render() is not called, so the list keeps its place. The two
        // lambdas are captured as copies; the label and button they point to live in the same box
        // as the button that calls them.
        connect(toggle, &QPushButton::clicked, this, [this, event, fit, label] {
            if (m_expanded.contains(event))
                m_expanded.remove(event);
            else
                m_expanded.insert(event);
            fit();
            label();
        });
        column->addWidget(toggle, 0, Qt::AlignLeft);
    }
    return box;
}
