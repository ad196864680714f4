#include "revenue/views/KpiTile.h"

#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

KpiTile::KpiTile(const revenue::KpiTileFace& face, QWidget* parent)
    : TintedPanel(Look{std::nullopt, 1.0, face.accent, 0.25, 10}, parent)
{
    setObjectName(QStringLiteral("kpiTile"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->addWidget(new SymbolLabel(face.icon, face.accent, TextStyle::Caption, this));
    header->addWidget(styledLabel(face.title, TextStyle::Caption, ColorRole::Secondary, this));
    header->addStretch(1);
    if (face.delta) {
        const revenue::DeltaFace delta = revenue::deltaFace(*face.delta);
        const ColorRole role = delta.up ? ColorRole::Green : ColorRole::Red;
        auto* group = new QHBoxLayout;
        group->setSpacing(2);
        group->addWidget(new SymbolLabel(delta.up ? QStringLiteral("arrow.up.right") : QStringLiteral("arrow.down.right"),
                                         role, TextStyle::Caption2, this));
        QLabel* text = styledLabel(delta.text, TextStyle::Caption2, role, this);
        text->setObjectName(QStringLiteral("deltaLabel"));
        group->addWidget(text);
        header->addLayout(group);
    }
    column->addLayout(header);

    QLabel* value = styledLabel(face.value, TextStyle::Title3, ColorRole::Primary, this, QFont::Bold);
    value->setObjectName(QStringLiteral("valueLabel"));
    column->addWidget(value);
    if (!face.subtitle.isEmpty()) {
        QLabel* subtitle = styledLabel(face.subtitle, TextStyle::Caption2, ColorRole::Secondary, this);
        subtitle->setObjectName(QStringLiteral("subtitleLabel"));
        column->addWidget(subtitle);
    }
    setAccessibleName(accessibleText(face));
}

QString KpiTile::accessibleText(const revenue::KpiTileFace& face)
{
    QStringList parts{tr("%1: %2").arg(face.title, face.value)};
    if (face.delta) {
        const QString amount = QString::number(std::abs(*face.delta * 100), 'f', 0);
        parts.append(*face.delta >= 0 ? tr("up %1 percent vs. prior period").arg(amount)
                                      : tr("down %1 percent vs. prior period").arg(amount));
    }
    if (!face.subtitle.isEmpty())
        parts.append(face.subtitle);
    return parts.join(QStringLiteral(", "));
}
