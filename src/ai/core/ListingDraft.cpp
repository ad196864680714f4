/*
 * Holds the texts of a listing draft and moves them between a stored localization, the dictionary
 * given to a model and the JSON reply that comes back. Access by field goes through one mapping
 * from field to data member, and the conversions loop over the same list of fields, so the reply
 * is read under the very keys the dictionary is written with.
 */
#include "ai/core/ListingDraft.h"

#include "ai/core/TextFitting.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

// Reading and writing share this mapping, so they cannot disagree about a field. A new field needs
// its own case, or it would fall through to the title.
QString ListingDraft::* member(AIField field)
{
    switch (field) {
    case AIField::title: return &ListingDraft::title;
    case AIField::subtitle: return &ListingDraft::subtitle;
    case AIField::keywords: return &ListingDraft::keywords;
    case AIField::description: return &ListingDraft::description;
    case AIField::promoText: return &ListingDraft::promoText;
    case AIField::whatsNew: return &ListingDraft::whatsNew;
    }
    return &ListingDraft::title;
}

} // namespace

// The reference points into this draft, so a later setText on the same field changes what it
// shows.
const QString& ListingDraft::text(AIField field) const
{
    return this->*member(field);
}

void ListingDraft::setText(AIField field, const QString& value)
{
    this->*member(field) = value;
}

// Blankness is judged by the listing field's own rule, not by whether the string is empty.
bool ListingDraft::isBlank(AIField field) const
{
    return listingfield::isBlank(aifield::listingField(field), text(field));
}

bool ListingDraft::holdsNoText() const
{
    const QList<AIField> fields = aifield::allCases();
    return std::all_of(fields.cbegin(), fields.cend(), [this](AIField field) { return isBlank(field); });
}

QSet<AIField> ListingDraft::withText(const QSet<AIField>& fields) const
{
    QSet<AIField> filled;
    for (const AIField field : fields) {
        if (!isBlank(field))
            filled.insert(field);
    }
    return filled;
}

// Only empties fields and never copies from the source: where the source has a title but no
// subtitle, the title here stays and the subtitle goes.
void ListingDraft::clearWhereBlankIn(const ListingDraft& source)
{
    for (const AIField field : aifield::allCases()) {
        if (source.isBlank(field))
            setText(field, QString());
    }
}

ListingDraft ListingDraft::of(const Localization& localization)
{
    ListingDraft draft;
    for (AIField field : aifield::allCases())
        draft.setText(field, localization.text(aifield::listingField(field)));
    return draft;
}

QMap<QString, QString> ListingDraft::dictionary() const
{
    QMap<QString, QString> out;
    // A blank text goes as the empty text it is sent to the store as: the model is given nothing to translate.
    for (AIField field : aifield::allCases())
        out.insert(aifield::rawValue(field), listingfield::sentText(aifield::listingField(field), text(field)));
    return out;
}

std::optional<ListingDraft> ListingDraft::parse(const QString& reply)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text::jsonObjectSlice(reply).toUtf8(), &error);
    // Only an unreadable reply or one that is no object gives nothing; an object lacking some keys
    // still yields a draft.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    ListingDraft draft;
    for (AIField field : aifield::allCases()) {
        const QJsonValue value = object.value(aifield::rawValue(field));
        // A missing key, a null or a number all count as empty text.
        const QString written = value.isString() ? value.toString() : QString();
        // Fitting comes last, so the field's limit is applied to the cleaned text that is stored.
        draft.setText(field, ai::fitToField(field, ai::draftText(aifield::listingField(field), written)));
    }
    return draft;
}
