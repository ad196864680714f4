/*
 * Turns the body of a search or look-up answer into typed results, all or nothing. The checks run
 * from the outside in: JSON syntax, the root object, its two required members, then the results in
 * array order. The first one that fails throws through `fail`, so a caller never sees a partly
 * filled list.
 */
#include "clients/itunes/ITunesSearchResponse.h"

#include "clients/itunes/KeywordProviderError.h"
#include "platform/json/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace keywords {

namespace {

// Callers go on to convert the value they have just tested, so they rely on this never returning.
[[noreturn]] void fail(const QString& detail)
{
    throw KeywordProviderError::decoding(detail);
}

// `index` serves only the message, as in "results[3].trackName has the wrong type".
template <typename T>
void read(const QJsonObject& object, const QString& key, std::optional<T>& out, qsizetype index)
{
    if (!json::readOptional(object, key, out))
        fail(QStringLiteral("results[%1].%2 has the wrong type").arg(QString::number(index), key));
}

ITunesSearchResult decodeResult(const QJsonValue& value, qsizetype index)
{
    if (!value.isObject())
        fail(QStringLiteral("results[%1] is not an object").arg(index));
    const QJsonObject object = value.toObject();
    // The one member a result cannot do without, since a scan finds the app's rank by comparing
    // it; an absent key fails the same test as a wrong type.
    const QJsonValue trackId = object.value(QLatin1String("trackId"));
    if (!json::isInteger(trackId))
        fail(QStringLiteral("results[%1].trackId is missing or not an integer").arg(index));

    ITunesSearchResult result;
    result.trackId = trackId.toInteger();
    read(object, QStringLiteral("trackName"), result.trackName, index);
    read(object, QStringLiteral("artistName"), result.artistName, index);
    read(object, QStringLiteral("bundleId"), result.bundleId, index);
    read(object, QStringLiteral("artworkUrl60"), result.artworkUrl60, index);
    read(object, QStringLiteral("artworkUrl100"), result.artworkUrl100, index);
    read(object, QStringLiteral("primaryGenreName"), result.primaryGenreName, index);
    read(object, QStringLiteral("userRatingCount"), result.userRatingCount, index);
    read(object, QStringLiteral("averageUserRating"), result.averageUserRating, index);
    read(object, QStringLiteral("currentVersionReleaseDate"), result.currentVersionReleaseDate, index);
    read(object, QStringLiteral("description"), result.description, index);
    return result;
}

} // namespace

ITunesSearchResponse decodeITunesSearchResponse(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        fail(QStringLiteral("the answer is not a JSON object"));
    const QJsonObject root = document.object();
    // Required, yet not compared with the array: a count of 5 beside an empty "results" decodes to
    // 5 and no results.
    const QJsonValue resultCount = root.value(QLatin1String("resultCount"));
    if (!json::isInteger(resultCount))
        fail(QStringLiteral("resultCount is missing or not an integer"));
    const QJsonValue results = root.value(QLatin1String("results"));
    if (!results.isArray())
        fail(QStringLiteral("results is missing or not an array"));

    ITunesSearchResponse response;
    response.resultCount = resultCount.toInteger();
    const QJsonArray array = results.toArray();
    response.results.reserve(array.size());
    // The store's order is kept because a scan reads the rank from the position.
    for (qsizetype i = 0; i < array.size(); ++i)
        response.results.append(decodeResult(array.at(i), i));
    return response;
}

} // namespace keywords
