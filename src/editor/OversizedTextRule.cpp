/*
 * Cuts an oversized text down to its shown part and words the note and the button title from the
 * same length constant.
 */
#include "editor/OversizedTextRule.h"

#include "platform/text/Text.h"

#include <QCoreApplication>

namespace oversizedtext {

namespace {

// Exists only to give tr() its translation context, as free functions have none.
struct OversizedText {
    Q_DECLARE_TR_FUNCTIONS(OversizedText)
};

} // namespace

QString shownPart(const QString& text)
{
    // 262,144 units come back whole; 262,145 are cut to at most 16,384.
    return isOversized(text) ? text::prefixWithinBudget(text, kShownLength) : text;
}

QString note(qsizetype length)
{
    return OversizedText::tr("This text is %1 characters long, more than any store takes. Only its first %2 are "
                             "shown, and it can be edited once it is trimmed to them.")
        .arg(QString::number(length), QString::number(kShownLength));
}

QString trimTitle()
{
    return OversizedText::tr("Trim to the First %1 Characters").arg(QString::number(kShownLength));
}

} // namespace oversizedtext
