/*
 * Turns answers about edits and listings into PlayEdit and PlayListing values, and a listing back
 * into the body of an update. Every answer is first parsed as a JSON object; its strings then pass
 * through one optional reader, so a wrong type throws a decoding error while an absent key is left
 * to the caller. Reading and writing a listing walk the same list of store fields, which keeps
 * both directions on the same keys. Values meant for a request path are encoded here too.
 */
#include "clients/play/PlayWire.h"

#include "clients/play/PlayAPIError.h"
#include "model/records/ListingText.h"
#include "platform/json/Json.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <optional>

namespace playwire {

namespace {

// Compared with QString::size, so it counts UTF-16 code units: a title of 4096 passes, one of 4097
// throws.
constexpr qsizetype kLongestTitle = 4096;

// A reader's complaints are the client's texts.
struct WireText {
    Q_DECLARE_TR_FUNCTIONS(PlayClient)
};

QJsonObject readObject(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw PlayAPIError::decoding(
            WireText::tr("The answer is not valid JSON (%1 at offset %2).").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        throw PlayAPIError::decoding(WireText::tr("The answer is not a JSON object."));
    return document.object();
}

// None means there is no value to read, which each caller judges for itself: readEdit refuses an
// edit without an id, while readListing makes a missing text empty.
std::optional<QString> optionalString(const QJsonObject& object, const QString& key)
{
    std::optional<QString> text;
    if (!json::readOptional(object, key, text))
        throw PlayAPIError::decoding(WireText::tr("The value of \"%1\" is not a string.").arg(key));
    return text;
}

// The language is held apart because the one inside the texts is empty both when the answer gave
// none and when it gave an empty string.
struct ListingFields {
    std::optional<QString> language;
    PlayListing texts;
};

ListingFields readListing(const QJsonObject& object)
{
    ListingFields fields;
    fields.language = optionalString(object, QStringLiteral("language"));
    fields.texts.language = fields.language.value_or(QString());
    // Each field listed here needs a member in PlayListing::text, since its result is dereferenced
    // without a null check.
    for (const StoreField& f : listingfield::storeFields(StoreResource::playListing)) {
        const QString key = QString::fromLatin1(f.name);
        QString value = optionalString(object, key).value_or(QString());
        // Google Play keeps a title to a few dozen characters: one far longer is a damaged answer, and taking
        // it would store it and lay it out in every view that names the locale.
        if (f.field == ListingField::title && value.size() > kLongestTitle)
            throw PlayAPIError::decoding(WireText::tr("The title (\"%1\") is %2 characters long; at most %3 are taken.")
                                             .arg(key, QString::number(value.size()), QString::number(kLongestTitle)));
        *fields.texts.text(f.field) = std::move(value);
    }
    return fields;
}

} // namespace

PlayEdit readEdit(const QByteArray& body)
{
    const QJsonObject object = readObject(body);
    const std::optional<QString> id = optionalString(object, QStringLiteral("id"));
    if (!id)
        throw PlayAPIError::decoding(WireText::tr("The key \"id\" is missing."));
    return PlayEdit{*id, optionalString(object, QStringLiteral("expiryTimeSeconds")).value_or(QString())};
}

QList<PlayListing> readListings(const QByteArray& body)
{
    std::optional<QJsonArray> entries;
    if (!json::readOptional(readObject(body), QStringLiteral("listings"), entries))
        throw PlayAPIError::decoding(WireText::tr("The value of \"listings\" is not an array."));
    QList<PlayListing> listings;
    for (const QJsonValue& entry : entries.value_or(QJsonArray())) {
        if (!entry.isObject())
            throw PlayAPIError::decoding(WireText::tr("An entry of \"listings\" is not an object."));
        // A text of the wrong type throws even in an entry without a language, so one malformed
        // entry fails the whole list instead of being skipped.
        const ListingFields fields = readListing(entry.toObject());
        if (fields.language)
            listings.append(fields.texts);
    }
    return listings;
}

PlayListing readEchoedListing(const QByteArray& body, const QString& requestedLanguage)
{
    const ListingFields fields = readListing(readObject(body));
    PlayListing listing = fields.texts;
    listing.language = fields.language.value_or(requestedLanguage);
    return listing;
}

QByteArray listingBody(const PlayListing& listing)
{
    QJsonObject object{{QStringLiteral("language"), listing.language}};
    // A blank text (only white space and characters that draw nothing) goes as the empty text it reads as.
    for (const StoreField& f : listingfield::storeFields(StoreResource::playListing)) {
        // Emptiness is judged on the text as it will be sent: a video of two spaces becomes empty
        // and its key is left out, while a title of two spaces still goes out as an empty string.
        const QString value = listingfield::sentText(f.field, *listing.text(f.field));
        if (f.field != ListingField::videoUrl || !value.isEmpty())
            object.insert(QString::fromLatin1(f.name), value);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString pathSegment(const QString& value)
{
    // Encoding cannot help here: "%2E%2E" is ".." again by the time the request is sent.
    if (value == QLatin1String(".") || value == QLatin1String("..")) {
        throw PlayAPIError::decoding(
            QCoreApplication::translate("PlayClient", "\"%1\" cannot be sent as part of a request path.").arg(value));
    }
    // The encoded form is pure ASCII, so reading it as Latin-1 loses nothing; "a/b" becomes
    // "a%2Fb" and stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace playwire
