/*
 * Frames the revenue of one app: a header with the range picker and pull buttons, a status line,
 * and a body that shows the setup card, the figures or the empty state. render() picks the body
 * from the settings, the stored rows and any read failure, and hands RevenueContent its query.
 * Changes of range, split, settings, cursor or rows go through render(), while pull progress and
 * the minute tick redraw just the status line or the buttons. The sync service is asked for in
 * showEvent(), so code that uses it checks for null.
 */
#include "revenue/views/RevenueDashboardView.h"

#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/RevenueDay.h"
#include "model/records/RevenueSyncCursor.h"
#include "nav/OpenSettings.h"
#include "nav/Shortcuts.h"
#include "nav/holders/RevenueSyncHolder.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"
#include "revenue/RevenueAggregates.h"
#include "revenue/RevenueApp.h"
#include "revenue/RevenuePulls.h"
#include "revenue/RevenueSyncStatus.h"
#include "revenue/providers/RevenueDays.h"
#include "revenue/views/RevenueContent.h"
#include "revenue/views/RevenueGuidance.h"
#include "revenue/views/RevenueSyncStatusLine.h"
#include "ui/content/MinuteTick.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fills each function the caller left empty, so the rest of the class can call them without a
// check. What the caller did pass, such as a fixed clock or zone, is kept.
RevenueDashboardView::Environment completed(RevenueDashboardView::Environment environment)
{
    if (!environment.now)
        environment.now = &QDateTime::currentDateTimeUtc;
    if (!environment.zone)
        environment.zone = &QTimeZone::systemTimeZone;
    if (!environment.locale)
        environment.locale = [] { return QLocale(); };
    if (!environment.openRevenueSettings)
        environment.openRevenueSettings = [] { opensettings::openOn(SettingsTab::revenue); };
    return environment;
}

int dayOffset(RevenueDashboardView::Range range)
{
    switch (range) {
    case RevenueDashboardView::Range::days7: return 7;
    case RevenueDashboardView::Range::days90: return 90;
    default: return 30;
    }
}

// A segmented picker: exclusive checkable buttons side by side, one per choice.
QButtonGroup* segments(QWidget* holder, const QList<std::pair<QString, QString>>& choices, int checked)
{
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* group = new QButtonGroup(holder);
    group->setExclusive(true);
    for (int i = 0; i < choices.size(); ++i) {
        auto* button = new QToolButton(holder);
        button->setObjectName(choices[i].first);
        button->setText(choices[i].second);
        button->setCheckable(true);
        button->setChecked(i == checked);
        // The id is the position in the choices, which the range picker's handler casts to a
        // Range. The choices therefore have to stand in the order of that enum's values, and the
        // checked argument is such a position too.
        group->addButton(button, i);
        row->addWidget(button);
    }
    return group;
}

} // namespace

// The app and the context are held by reference and must outlive the view. The first render()
// comes last, when the widgets it touches exist.
RevenueDashboardView::RevenueDashboardView(AppRecord& app, ModelContext& context, Environment environment,
                                           QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_context(context)
    , m_environment(completed(std::move(environment)))
    , m_holder(new RevenueSyncHolder(this))
{
    setObjectName(QStringLiteral("revenueDashboardView"));
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("revenueBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    m_status = new RevenueSyncStatusLine(body);
    column->addWidget(m_status);
    m_setup = new RevenueSetupCard(body);
    column->addWidget(m_setup);
    // The key figures, chart, top lists and subscription summary of the range; the chart card picks the split.
    m_content = new RevenueContent(m_context, body);
    column->addWidget(m_content);
    m_empty = new RevenueEmptyState(body);
    column->addWidget(m_empty);
    column->addStretch(1);

    // The header is made before the body comes into the window, so that Tab takes it first, as it is drawn.
    QWidget* header = buildHeader();
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("revenueScrollArea"));
    scroll->setAccessibleName(tr("Revenue"));
    scroll->setFrameShape(QFrame::NoFrame);
    scrollpage::setUp(*scroll);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A page: Tab walks its controls and the page follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(body);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(scroll, 1);

    connect(m_setup, &RevenueSetupCard::openSettingsClicked, this, [this] { m_environment.openRevenueSettings(); });
    connect(m_empty, &RevenueEmptyState::refreshClicked, this, &RevenueDashboardView::runSync);
    // May fire in the middle of render(), when feedContent() makes the content read its figures.
    // The inner render() then offers the same query, which the content ignores, so the nesting
    // stops there.
    connect(m_content, &RevenueContent::failureChanged, this, &RevenueDashboardView::render);
    // The two split enums are converted through their numbers here and in contentQuery(), so their
    // values must match one for one. The content has already drawn the new split; setSplit()
    // brings m_split in line, so that the next query asks for the same one.
    connect(m_content, &RevenueContent::splitChanged, this,
            [this](revenue::SplitDimension split) { setSplit(Split(int(split))); });
    connect(this, &RevenueDashboardView::queryChanged, this, &RevenueDashboardView::render);
    // A new phase of the service changes the buttons and the status line. Rows that a pull stores
    // reach the figures through the RevenueDay announcement below.
    connect(m_holder, &RevenueSyncHolder::changed, this, [this] {
        renderRefresh();
        renderStatus();
    });
    connect(&RevenuePulls::instance(), &RevenuePulls::changed, this, &RevenueDashboardView::renderRefresh);
    auto* settings = new RecordWatch(m_context, AppSettings::kType,
                                     fieldsOf<AppSettings>({"appleVendorNumber", "playEarningsBucket", "revenueDisplayCurrency"}), this);
    connect(settings, &RecordWatch::changed, this, &RevenueDashboardView::render);
    auto* cursors = new RecordWatch(m_context, RevenueSyncCursor::kType, FieldSet::all(), this);
    connect(cursors, &RecordWatch::changed, this, &RevenueDashboardView::render);
    auto* name = new RecordWatch(m_app, fieldsOf<AppRecord>({"name"}), this);
    connect(name, &RecordWatch::changed, this, [this] { m_appName->setText(text::shownName(m_app.name())); });
    // Pulled rows are written without records to name, so the store announces their types alone.
    connect(&m_context, &ModelContext::changed, this, [this](RecordTypes types) {
        if (types.contains(RecordType::RevenueDay))
            render();
    });
    // The status line is made from the current time, so it has to be made again as time passes
    // even if no record changes.
    MinuteTick::follow(this, [this] { renderStatus(); });
    render();
}

RevenueDashboardView::~RevenueDashboardView() = default;

// The refresh button, the retry button and the progress row share one place in the header, and
// renderRefresh() keeps one of them visible. The store's symbol and name are taken from the app
// once, here.
QWidget* RevenueDashboardView::buildHeader()
{
    const RevenueSource source = revenueapp::source(m_app);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("revenueHeader"));
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(new SymbolLabel(source == RevenueSource::playStore ? QStringLiteral("play.circle")
                                                                           : QStringLiteral("apple.logo"),
                                        ColorRole::Secondary, TextStyle::Subheadline, header));
    titleRow->addWidget(styledLabel(tr("Revenue"), TextStyle::Title, ColorRole::Primary, header, QFont::Bold));
    titleRow->addStretch(1);
    // A store's name for the app may run long: shortened to the header's width, whole in its tooltip.
    m_appName = elidedStyledLabel(text::shownName(m_app.name()), TextStyle::Caption, ColorRole::Secondary, header);
    m_appName->setObjectName(QStringLiteral("appNameLabel"));
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(2);
    titleBlock->addLayout(titleRow);
    titleBlock->addWidget(m_appName);

    auto* picker = new QWidget(header);
    picker->setObjectName(QStringLiteral("rangePicker"));
    picker->setAccessibleName(tr("Range"));
    m_rangeGroup = segments(picker,
                            {{QStringLiteral("range7Button"), tr("7d")},
                             {QStringLiteral("range30Button"), tr("30d")},
                             {QStringLiteral("range90Button"), tr("90d")}},
                            int(m_range));
    connect(m_rangeGroup, &QButtonGroup::idClicked, this, [this](int id) { setRange(Range(id)); });

    const QString store = revenueapp::storeName(source);
    m_refresh = new QPushButton(symbols::icon(QStringLiteral("arrow.clockwise"), ColorRole::Accent), tr("Refresh"), header);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setShortcut(shortcuts::refresh());
    m_refresh->setToolTip(plainToolTip(
        tr("Pull the latest %1 revenue data (%2)").arg(store, shortcuts::label(shortcuts::refresh()))));
    m_retry = new QPushButton(tr("Retry"), header);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    tint::prominent(m_retry, QStringLiteral("arrow.clockwise"), ColorRole::Red);
    m_progress = new QWidget(header);
    m_progress->setObjectName(QStringLiteral("pullProgress"));
    auto* progressRow = new QHBoxLayout(m_progress);
    progressRow->setContentsMargins(0, 0, 0, 0);
    progressRow->setSpacing(6);
    progressRow->addWidget(new BusySpinner(m_progress));
    m_progressText = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, m_progress);
    m_progressText->setObjectName(QStringLiteral("pullProgressLabel"));
    progressRow->addWidget(m_progressText);
    connect(m_refresh, &QPushButton::clicked, this, &RevenueDashboardView::runSync);
    connect(m_retry, &QPushButton::clicked, this, &RevenueDashboardView::runSync);

    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 20, 12);
    row->setSpacing(12);
    row->addLayout(titleBlock);
    row->addStretch(1);
    row->addWidget(picker, 0, Qt::AlignVCenter);
    row->addWidget(m_refresh, 0, Qt::AlignVCenter);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    row->addWidget(m_progress, 0, Qt::AlignVCenter);
    return header;
}

QDate RevenueDashboardView::rangeStart() const
{
    // The day is taken in the environment's zone, since it can differ from the UTC one: 23:30 UTC
    // on 15 June is already 16 June at UTC+2. The 7-day range then starts on 9 June.
    const QDate today = m_environment.now().toTimeZone(m_environment.zone()).date();
    return today.addDays(-dayOffset(m_range));
}

void RevenueDashboardView::setRange(Range range)
{
    // A click on the button already checked is reported as well, and without this test it would
    // render the whole page again.
    if (range == m_range)
        return;
    m_range = range;
    emit queryChanged();
}

void RevenueDashboardView::setSplit(Split split)
{
    if (split == m_split)
        return;
    m_split = split;
    emit queryChanged();
}

// The row check and the figures both build their query here, so they agree on app, range and zone.
// The range is cast by number, so Range and TimeRange must line up.
revenue::RevenueQuery RevenueDashboardView::contentQuery(const QString& currency) const
{
    const QDate today = m_environment.now().toTimeZone(m_environment.zone()).date();
    revenue::RevenueQuery query = revenue::RevenueQuery::forRange(
        revenueapp::appKey(m_app), m_app.ascId(), revenueapp::source(m_app), revenue::TimeRange(int(m_range)), today,
        revenue::SplitDimension(int(m_split)));
    query.currency = currency;
    query.zone = m_environment.zone();
    return query;
}

void RevenueDashboardView::feedContent(const QString& currency)
{
    revenue::RevenueQuery query = contentQuery(currency);
    // Without a cursor, or while it has no synced-through date, coveredThrough stays as forRange()
    // left it.
    if (const RevenueSyncCursor* cursor = revenueapp::cursor(m_context, m_app); cursor && cursor->lastSyncedThrough())
        query.coveredThrough = revenue::dayOf(*cursor->lastSyncedThrough());
    m_content->setQuery(query);
}

// One matching row is enough, so only the first is fetched. A StoreError passes through to
// render(), which turns it into the failure text.
bool RevenueDashboardView::hasRevenueInRange() const
{
    // The rows the figures read, by the same rule: a range of rows the figures leave out has nothing to show.
    return m_context.fetchFirst<RevenueDay>(revenue::revenueRowsOf(contentQuery(QString()))) != nullptr;
}

void RevenueDashboardView::render()
{
    const RevenueSource source = revenueapp::source(m_app);
    // A store that cannot be read shows why in place of the figures, never a blank body.
    QString failure;
    bool setup = false;
    QString currency = QStringLiteral("USD");
    bool revenue = false;
    try {
        const AppSettings* settings = m_context.fetchFirst<AppSettings>();
        setup = revenueapp::needsSetup(settings, m_app);
        if (settings)
            currency = settings->revenueDisplayCurrency();
        revenue = !setup && hasRevenueInRange();
    } catch (const StoreError& e) {
        failure = e.description();
    }
    // A failure comes first, then missing setup, then the rows: an app that needs setup shows the
    // setup card even if it has rows stored, and a failed read goes to the empty state, which
    // carries the reason.
    m_body = !failure.isEmpty() ? Body::empty : setup ? Body::setup : revenue ? Body::content : Body::empty;
    // Fed before the visibility is set, because reading the figures can fail even after the row
    // check passed. The body then falls back to the empty state with the content's reason.
    if (m_body == Body::content) {
        feedContent(currency);
        if (!m_content->failure().isEmpty()) {
            failure = m_content->failure();
            m_body = Body::empty;
        }
    }
    m_setup->setSource(source);
    m_setup->setVisible(m_body == Body::setup);
    m_content->setVisible(m_body == Body::content);
    m_empty->setVisible(m_body == Body::empty);
    // A read failure takes precedence over the last error kept in the cursor, which is what the
    // empty state gets otherwise.
    if (!failure.isEmpty()) {
        m_empty->setReadFailure(source, failure);
    } else if (m_body == Body::empty) {
        const RevenueSyncCursor* cursor = revenueapp::cursor(m_context, m_app);
        m_empty->setState(source, cursor ? cursor->lastError() : std::nullopt);
    }
    renderStatus();
    renderRefresh();
}

void RevenueDashboardView::renderStatus()
{
    const revenuestatus::Clock clock{m_environment.now(), m_environment.zone(), m_environment.locale()};
    const RevenueSource source = revenueapp::source(m_app);
    // Built from the cursor on every call, so the notice and the count added below do not pile up.
    revenuestatus::Line line = revenuestatus::line(revenueapp::cursor(m_context, m_app), source, clock);
    if (const RevenueSyncService* service = m_holder->service()) {
        const RevenueSyncService::Phase phase = service->phaseOf(revenueapp::compositeKey(m_app));
        if (const auto* done = std::get_if<RevenueSyncService::Done>(&phase)) {
            // A finished pull adds its notice, and a positive passedOver adds a sentence with the
            // count; at 0 that sentence is left out. Phases other than Done and Stopped leave the
            // line as the cursor gave it.
            line = revenuestatus::withNotice(std::move(line), done->notice);
            // Counted for a cell too long as well as for a figure out of range, so the words fit both.
            if (done->passedOver > 0)
                line.detail += u' '
                    + tr("Left out %1 with a value too long or out of range.")
                          .arg(text::countedNoun(done->passedOver, tr("report row")));
        } else if (std::holds_alternative<RevenueSyncService::Stopped>(phase)) {
            line = revenuestatus::withStop(std::move(line));
        }
    }
    m_status->setLine(line, source);
}

// One of the three is shown at a time. A running pull hides both buttons, even after an earlier
// error; with no pull running, the Error phase brings Retry and anything else, including no
// service yet, brings Refresh.
void RevenueDashboardView::renderRefresh()
{
    const std::optional<RevenuePulls::Running> running = RevenuePulls::instance().running(revenueapp::compositeKey(m_app));
    bool failed = false;
    if (const RevenueSyncService* service = m_holder->service())
        failed = std::holds_alternative<RevenueSyncService::Error>(service->phaseOf(revenueapp::compositeKey(m_app)));
    m_progress->setVisible(running.has_value());
    m_refresh->setVisible(!running && !failed);
    m_retry->setVisible(!running && failed);
    if (running)
        m_progressText->setText(tr("Pulling %1…").arg(revenueapp::storeName(running->source)));
}

// Does nothing as long as the holder has no service, so showEvent() must ask for one before it
// calls this.
void RevenueDashboardView::runSync()
{
    if (RevenueSyncService* service = m_holder->service())
        service->sync(&m_app);
}

void RevenueDashboardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Only a show made by the program renders again and may start a pull.
    if (event->spontaneous())
        return;
    // Comes before render() and runSync(), which both look for the service.
    m_holder->ensureService(m_context, {m_environment.now, m_environment.zone, {}});
    render();
    // Starts as true so that a failed read of the settings leaves it true; autoSyncDue() is then
    // told that setup is missing.
    bool setup = true;
    try {
        setup = revenueapp::needsSetup(m_context.fetchFirst<AppSettings>(), m_app);
    } catch (const StoreError&) {
        // render() shows why; no pull starts on settings that cannot be read.
    }
    if (revenueapp::autoSyncDue(setup, revenueapp::cursor(m_context, m_app), m_environment.now()))
        runSync();
}
