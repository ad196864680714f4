/*
 * Lays out a spinner, a symbol, the status text and the failure text in one row above a divider,
 * and redraws them from the values handed to setState. The class keeps no state of the run beyond
 * what its widgets show, so a call that carries a status sets every part that can vary. The line
 * starts hidden and is shown or hidden by whether a status is present.
 */
#include "keywords/views/NotesTranslationLine.h"

#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kSpinnerSide = 14;

} // namespace

NotesTranslationLine::NotesTranslationLine(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("translationStatusLine"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(6);
    m_spinner = new BusySpinner(this);
    m_spinner->setFixedSize(kSpinnerSide, kSpinnerSide);
    m_spinner->setObjectName(QStringLiteral("translationSpinner"));
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    m_symbol = new SymbolLabel(QStringLiteral("character.bubble"), ColorRole::Secondary, TextStyle::Caption, this);
    m_symbol->setObjectName(QStringLiteral("translationSymbol"));
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    // The run's own words; a failure quotes the service's message, so plain text only.
    m_status = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this);
    m_status->setObjectName(QStringLiteral("translationStatusLabel"));
    m_status->setTextFormat(Qt::PlainText);
    row->addWidget(m_status, 0, Qt::AlignVCenter);
    m_failures = styledLabel(QString(), TextStyle::Caption, ColorRole::Orange, this);
    m_failures->setObjectName(QStringLiteral("translationFailuresLabel"));
    m_failures->setTextFormat(Qt::PlainText);
    m_failures->setWordWrap(true);
    // Stretch 1 gives this label the width the other three leave over, so a long list of failures
    // wraps here instead of squeezing the status.
    row->addWidget(m_failures, 1, Qt::AlignVCenter);
    column->addLayout(row);
    column->addWidget(horizontalDivider(this));
    // An explicit hide holds when the parent is shown, so the line stays away until setState makes
    // it visible.
    hide();
}

void NotesTranslationLine::setState(bool translating, const std::optional<QString>& status, const QStringList& failures)
{
    setVisible(status.has_value());
    // The children keep their old content here; it is hidden with the line, and the next status
    // overwrites it.
    if (!status)
        return;
    m_spinner->setVisible(translating);
    m_symbol->setSymbol(translating ? QStringLiteral("character.bubble") : QStringLiteral("checkmark.circle.fill"));
    m_symbol->setRole(translating ? ColorRole::Secondary : ColorRole::Green);
    m_status->setText(*status);
    // The last failure is the status itself while the run goes on; once it ends, the outcome replaces it.
    m_failures->setText(translating ? QString() : failures.join(QStringLiteral("  ")));
    // Covers both cases with no text: a run still going and a run that ended without failures.
    m_failures->setVisible(!m_failures->text().isEmpty());
}
