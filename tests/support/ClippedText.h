/*
 * Judges from geometry alone, without painting, whether the text of a label, button or combo box
 * fits the room its widget has. clippedTexts walks the descendants of a root, hands each shown one
 * to the measuring function for its class, and turns a failure into a line that starts with the
 * widget's path. The measuring functions keep no state and change nothing, so other checks can
 * call them singly, as cutControls does. They read current sizes, so the layout must have settled
 * first.
 */
#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

namespace testsupport {

namespace clipped {

// Where a widget is in its window, for a report a person can follow.
inline QString where(const QWidget* widget)
{
    QStringList path;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            path.prepend(w->objectName());
    }
    // Prepended last so that the class leads: a QLabel "title" inside "page" gives
    // "QLabel/page/title". Unnamed parents are skipped and the window's own name is left out.
    path.prepend(QString::fromLatin1(widget->metaObject()->className()));
    return path.join(u'/');
}

inline int textWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// A label's text whose lines need more room than the label has: wider than one line allows, or, wrapped, taller
// than the label. Rich text is measured as it is laid out.
inline bool labelIsCut(const QLabel* label)
{
    if (label->text().isEmpty() || label->textFormat() == Qt::MarkdownText)
        return false;
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (label->wordWrap() || rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        // A QTextDocument has a margin of its own by default, which would count as text and make a
        // fitting label look cut.
        document.setDocumentMargin(0);
        if (rich)
            document.setHtml(label->text());
        else
            document.setPlainText(label->text());
        if (label->wordWrap())
            document.setTextWidth(room.width());
        // Wrapped text is held to the width set above, so its height tells: three lines of 16 px
        // make 48, over a room of 32 + 2. Unwrapped rich text can also run out sideways.
        return document.size().height() > room.height() + 2 || (!label->wordWrap() && document.idealWidth() > room.width() + 1);
    }
    const QFontMetrics metrics(label->font());
    const int lines = int(label->text().count(u'\n')) + 1;
    return textWidth(metrics, label->text()) > room.width() + 1 || metrics.height() * lines > room.height() + 2;
}

inline bool buttonIsCut(const QAbstractButton* button)
{
    if (button->text().isEmpty())
        return false;
    if (const auto* tool = qobject_cast<const QToolButton*>(button); tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return false;
    const QSize needed = button->sizeHint();
    // The width must reach the hint, but the height only that of the font: with a hint of 30 and a
    // font of 16, a button 20 high passes and one 14 high is cut.
    return button->width() + 1 < needed.width() || button->height() + 1 < std::min(needed.height(), button->fontMetrics().height());
}

inline bool comboIsCut(const QComboBox* combo)
{
    // An editable combo box shows its text in a line edit, which scrolls.
    if (combo->currentText().isEmpty() || combo->isEditable())
        return false;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.currentText = combo->currentText();
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    const QRect label = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int icon = option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4;
    return textWidth(combo->fontMetrics(), combo->currentText()) + icon > label.width() + 1;
}

}  // namespace clipped

// The shown labels, buttons and pickers under `root` whose text their geometry cuts and that have no tooltip to
// show it whole, each as "<class>/<object names>: <text>".
inline QStringList clippedTexts(const QWidget* root)
{
    QStringList found;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->toolTip().isEmpty() || widget->width() <= 0)
            continue;
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget); label && clipped::labelIsCut(label))
            text = label->text();
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && clipped::buttonIsCut(button))
            text = button->text();
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && clipped::comboIsCut(combo))
            text = combo->currentText();
        // Empty means nothing was cut, since each measuring function returns false for an empty
        // text.
        if (!text.isEmpty())
            found << clipped::where(widget) + QStringLiteral(": ") + text;
    }
    return found;
}

}  // namespace testsupport
