/*
 * Decides when a listing text counts as blank, and derives both the text to send and its budget
 * count from that one test.
 */
#include "model/records/ListingText.h"

#include "platform/text/Text.h"

namespace listingfield {

bool isBlank(ListingField field, QStringView text)
{
    if (field != ListingField::keywords)
        return text::isBlank(text);
    // One keyword that reads is enough: ",," is blank, while ",game," is not.
    for (const QStringView keyword : text.tokenize(u',')) {
        if (!text::isBlank(keyword))
            return false;
    }
    return true;
}

QString sentText(ListingField field, const QString& text)
{
    return isBlank(field, text) ? QStringLiteral("") : text;
}

} // namespace listingfield

namespace budget {

qint64 length(ListingField field, const QString& text)
{
    return listingfield::isBlank(field, text) ? 0 : text::budgetLength(text);
}

} // namespace budget
