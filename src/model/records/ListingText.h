#pragma once

#include "model/records/ListingField.h"

#include <QString>
#include <QStringView>

// What a listing text holds as the stores take it. A text in which nothing reads (text::isBlank) goes to either
// store as the empty text; every counter, readiness test and request asks these, so that such a text reads as
// empty everywhere. The stored text itself stays as it is, byte for byte: only what is sent, counted and judged
// follows them.
namespace listingfield {

// Whether nothing in `field`'s text reads: text::isBlank, and for the keywords no keyword between the commas that
// reads, since a keyword in which nothing reads is no keyword.
bool isBlank(ListingField field, QStringView text);
// `text` as the store gets it: the empty text when it is blank (isBlank above), else `text` byte for byte.
QString sentText(ListingField field, const QString& text);

} // namespace listingfield

namespace budget {

// `text`'s count against `field`'s budget: the UTF-16 length of what is sent, so a blank text counts nothing.
qint64 length(ListingField field, const QString& text);

} // namespace budget
