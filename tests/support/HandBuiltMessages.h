#pragma once

#include "support/ClippedText.h"
#include "ui/theme/ColorRole.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

// Finding the banners and error lines a window holds by what they are, whatever class built them: a panel washed in
// the colour of a failure, a warning, a notice or a success that holds a symbol and a message, or a label drawn in
// the colour of a failure. The kit's Banner and ErrorLine keep such texts inside their window and show them whole
// or end them in "…"; one put together by hand does neither, so every one a window holds must be the kit's.
namespace testsupport {

namespace handbuilt {

// Whether `widget` is a kit banner or error line, or lies in one.
inline bool inKitMessage(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const Banner*>(w) || qobject_cast<const ErrorLine*>(w))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// Whether `color` is the colour of `role` in the palette `widget` draws with, its opacity aside.
inline bool isRole(const QColor& color, ColorRole role, const QWidget* widget)
{
    return color.rgb() == colors::color(role, QApplication::palette(widget)).rgb();
}

// The colours that say how something went or what is missing, as a banner does; blue, purple and accent washes
// set a tip or an introduction apart, which shows whole.
inline bool isStatusWash(const TintedPanel::Look& look)
{
    if (!look.fill)
        return false;
    switch (*look.fill) {
    case ColorRole::Red:
    case ColorRole::Orange:
    case ColorRole::Yellow:
    case ColorRole::Green:
        return true;
    default:
        return false;
    }
}

// Whether what `layout` shows first, spacing aside, is a symbol: in a row, the one before the text; in a column,
// the one that leads its first row.
inline bool ledBySymbol(const QLayout* layout)
{
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->spacerItem())
            continue;
        if (const QWidget* widget = item->widget()) {
            if (qobject_cast<const SymbolLabel*>(widget))
                return true;
            return !qobject_cast<const TintedPanel*>(widget) && ledBySymbol(widget->layout());
        }
        return ledBySymbol(item->layout());
    }
    return false;
}

// Whether `panel` holds, as its own and not in a panel, banner or error line inside it, a message: text that
// wraps, led by a symbol or written in the panel's colour to say what kind of message it is.
inline bool holdsMessage(const TintedPanel* panel)
{
    bool marked = ledBySymbol(panel->layout());
    bool wraps = false;
    for (const QWidget* widget : panel->findChildren<QWidget*>()) {
        bool own = true;
        for (const QWidget* w = widget; w && w != panel; w = w->parentWidget()) {
            if (qobject_cast<const TintedPanel*>(w) || qobject_cast<const ErrorLine*>(w)) {
                own = false;
                break;
            }
        }
        if (!own)
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            wraps = wraps || label->wordWrap();
            marked = marked || isRole(label->palette().color(QPalette::WindowText), *panel->look().fill, label);
        }
    }
    return marked && wraps;
}

// A capsule, rounded at its ends, is a badge beside something, not a banner.
inline bool isCapsule(const TintedPanel* panel)
{
    return panel->look().radius * 2 >= std::max(panel->height(), panel->minimumSizeHint().height());
}

// Every panel under `root`, shown or not, that is a banner put together by hand: where it is.
inline QStringList banners(const QWidget* root)
{
    QStringList found;
    for (const TintedPanel* panel : root->findChildren<TintedPanel*>()) {
        if (inKitMessage(panel) || !isStatusWash(panel->look()) || isCapsule(panel) || !holdsMessage(panel))
            continue;
        found << clipped::where(panel);
    }
    return found;
}

// Every message under `root`, shown or not, drawn in the colour of a failure outside a kit banner or error line:
// a label that wraps or a text view; where it is and what it says. A red figure, a chip's title or a mark that
// stays on one line is no message.
inline QStringList errorLabels(const QWidget* root)
{
    QStringList found;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        QString text;
        QColor ink;
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && label->wordWrap()) {
            text = label->text();
            ink = label->palette().color(QPalette::WindowText);
        } else if (const auto* view = qobject_cast<const QTextEdit*>(widget)) {
            text = view->toPlainText();
            ink = view->palette().color(QPalette::Text);
        } else {
            continue;
        }
        if (inKitMessage(widget) || !isRole(ink, ColorRole::Red, widget))
            continue;
        found << clipped::where(widget) + QStringLiteral(" \"") + text.left(60) + u'"';
    }
    return found;
}

} // namespace handbuilt

} // namespace testsupport
