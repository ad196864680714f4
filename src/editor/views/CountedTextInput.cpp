#include "editor/views/CountedTextInput.h"

#include "editor/OversizedTextRule.h"
#include "editor/views/BaselineHint.h"
#include "editor/views/DirtyDot.h"
#include "editor/views/OversizeNote.h"
#include "model/Record.h"
#include "model/RecordWatch.h"
#include "model/records/ListingText.h"
#include "platform/text/Text.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/CharacterFillBar.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/FocusChain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CountedTextInput::CountedTextInput(const QString& label, const TextBinding& binding, qint64 limit,
                                   const QList<QWidget*>& controls, QWidget* parent)
    : QWidget(parent)
    , m_binding(binding)
    , m_limit(limit)
    , m_column(new QVBoxLayout(this))
    , m_label(new QLabel(label, this))
    , m_dot(new DirtyDot(this))
    , m_counter(new CharacterCounter(this))
    , m_fillBar(new CharacterFillBar(this))
    , m_hint(new BaselineHint(binding.baseline(), true, this))
    , m_oversize(new OversizeNote(this))
{
    // As tall as its rows, in a form or a card; the multi-line editor grows the input with its text.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    auto* labelRow = new QHBoxLayout;
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(textstyle::font(TextStyle::Headline));
    labelRow->addWidget(m_label);
    labelRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    labelRow->addStretch(1);
    // One flow for the controls and the counter: an edit that brings the counter's "Strict count" badge and the
    // dot never widens the row past its card.
    auto* trailing = new QWidget(this);
    trailing->setObjectName(QStringLiteral("fieldControls"));
    auto* flow = new FlowLayout(6, trailing);
    flow->setRowAlignment(Qt::AlignRight);
    for (QWidget* control : controls) {
        control->setParent(trailing);
        flow->addWidget(control);
    }
    m_counter->setParent(trailing);
    flow->addWidget(m_counter);
    labelRow->addWidget(trailing, 0, Qt::AlignVCenter);
    m_column->addLayout(labelRow);
    m_column->addWidget(m_fillBar);
    m_column->addWidget(m_hint);
    m_dot->hide();
    m_hint->hide();
    // The row over the field keeps its length as the text is edited: the dot and the counter hold their room.
    QSizePolicy dotPolicy = m_dot->sizePolicy();
    dotPolicy.setRetainSizeWhenHidden(true);
    m_dot->setSizePolicy(dotPolicy);
    m_counter->setSteady(true);
    connect(m_hint, &BaselineHint::restoreRequested, this, &CountedTextInput::restore);

    m_column->addWidget(m_oversize);
    connect(m_oversize, &OversizeNote::trimRequested, this, &CountedTextInput::trim);

    auto* watch = new RecordWatch(binding.record(), binding.fields(), this);
    connect(watch, &RecordWatch::changed, this, [this] {
        if (m_binding.record().isDeleted())
            setEnabled(false);  // its card goes with it; until then nothing may be written to it
        else
            refresh();
    });
}

void CountedTextInput::setEditor(QWidget* editor)
{
    m_column->insertWidget(1, editor);
    // The editor comes after the hint and the note drawn below it were made: Tab takes it before them.
    focuschain::placeAfter(editor, focuschain::stopsIn(m_hint) + focuschain::stopsIn(m_oversize));
    refresh();
}

void CountedTextInput::editorChanged()
{
    // An oversized text is shown by its first part only: that part must never be taken for the text.
    if (m_showing || oversizedtext::isOversized(m_shown))
        return;
    m_shown = editedText(m_shown);
    m_binding.setText(m_shown);
    measure(m_shown);
}

void CountedTextInput::restore()
{
    m_binding.setText(m_binding.baseline());
    refresh();
}

void CountedTextInput::trim()
{
    const QString text = m_binding.text();
    if (oversizedtext::isOversized(text))
        m_binding.setText(oversizedtext::shownPart(text));
    refresh();
}

void CountedTextInput::refresh()
{
    const QString text = m_binding.text();
    const bool oversized = oversizedtext::isOversized(text);
    if (text != m_shown) {
        m_shown = text;
        m_showing = true;
        showText(oversizedtext::shownPart(text));
        m_showing = false;
    }
    setEditable(!oversized);
    m_oversize->follow(oversized, text.size());
    measure(text);
}

void CountedTextInput::measure(const QString& typed)
{
    // Measured as the store will get it: a text in which nothing reads counts nothing, and shows as empty.
    const QString text = listingfield::sentText(m_binding.field(), typed);
    const qint64 count = text::budgetLength(text);
    // Clusters are counted in a walk over the whole text, which an oversized one is spared.
    const bool counted = m_limit > 0 && !oversizedtext::isOversized(text);
    m_counter->setCounts(count, m_limit, counted ? std::optional<qint64>(text::graphemeCount(text)) : std::nullopt);
    m_fillBar->setCounts(count, m_limit);
    m_hint->follow(m_binding, m_dot);
}
