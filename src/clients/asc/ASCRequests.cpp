/*
 * Turns operations on apps, versions and localizations into plain Request values; nothing here
 * sends them. Lists go through get() with a query from listQuery(), while creating or updating a
 * localization goes through a shared builder that wraps its JSON with document(). Listing field
 * names come from listingfield::storeFields, both for what a localization list asks for and for
 * how a text is cleaned before it is sent. requestUrl() is the separate last step that joins a
 * path and query to a base address.
 */
#include "clients/asc/ASCRequests.h"

#include "model/records/ListingField.h"
#include "model/records/ListingText.h"
#include "platform/text/Text.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace asc {

namespace {

// `limit` is the size of one page, not a cap on the whole list: what lies beyond it is reached
// through the answer's links.next. An attribute left out of `fields` comes back absent, so a new
// member in a record has to be added here as well as in the reader.
QueryItems listQuery(const QString& fieldsType, const QString& fields, int limit)
{
    return {{QStringLiteral("fields[%1]").arg(fieldsType), fields}, {QStringLiteral("limit"), QString::number(limit)}};
}

// A localization list asks for the locale and the listing texts the resource carries.
QString localizationFields(StoreResource resource)
{
    // The reader walks the same storeFields table, so a field added there is both asked for and
    // read. The locale is put in by hand ahead of the table's names.
    QStringList names{QStringLiteral("locale")};
    for (const StoreField& f : listingfield::storeFields(resource))
        names.append(QString::fromLatin1(f.name));
    return names.join(u',');
}

Request get(const QString& path, QueryItems query)
{
    return {"GET", path, std::move(query), std::nullopt};
}

// An attribute's text as the store gets it: a listing text as its field sends it (a keywords list of only blank
// keywords is empty), any other as the one text rule says.
QString sentAttribute(const QString& name, const QString& value)
{
    // An attribute is known here by its name alone, so both tables are searched and the first
    // match decides. A name present in both would be handled as the app info field.
    for (const StoreResource resource :
         {StoreResource::ascAppInfoLocalization, StoreResource::ascVersionLocalization}) {
        for (const StoreField& f : listingfield::storeFields(resource)) {
            if (name == QLatin1String(f.name))
                return listingfield::sentText(f.field, value);
        }
    }
    return text::emptyIfBlank(value);
}

// A text of nothing but white space and characters that draw nothing reads as empty everywhere in the program, so
// the store gets it empty too: sent as is, it would come back as a text that is there but says nothing.
QJsonObject toJson(const Attributes& attributes)
{
    QJsonObject object;
    // An empty text stays in the object as "". Skipping it would change the meaning of an update,
    // where a member left out keeps its present value and "" clears it.
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        object.insert(it.key(), sentAttribute(it.key(), it.value()));
    return object;
}

QJsonObject relationship(const QString& name, const QString& type, const QString& id)
{
    // The relationship's name and the type it points to are spelled differently, so both are
    // passed: ("app", "apps", "42") gives {"app":{"data":{"type":"apps","id":"42"}}}.
    return {{name,
             QJsonObject{
                 {QStringLiteral("data"), QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("id"), id}}}}}};
}

QByteArray document(const QJsonObject& data)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}

Request createLocalization(const QString& type, const QString& parentName, const QString& parentType,
                           const QString& parentId, const QString& locale, const Attributes& attributes)
{
    QJsonObject attributesJson = toJson(attributes);
    // The test is for presence, so even an empty "locale" attribute wins over the parameter. The
    // parameter itself goes in as given, without the blank rule that toJson() applies.
    if (!attributesJson.contains(QLatin1String("locale")))
        attributesJson.insert(QStringLiteral("locale"), locale);
    const QJsonObject data{{QStringLiteral("type"), type},
                           {QStringLiteral("attributes"), attributesJson},
                           {QStringLiteral("relationships"), relationship(parentName, parentType, parentId)}};
    // The collection's path is its type with a slash in front, so `type` must be the exact plural
    // resource name: it serves both the address and the body.
    return {"POST", u'/' + type, {}, document(data)};
}

Request updateLocalization(const QString& type, const QString& id, const Attributes& attributes)
{
    // JSON:API wants the id in the body as well as in the path, and the two must agree. No locale
    // is added here, so an update carries one just when the caller put it among the attributes.
    const QJsonObject data{
        {QStringLiteral("type"), type}, {QStringLiteral("id"), id}, {QStringLiteral("attributes"), toJson(attributes)}};
    return {"PATCH", u'/' + type + u'/' + id, {}, document(data)};
}

} // namespace

Request listAppsRequest()
{
    return get(QStringLiteral("/apps"),
               listQuery(QStringLiteral("apps"), QStringLiteral("bundleId,name,primaryLocale,sku"), 200));
}

Request listAppInfosRequest(const QString& appId)
{
    return get(QStringLiteral("/apps/%1/appInfos").arg(appId),
               listQuery(QStringLiteral("appInfos"), QStringLiteral("state,appStoreState"), 20));
}

Request listAppInfoLocalizationsRequest(const QString& appInfoId)
{
    return get(QStringLiteral("/appInfos/%1/appInfoLocalizations").arg(appInfoId),
               listQuery(QStringLiteral("appInfoLocalizations"),
                         localizationFields(StoreResource::ascAppInfoLocalization), 200));
}

Request listAppStoreVersionsRequest(const QString& appId)
{
    return get(QStringLiteral("/apps/%1/appStoreVersions").arg(appId),
               listQuery(QStringLiteral("appStoreVersions"),
                         QStringLiteral("platform,versionString,appStoreState,createdDate"), 20));
}

Request listAppStoreVersionLocalizationsRequest(const QString& versionId)
{
    return get(QStringLiteral("/appStoreVersions/%1/appStoreVersionLocalizations").arg(versionId),
               listQuery(QStringLiteral("appStoreVersionLocalizations"),
                         localizationFields(StoreResource::ascVersionLocalization), 200));
}

Request createAppStoreVersionRequest(const QString& appId, const QString& versionString, const QString& platform)
{
    // These attributes do not pass through toJson(), so the platform and version string are sent
    // exactly as given, blank ones included.
    const QJsonObject data{
        {QStringLiteral("type"), QStringLiteral("appStoreVersions")},
        {QStringLiteral("attributes"),
         QJsonObject{{QStringLiteral("platform"), platform}, {QStringLiteral("versionString"), versionString}}},
        {QStringLiteral("relationships"), relationship(QStringLiteral("app"), QStringLiteral("apps"), appId)}};
    return {"POST", QStringLiteral("/appStoreVersions"), {}, document(data)};
}

Request createAppInfoLocalizationRequest(const QString& appInfoId, const QString& locale, const Attributes& attributes)
{
    return createLocalization(QStringLiteral("appInfoLocalizations"), QStringLiteral("appInfo"),
                              QStringLiteral("appInfos"), appInfoId, locale, attributes);
}

Request createAppStoreVersionLocalizationRequest(const QString& versionId, const QString& locale,
                                                 const Attributes& attributes)
{
    return createLocalization(QStringLiteral("appStoreVersionLocalizations"), QStringLiteral("appStoreVersion"),
                              QStringLiteral("appStoreVersions"), versionId, locale, attributes);
}

Request updateAppInfoLocalizationRequest(const QString& localizationId, const Attributes& attributes)
{
    return updateLocalization(QStringLiteral("appInfoLocalizations"), localizationId, attributes);
}

Request updateAppStoreVersionLocalizationRequest(const QString& localizationId, const Attributes& attributes)
{
    return updateLocalization(QStringLiteral("appStoreVersionLocalizations"), localizationId, attributes);
}

Request deleteAppInfoLocalizationRequest(const QString& localizationId)
{
    return {"DELETE", QStringLiteral("/appInfoLocalizations/") + localizationId, {}, std::nullopt};
}

Request deleteAppStoreVersionLocalizationRequest(const QString& localizationId)
{
    return {"DELETE", QStringLiteral("/appStoreVersionLocalizations/") + localizationId, {}, std::nullopt};
}

QUrl requestUrl(const QString& baseUrl, const QString& path, const QueryItems& query)
{
    QUrl url(baseUrl);
    // The base's own path is kept in front: "/v1" and "/apps" give "/v1/apps", so the base must
    // not end in a slash. Both parts are handled decoded, which makes a "%" in an identifier a
    // plain character that is encoded once.
    url.setPath(url.path(QUrl::FullyDecoded) + path, QUrl::DecodedMode);
    if (!query.isEmpty()) {
        // Encoded by hand so that "+", "&" and "=" inside a value can never be read as something else.
        QByteArray encoded;
        for (const auto& [key, value] : query) {
            if (!encoded.isEmpty())
                encoded += '&';
            // Key and value are encoded before the raw "=" and "&" go in, so those two can be
            // nothing but separators: "fields[apps]" with "name,sku" becomes
            // fields%5Bapps%5D=name%2Csku.
            encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        // The text is pure ASCII by now, so Latin-1 loses nothing. StrictMode takes it as already
        // encoded instead of trying to mend it.
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    }
    return url;
}

} // namespace asc
