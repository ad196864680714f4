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

} // namespace apptest
