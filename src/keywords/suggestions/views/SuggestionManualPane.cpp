/*
 * Shows a manual batch as one page of a stack, chosen from the service's phase and, when idle,
 * from the number of tracked terms. render() fills the chosen page and then switches to it, while
 * progressText() goes the other way and turns the current page into its line of text. Rows are
 * rebuilt only when the suggestions differ from those last shown. The ticks belong to the caller:
 * a box reports a change through toggled(), and the next render() sets the boxes from the set
 * passed in.
 */
#include "keywords/suggestions/views/SuggestionManualPane.h"

#include "keywords/suggestions/views/CandidateSection.h"
#include "platform/text/Text.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/LiteralTitle.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pages, in the order they are added.
enum Page { idle, running, failed, none, list, noSeeds };

} // namespace

// Pages must be added in the order of the Page enum, since render() and progressText() use its
// values as stack indexes. A page inserted in the middle without a matching enum entry would shift
// every later one.
SuggestionManualPane::SuggestionManualPane(QWidget* parent) : QStackedWidget(parent)
{
    // The description starts empty because it names the term count and the country, which render()
    // fills in.
    m_idleState = new EmptyStatePanel(QStringLiteral("sparkles"), tr("Ready when you are"), QString(), this);
    m_idleState->setObjectName(QStringLiteral("batchIdleState"));
    addWidget(m_idleState);

    auto* runningPage = new QWidget(this);
    auto* runningColumn = new QVBoxLayout(runningPage);
    runningColumn->setSpacing(10);
    runningColumn->addStretch(1);
    m_bar = new QProgressBar(runningPage);
    m_bar->setTextVisible(false);
    m_bar->setMaximumWidth(260);
    m_bar->setMaximumHeight(6);
    runningColumn->addWidget(m_bar, 0, Qt::AlignHCenter);
    // Elided because the line includes the term being scanned, which can be long.
    m_progress = elidedStyledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, runningPage);
    m_progress->setObjectName(QStringLiteral("manualProgressText"));
    runningColumn->addWidget(m_progress, 0, Qt::AlignHCenter);
    runningColumn->addStretch(1);
    addWidget(runningPage);

    auto* error = new QWidget(this);
    auto* errorColumn = new QVBoxLayout(error);
    errorColumn->setContentsMargins(16, 16, 16, 16);
    m_error = new ErrorLine(QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Red, TextStyle::Body, error);
    m_error->setObjectName(QStringLiteral("manualError"));
    errorColumn->addWidget(m_error);
    errorColumn->addStretch(1);
    addWidget(error);

    auto* nothingNew = new EmptyStatePanel(QStringLiteral("checkmark.seal"), tr("No new suggestions"),
                                           tr("Nothing beyond what you already track. Try scanning more seed keywords first."),
                                           this);
    nothingNew->setObjectName(QStringLiteral("noSuggestionsState"));
    addWidget(nothingNew);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("suggestionList"));
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(0);
    m_candidateCount = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, content);
    m_candidateCount->setObjectName(QStringLiteral("candidateCount"));
    auto* section = new CandidateSection(m_candidateCount, {QStringLiteral("selectAllButton"), QStringLiteral("clearButton")},
                                         content);
    // Both clicks are passed on as the pane's own signals. No box changes here; the caller is
    // expected to alter its selection and render again.
    connect(section, &CandidateSection::selectAllClicked, this, &SuggestionManualPane::selectAllClicked);
    connect(section, &CandidateSection::clearClicked, this, &SuggestionManualPane::clearClicked);
    // Kept apart from the rest of the section, so rebuilding the rows leaves the count label and
    // the buttons in place.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    section->addLayout(m_rows);
    column->addWidget(section);
    column->addStretch(1);
    scroll->setWidget(content);
    addWidget(scroll);

    auto* noSeedsPage = new EmptyStatePanel(
        QStringLiteral("key.slash"), tr("No tracked keywords yet"),
        tr("Add a few terms first — suggestions are derived from apps currently ranking for them."), this);
    noSeedsPage->setObjectName(QStringLiteral("noSeedsState"));
    addWidget(noSeedsPage);
}

// The selection is an input, not something the pane stores. Seeds and country matter only for the
// idle and no-seeds pages.
void SuggestionManualPane::render(const KeywordSuggestionBatchService* service, const QSet<QString>& selected,
                                  qsizetype seeds, const QString& country)
{
    const SuggestionPhase phase = service ? service->phase() : SuggestionPhase(SuggestionPhase::Idle{});
    if (const auto* run = std::get_if<SuggestionPhase::Running>(&phase)) {
        // A range of 0 to 0 would turn the bar into Qt's endless busy indicator, so a total of 0
        // is raised to 1 and the bar just stands empty.
        m_bar->setRange(0, int(std::max<qint64>(run->total, 1)));
        m_bar->setValue(int(run->done));
        // The term and the counts are substituted in one arg() call; chained calls would fill in a
        // "%2" found inside the term. The variant without a term holds only numbers and can be
        // chained.
        m_progress->setText(run->current ? tr("Scanning '%1' %2/%3…")
                                               .arg(*run->current, QString::number(run->done), QString::number(run->total))
                                         : tr("Scanning %1/%2…").arg(run->done).arg(run->total));
        // Repeats the line in a tooltip, as the label may cut it short.
        m_progress->setToolTip(plainToolTip(m_progress->text()));
        setCurrentIndex(running);
    } else if (const auto* error = std::get_if<SuggestionPhase::Error>(&phase)) {
        m_error->setText(error->text);
        setCurrentIndex(failed);
    } else if (std::holds_alternative<SuggestionPhase::Done>(phase)) {
        // No null check is needed: without a service the phase defaults to idle, so Done can only
        // have come from a real one.
        const QList<KeywordSuggestion>& suggestions = service->suggestions();
        // A render caused by a mere tick finds the same list and keeps the existing boxes, instead
        // of replacing the one the user has just clicked.
        if (suggestions != m_shown)
            rebuildRows(suggestions);
        for (auto* box : findChildren<QCheckBox*>(QStringLiteral("suggestionCheck"))) {
            // Without the blocker, setChecked() would emit toggled() and report the caller's own
            // selection back to it as user edits.
            const QSignalBlocker quiet(box);
            // Matched by the stored property, as the visible title has passed through
            // literalTitle() and need not equal the term.
            box->setChecked(selected.contains(box->property("term").toString()));
        }
        m_candidateCount->setText(text::countedNoun(suggestions.size(), tr("candidate")));
        setCurrentIndex(suggestions.isEmpty() ? none : list);
    } else {
        m_idleState->setDescription(tr("We'll aggregate candidate keywords from the top apps ranking for your %1 in %2.")
                                        .arg(text::countedNoun(seeds, tr("tracked term")), country.toUpper()));
        // The description above is written in both cases but is seen only with at least one
        // tracked term. With 0 seeds, the page asking for terms takes its place.
        setCurrentIndex(seeds > 0 ? idle : noSeeds);
    }
}

// Two of the pages have fixed titles that are repeated here from the constructor, so a change of
// wording has to be made in both places.
QString SuggestionManualPane::progressText() const
{
    switch (currentIndex()) {
    case idle: return m_idleState->description();
    case noSeeds: return tr("No tracked keywords yet");
    case running: return m_progress->text();
    case failed: return m_error->text();
    case none: return tr("No new suggestions");
    case list: return m_candidateCount->text();
    default: return {};
    }
}

// Remembers the list first, so the comparison in render() holds until the suggestions change
// again. New boxes start unticked; render() ticks them right afterwards.
void SuggestionManualPane::rebuildRows(const QList<KeywordSuggestion>& suggestions)
{
    m_shown = suggestions;
    clearLayout(m_rows);
    QWidget* content = m_rows->parentWidget();
    for (const KeywordSuggestion& suggestion : suggestions) {
        auto* row = new QWidget(content);
        row->setObjectName(QStringLiteral("suggestionRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 4, 16, 4);
        line->setSpacing(10);
        auto* box = new QCheckBox(literalTitle(suggestion.term), row);
        box->setObjectName(QStringLiteral("suggestionCheck"));
        box->setProperty("term", suggestion.term);
        // The term is captured by value because the connection outlives this loop and the list it
        // walks.
        connect(box, &QCheckBox::toggled, this, [this, term = suggestion.term](bool on) { emit toggled(term, on); });
        line->addWidget(box);
        // A chip appears only from 2 upwards: a score of 3 shows "×3", with the seeds listed in
        // its tooltip, while a score of 1 shows nothing.
        if (suggestion.score >= 2) {
            QLabel* score = styledLabel(tr("×%1").arg(suggestion.score), TextStyle::Caption2, ColorRole::Secondary, row);
            score->setObjectName(QStringLiteral("scoreChip"));
            score->setToolTip(
                tr("Seen across %1 seed keywords: %2")
                    .arg(QString::number(suggestion.score), suggestion.sources.join(QStringLiteral(", "))));
            line->addWidget(score);
        }
        line->addStretch(1);
        // Names at most two seeds and counts the rest: five sources a to e read "a, b +3 more",
        // two read "a, b", and a single one stands alone, since mid() accepts a shorter list.
        const QString firstTwo = suggestion.sources.mid(0, 2).join(QStringLiteral(", "));
        const QString summary = suggestion.sources.size() >= 3
                                    ? tr("%1 +%2 more").arg(firstTwo, QString::number(suggestion.sources.size() - 2))
                                    : firstTwo;
        // A seed may be a long name taken from a search: the summary ends in "…" before it widens the sheet.
        QLabel* sources = elidedStyledLabel(summary, TextStyle::Caption, ColorRole::Tertiary, row);
        sources->setObjectName(QStringLiteral("sourcesSummary"));
        line->addWidget(sources);
        m_rows->addWidget(row);
    }
}
