/*
 * Builds the shared reading order on first use and answers each comparison from that one object.
 */
#include "keywords/engine/TermOrder.h"

#include "platform/text/Text.h"

namespace termorder {

const text::ReadingOrder& order()
{
    static const text::ReadingOrder made(text::readingCollator());
    return made;
}

int compare(const QString& a, const QString& b)
{
    return order().compare(a, b);
}

} // namespace termorder
