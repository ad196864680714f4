#include "support/FakeItunes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

QString key(const QString& bundleId, const QString& country)
{
    return bundleId + u'|' + country.toLower();
}

QJsonObject resultJson(const QString& bundleId, const ItunesApp& app)
{
    QJsonObject result{
        {QStringLiteral("wrapperType"), QStringLiteral("software")},
        {QStringLiteral("kind"), QStringLiteral("software")},
        {QStringLiteral("trackId"), app.trackId},
        {QStringLiteral("trackName"), app.trackName},
        {QStringLiteral("bundleId"), bundleId},
        {QStringLiteral("artistName"), app.artistName},
        {QStringLiteral("primaryGenreName"), QStringLiteral("Productivity")},
        {QStringLiteral("userRatingCount"), 1280},
        {QStringLiteral("averageUserRating"), 4.5},
        {QStringLiteral("currentVersionReleaseDate"), QStringLiteral("2024-03-01T08:00:00Z")},
    };
    if (app.artworkUrl60)
        result.insert(QStringLiteral("artworkUrl60"), *app.artworkUrl60);
    if (app.artworkUrl100)
        result.insert(QStringLiteral("artworkUrl100"), *app.artworkUrl100);
    return result;
}

} // namespace

FakeItunes::FakeItunes()
{
    m_server.route("GET", QStringLiteral("/lookup"), [this](const RecordedRequest& request) { return answer(request); });
}

void FakeItunes::addApp(const QString& bundleId, const QString& country, const ItunesApp& app)
{
    m_apps[key(bundleId, country)].append(app);
}

QList<RecordedRequest> FakeItunes::lookups() const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& request : m_server.requests()) {
        if (request.path == u"/lookup")
            out.append(request);
    }
    return out;
}

Reply FakeItunes::answer(const RecordedRequest& request) const
{
    if (m_failure) {
        const QJsonObject error{{QStringLiteral("errorMessage"), QStringLiteral("Invalid value(s) for key(s)")}};
        return Reply::json(*m_failure, QJsonDocument(error));
    }
    QString country = request.queryValue(QStringLiteral("country"));
    if (country.isEmpty())
        country = QStringLiteral("us");
    const QString bundleId = request.queryValue(QStringLiteral("bundleId"));
    QJsonArray results;
    for (const ItunesApp& app : m_apps.value(key(bundleId, country)))
        results.append(resultJson(bundleId, app));
    const QJsonObject body{{QStringLiteral("resultCount"), results.size()}, {QStringLiteral("results"), results}};
    // The real API labels its JSON as script; nothing may depend on the content type.
    Reply reply(200);
    reply.withHeader("Content-Type", "text/javascript; charset=utf-8");
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

} // namespace fake
