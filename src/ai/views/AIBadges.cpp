/*
 * Builds one-line labels inside tinted boxes of fixed size. Each builder makes its label without a
 * parent, works out a corner radius and passes both to one helper, which wraps the label in a
 * panel. The caller gets the panel and finds the label again by a child search, so the text can
 * change later.
 */
#include "ai/views/AIBadges.h"

#include "ui/theme/TextStyle.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QWidget* boxed(QLabel* label, const TintedPanel::Look& look, int horizontal, int vertical, QWidget* parent)
{
    auto* box = new TintedPanel(look, parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(horizontal, vertical, horizontal, vertical);
    row->setSpacing(0);
    // The label came in without a parent; from here the box owns it.
    label->setParent(box);
    row->addWidget(label);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

} // namespace

namespace aibadges {

QWidget* capsule(const QString& text, ColorRole role, QWidget* parent)
{
    QLabel* label = styledLabel(text, TextStyle::Caption2, role, nullptr, QFont::DemiBold);
    // The 2 is the margin of 1 above and below, so half of `height` rounds the ends fully: a label
    // 14 high gives 16 and a radius of 8.
    const int height = label->sizeHint().height() + 2;
    return boxed(label, {role, 0.16, role, 0.0, height / 2.0}, 5, 1, parent);
}

QWidget* limitBadge(int limit, QWidget* parent)
{
    QLabel* label = styledLabel(QCoreApplication::translate("aibadges", "limit %1").arg(limit), TextStyle::Caption2,
                                ColorRole::Secondary, nullptr);
    label->setFont(textstyle::monospaced(TextStyle::Caption2));
    // Measured after setFont(), since the monospaced font may differ in height.
    const int height = label->sizeHint().height() + 2;
    return boxed(label, {ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.25, height / 2.0}, 6, 1, parent);
}

QWidget* keyCap(const QString& text, QWidget* parent)
{
    QLabel* label = styledLabel(text, TextStyle::Caption2, ColorRole::Secondary, nullptr, QFont::Bold);
    QFont font = textstyle::monospaced(TextStyle::Caption2);
    font.setBold(true);
    label->setFont(font);
    return boxed(label, {ColorRole::Secondary, 0.10, ColorRole::Secondary, 0.3, 3}, 4, 1, parent);
}

QLabel* labelOf(QWidget* badge)
{
    return badge->findChild<QLabel*>();
}

} // namespace aibadges
