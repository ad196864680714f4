/*
 * Shows a field's baseline text with an optional restore button and a toggle between clamped and
 * full text. The state is the baseline and the expanded flag; both setters ignore an unchanged
 * value, and otherwise store the new one and call render(), which rewrites the widgets that depend
 * on it. follow() drives this from a TextBinding and also decides whether the hint and the dot are
 * shown. A click on the restore button is only passed on as a signal, so the text changes when the
 * receiver acts on it.
 */
#include "editor/views/BaselineHint.h"

#include "editor/BaselineHintRule.h"
#include "editor/TextBinding.h"
#include "editor/views/DirtyDot.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/ClampedLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCollapsedLines = 3;

} // namespace

BaselineHint::BaselineHint(const QString& baseline, bool restorable, QWidget* parent)
    : QWidget(parent)
    , m_baseline(baseline)
    , m_text(new ClampedLabel(this))
    , m_toggle(new QPushButton(this))
{
    setObjectName(QStringLiteral("baselineHint"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new SymbolLabel(QStringLiteral("arrow.uturn.backward"), ColorRole::Secondary, TextStyle::Caption2,
                                   this),
                   0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* textRow = new QHBoxLayout;
    textRow->setSpacing(6);
    m_text->setObjectName(QStringLiteral("baselineText"));
    m_text->setFont(textstyle::font(TextStyle::Caption));
    tint::text(m_text, ColorRole::Secondary);
    textRow->addWidget(m_text, 1);
    textRow->addSpacing(6);
    if (restorable) {
        m_restore = new QPushButton(symbols::icon(QStringLiteral("arrow.uturn.backward"), ColorRole::Accent),
                                    tr("Restore"), this);
        m_restore->setObjectName(QStringLiteral("restoreButton"));
        m_restore->setFont(textstyle::font(TextStyle::Caption));
        m_restore->setIconSize(QSize(12, 12));
        m_restore->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        connect(m_restore, &QPushButton::clicked, this, &BaselineHint::restoreRequested);
        textRow->addWidget(m_restore, 0, Qt::AlignTop);
    }
    column->addLayout(textRow);

    m_toggle->setObjectName(QStringLiteral("showFullButton"));
    m_toggle->setFlat(true);
    m_toggle->setFont(textstyle::font(TextStyle::Caption2));
    m_toggle->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tint::text(m_toggle, ColorRole::Accent);
    // Reads m_expanded at the time of the click, so the toggle stays right after setExpanded() is
    // called from elsewhere.
    connect(m_toggle, &QPushButton::clicked, this, [this] { setExpanded(!m_expanded); });
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    row->addLayout(column, 1);
    // Needed here because the setters return early on unchanged values: setBaseline() with the
    // constructor's own text would leave the labels empty. It comes last since render() uses
    // m_restore.
    render();
}

void BaselineHint::setBaseline(const QString& baseline)
{
    if (baseline == m_baseline)
        return;
    m_baseline = baseline;
    render();
}

void BaselineHint::follow(const TextBinding& binding, DirtyDot* dot)
{
    const bool dirty = binding.isUnpushed();
    setBaseline(binding.baseline());
    // Must run before setVisible() below, which clears the hidden state it tests. isHidden() looks
    // at this widget's own flag, so a hint that is off screen only because a parent is hidden
    // keeps its expanded state.
    if (dirty && isHidden())
        setExpanded(false);
    dot->setVisible(dirty);
    setVisible(dirty);
}

void BaselineHint::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    render();
}

void BaselineHint::render()
{
    // The expanded flag outlives a change of baseline while the hint stays shown, so a new long
    // text appears in full if the last one did.
    m_text->setFullText(baselinehint::lastSyncedText(m_baseline));
    // Zero lifts the line limit.
    m_text->setMaxLines(m_expanded ? 0 : kCollapsedLines);
    m_toggle->setVisible(baselinehint::hasToggle(m_baseline));
    m_toggle->setText(baselinehint::toggleTitle(m_expanded));
    if (m_restore) {
        m_restore->setToolTip(baselinehint::restoreToolTip(m_baseline));
        m_restore->setAccessibleName(baselinehint::restoreAccessibleText(m_baseline));
    }
}
