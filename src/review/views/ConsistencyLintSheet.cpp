/*
 * Shows the findings of an audit of one app as a list that can be filtered by severity and by
 * search text. `m_audit` holds the findings and both filters; the widgets only change it and then
 * call `render`, which rebuilds the list from its visible findings. Rows come in batches:
 * `m_visible` is the full filtered list, `m_built` counts the rows made so far, and `m_rows` is
 * the layout they go into, null while no list is shown. Clicking a finding tied to a locale hands
 * that locale to the navigation model and closes the sheet.
 */
#include "review/views/ConsistencyLintSheet.h"

#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "nav/WorkspaceRegistry.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Chip.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/PanelButton.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/SearchBox.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Severity = ConsistencyLinter::Severity;

// The first is the floor for resizing, the second the size the sheet opens at.
constexpr QSize kLintMinimumSize{600, 440};
constexpr QSize kLintIdealSize{780, 640};
// Rows are made a batch at a time as the list scrolls towards its end: an app of forty locales can hold
// hundreds of findings, and most audits look at the first screen only.
constexpr qsizetype kRowBatch = 40;

// How a severity looks. The label is the untranslated source text, so it has to pass through `tr`
// wherever it is shown.
struct Presentation {
    const char* label;
    const char* symbol;
    ColorRole role;
};

// The context named in the translation macros has to stay equal to the class name: `tr` in the
// sheet's methods looks the labels up under that context, and another name would leave them
// untranslated. Info shares the return after the switch.
Presentation presentation(Severity severity)
{
    switch (severity) {
    case Severity::error:
        return {QT_TRANSLATE_NOOP("ConsistencyLintSheet", "Errors"), "xmark.octagon.fill", ColorRole::Red};
    case Severity::warning:
        return {QT_TRANSLATE_NOOP("ConsistencyLintSheet", "Warnings"), "exclamationmark.triangle.fill",
                ColorRole::Orange};
    case Severity::info:
        break;
    }
    return {QT_TRANSLATE_NOOP("ConsistencyLintSheet", "Info"), "info.circle", ColorRole::Blue};
}

// An active chip differs from an inactive one only in its second value, 0.25 against 0.12.
// Everything that affects size is the same, so toggling doesn't shift the row.
ChipLook chipLook(Severity severity, bool active)
{
    return {presentation(severity).role, active ? 0.25 : 0.12, 0.5, 1, 6, QMargins(10, 5, 10, 5), 5};
}

// Returns the label it was given, so a new label can be made, set to wrap and added in one
// expression.
QLabel* wrappingLintLabel(QLabel* label)
{
    label->setWordWrap(true);
    return label;
}

} // namespace

// Every widget that `render` touches is made here before the closing `rerun`, which fills the
// sheet for the first time. The app and the navigation model are held by reference and have to
// outlive the sheet.
ConsistencyLintSheet::ConsistencyLintSheet(AppRecord& app, AppNavigationModel& nav, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_nav(nav)
    , m_resetFilters(new QPushButton(tr("Reset filters"), this))
    , m_scroll(new QScrollArea(this))
    , m_count(styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this))
{
    setObjectName(QStringLiteral("consistencyLintSheet"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(kLintMinimumSize);
    resize(kLintIdealSize);
    setWindowTitle(tr("Consistency audit"));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(styledLabel(tr("Consistency audit"), TextStyle::Title2, ColorRole::Primary, this, QFont::Bold));
    titles->addWidget(wrappingLintLabel(styledLabel(
        tr("Scans every locale for over-limit fields, duplicate keywords, untranslated copy, and URL fields that "
           "disagree across markets — all the things App Store Connect rejects or quietly ships wrong. Click any "
           "per-locale finding to jump straight to that market in the editor."),
        TextStyle::Caption, ColorRole::Secondary, this)));
    header->addLayout(titles, 1);
    auto* rerunButton = new QPushButton(symbols::icon(QStringLiteral("arrow.clockwise")), tr("Re-run"), this);
    rerunButton->setObjectName(QStringLiteral("rerunButton"));
    connect(rerunButton, &QPushButton::clicked, this, &ConsistencyLintSheet::rerun);
    header->addWidget(rerunButton, 0, Qt::AlignTop);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(10);
    for (Severity severity : {Severity::error, Severity::warning, Severity::info}) {
        const Presentation look = presentation(severity);
        auto* chipButton = new ChipButton(chipLook(severity, false), this);
        chipButton->setObjectName(ConsistencyLinter::rawValue(severity) + QStringLiteral("Chip"));
        chip::addSymbol(chipButton->box(), QLatin1String(look.symbol), look.role, TextStyle::Caption);
        // The labels were only marked for translation in `presentation`; this is where the lookup
        // happens.
        chip::addText(chipButton->box(), tr(look.label), look.role, TextStyle::Caption, QFont::Bold);
        QLabel* count = chip::addText(chipButton->box(), QString(), look.role, TextStyle::Caption, QFont::Bold);
        count->setObjectName(QStringLiteral("chipCount"));
        // The severity is captured by value because the loop variable is gone by the time of a
        // click.
        connect(chipButton, &ChipButton::clicked, this, [this, severity] {
            m_audit.toggleSeverity(severity);
            render();
        });
        // Both maps are keyed by the severity's integer value and have to hold all three
        // severities, since `renderChips` and the Tab order below look each of them up.
        m_chips.insert(int(severity), chipButton);
        m_chipCounts.insert(int(severity), count);
        chips->addWidget(chipButton);
    }
    chips->addStretch(1);
    m_resetFilters->setObjectName(QStringLiteral("resetFiltersButton"));
    m_resetFilters->setToolTip(tr("Clear the severity chip and the search field in one click."));
    connect(m_resetFilters, &QPushButton::clicked, this, [this] {
        m_audit.resetFilters();
        m_search->clear();  // renders through textChanged
        // Still needed after `clear`: a search field that is already empty emits no `textChanged`,
        // and a reset that only drops the severity filter would otherwise not be drawn.
        render();
    });
    chips->addWidget(m_resetFilters);

    auto* searchBox = new SearchBox(this);
    // The field and its clear button are made by the search box; the sheet keeps pointers to them
    // to read, hide and order them.
    m_search = searchBox->field();
    m_search->setPlaceholderText(tr("Search findings (message, scope, fix…)"));
    m_search->setAccessibleName(tr("Search findings"));
    // Every keystroke filters; the texts searched were made when the findings were.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& query) {
        m_audit.setQuery(query);
        render();
    });
    m_clearSearch = searchBox->clearButton();

    auto* filters = new QVBoxLayout;
    filters->setContentsMargins(16, 16, 16, 16);
    filters->setSpacing(10);
    filters->addLayout(chips);
    filters->addWidget(searchBox);

    m_scroll->setObjectName(QStringLiteral("findingsScroll"));
    scrollpage::setUp(*m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // A bar that is always there keeps the width for the rows constant, so wrapped texts don't
    // reflow when a further batch makes the list taller than the view.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A frameless list has nowhere to show focus; Tab walks the findings and the list follows the focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // Adds a batch once the view is within one of its own heights of the end. With a view of 500
    // and a maximum of 2000, that starts at position 1500. If the rows don't fill the view, the
    // maximum is 0 and the condition holds at once.
    const auto fillWhenNearEnd = [this, bar] {
        if (m_rows && m_built < m_visible.size() && bar->value() >= bar->maximum() - m_scroll->viewport()->height())
            appendRows();
    };
    connect(bar, &QScrollBar::valueChanged, this, fillWhenNearEnd);
    // The range changes without any scrolling when the window is resized or a batch has been laid
    // out. Listening here lets a tall window fill up even when one batch is too short to scroll.
    connect(bar, &QScrollBar::rangeChanged, this, fillWhenNearEnd);

    m_count->setObjectName(QStringLiteral("countLabel"));
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    SheetPresenter::markDefault(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->addWidget(m_count);
    footer->addStretch(1);
    footer->addWidget(close);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));
    column->addLayout(filters);
    column->addWidget(horizontalDivider(this));
    column->addWidget(m_scroll, 1);
    column->addWidget(horizontalDivider(this));
    column->addLayout(footer);

    // Tab as drawn: Reset filters and the list were made before the header.
    focuschain::placeAfter(rerunButton, {m_chips[int(Severity::error)], m_chips[int(Severity::warning)],
                                         m_chips[int(Severity::info)], m_resetFilters, m_search, m_clearSearch,
                                         close});
    // Comes last because it ends in `render`, which uses the chips, the search field, the count
    // label and the scroll area.
    rerun();
}

ConsistencyLintSheet::~ConsistencyLintSheet() = default;

// Registers how to make this sheet, not a sheet itself: each opening builds a new one for the app
// and navigation model of the workspace it is opened in.
void ConsistencyLintSheet::addTo(WorkspaceRegistry& registry)
{
    registry.addSheet(FrameSheet::lint, [](const WorkspaceContext& w, QWidget* parent) {
        return new ConsistencyLintSheet(w.app, w.nav, parent);
    });
}

// Takes a new set of findings from the app's current texts and draws it. The sheet doesn't watch
// the records, so findings describe the texts as of the last run, until Re-run is pressed or the
// sheet is opened again.
void ConsistencyLintSheet::rerun()
{
    // A sheet left open over an app that was deleted keeps its last findings.
    if (!m_app.isDeleted())
        m_audit.rerun(m_app);
    render();
}

// Expects a scope that names a locale, which is why only rows that pass `isLink` call it. The view
// and locale are set before the sheet closes, so the navigation model is complete when `reject`
// reports the end.
void ConsistencyLintSheet::openInMarkets(const QString& scope)
{
    m_nav.setActiveView(AppView::markets);
    m_nav.setMarketsSelectedLocale(scope);
    m_nav.setPendingLocale(scope);
    reject();
}

// Draws everything from the audit's current state and can be called after any change to it. The
// list is made anew each time and starts again with its first rows, while the chips and the search
// field are updated in place, so typing keeps its focus.
void ConsistencyLintSheet::render()
{
    renderChips();
    m_resetFilters->setVisible(m_audit.isFiltering());
    m_clearSearch->setVisible(!m_audit.query().isEmpty());
    m_count->setText(m_audit.countText());

    m_visible = m_audit.visibleFindings();
    m_built = 0;
    // Cleared before the old list leaves the scroll area: taking it out can move the scroll bar,
    // and the handler for that would otherwise add new rows to the outgoing list.
    m_rows = nullptr;
    // The list shown until now may hold the button whose click led here: out of sight at once, deleted once
    // that click is over.
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // Asks for all findings, not the visible ones, so the clean message can't appear just because
    // a filter hides everything; that case falls to the next branch.
    if (m_audit.findings().isEmpty()) {
        auto* clean = new EmptyStatePanel(QStringLiteral("checkmark.seal.fill"), tr("All clean"),
                                          tr("Nothing flagged in this app's metadata. Nice work."));
        clean->setObjectName(QStringLiteral("allCleanPanel"));
        m_scroll->setWidget(clean);
    } else if (m_visible.isEmpty()) {
        auto* none = new EmptyStatePanel(QStringLiteral("line.horizontal.3.decrease.circle"), tr("No matches"),
                                         m_audit.noMatchesDescription());
        none->setObjectName(QStringLiteral("noMatchesPanel"));
        // Passes the click on to the Reset filters button above, so both run the same code.
        connect(none->addButton(tr("Reset filters"), QString(), EmptyStatePanel::ButtonKind::bordered,
                                QStringLiteral("emptyResetFiltersButton")),
                &QPushButton::clicked, m_resetFilters, &QPushButton::click);
        m_scroll->setWidget(none);
    } else {
        auto* list = new QWidget;
        list->setObjectName(QStringLiteral("findingsList"));
        m_rows = new QVBoxLayout(list);
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(0);
        // The stretch has to be in place before the first row, because `appendRows` inserts ahead
        // of the last item. It also keeps a short list at the top.
        m_rows->addStretch(1);
        m_scroll->setWidget(list);
        appendRows();
    }
    // The widgets just made would otherwise come last in the Tab order, after Close; this puts
    // them right behind the search field. For the two panels it is the only place that does so.
    focuschain::placeAfter(m_clearSearch, focuschain::stopsIn(m_scroll->widget()));
}

// Updates the existing chips rather than making new ones, so a chip that was just clicked keeps
// its focus.
void ConsistencyLintSheet::renderChips()
{
    for (Severity severity : {Severity::error, Severity::warning, Severity::info}) {
        const QString count = QString::number(m_audit.severityCount(severity));
        // The filter is compared with one severity at a time, so at most one chip is drawn as
        // active.
        m_chips[int(severity)]->setLook(chipLook(severity, m_audit.severityFilter() == severity));
        m_chipCounts[int(severity)]->setText(count);
        // The chip draws its words with labels of its own; a voice reads the button's name.
        m_chips[int(severity)]->setAccessibleName(
            tr("%1: %2", "a severity filter: its name, then how many findings it has")
                .arg(tr(presentation(severity).label), count));
    }
}

// Makes the next batch of rows and moves `m_built` on. It needs `m_rows` to be set, which `render`
// and the scroll handler both make sure of. Past the end it adds nothing.
void ConsistencyLintSheet::appendRows()
{
    // With 95 findings and batches of 40, successive calls end at 40, 80 and 95.
    const qsizetype end = std::min(m_visible.size(), m_built + kRowBatch);
    // The list's own widget, which the scroll area may not hold yet: this runs while it takes the list in.
    QWidget* list = m_rows->parentWidget();
    for (; m_built < end; ++m_built) {
        // Before the closing stretch, each row with its divider.
        const int at = m_rows->count() - 1;
        // An empty list holds only the stretch, so the count is 1 and the first row goes to 0, its
        // divider to 1. The stretch is then at 2, which is where the next row goes.
        m_rows->insertWidget(at, buildRow(m_visible[m_built]));
        m_rows->insertWidget(at + 1, horizontalDivider(list));
    }
    // Chains the whole list again, not just the new rows, so that the rows keep their drawn order
    // and Close still follows the last of them.
    focuschain::placeAfter(m_clearSearch, focuschain::stopsIn(list));
}

// Makes the row for one finding: a clickable panel if its scope can be opened in Markets, a plain
// widget if not. `row` is what the list holds and `face` is what the contents are laid out on; for
// a plain row they are the same widget.
QWidget* ConsistencyLintSheet::buildRow(const ConsistencyAudit::Finding& finding)
{
    // May be null while the scroll area is still taking the list in. The row then has no parent
    // until `appendRows` inserts it into the list's layout, which gives it one.
    QWidget* list = m_scroll->widget();
    const bool link = m_audit.isLink(finding.scope);
    QWidget* row = nullptr;
    QWidget* face = nullptr;
    if (link) {
        auto* button = new PanelButton({ColorRole::Secondary, 0, ColorRole::Secondary, 0, 0},
                                       TintedPanel::Look{ColorRole::Secondary, 0.06, ColorRole::Secondary, 0, 0}, list);
        button->setToolTip(plainToolTip(ConsistencyAudit::linkToolTip(finding.scope)));
        // The scope is copied into the handler because the finding belongs to a list that the next
        // `render` replaces.
        connect(button, &QPushButton::clicked, this, [this, scope = finding.scope] { openInMarkets(scope); });
        row = button;
        face = button->face();
    } else {
        row = face = new QWidget(list);
    }
    row->setObjectName(QStringLiteral("findingRow"));
    // All rows share one object name; this property tells which scope a row belongs to.
    row->setProperty("scope", finding.scope);
    row->setAccessibleName(finding.message);
    const Presentation look = presentation(finding.severity);

    auto* line = new QHBoxLayout(face);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(10);
    auto* symbol = new SymbolLabel(QLatin1String(look.symbol), look.role, TextStyle::Body, face);
    // A fixed width lines the messages up from row to row, whatever the width of each severity's
    // symbol.
    symbol->setFixedWidth(22);
    line->addWidget(symbol, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    // One line: a wrapping label beside the scope would take the narrowest width it can.
    auto* message = styledLabel(finding.message, TextStyle::Body, ColorRole::Primary, face);
    message->setObjectName(QStringLiteral("findingMessage"));
    heading->addWidget(message);
    auto* scope = styledLabel(finding.scope, TextStyle::Caption2, ColorRole::Tertiary, face);
    scope->setFont(textstyle::monospaced(TextStyle::Caption2));
    heading->addWidget(scope);
    heading->addStretch(1);
    texts->addLayout(heading);
    // Detail and fix are both optional, and a finding without them gets a shorter row rather than
    // blank lines.
    if (finding.detail) {
        auto* detail = wrappingLintLabel(styledLabel(*finding.detail, TextStyle::Caption, ColorRole::Secondary, face));
        detail->setObjectName(QStringLiteral("findingDetail"));
        detail->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        texts->addWidget(detail);
    }
    if (finding.fix) {
        auto* fixLine = new QHBoxLayout;
        fixLine->setSpacing(6);
        fixLine->addWidget(
            new SymbolLabel(QStringLiteral("wrench.and.screwdriver"), ColorRole::Blue, TextStyle::Caption, face), 0,
            Qt::AlignTop);
        auto* fix = wrappingLintLabel(styledLabel(tr("How to fix: %1").arg(*finding.fix), TextStyle::Caption, ColorRole::Blue, face));
        fix->setObjectName(QStringLiteral("findingFix"));
        fixLine->addWidget(fix, 1);
        texts->addLayout(fixLine);
    }
    // The texts take all the spare width, which gives the wrapping labels room and pushes the
    // arrow to the right edge.
    line->addLayout(texts, 1);
    // The arrow appears under the same condition as the click handler, so it marks exactly the
    // rows that lead somewhere.
    if (link) {
        auto* arrow = new SymbolLabel(QStringLiteral("arrow.up.right.square"), ColorRole::Secondary,
                                      TextStyle::Caption, face);
        arrow->setObjectName(QStringLiteral("linkArrow"));
        line->addWidget(arrow, 0, Qt::AlignTop);
    }
    return row;
}
