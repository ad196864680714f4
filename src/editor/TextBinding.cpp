/*
 * Forwards each call to the bound locale record with the bound field, keeping no copy of the text,
 * so reads see the record's current value.
 */
#include "editor/TextBinding.h"

#include "model/records/Localization.h"

TextBinding TextBinding::listingText(Localization& localization, ListingField field)
{
    return TextBinding(localization, field);
}

Record& TextBinding::record() const
{
    return *m_localization;
}

QString TextBinding::text() const
{
    return m_localization->text(m_field);
}

void TextBinding::setText(const QString& value) const
{
    if (!m_localization->isDeleted())
        m_localization->setText(m_field, value);
}

QString TextBinding::baseline() const
{
    return m_localization->baseline(m_field);
}

FieldSet TextBinding::fields() const
{
    // The two stamps are included so that an input also hears when a hold from pushing begins or
    // ends, which changes isUnpushed().
    return listingfield::textAndBaseline(m_field) | fieldsOf<Localization>({"unconfirmedPushAt", "partlyRemovedAt"});
}

bool TextBinding::isUnpushed() const
{
    return !m_localization->isHeldFromPush() && m_localization->isFieldDirty(m_field);
}
