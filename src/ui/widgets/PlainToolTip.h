#pragma once

#include <QString>
#include <QTextDocument>

// A tooltip guesses from its text whether that text is markup. Text from outside (a store's app names, a
// server's error message) is handed over already converted, so "<b>" in it shows as written.
inline QString plainToolTip(const QString& text)
{
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

// The tooltip of a text shown shortened as `shown` (cut to its room, ending in "…"): the whole text, plain; none
// while it shows whole.
inline QString wholeTextToolTip(const QString& whole, const QString& shown)
{
    return shown == whole ? QString() : plainToolTip(whole);
}
