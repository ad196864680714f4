#include "app/palette/views/PaletteFooter.h"

#include "app/palette/PaletteText.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

// The texts carry their keys' signs ("↑↓ navigate"), so a symbol before them would show each sign twice.
QLabel* legend(const QString& text, const QString& accessibleName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QStringLiteral("keyLegendLabel"));
    label->setFont(textstyle::font(TextStyle::Caption2));
    label->setAccessibleName(accessibleName);
    tint::text(label, ColorRole::Secondary);
    return label;
}

} // namespace

PaletteFooter::PaletteFooter(QWidget* parent)
    : QWidget(parent)
    , m_count(new QLabel(this))
    , m_cut(new TintedPanel({ColorRole::Secondary, 0.15, ColorRole::Secondary, 0.35, 100}, this))
    , m_cutLabel(new SymbolTextLabel(QStringLiteral("ellipsis.circle.fill"), QString(), ColorRole::Secondary,
                                     TextStyle::Caption2, m_cut))
{
    setObjectName(QStringLiteral("paletteFooter"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(12);
    row->addWidget(legend(tr("↑↓ navigate"), tr("Up and down arrow keys to navigate"), this));
    row->addWidget(legend(tr("↵ pick"), tr("Return key to pick"), this));
    row->addWidget(legend(tr("esc close"), tr("Escape key to close"), this));
    row->addStretch(1);

    m_count->setObjectName(QStringLiteral("resultCountLabel"));
    m_count->setFont(textstyle::font(TextStyle::Caption2));
    m_count->setToolTip(palettetext::countToolTip());
    tint::text(m_count, ColorRole::Secondary);
    row->addWidget(m_count);

    m_cut->setObjectName(QStringLiteral("truncationChip"));
    m_cut->setToolTip(palettetext::cutToolTip());
    m_cutLabel->setObjectName(QStringLiteral("truncationLabel"));
    QFont semibold = textstyle::font(TextStyle::Caption2);
    semibold.setWeight(QFont::DemiBold);
    m_cutLabel->textLabel()->setFont(semibold);
    m_cutLabel->textLabel()->setWordWrap(false);
    auto* chip = new QHBoxLayout(m_cut);
    chip->setContentsMargins(6, 2, 6, 2);
    chip->addWidget(m_cutLabel);
    row->addWidget(m_cut);
    render(0, 0);
}

void PaletteFooter::render(int shown, int totalMatches)
{
    const bool cut = palettetext::isCut(shown, totalMatches);
    m_cut->setVisible(cut);
    m_count->setVisible(!cut);
    if (cut) {
        m_cutLabel->setText(palettetext::cutText(shown, totalMatches));
        m_cut->setAccessibleName(palettetext::cutAccessibleName(shown, totalMatches));
    } else {
        m_count->setText(palettetext::countText(shown));
    }
}
