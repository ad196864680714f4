#pragma once

#include <QString>
#include <QTextDocument>

namespace apptest {

// What a tooltip puts on screen for `tip`: tooltips read text that looks like markup as markup.
inline QString shownToolTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

// What a person reads of a shown text: the direction isolates around the outside names in it draw nothing.
inline QString withoutIsolates(QString shown)
{
    return shown.remove(QChar(0x2068)).remove(QChar(0x2069));
}

} // namespace apptest
