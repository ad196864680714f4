/*
 * Builds the panel shown when filters leave no keyword in the table. The constructor sets up the
 * fixed parts and the reset button; setState fills in the count and the filter summary and can be
 * called again whenever either changes.
 */
#include "keywords/views/KeywordNoMatchState.h"

#include "keywords/engine/KeywordList.h"
#include "keywords/views/KeywordsView.h"
#include "platform/text/Text.h"

#include <QLabel>
#include <QPushButton>

// The callback must hold a function: calling an empty std::function throws. The panel itself
// changes no filter.
KeywordNoMatchState::KeywordNoMatchState(std::function<void()> resetFilters, QWidget* parent)
    : EmptyStatePanel(QStringLiteral("line.3.horizontal.decrease.circle"),
                      KeywordsView::tr("No keywords match your filters"), QString(), parent)
    , m_summary(new QLabel(this))
{
    setObjectName(QStringLiteral("keywordsNoMatchState"));
    m_summary->setObjectName(QStringLiteral("filterSummaryLabel"));
    m_summary->setTextFormat(Qt::PlainText);  // it quotes the user's search text
    m_summary->setAlignment(Qt::AlignHCenter);
    m_summary->setWordWrap(true);
    m_summary->setForegroundRole(QPalette::PlaceholderText);
    addContent(m_summary);
    QPushButton* reset = addButton(KeywordsView::tr("Reset filters"), QStringLiteral("xmark.circle"),
                                   EmptyStatePanel::ButtonKind::prominent, QStringLiteral("resetFiltersButton"));
    reset->setToolTip(
        KeywordsView::tr("Clear search, locale filter, favorites toggle, and tag filter to see every keyword again."));
    // The callback moves into the connection, which ends with this panel, so whatever it captures
    // must live at least that long.
    connect(reset, &QPushButton::clicked, this, [resetFilters = std::move(resetFilters)] { resetFilters(); });
}

void KeywordNoMatchState::setState(qsizetype tracked, const keywords::KeywordFilter& filter)
{
    setDescription(KeywordsView::tr("%1 in this app — none of them survive the filters you've set.")
                       .arg(text::countedNoun(tracked, KeywordsView::tr("tracked keyword"))));
    m_summary->setText(keywords::filterSummary(filter));
    // Without a summary the label is hidden, so it leaves no blank line.
    m_summary->setVisible(!m_summary->text().isEmpty());
}
