/*
 * Lays out a wrapping caption beside a trim button and starts hidden; follow() then decides
 * whether the note shows and for which length. A click on the button only leaves as trimRequested,
 * so the text itself is never touched here.
 */
#include "editor/views/OversizeNote.h"

#include "editor/OversizedTextRule.h"
#include "ui/theme/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

OversizeNote::OversizeNote(QWidget* parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
    , m_trim(new QPushButton(oversizedtext::trimTitle(), this))
{
    setObjectName(QStringLiteral("oversizeNote"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_text->setObjectName(QStringLiteral("oversizeNoteLabel"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(textstyle::font(TextStyle::Caption));
    m_trim->setObjectName(QStringLiteral("trimButton"));
    row->addWidget(m_text, 1, Qt::AlignTop);
    row->addWidget(m_trim, 0, Qt::AlignTop);
    connect(m_trim, &QPushButton::clicked, this, &OversizeNote::trimRequested);
    hide();
}

void OversizeNote::follow(bool oversized, qsizetype length)
{
    // The wording is renewed before the note shows; on hiding, the old one stays in the label
    // unseen.
    if (oversized)
        m_text->setText(oversizedtext::note(length));
    setVisible(oversized);
}
