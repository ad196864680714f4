#include "keywords/suggestions/views/DiscoveryResultsView.h"

#include "keywords/suggestions/views/CandidateSection.h"
#include "keywords/suggestions/views/DiscoveryCandidateModel.h"
#include "keywords/suggestions/views/DiscoveryCandidateTable.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

SymbolTextLabel* sectionTitle(bool top, QWidget* parent)
{
    auto* title = new SymbolTextLabel(top ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("circle.dashed"),
                                      QString(), top ? ColorRole::Green : ColorRole::Secondary, TextStyle::Caption,
                                      parent);
    QFont bold = title->textLabel()->font();
    bold.setBold(true);
    title->textLabel()->setFont(bold);
    return title;
}

// The table under a section's head, inset from the sheet's edges; `title` is what a screen reader calls it, as the
// head above it does.
QLayout* inset(DiscoveryCandidateModel* model, const QString& name, const QString& title, QWidget* parent)
{
    auto* table = new DiscoveryCandidateTable(parent);
    table->setObjectName(name);
    table->setAccessibleName(title);
    table->setModel(model);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(table);
    return row;
}

} // namespace

DiscoveryResultsView::DiscoveryResultsView(DiscoveryCandidateModel* topPicks, DiscoveryCandidateModel* alternatives,
                                           QWidget* parent)
    : QStackedWidget(parent)
{
    m_emptyState = new EmptyStatePanel(QStringLiteral("wand.and.rays"), QString(), QString(), this);
    m_emptyState->setObjectName(QStringLiteral("discoveryEmptyState"));
    addWidget(m_emptyState);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("discoveryResults"));
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page is no stop of its own: Tab goes to the buttons and tables it holds.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(12);
    auto* explanation = new QHBoxLayout;
    explanation->setContentsMargins(16, 0, 16, 0);
    explanation->setSpacing(8);
    explanation->addWidget(new SymbolLabel(QStringLiteral("info.circle"), ColorRole::Secondary, TextStyle::Caption2, content),
                           0, Qt::AlignTop);
    auto* text = new QLabel(tr("<b>Top picks</b> met your minimum target. <b>Alternatives</b> didn't quite match it "
                               "— they're still valid, just lower-confidence; tick any you want to track."),
                            content);
    text->setTextFormat(Qt::RichText);  // our own words, with two bold names
    text->setFont(textstyle::font(TextStyle::Caption2, font()));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, colors::color(ColorRole::Secondary));
    text->setPalette(palette);
    text->setWordWrap(true);
    explanation->addWidget(text, 1);
    column->addLayout(explanation);

    m_topTitle = sectionTitle(true, content);
    m_topSection = new CandidateSection(m_topTitle, {QStringLiteral("selectAllTopPicks"), QStringLiteral("clearSelection")},
                                        content);
    m_topSection->addLayout(inset(topPicks, QStringLiteral("topPicksTable"), tr("Top picks"), m_topSection));
    connect(m_topSection, &CandidateSection::selectAllClicked, this, &DiscoveryResultsView::selectAllTopPicks);
    connect(m_topSection, &CandidateSection::clearClicked, this, &DiscoveryResultsView::clearSelection);
    column->addWidget(m_topSection);
    m_sectionDivider = horizontalDivider(content);
    m_sectionDivider->setContentsMargins(16, 0, 16, 0);
    column->addWidget(m_sectionDivider);

    m_altTitle = sectionTitle(false, content);
    m_altSection = new CandidateSection(m_altTitle, {QStringLiteral("selectAllAlternatives"), QString()}, content);
    QLabel* note = styledLabel(tr("These fell short of your minimum target. Still useful — pick any you want to track."),
                               TextStyle::Caption2, ColorRole::Tertiary, m_altSection);
    note->setWordWrap(true);
    note->setContentsMargins(16, 0, 16, 0);
    m_altSection->addWidget(note);
    m_altSection->addLayout(inset(alternatives, QStringLiteral("alternativesTable"), tr("Alternatives"), m_altSection));
    connect(m_altSection, &CandidateSection::selectAllClicked, this, &DiscoveryResultsView::selectAllAlternatives);
    column->addWidget(m_altSection);
    column->addStretch(1);
    scroll->setWidget(content);
    addWidget(scroll);
}

void DiscoveryResultsView::render(bool running, qsizetype accepted, qsizetype rejected, bool anySelected)
{
    setCurrentIndex(accepted > 0 || rejected > 0 ? 1 : 0);
    m_emptyState->setTitle(running ? tr("Working…") : tr("Nothing found yet"));
    m_emptyState->setDescription(running ? tr("Top picks will stream in as they clear your target bar.")
                                         : tr("Pick a language, set a minimum target, and hit Discover."));
    m_topSection->setVisible(accepted > 0);
    m_topTitle->setText(tr("Top picks · %1").arg(accepted));
    m_topSection->clearButton()->setEnabled(anySelected);
    m_altSection->setVisible(rejected > 0);
    m_altTitle->setText(tr("Alternatives · %1").arg(rejected));
    m_sectionDivider->setVisible(accepted > 0 && rejected > 0);
}
