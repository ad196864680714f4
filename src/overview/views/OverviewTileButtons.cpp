/*
 * Builds two clickable panels of the overview page, one for a figure and one for a quick action.
 * Each constructor passes PanelButton two looks that differ in a single number (0.18 and 0.45 for
 * a figure), then lays its labels out on face(). The struct it was given is copied into a member,
 * so the accessor can return what the panel was built from, including a quick action's own action.
 */
#include "overview/views/OverviewTileButtons.h"

#include "platform/text/Text.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

OverviewTileButton::OverviewTileButton(const OverviewTile& tile, QWidget* parent)
    : PanelButton({std::nullopt, 1.0, ColorRole::Secondary, 0.18, 10},
                  TintedPanel::Look{std::nullopt, 1.0, ColorRole::Secondary, 0.45, 10}, parent)
    , m_tile(tile)
{
    setObjectName(tile.id + QStringLiteral("Tile"));
    setToolTip(tile.toolTip);
    setAccessibleName(tile.accessibleName());
    auto* row = new QHBoxLayout(face());
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    auto* icon = new SymbolLabel(tile.icon, tile.accent, TextStyle::Title3, face());
    icon->setObjectName(QStringLiteral("tileIcon"));
    // A minimum width lets the texts of different tiles start at the same place although their
    // symbols differ in width.
    icon->setMinimumWidth(24);
    row->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    QLabel* value = styledLabel(tile.value, TextStyle::Title3, ColorRole::Primary, face(), QFont::Bold);
    value->setObjectName(QStringLiteral("tileValueLabel"));
    // Aligning on the baseline puts the large value and the small caption on one line of writing.
    line->addWidget(value, 0, Qt::AlignBaseline);
    QLabel* caption = styledLabel(tile.caption, TextStyle::Caption, ColorRole::Secondary, face());
    line->addWidget(caption, 0, Qt::AlignBaseline);
    line->addStretch(1);
    texts->addLayout(line);
    auto* subtitle = new ElidedLabel(tile.subtitle, face());
    subtitle->setFont(textstyle::font(TextStyle::Caption2));
    tint::text(subtitle, ColorRole::Tertiary);
    subtitle->setObjectName(QStringLiteral("tileSubtitleLabel"));
    texts->addWidget(subtitle);
    // The stretch of 1 gives the texts all spare width and so keeps the chevron at the right edge.
    row->addLayout(texts, 1);
    row->addSpacing(4);
    row->addWidget(new SymbolLabel(QStringLiteral("chevron.right"), ColorRole::Tertiary, TextStyle::Caption2, face()));
}

QuickActionTile::QuickActionTile(const QuickAction& quick, QWidget* parent)
    : PanelButton({std::nullopt, 1.0, quick.tint, 0.35, 10}, TintedPanel::Look{std::nullopt, 1.0, quick.tint, 0.6, 10},
                  parent)
    , m_quick(quick)
{
    setObjectName(QStringLiteral("quickActionTile"));
    // The title stands inside a sentence, hence the lower case: "Locales" with "Ctrl+2" reads
    // "Open locales (Ctrl+2)". Both values go in with one arg call, so a "%2" within a title is
    // not replaced.
    setToolTip(tr("Open %1 (%2)").arg(quick.title.toLower(), quick.hint));
    setAccessibleName(tr("%1: %2 Shortcut %3").arg(quick.title, text::sentence(quick.subtitle), quick.hint));
    auto* column = new QVBoxLayout(face());
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(new SymbolLabel(quick.icon, quick.tint, TextStyle::Title3, face()));
    top->addStretch(1);
    auto* chip = new TintedPanel({ColorRole::Secondary, 0.12, ColorRole::Secondary, 0.35, 4}, face());
    auto* chipRow = new QHBoxLayout(chip);
    chipRow->setContentsMargins(5, 2, 5, 2);
    QLabel* hint = styledLabel(quick.hint, TextStyle::Caption2, ColorRole::Secondary, chip, QFont::Bold);
    // This replaces the font set by styledLabel, so bold has to be set again on the monospaced
    // one.
    hint->setFont([&] {
        QFont font = textstyle::monospaced(TextStyle::Caption2);
        font.setBold(true);
        return font;
    }());
    chipRow->addWidget(hint);
    top->addWidget(chip);
    column->addLayout(top);
    column->addWidget(styledLabel(quick.title, TextStyle::Callout, ColorRole::Primary, face(), QFont::DemiBold));
    auto* subtitle = new ElidedLabel(quick.subtitle, face());
    subtitle->setFont(textstyle::font(TextStyle::Caption2));
    tint::text(subtitle, ColorRole::Secondary);
    column->addWidget(subtitle);
}
