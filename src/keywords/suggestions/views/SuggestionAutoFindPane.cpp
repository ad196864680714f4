/*
 * Draws one auto-research run from a snapshot of the service's state and keeps no run state of its
 * own beyond the number of rows already built. render() reads the phase, shows one of three
 * alternatives in the strip at the top, then hands the accepted list to syncAcceptedRows() and
 * picks the stack page below. progressText() reads its answer back from those same widgets, so it
 * reflects the last render() and not the service's present state. The constructor has to build the
 * widgets first, because render() uses them without null checks.
 */
#include "keywords/suggestions/views/SuggestionAutoFindPane.h"

#include "keywords/views/KeywordGauges.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Halves away from zero, as the row's integers read.
qint64 rounded(double value)
{
    // Gives the chips whole numbers: 42.5 becomes 43 and 42.4 becomes 42.
    return std::llround(value);
}

} // namespace

// The status line, the gathering row and the scanning block share one column, and nothing here
// hides any of them; that choice is left to render(). The widgets are parented into the pane's
// tree, so Qt deletes them with it.
SuggestionAutoFindPane::SuggestionAutoFindPane(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* line = new QWidget(this);
    auto* lineColumn = new QVBoxLayout(line);
    lineColumn->setContentsMargins(16, 10, 16, 10);
    m_line = new ErrorLine(QString(), ColorRole::Secondary, TextStyle::Caption, line);
    m_line->setObjectName(QStringLiteral("autoProgressLine"));
    lineColumn->addWidget(m_line);
    m_gathering = new QWidget(line);
    auto* gatheringRow = new QHBoxLayout(m_gathering);
    gatheringRow->setContentsMargins(0, 0, 0, 0);
    gatheringRow->setSpacing(6);
    gatheringRow->addWidget(new BusySpinner(m_gathering));
    gatheringRow->addWidget(styledLabel(tr("Gathering candidate keywords…"), TextStyle::Caption, ColorRole::Primary,
                                        m_gathering),
                            1);
    lineColumn->addWidget(m_gathering);
    m_scanning = new QWidget(line);
    auto* scanningColumn = new QVBoxLayout(m_scanning);
    scanningColumn->setContentsMargins(0, 0, 0, 0);
    scanningColumn->setSpacing(4);
    m_bar = new QProgressBar(m_scanning);
    // The bar carries no text because the label below it spells out the counts.
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(6);
    scanningColumn->addWidget(m_bar);
    m_scanningText = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, m_scanning);
    m_scanningText->setObjectName(QStringLiteral("autoScanningText"));
    scanningColumn->addWidget(m_scanningText);
    lineColumn->addWidget(m_scanning);
    column->addWidget(line);
    column->addWidget(horizontalDivider(this));

    // Page 0 is the empty state and page 1 the list. render() selects them by these literal
    // numbers, so the order of the two addWidget calls matters.
    m_acceptedStack = new QStackedWidget(this);
    m_acceptedEmpty = new EmptyStatePanel(QStringLiteral("wand.and.stars"), QString(), QString(), m_acceptedStack);
    m_acceptedEmpty->setObjectName(QStringLiteral("acceptedEmptyState"));
    m_acceptedStack->addWidget(m_acceptedEmpty);
    auto* scroll = new QScrollArea(m_acceptedStack);
    scroll->setObjectName(QStringLiteral("acceptedList"));
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 4, 0, 4);
    rows->setSpacing(0);
    // Rows get a nested layout of their own, so they can be cleared and appended without touching
    // the stretch after it, which keeps a short list at the top.
    m_acceptedRows = new QVBoxLayout;
    m_acceptedRows->setSpacing(0);
    rows->addLayout(m_acceptedRows);
    rows->addStretch(1);
    scroll->setWidget(content);
    m_acceptedStack->addWidget(scroll);
    column->addWidget(m_acceptedStack, 1);
}

// Can be called at any time and as often as needed, since each call derives the whole view from
// its arguments. Without a service it falls back to the idle phase and an empty list.
void SuggestionAutoFindPane::render(const KeywordSuggestionBatchService* service, int targetCount)
{
    // Held as a local value, so the pointers that get_if returns below stay valid until the
    // function ends.
    const SuggestionAutoPhase phase = service ? service->autoPhase() : SuggestionAutoPhase(SuggestionAutoPhase::Idle{});
    const bool gathering = std::holds_alternative<SuggestionAutoPhase::GatheringCandidates>(phase);
    const auto* scanning = std::get_if<SuggestionAutoPhase::Scanning>(&phase);
    // Gathering and scanning are alternatives of one variant, so at most one is true, and the
    // plain line takes the remaining phases. One of the three widgets is therefore always chosen,
    // which progressText() relies on.
    m_gathering->setVisible(gathering);
    m_scanning->setVisible(scanning != nullptr);
    m_line->setVisible(!gathering && !scanning);
    if (scanning) {
        m_bar->setRange(0, targetCount);
        // QProgressBar ignores a value outside its range, so an overshoot is capped: 12 accepted
        // against a target of 10 fills the bar at 10. Taking the minimum in 64 bits also comes
        // before the narrowing to int.
        m_bar->setValue(int(std::min<qint64>(scanning->accepted, targetCount)));
        QString line = tr("%1 accepted · %2 of %3 candidates tested")
                           .arg(scanning->accepted)
                           .arg(scanning->tested)
                           .arg(scanning->totalCandidates);
        // Both values go into a single arg() call, so a term that itself contains something like
        // "%1" is shown as it is and not treated as a placeholder.
        if (scanning->current)
            line = tr("%1 · scanning '%2'").arg(line, *scanning->current);
        m_scanningText->setText(line);
    } else if (const auto* done = std::get_if<SuggestionAutoPhase::Done>(&phase)) {
        m_line->setContent(QStringLiteral("checkmark.circle.fill"),
                           tr("Done — %1 accepted from %2 candidates.").arg(done->accepted).arg(done->tested),
                           ColorRole::Green);
    } else if (const auto* cancelled = std::get_if<SuggestionAutoPhase::Cancelled>(&phase)) {
        m_line->setContent(QStringLiteral("stop.circle.fill"),
                           tr("Cancelled — %1 accepted from %2 candidates.").arg(cancelled->accepted).arg(cancelled->tested),
                           ColorRole::Orange);
    } else if (const auto* error = std::get_if<SuggestionAutoPhase::Error>(&phase)) {
        m_line->setContent(QStringLiteral("exclamationmark.triangle.fill"), error->text, ColorRole::Red);
    } else if (!gathering) {
        // Reached only when no run has been started or no service exists. While gathering, the
        // line is hidden and its old content is left alone.
        m_line->setContent(QString(), tr("Accepted keywords will appear below as they're found."),
                           ColorRole::Secondary);
    }

    // Read in every phase, so the keywords found so far stay listed after a run finishes, is
    // cancelled or fails.
    const QList<AutoAcceptedCandidate> accepted = service ? service->autoAccepted() : QList<AutoAcceptedCandidate>();
    syncAcceptedRows(accepted);
    const bool running = gathering || scanning;
    // The empty state's texts are refreshed even when the list covers it, so they are right as
    // soon as it shows again.
    m_acceptedEmpty->setTitle(running ? tr("Scanning…") : tr("Nothing accepted yet"));
    m_acceptedEmpty->setDescription(running ? tr("Candidates that meet your target quality will stream in here.")
                                            : tr("Set a minimum target and target count, then hit Auto-find."));
    m_acceptedStack->setCurrentIndex(accepted.isEmpty() ? 0 : 1);
}

// isVisibleTo(this) asks whether a widget would show if the pane did. Plain isVisible() would be
// false for each of them while the pane or its window is hidden, and the answer would wrongly come
// from the status line.
QString SuggestionAutoFindPane::progressText() const
{
    if (m_gathering->isVisibleTo(this))
        return tr("Gathering candidate keywords…");
    if (m_scanning->isVisibleTo(this))
        return m_scanningText->text();
    return m_line->text();
}

// Compares sizes only, never contents: with 3 rows built and 5 candidates accepted, it adds those
// at indexes 3 and 4. A row is not updated once built, so this depends on accepted entries staying
// unchanged and in place.
void SuggestionAutoFindPane::syncAcceptedRows(const QList<AutoAcceptedCandidate>& accepted)
{
    // The service only appends during a run and empties the list when one starts, so rows are appended in
    // order and rebuilt only after the list shrank.
    if (accepted.size() < m_acceptedShown) {
        clearLayout(m_acceptedRows);
        // Back to zero so that the loop below starts at the first candidate again.
        m_acceptedShown = 0;
    }
    // A nested layout has no widget of its own; parentWidget() climbs to the scroll area's content
    // widget, which then owns the rows.
    QWidget* content = m_acceptedRows->parentWidget();
    for (qsizetype i = m_acceptedShown; i < accepted.size(); ++i) {
        const AutoAcceptedCandidate& candidate = accepted.at(i);
        auto* holder = new QWidget(content);
        holder->setObjectName(QStringLiteral("acceptedRow"));
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(16, 6, 16, 6);
        line->setSpacing(10);
        QLabel* term = styledLabel(candidate.term, TextStyle::Body, ColorRole::Primary, holder);
        term->setObjectName(QStringLiteral("acceptedTerm"));
        line->addWidget(term, 1);
        auto* chip = new TargetChip(candidate.target, holder);
        chip->setObjectName(QStringLiteral("targetChip"));
        line->addWidget(chip);
        // Fixed widths, right alignment and a monospaced font make the figures line up from row to
        // row, although each row has its own separate layout.
        const auto number = [holder](const QString& shown, ColorRole role, int width, const QString& name) {
            QLabel* label = styledLabel(shown, TextStyle::Caption, role, holder);
            label->setFont(textstyle::monospaced(TextStyle::Caption));
            label->setFixedWidth(width);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setObjectName(name);
            return label;
        };
        line->addWidget(number(tr("pop %1").arg(rounded(candidate.popularity)), ColorRole::Secondary, 60,
                           QStringLiteral("acceptedPopularity")));
        line->addWidget(number(tr("diff %1").arg(rounded(candidate.difficulty)), ColorRole::Secondary, 60,
                           QStringLiteral("acceptedDifficulty")));
        // A missing rank gets a dash of the same width and object name, so the column does not
        // collapse for that row.
        line->addWidget(candidate.rank ? number(tr("#%1").arg(*candidate.rank), ColorRole::Secondary, 48,
                                                QStringLiteral("acceptedRank"))
                                       : number(QStringLiteral("—"), ColorRole::Tertiary, 48,
                                                QStringLiteral("acceptedRank")));
        column->addLayout(line);
        column->addWidget(horizontalDivider(holder));
        m_acceptedRows->addWidget(holder);
    }
    m_acceptedShown = accepted.size();
}
