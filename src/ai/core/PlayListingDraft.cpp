/*
 * Converts a Google Play draft to the key-and-text map sent for translation and reads a reply back
 * into a draft. Both directions use the same four keys, so a key renamed in one must be renamed in
 * the other. On the way in, each text is cleaned as its listing field before its length is cut.
 */
#include "ai/core/PlayListingDraft.h"

#include "ai/core/TextFitting.h"
#include "model/records/ListingText.h"
#include "platform/text/Text.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The member's text, cleaned and bounded as the listing field it becomes.
QString textOf(const QJsonObject& object, const char* key, ListingField field)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return ai::draftText(field, value.isString() ? value.toString() : QString());
}

// Counts graphemes: an "e" with a combining accent is one, so a title of 31 such letters loses
// exactly the last, accent included.
QString cut(const QString& text, qsizetype limit)
{
    return text::graphemeCount(text) > limit ? text::graphemePrefix(text, limit) : text;
}

} // namespace

QMap<QString, QString> PlayListingDraft::dictionary() const
{
    // Each text as Google Play would get it: a blank one is nothing to translate.
    const auto sent = [](ListingField field, const QString& text) { return listingfield::sentText(field, text); };
    return {{QStringLiteral("title"), sent(ListingField::title, title)},
            {QStringLiteral("shortDescription"), sent(ListingField::shortDescription, shortDescription)},
            {QStringLiteral("fullDescription"), sent(ListingField::fullDescription, fullDescription)},
            {QStringLiteral("videoUrl"), sent(ListingField::videoUrl, videoUrl)}};
}

std::optional<PlayListingDraft> PlayListingDraft::parse(const QString& reply)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text::jsonObjectSlice(reply).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // The values fill the members in their declared order. All four are QStrings, so reordering
    // the struct would swap texts without a compile error. The address gets no length cut here, as
    // a shortened one would lead elsewhere.
    return PlayListingDraft{cut(textOf(object, "title", ListingField::title), 30),
                            cut(textOf(object, "shortDescription", ListingField::shortDescription), 80),
                            cut(textOf(object, "fullDescription", ListingField::fullDescription), 4000),
                            text::trimWhitespace(textOf(object, "videoUrl", ListingField::videoUrl))};
}
