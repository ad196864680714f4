/*
 * Builds a one-row strip that holds two alternative text lines on the left and the buttons on the
 * right, split by a stretch. The constructor fixes the order, insertButton later slots extra
 * buttons in before Close, and showLines switches between the two lines. Clicks are only forwarded
 * as signals, so the owner acts on them.
 */
#include "keywords/suggestions/views/CandidateFooter.h"

#include "ui/content/SheetPresenter.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CandidateFooter::CandidateFooter(const QString& countName, const QString& addName, QWidget* parent) : QWidget(parent)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(16, 16, 16, 16);
    m_resultLine = new SymbolTextLabel(QStringLiteral("info.circle.fill"), QString(), ColorRole::Blue,
                                       TextStyle::Caption, this);
    m_resultLine->setObjectName(QStringLiteral("addResultLine"));
    m_row->addWidget(m_resultLine);
    m_countLine = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this);
    m_countLine->setObjectName(countName);
    m_row->addWidget(m_countLine);
    m_row->addStretch(1);
    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("closeButton"));
    connect(m_close, &QPushButton::clicked, this, &CandidateFooter::closeClicked);
    m_row->addWidget(m_close);
    // Created without a caption, so the owner sets one through addButton().
    m_add = new QPushButton(this);
    m_add->setObjectName(addName);
    SheetPresenter::markDefault(m_add);
    connect(m_add, &QPushButton::clicked, this, &CandidateFooter::addClicked);
    m_row->addWidget(m_add);
}

void CandidateFooter::insertButton(QPushButton* button)
{
    button->setParent(this);
    // Looking Close up on each call keeps several inserted buttons in call order.
    m_row->insertWidget(m_row->indexOf(m_close), button);
    setTabOrder(button, m_close);
    // The call above moves Close behind the new button, so Add has to be placed after Close again.
    setTabOrder(m_close, m_add);
}

void CandidateFooter::showLines(const std::optional<QString>& addResult, const QString& count)
{
    // Presence decides, not content: an empty string still hides the count.
    m_resultLine->setVisible(addResult.has_value());
    m_resultLine->setText(addResult.value_or(QString()));
    m_countLine->setVisible(!addResult);
    m_countLine->setText(count);
}
