/*
 * Builds the page of one app's releases and makes its scrolled pane anew whenever something it
 * shows changes. Record watches, the timeline, push runs, push checks and the readiness card's
 * choices lead to scheduleRebuild(), which folds a burst of signals into one rebuild() on the next
 * turn of the event loop. State that must outlast a pane (the ready set and its key, the filter,
 * the expansion, the splitter flag) is kept in the view, since the pane's widgets are thrown away.
 * The sync service is attached on the first show, before the version list is asked for.
 */
#include "releases/views/ReleasesView.h"

#include "clients/asc/ASCClient.h"
#include "model/ModelContext.h"
#include "model/RecordType.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "nav/holders/SyncHolder.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/LocaleNames.h"
#include "platform/http/SharedNetwork.h"
#include "releases/VersionTimeline.h"
#include "releases/views/ReadinessCard.h"
#include "releases/views/StatusDot.h"
#include "releases/views/WhatsNewTab.h"
#include "sync/PushCheck.h"
#include "sync/push/PushService.h"
#include "ui/theme/ColorRole.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"
#include "workspace/FrameCounts.h"
#include "workspace/VersionList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The least of each pane: the status header whole above (the rest of that page scrolls), and the translator's bar
// under a few lines of notes. Both fit under the frame's header in the workspace column's least height, which a
// 1920×1080 screen drawn at 200 % leaves it.
constexpr int kPaneMinimum = 100;
constexpr int kTranslatorMinimum = 170;

// The one tint serves both fill and border, each at its own strength: card(tint, 0.08, 0.35, 12,
// nullptr) has a faint fill, a stronger edge and a corner radius of 12. With a null parent the
// caller must place the panel in a layout, which hands it to that layout's widget.
TintedPanel* card(ColorRole tint, qreal fill, qreal border, qreal radius, QWidget* parent)
{
    return new TintedPanel({tint, fill, tint, border, radius}, parent);
}

TintedPanel* plainCard(qreal radius, QWidget* parent)
{
    return new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.2, radius}, parent);
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent, bool prominent = false)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setDefault(prominent);
    return b;
}

} // namespace

// Sets up what lasts (scroll area, translator, connections) once; the pane inside the scroll area
// is left to rebuild(). No service is attached and no versions are asked for here: that waits for
// showEvent().
ReleasesView::ReleasesView(AppRecord& app, ModelContext& context, AppNavigationModel& nav, Actions actions,
                           QWidget* parent)
    : QWidget(parent),
      m_app(app),
      m_context(context),
      m_nav(nav),
      m_actions(std::move(actions)),
      m_sync(new SyncHolder(this)),
      m_timeline(new VersionTimeline(&app, this)),
      m_scroll(new QScrollArea(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_scroll->setAccessibleName(tr("Releases"));
    scrollpage::setUp(*m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A page: Tab walks its controls and the page follows the focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // For another storefront m_split and m_whatsNew stay null, so shareHeight() tests the splitter
    // first and a caller of whatsNewTab() has to expect null.
    if (m_app.storefront() == Storefront::appStore) {
        // The status, grid and timeline over the translator, the user free to move the line between them; the
        // translator scrolls inside itself, so neither pane needs all the height it could use.
        m_split = new QSplitter(Qt::Vertical, this);
        m_split->setObjectName(QStringLiteral("releasesSplit"));
        // Without this a drag could fold a pane away in spite of its minimum height.
        m_split->setChildrenCollapsible(false);
        m_split->setHandleWidth(5);
        m_whatsNew = new WhatsNewTab(app, context, nav, m_split);
        m_whatsNew->setMinimumHeight(kTranslatorMinimum);
        m_scroll->setMinimumHeight(kPaneMinimum);
        m_split->addWidget(m_scroll);
        m_split->addWidget(m_whatsNew);
        // Once the user has moved the line, shareHeight() stands aside and these factors decide
        // who takes a change in height: the upper pane, while the translator keeps its size as far
        // as it can.
        m_split->setStretchFactor(0, 1);
        m_split->setStretchFactor(1, 0);
        layout->addWidget(m_split, 1);
        // setSizes() does not emit splitterMoved, so the shares given by shareHeight() leave the
        // flag false.
        connect(m_split, &QSplitter::splitterMoved, this, [this] { m_splitMoved = true; });
    } else {
        layout->addWidget(m_scroll, 1);
    }
    // The page shows the app and its locales: a change of any other record (another app's, a keyword's rank, a line
    // of the activity log) would make it anew under the reader's pointer and keyboard for nothing.
    connect(new RecordWatch(app, FieldSet::all(), this), &RecordWatch::changed, this, &ReleasesView::scheduleRebuild);
    connect(new RecordWatch(app, RecordType::Localization, FieldSet::all(), this), &RecordWatch::changed, this,
            &ReleasesView::scheduleRebuild);
    connect(m_timeline, &VersionTimeline::changed, this, &ReleasesView::scheduleRebuild);
    // A push of the app disables the buttons that would push it; a check of it changes what its locales say.
    const auto ofThisApp = [this](const QString& appAscId) {
        // Both senders are shared and name an app by its id, so news of other apps is dropped
        // here. The record can be marked deleted while the view still stands, so that is asked
        // before its id is read.
        if (!m_app.isDeleted() && m_app.ascId() == appAscId)
            scheduleRebuild();
    };
    connect(&PushRuns::shared(), &PushRuns::changed, this, ofThisApp);
    connect(&PushCheckEvents::shared(), &PushCheckEvents::changed, this, ofThisApp);
    // A switch merges the chosen version's texts, which can fill or empty release notes without moving the
    // refresh key's counts.
    connect(m_timeline, &VersionTimeline::switchEnded, this, [this] {
        if (!m_app.isDeleted())
            recomputeReadyLocales();
        scheduleRebuild();
    });
    // A first pane, made while m_ready is still empty; showEvent() computes the set and builds
    // again.
    rebuild();
}

ReleasesView::~ReleasesView() = default;

void ReleasesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    shareHeight();
}

// Divides the height anew at each resize until the user moves the line. The ideal comes from
// WhatsNewTab::sizeHint(), whose height is a fixed 560.
void ReleasesView::shareHeight()
{
    if (!m_split || m_splitMoved)
        return;
    // The translator gets its ideal height while the pane above keeps a readable share (the status header and
    // a few rows of the grid); on a short window the two split the height.
    const int total = m_split->height() - m_split->handleWidth();
    // Before the splitter has been laid out there may be no height to divide.
    if (total <= 0)
        return;
    const int ideal = m_whatsNew->sizeHint().height();
    // At a total of 1400 the translator gets its 560 and the upper pane 840; at 1000 the upper
    // pane keeps 1000 * 9 / 20 = 450 and the translator gets 550; at 300 the sum gives 165, which
    // is raised to 170. The upper bound leaves the pane above its 100. The inner max stops that
    // bound from falling under the lower one, which std::clamp does not allow: at 200 it is 170,
    // not 100.
    const int translator = std::clamp(std::min(ideal, total - total * 9 / 20), kTranslatorMinimum,
                                      std::max(kTranslatorMinimum, total - kPaneMinimum));
    m_split->setSizes({total - translator, translator});
}

// Attaches the service once, asks for the versions if need be, then takes a fresh ready set and
// rebuilds directly rather than through the queue, so the page is current as it appears.
void ReleasesView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_sync->hasService()) {
        m_sync->ensureService(m_context);
        m_timeline->setService(m_sync->sharedService());
    }
    // A list that is still empty, after a failure or an empty answer, is asked for again at the
    // next show; one being fetched is not asked for twice.
    if (m_app.storefront() == Storefront::appStore && m_timeline->versions().isEmpty() && !m_timeline->isFetching())
        m_timeline->load();
    recomputeReadyLocales();
    rebuild();
}

// The caller may be a button or card inside the pane that rebuild() deletes, so the work waits
// until its signal has returned. Ten calls in one turn of the event loop still give one rebuild.
void ReleasesView::scheduleRebuild()
{
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    // With `this` as its context the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Lowered before the work, so a change signalled during the rebuild queues another one
        // instead of being lost.
        m_rebuildQueued = false;
        if (m_app.isDeleted())
            return;
        // The ready set follows its key only, so an edit that leaves the counts alone keeps the snapshot.
        if (releases::readinessRefreshKey(m_app) != m_readinessKey)
            recomputeReadyLocales();
        rebuild();
    });
}

// The set and its key are taken together: the key stands for the state the set was computed from,
// and scheduleRebuild() compares against it. Were the key renewed alone, an old set would pass as
// current.
void ReleasesView::recomputeReadyLocales()
{
    m_ready = releases::readySet(m_app);
    m_readinessKey = releases::readinessRefreshKey(m_app);
}

// Fills a new pane and swaps it in. The build functions return widgets without a parent; adding
// them to the column gives them to the pane, and the scroll area then owns the pane.
void ReleasesView::rebuild()
{
    auto* pane = new QWidget;
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    if (m_app.storefront() == Storefront::playStore) {
        column->addWidget(buildPlayPanel());
        column->addWidget(readinessCard());
    } else {
        column->addWidget(buildStatusHeader());
        column->addWidget(readinessCard());
        column->addWidget(buildTimeline());
    }
    column->addStretch(1);
    // Read before the swap and set again after it, so the reader keeps their place; Qt limits the
    // value if the new pane is shorter.
    const int position = m_scroll->verticalScrollBar()->value();
    // The pane has its layout by now, as QScrollArea needs: with one added after this call it
    // would not be seen.
    m_scroll->setWidget(pane);  // deletes the previous pane
    // The pane is made anew, after the translator below it: Tab takes it first, as it is drawn.
    focuschain::placeAfter(m_scroll, focuschain::stopsIn(pane));
    m_pane = pane;
    m_scroll->verticalScrollBar()->setValue(position);
}

// The help's accessible name speaks of App Store Connect, so the status header asks for it and the
// Play panel does not.
QWidget* ReleasesView::allPushedChip(bool withHelp)
{
    auto* chip = card(ColorRole::Green, 0.12, 0.35, 12, nullptr);
    chip->setObjectName(QStringLiteral("allPushedChip"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(4);
    row->addWidget(new SymbolLabel(QStringLiteral("checkmark.seal.fill"), ColorRole::Green, TextStyle::Callout, chip));
    row->addWidget(styledLabel(tr("All locales pushed"), TextStyle::Callout, ColorRole::Green, chip, QFont::DemiBold));
    if (withHelp) {
        chip->setToolTip(tr("No locales have unpushed metadata. Make a change in Markets and the Push button will "
                            "activate."));
        chip->setAccessibleName(tr("Nothing to push — all locales are in sync with App Store Connect."));
    }
    return chip;
}

// Shows what releases::statusHeader() decided: the texts, the lock and which one of three actions
// ends the row. Locked turns both frame and lock orange; unlocked gives an accent frame with a
// green lock.
QWidget* ReleasesView::buildStatusHeader()
{
    const releases::StatusHeader header = releases::statusHeader(m_app);
    const ColorRole tint = header.locked ? ColorRole::Orange : ColorRole::Accent;
    auto* frame = card(tint, 0.08, 0.35, 12, nullptr);
    frame->setObjectName(QStringLiteral("statusHeader"));
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    auto* lock = new SymbolLabel(header.locked ? QStringLiteral("lock.fill") : QStringLiteral("lock.open.fill"),
                                 header.locked ? ColorRole::Orange : ColorRole::Green, TextStyle::Title, frame);
    lock->setObjectName(QStringLiteral("lockIcon"));
    lock->setFixedWidth(32);
    row->addWidget(lock);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    QLabel* version = styledLabel(header.versionText, TextStyle::Title2, ColorRole::Primary, frame, QFont::Bold);
    version->setFont(textstyle::monospaced(TextStyle::Title2, font()));
    version->setObjectName(QStringLiteral("versionText"));
    titleLine->addWidget(version);
    if (header.platform) {
        auto* badge = new TintedPanel({ColorRole::Secondary, 0.15, ColorRole::Secondary, 0, 4}, frame);
        auto* badgeRow = new QHBoxLayout(badge);
        badgeRow->setContentsMargins(6, 2, 6, 2);
        QLabel* platform = styledLabel(*header.platform, TextStyle::Caption2, ColorRole::Primary, badge);
        platform->setFont(textstyle::monospaced(TextStyle::Caption2, font()));
        badgeRow->addWidget(platform);
        titleLine->addWidget(badge);
    }
    titleLine->addStretch(1);
    text->addLayout(titleLine);
    QLabel* state = styledLabel(header.stateText, TextStyle::Caption, header.stateRole, frame);
    state->setObjectName(QStringLiteral("stateText"));
    text->addWidget(state);
    QLabel* subtitle = styledLabel(header.subtitle, TextStyle::Caption, ColorRole::Secondary, frame);
    subtitle->setObjectName(QStringLiteral("statusSubtitle"));
    subtitle->setWordWrap(true);
    text->addWidget(subtitle);
    row->addLayout(text, 1);

    // Without a default case the compiler can warn when HeaderAction gains a value that has no
    // branch here.
    switch (header.action) {
    case releases::HeaderAction::createVersion: {
        QPushButton* create = button(tr("Create new version"), QStringLiteral("createVersion"), frame, true);
        // The callback may be left unset, and calling an empty std::function throws; the check
        // makes such a click do nothing.
        connect(create, &QPushButton::clicked, this, [this] {
            if (m_actions.onCreateVersion)
                m_actions.onCreateVersion();
        });
        row->addWidget(create);
        break;
    }
    case releases::HeaderAction::reviewAndPush: {
        QPushButton* review = button(tr("Review and push"), QStringLiteral("reviewAndPush"), frame, true);
        disableWhilePushing(review);
        connect(review, &QPushButton::clicked, this, [this] {
            if (m_actions.onOpenPrePushReview)
                m_actions.onOpenPrePushReview();
        });
        row->addWidget(review);
        break;
    }
    case releases::HeaderAction::allPushed: row->addWidget(allPushedChip(true)); break;
    }
    return frame;
}

// Stands where the App Store page has its status header. With no version state to show, the count
// of dirty locales alone chooses between the push button and the chip.
QWidget* ReleasesView::buildPlayPanel()
{
    auto* frame = card(ColorRole::Green, 0.08, 0.35, 12, nullptr);
    frame->setObjectName(QStringLiteral("playPanel"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* first = new QHBoxLayout;
    first->setSpacing(12);
    auto* lock = new SymbolLabel(QStringLiteral("lock.open.fill"), ColorRole::Green, TextStyle::Title, frame);
    lock->setFixedWidth(32);
    first->addWidget(lock);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(styledLabel(tr("Google Play — always editable"), TextStyle::Title3, ColorRole::Primary, frame,
                                QFont::Bold));
    QLabel* body = styledLabel(
        tr("Play has no per-version metadata. Edits to your title, description, and store listing go live as soon "
           "as you push from Markets — there's no editable-version concept and no release-notes field tied to a "
           "specific version."),
        TextStyle::Caption, ColorRole::Secondary, frame);
    body->setWordWrap(true);
    text->addWidget(body);
    first->addLayout(text, 1);
    const int unpushed = framecounts::dirtyLocales(m_app);
    if (unpushed > 0) {
        QPushButton* push = button(releases::pushButtonText(unpushed), QStringLiteral("pushLocales"), frame, true);
        disableWhilePushing(push);
        connect(push, &QPushButton::clicked, this, [this] {
            if (m_actions.onOpenPrePushReview)
                m_actions.onOpenPrePushReview();
        });
        first->addWidget(push);
    } else {
        first->addWidget(allPushedChip(false));
    }
    column->addLayout(first);

    auto* note = card(ColorRole::Green, 0.06, 0.25, 8, frame);
    auto* second = new QHBoxLayout(note);
    second->setContentsMargins(10, 10, 10, 10);
    second->setSpacing(10);
    second->addWidget(new SymbolLabel(QStringLiteral("info.circle"), ColorRole::Secondary, TextStyle::Caption, note));
    QLabel* noteText = styledLabel(tr("Release notes (What's New) is App Store-only — Play handles a global \"What's "
                                      "new\" inside Play Console at release-cut time."),
                                   TextStyle::Caption, ColorRole::Secondary, note);
    noteText->setWordWrap(true);
    second->addWidget(noteText, 1);
    QPushButton* compare = button(tr("See full comparison"), QStringLiteral("seeComparison"), note);
    compare->setFlat(true);
    connect(compare, &QPushButton::clicked, this, &ReleasesView::showCapabilities);
    second->addWidget(compare);
    column->addWidget(note);
    return frame;
}

// Looks at the run once, for a button just made, and does not enable it again. That comes with the
// rebuild PushRuns::changed asks for, which makes a new button.
void ReleasesView::disableWhilePushing(QPushButton* button) const
{
    if (!PushService::isPushing(&m_app))
        return;
    button->setEnabled(false);
    button->setToolTip(tr("A push of this app is under way; push the rest once it has ended."));
}

void ReleasesView::showCapabilities()
{
    if (m_actions.onOpenPlatformCapabilities)
        m_actions.onOpenPlatformCapabilities();
}

// The card only reports a choice; it is stored here and handed to the next card's constructor, so
// filter and expansion survive a rebuild. Both handlers use the queue because the sender is the
// card about to be deleted.
QWidget* ReleasesView::readinessCard()
{
    auto* card = new ReadinessCard(m_app, m_nav, m_ready, m_filter, m_showAllReady);
    connect(card, &ReadinessCard::filterChosen, this, [this](releases::LocaleFilter filter) {
        m_filter = filter;
        scheduleRebuild();
    });
    connect(card, &ReadinessCard::allReadyExpansionChosen, this, [this](bool expanded) {
        m_showAllReady = expanded;
        scheduleRebuild();
    });
    return card;
}

// Draws the timeline's present state. Error and list are read apart from each other, so versions
// still held are drawn under an error too.
QWidget* ReleasesView::buildTimeline()
{
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("versionTimeline"));
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->addWidget(styledLabel(tr("Version timeline"), TextStyle::Headline, ColorRole::Primary, section));
    if (const std::optional<QString>& error = m_timeline->error()) {
        // One line, shortened to the room beside the title: a store's message runs to thousands of characters, which
        // the whole text in its tooltip keeps.
        QLabel* red =
            elidedStyledLabel(error->section(QLatin1Char('\n'), 0, 0), TextStyle::Caption, ColorRole::Red, section);
        red->setObjectName(QStringLiteral("timelineError"));
        // For a message of two lines the label shows the first and the tooltip both.
        red->setToolTip(plainToolTip(*error));
        header->addWidget(red, 1);
    } else {
        header->addStretch(1);
    }
    // While a fetch runs the spinner stands in for Refresh, so a second load cannot be started
    // from this button.
    if (m_timeline->isFetching()) {
        header->addWidget(new BusySpinner(section));
    } else {
        QPushButton* refresh = button(tr("Refresh"), QStringLiteral("refreshVersions"), section);
        refresh->setFlat(true);
        connect(refresh, &QPushButton::clicked, this, [this] { m_timeline->load(); });
        header->addWidget(refresh);
    }
    column->addLayout(header);

    const QList<ASCAppStoreVersion>& versions = m_timeline->versions();
    // Held back during a fetch, when an empty list says nothing yet of the store's answer.
    if (versions.isEmpty() && !m_timeline->isFetching()) {
        QLabel* none = styledLabel(tr("No versions returned by ASC."), TextStyle::Caption, ColorRole::Secondary, section);
        none->setObjectName(QStringLiteral("noVersions"));
        column->addWidget(none);
        return section;
    }
    auto* list = plainCard(10, section);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (qsizetype i = 0; i < versions.size(); ++i) {
        const ASCAppStoreVersion& version = versions[i];
        const versionlist::Row shown = versionlist::row(version, m_app.editableVersionId());
        const releases::TimelineState state = releases::timelineState(version.state);
        auto* row = new QWidget(list);
        row->setObjectName(QStringLiteral("version-") + version.id);
        row->setAccessibleName(releases::timelineAccessibility(version, shown.current));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 10, 12, 10);
        line->setSpacing(12);
        auto* dot = new StatusDot(state.role, 10, row);
        // Colour alone does not name the state, so the dot also says it in words.
        dot->setToolTip(state.text);
        line->addWidget(dot);
        auto* text = new QVBoxLayout;
        text->setSpacing(2);
        auto* first = new QHBoxLayout;
        first->setSpacing(6);
        QLabel* number = styledLabel(version.versionString, TextStyle::Body, ColorRole::Primary, row, QFont::DemiBold);
        number->setFont(textstyle::monospaced(TextStyle::Body, font()));
        first->addWidget(number);
        QLabel* platform = styledLabel(version.platform, TextStyle::Caption2, ColorRole::Secondary, row);
        platform->setFont(textstyle::monospaced(TextStyle::Caption2, font()));
        first->addWidget(platform);
        first->addStretch(1);
        text->addLayout(first);
        auto* second = new QHBoxLayout;
        second->setSpacing(6);
        QLabel* label = styledLabel(shown.stateLabel, TextStyle::Caption, state.role, row);
        label->setToolTip(shown.stateToolTip);
        second->addWidget(label);
        // The date is optional and the separating dot goes with it, so a row without one does not
        // end in a stray dot.
        if (shown.created) {
            second->addWidget(styledLabel(QStringLiteral("·"), TextStyle::Caption, ColorRole::Secondary, row));
            second->addWidget(styledLabel(QLocale().toString(*shown.created, QLocale::ShortFormat), TextStyle::Caption2,
                                          ColorRole::Secondary, row));
        }
        second->addStretch(1);
        text->addLayout(second);
        line->addLayout(text, 1);
        // One of three endings, tested in this order: the current version shows Editing even if it
        // is also being pinned, the one being pinned shows a spinner, and any other offers the
        // switch.
        if (shown.current) {
            auto* editing = new QWidget(row);
            auto* editingRow = new QHBoxLayout(editing);
            editingRow->setContentsMargins(0, 0, 0, 0);
            editingRow->setSpacing(4);
            editingRow->addWidget(new SymbolLabel(QStringLiteral("pencil.circle.fill"), ColorRole::Green, TextStyle::Caption, editing));
            QLabel* editingText = styledLabel(tr("Editing"), TextStyle::Caption, ColorRole::Green, editing, QFont::DemiBold);
            editingText->setObjectName(QStringLiteral("editing"));
            editingRow->addWidget(editingText);
            line->addWidget(editing);
        } else if (m_timeline->pinningVersionId() == version.id) {
            line->addWidget(new BusySpinner(row));
        } else {
            QPushButton* pin = button(tr("Switch to"), QStringLiteral("switchTo"), row);
            pin->setEnabled(m_timeline->canSwitch());
            // Copied, because `version` refers into the timeline's list, which may have been
            // replaced by the time of the click.
            const QString id = version.id;
            connect(pin, &QPushButton::clicked, this, [this, id] { m_timeline->pin(id); });
            line->addWidget(pin);
        }
        rows->addWidget(row);
        // Dividers stand between rows, not after the last: three versions get two.
        if (i + 1 < versions.size())
            rows->addWidget(horizontalDivider(list));
    }
    column->addWidget(list);
    return section;
}
