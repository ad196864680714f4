/*
 * Decodes JSON:API bodies into typed records. A body passes readDocument(), then readList() or
 * readSingle() gives its `data` to readNode(), which checks the shape, and a mapping function
 * turns the resulting Node into a record. Lists and creation answers share these mapping
 * functions, so both follow the same rules. One bad item throws and gives up the whole page, while
 * an absent attribute becomes a default or an empty optional. A date that does not parse is the
 * milder case: it is left out of its record.
 */
#include "clients/asc/ASCResourceReader.h"

#include "clients/asc/ASCError.h"
#include "platform/json/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTimeZone>

namespace asc {

namespace {

// Counted in QString's UTF-16 units: a text of 4096 passes, one of 4097 is refused.
constexpr qsizetype kLongestNameText = 4096;

// One resource object: its id and attributes, with `where` naming it in decoding errors.
struct Node {
    QString id;
    QJsonObject attributes;
    QString where;

    // A non-text value fails the whole document.
    std::optional<QString> text(const char* name) const
    {
        std::optional<QString> value;
        // A false result means the member is there with the wrong type. An absent one passes and
        // leaves `value` empty, so callers can tell "not sent" from "damaged".
        if (!json::readOptional(attributes, QLatin1String(name), value))
            throw ASCError::decoding(QStringLiteral("%1.attributes.%2 is not a text").arg(where, QLatin1String(name)));
        return value;
    }
    // The fallback stands in for an absent text, not for an empty one: a primaryLocale sent as ""
    // stays "" and does not become "en-US".
    QString textOr(const char* name, const QString& fallback) const { return text(name).value_or(fallback); }
    // A name-like text (`what` says which, for the user) that no store makes longer than a few dozen
    // characters: one far longer is a damaged answer, and taking it would store it and lay it out in every
    // view that names the app.
    std::optional<QString> boundedText(const char* name, const QString& what) const
    {
        std::optional<QString> value = text(name);
        if (value && value->size() > kLongestNameText)
            throw ASCError::decoding(QStringLiteral("%1 (%2.attributes.%3) is %4 characters long; at most %5 are taken")
                                         .arg(what, where, QLatin1String(name), QString::number(value->size()),
                                              QString::number(kLongestNameText)));
        return value;
    }
};

QJsonObject readDocument(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw ASCError::decoding(QStringLiteral("the answer is not JSON (%1 at offset %2)")
                                     .arg(error.errorString(), QString::number(error.offset)));
    // Valid JSON may have an array at the top, for which object() would give an empty object and
    // hide the real reason behind a missing member.
    if (!document.isObject())
        throw ASCError::decoding(QStringLiteral("the answer is not a JSON object"));
    return document.object();
}

Node readNode(const QJsonValue& value, const QString& where)
{
    if (!value.isObject())
        throw ASCError::decoding(QStringLiteral("%1 is not a resource object").arg(where));
    const QJsonObject object = value.toObject();
    // Presence and type are checked, not content.
    for (const char* member : {"id", "type"}) {
        if (!object.value(QLatin1String(member)).isString())
            throw ASCError::decoding(
                QStringLiteral("%1.%2 is missing or not a text").arg(where, QLatin1String(member)));
    }
    // Without this check a resource that lost its attributes would read as one whose texts are all
    // absent, which is a valid record.
    if (!object.value(QLatin1String("attributes")).isObject())
        throw ASCError::decoding(QStringLiteral("%1.attributes is missing or not an object").arg(where));
    return {object.value(QLatin1String("id")).toString(), object.value(QLatin1String("attributes")).toObject(), where};
}

// The next page matters as much as the data: a link that is there but unreadable must not quietly end the
// list, or the caller would take a partial list for the whole one.
QString readNextLink(const QJsonObject& document)
{
    std::optional<QJsonObject> links;
    if (!json::readOptional(document, QStringLiteral("links"), links))
        throw ASCError::decoding(QStringLiteral("links is not an object"));
    std::optional<QString> next;
    if (links && !json::readOptional(*links, QStringLiteral("next"), next))
        throw ASCError::decoding(QStringLiteral("links.next is not a text"));
    // Empty when `links` or `next` is absent, which the caller reads as the end of the list.
    return next.value_or(QString());
}

template <typename T, typename Map> Page<T> readList(const QByteArray& body, Map map)
{
    const QJsonObject document = readDocument(body);
    const QJsonValue data = document.value(QLatin1String("data"));
    if (!data.isArray())
        throw ASCError::decoding(QStringLiteral("data is missing or not a list"));
    Page<T> page;
    const QJsonArray nodes = data.toArray();
    page.items.reserve(nodes.size());
    // The index starts at zero on each page, so "data[3]" in an error is the fourth item of this
    // answer, not of the whole list.
    for (qsizetype i = 0; i < nodes.size(); ++i)
        page.items.append(map(readNode(nodes.at(i), QStringLiteral("data[%1]").arg(i))));
    page.next = readNextLink(document);
    return page;
}

template <typename T, typename Map> T readSingle(const QByteArray& body, Map map)
{
    const QJsonObject document = readDocument(body);
    const QJsonValue data = document.value(QLatin1String("data"));
    // A missing `data` is told apart from a null one: null gets past this test and is refused by
    // readNode() as not a resource object.
    if (data.isUndefined())
        throw ASCError::decoding(QStringLiteral("data is missing"));
    return map(readNode(data, QStringLiteral("data")));
}

ASCApp toApp(const Node& n)
{
    return {n.id, n.textOr("bundleId", {}), n.boundedText("name", QStringLiteral("the app name")).value_or(QString()),
            n.textOr("primaryLocale", QStringLiteral("en-US")), n.text("sku")};
}

ASCAppInfo toAppInfo(const Node& n)
{
    // Both names are read before one is chosen, so a wrong type in appStoreState fails the
    // document even when `state` is there. The choice goes by presence: an empty `state` still
    // wins.
    const auto appStoreState = n.text("appStoreState");
    const auto state = n.text("state");
    return {n.id, state ? state : appStoreState};
}

// The listing texts the resource carries, each absent when the service sent none.
template <typename Resource> void readTexts(const Node& n, StoreResource resource, Resource& into)
{
    // The result of text() is dereferenced directly, so a field listed in storeFields for this
    // resource must have its case in the matching switch of ASCResources.cpp. Add both together.
    for (const StoreField& f : listingfield::storeFields(resource)) {
        if (f.field == ListingField::title)
            *into.text(f.field) = n.boundedText(f.name, QStringLiteral("the title"));
        else if (f.field == ListingField::keywords)
            *into.text(f.field) = n.boundedText(f.name, QStringLiteral("the keywords"));
        else
            *into.text(f.field) = n.text(f.name);
    }
}

ASCAppInfoLocalization toAppInfoLocalization(const Node& n)
{
    ASCAppInfoLocalization l;
    l.id = n.id;
    l.locale = n.textOr("locale", {});
    readTexts(n, StoreResource::ascAppInfoLocalization, l);
    return l;
}

ASCAppStoreVersion toAppStoreVersion(const Node& n)
{
    const auto platform = n.textOr("platform", {});
    const auto versionString = n.boundedText("versionString", QStringLiteral("the version string")).value_or(QString());
    const auto appStoreState = n.text("appStoreState");
    const auto state = n.text("state");
    const auto created = n.text("createdDate");
    // A created date in an unknown form costs the record its date, not the version. One that is
    // not a text at all has already thrown above.
    return {n.id, platform, versionString, state ? state : appStoreState,
            created ? parseInternetDateTime(*created) : std::nullopt};
}

ASCAppStoreVersionLocalization toVersionLocalization(const Node& n)
{
    ASCAppStoreVersionLocalization l;
    l.id = n.id;
    l.locale = n.textOr("locale", {});
    readTexts(n, StoreResource::ascVersionLocalization, l);
    return l;
}

} // namespace

Page<ASCApp> readApps(const QByteArray& body)
{
    return readList<ASCApp>(body, toApp);
}
Page<ASCAppInfo> readAppInfos(const QByteArray& body)
{
    return readList<ASCAppInfo>(body, toAppInfo);
}

Page<ASCAppInfoLocalization> readAppInfoLocalizations(const QByteArray& body)
{
    return readList<ASCAppInfoLocalization>(body, toAppInfoLocalization);
}

Page<ASCAppStoreVersion> readAppStoreVersions(const QByteArray& body)
{
    return readList<ASCAppStoreVersion>(body, toAppStoreVersion);
}

Page<ASCAppStoreVersionLocalization> readAppStoreVersionLocalizations(const QByteArray& body)
{
    return readList<ASCAppStoreVersionLocalization>(body, toVersionLocalization);
}

// A creation answers with a single object in `data`; a list there is refused by readNode().
ASCAppInfoLocalization readCreatedAppInfoLocalization(const QByteArray& body)
{
    return readSingle<ASCAppInfoLocalization>(body, toAppInfoLocalization);
}

ASCAppStoreVersionLocalization readCreatedAppStoreVersionLocalization(const QByteArray& body)
{
    return readSingle<ASCAppStoreVersionLocalization>(body, toVersionLocalization);
}

ASCAppStoreVersion readCreatedAppStoreVersion(const QByteArray& body)
{
    return readSingle<ASCAppStoreVersion>(body, toAppStoreVersion);
}

std::optional<QDateTime> parseInternetDateTime(const QString& text)
{
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction, 8 the "Z", and 9 to 11 the
    // offset's sign, hours and minutes. Either 8 or 9 to 11 are filled. Renumbering them means
    // changing the code below.
    static const QRegularExpression pattern(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})[Tt]([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]+))?"
                       "(?:([Zz])|([+-])([0-9]{2}):?([0-9]{2}))$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // A group that took no part is captured as an empty text, which toInt() turns into 0. After a
    // "Z" the offset's hours and minutes are therefore 0.
    const auto number = [&m](int group) { return m.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // The digits are decimal places, so they are padded on the right: "5" becomes 500 ms, "1239"
    // is cut to 123 ms, and no fraction gives 0.
    const int milliseconds = m.captured(7).leftJustified(3, u'0').left(3).toInt();
    const QTime time(number(4), number(5), number(6), milliseconds);
    const int offsetHours = number(10);
    const int offsetMinutes = number(11);
    // The pattern checks digits, not ranges, so 30 February or hour 24 is caught here. QTime has
    // no second 60, so a leap second gives nothing.
    if (!date.isValid() || !time.isValid() || offsetHours > 23 || offsetMinutes > 59)
        return std::nullopt;
    int offsetSeconds = 0;
    // "-05:30" gives -(5 * 3600 + 30 * 60) = -19800 seconds, so 12:00 there becomes 17:30 UTC.
    if (m.captured(8).isEmpty())
        offsetSeconds = (m.captured(9) == u"-" ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    return QDateTime(date, time, QTimeZone(offsetSeconds)).toUTC();
}

} // namespace asc
