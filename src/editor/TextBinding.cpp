#include "editor/TextBinding.h"

#include "model/records/Localization.h"

TextBinding TextBinding::listingText(Localization& localization, ListingField field)
{
    TextBinding binding;
    Localization* loc = &localization;
    binding.m_record = loc;
    binding.m_fields = fieldsOf<Localization>({listingfield::storedName(field), listingfield::storedBaselineName(field)});
    binding.m_read = [loc, field] { return loc->text(field); };
    binding.m_write = [loc, field](const QString& value) { loc->setText(field, value); };
    binding.m_baseline = [loc, field] { return loc->baseline(field); };
    binding.m_isDirty = [loc, field] { return loc->isFieldDirty(field); };
    return binding;
}

void TextBinding::setText(const QString& value) const
{
    if (!m_record->isDeleted())
        m_write(value);
}
