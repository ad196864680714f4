#pragma once

#include "model/FieldSet.h"
#include "model/records/ListingField.h"

#include <QString>

class Localization;
class Record;

// One editable text of one record, as a field input sees it: its value, which it writes straight into the
// record (nothing is saved here), the baseline it is compared with, and the stored fields whose change
// means the input must show the record again. A binding is a small value; the record must outlive it.
class TextBinding {
public:
    // A listing text of a locale and its baseline; dirty as the locale's own test says (canonically equivalent
    // texts are equal).
    static TextBinding listingText(Localization& localization, ListingField field);

    Record& record() const;
    ListingField field() const { return m_field; }
    // The stored fields of the record whose change changes what the input shows: the text, its baseline, and the
    // mark of a push not confirmed.
    FieldSet fields() const;

    QString text() const;
    // Writes the value into the record; a deleted record is left alone.
    void setText(const QString& value) const;
    QString baseline() const;
    // Differs from its baseline while its locale's last push is settled: an edit to push. While that push is not
    // confirmed the baseline may not be what the store holds, and the text reads as that push's.
    bool isUnpushed() const;

private:
    TextBinding(Localization& localization, ListingField field) : m_localization(&localization), m_field(field) {}

    Localization* m_localization;
    ListingField m_field;
};
