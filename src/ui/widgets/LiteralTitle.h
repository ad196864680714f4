#pragma once

#include <QString>

// A button or action title shown as written. Qt reads "&" in such a title as the mark of a keyboard mnemonic
// and draws the next letter underlined (or a space, for "& "), so "Review & push" would lose its "&": each one
// is doubled here, which Qt draws as a single "&".
inline QString literalTitle(QString title)
{
    return title.replace(u'&', QStringLiteral("&&"));
}
