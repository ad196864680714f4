/*
 * Stacks a head row and whatever the owner adds later in one column, and passes button clicks on
 * as signals without touching any selection.
 */
#include "keywords/suggestions/views/CandidateSection.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CandidateSection::CandidateSection(QWidget* title, const ButtonNames& names, QWidget* parent) : QWidget(parent)
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(4);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(16, 0, 16, 0);
    title->setParent(this);
    head->addWidget(title);
    head->addStretch(1);
    m_selectAll = new QPushButton(tr("Select all"), this);
    m_selectAll->setObjectName(names.selectAll);
    connect(m_selectAll, &QPushButton::clicked, this, &CandidateSection::selectAllClicked);
    head->addWidget(m_selectAll);
    // Without a name no button is made and m_clear stays null, so callers must check clearButton()
    // before using it.
    if (!names.clear.isEmpty()) {
        m_clear = new QPushButton(tr("Clear"), this);
        m_clear->setObjectName(names.clear);
        connect(m_clear, &QPushButton::clicked, this, &CandidateSection::clearClicked);
        head->addWidget(m_clear);
    }
    // The head goes in first, so later parts land below it.
    m_column->addLayout(head);
}

void CandidateSection::addWidget(QWidget* widget)
{
    m_column->addWidget(widget);
}

void CandidateSection::addLayout(QLayout* layout)
{
    // The column takes ownership, so the layout must not already have a parent.
    m_column->addLayout(layout);
}
