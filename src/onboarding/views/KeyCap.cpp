/*
 * Builds the small widgets that show keys: one text on a tinted plate, and a row that makes such a
 * plate in the Caption style for each string of a list.
 */
#include "onboarding/views/KeyCap.h"

#include "ui/widgets/TintedPanel.h"
#include "ui/widgets/StyledLabel.h"

#include <QHBoxLayout>
#include <QLabel>

namespace keycap {

QWidget* make(const QString& text, TextStyle style, QWidget* parent, bool compact)
{
    auto* plate = new TintedPanel({ColorRole::Secondary, 0.12, ColorRole::Secondary, 0.35, 4}, parent);
    plate->setObjectName(QStringLiteral("keyCap"));
    auto* label = styledLabel(text, style, ColorRole::Primary, plate, QFont::DemiBold);
    label->setFont(textstyle::monospaced(label->font()));
    auto* layout = new QHBoxLayout(plate);
    layout->setContentsMargins(6, compact ? 1 : 2, 6, compact ? 1 : 2);
    layout->addWidget(label);
    // Fixed both ways, so a layout with room to spare leaves the plate hugging its text.
    plate->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return plate;
}

QWidget* row(const QStringList& keys, QWidget* parent)
{
    auto* caps = new QWidget(parent);
    caps->setObjectName(QStringLiteral("keyCaps"));
    // One name for the whole row: the keys "Ctrl" and "K" give "Ctrl K".
    caps->setAccessibleName(keys.join(u' '));
    auto* layout = new QHBoxLayout(caps);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    for (const QString& key : keys)
        layout->addWidget(make(key, TextStyle::Caption, caps));
    return caps;
}

} // namespace keycap
