#include "keywords/engine/TermOrder.h"

#include "platform/text/Text.h"

#include <QCollator>

namespace termorder {

namespace {

const QCollator& collator()
{
    static const QCollator made = text::readingCollator();
    return made;
}

} // namespace

int compare(const QString& a, const QString& b)
{
    return collator().compare(a, b);
}

} // namespace termorder
