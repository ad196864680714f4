/*
 * Answers app look-ups and searches from tables the test fills, in the JSON shape of the iTunes
 * API. Both tables share one key format, built from an id or a term plus the lower-cased country,
 * and the same function is used to store and to find. A request first meets the failures set for
 * its endpoint, then its table; an unknown key gives an empty result list with status 200. The
 * static helpers build result objects to pass to setSearchResults() and touch no state.
 */
#include "support/FakeItunes.h"

#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

// Storing and finding both go through here, so "US" and "us" reach the same entry:
// key("com.example.app", "US") gives "com.example.app|us". The first part keeps its case, so terms
// and bundle ids must match exactly.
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
    // Artwork that is not set leaves its member out altogether, instead of sending null or an
    // empty string, so a test can show a client an app without it.
    if (app.artworkUrl60)
        result.insert(QStringLiteral("artworkUrl60"), *app.artworkUrl60);
    if (app.artworkUrl100)
        result.insert(QStringLiteral("artworkUrl100"), *app.artworkUrl100);
    return result;
}

Reply errorReply(int status)
{
    // 0 is not an HTTP status and stands for a lost connection here. Any other value is sent as
    // the status, with the same error body.
    if (status == 0)
        return Reply::dropped();
    const QJsonObject error{{QStringLiteral("errorMessage"), QStringLiteral("Invalid value(s) for key(s)")}};
    return Reply::json(status, QJsonDocument(error));
}

Reply resultsReply(const QJsonArray& results)
{
    const QJsonObject body{{QStringLiteral("resultCount"), results.size()}, {QStringLiteral("results"), results}};
    // The real API labels its JSON as script; nothing may depend on the content type.
    Reply reply(200);
    reply.withHeader("Content-Type", "text/javascript; charset=utf-8");
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

// A missing country and an empty one both count as "us", since queryValue() returns an empty
// string for either.
QString countryOf(const RecordedRequest& request)
{
    const QString country = request.queryValue(QStringLiteral("country"));
    return country.isEmpty() ? QStringLiteral("us") : country;
}

} // namespace

FakeItunes::FakeItunes()
{
    // Only GET is routed; another method or path gets the server's 404 fallback. The handlers
    // capture this object, so it must stay at the same address while the server runs.
    m_server.route("GET", QStringLiteral("/lookup"), [this](const RecordedRequest& request) { return answer(request); });
    m_server.route("GET", QStringLiteral("/search"),
                   [this](const RecordedRequest& request) { return answerSearch(request); });
}

void FakeItunes::setSearchResults(const QString& term, const QString& country, const QJsonArray& results)
{
    m_searches.insert(key(term, country), results);
}

QJsonArray FakeItunes::titledResults(const QStringList& names)
{
    QJsonArray list;
    // Raised before each use, so the first title gets track id 501 and the second 502.
    qint64 id = 500;
    for (const QString& name : names)
        list.append(QJsonObject{{QStringLiteral("trackId"), ++id}, {QStringLiteral("trackName"), name}});
    return list;
}

QString FakeItunes::artworkAddress(qint64 trackId, int side)
{
    return QStringLiteral("http://127.0.0.1:9/artwork/%1/%2.png").arg(trackId).arg(side);
}

// The bundle id, developer and artwork addresses derive from the track id, so distinct ids give
// distinct apps: 7 gives "com.example.app7" and "Developer 7". Two calls with the same id differ
// in title alone.
QJsonObject FakeItunes::searchResult(qint64 trackId, const QString& trackName)
{
    return QJsonObject{
        {QStringLiteral("wrapperType"), QStringLiteral("software")},
        {QStringLiteral("kind"), QStringLiteral("software")},
        {QStringLiteral("trackId"), trackId},
        {QStringLiteral("trackName"), trackName},
        {QStringLiteral("bundleId"), QStringLiteral("com.example.app%1").arg(trackId)},
        {QStringLiteral("artistName"), QStringLiteral("Developer %1").arg(trackId)},
        {QStringLiteral("artworkUrl60"), artworkAddress(trackId, 60)},
        {QStringLiteral("artworkUrl100"), artworkAddress(trackId, 100)},
        {QStringLiteral("primaryGenreName"), QStringLiteral("Productivity")},
        {QStringLiteral("userRatingCount"), 1280},
        {QStringLiteral("averageUserRating"), 4.5},
        {QStringLiteral("currentVersionReleaseDate"), QStringLiteral("2024-03-01T08:00:00.000Z")},
        {QStringLiteral("description"), QStringLiteral("An app for people who get things done.")},
        {QStringLiteral("price"), 0.0},
    };
}

// Filters the server's record on each call, so it includes searches that failed or got a scripted
// reply, and clearing the server's requests empties it too.
QList<RecordedRequest> FakeItunes::searches() const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& request : m_server.requests()) {
        if (request.path == u"/search")
            out.append(request);
    }
    return out;
}

Reply FakeItunes::answerSearch(const RecordedRequest& request) const
{
    const QString term = request.queryValue(QStringLiteral("term"));
    // A failure set for this very term wins over the one for every search, so one term can fail in
    // its own way while the others share a status.
    if (const auto failure = m_searchFailures.constFind(term); failure != m_searchFailures.constEnd())
        return errorReply(*failure);
    if (const auto failure = m_searchFailures.constFind(QString()); failure != m_searchFailures.constEnd())
        return errorReply(*failure);
    QJsonArray results = m_searches.value(key(term, countryOf(request)));
    bool limited = false;
    // The flag is true only if the limit reads as a whole number; without one the list stays
    // uncut. Results go from the end, so a limit of 2 on five results keeps the first two in store
    // order.
    const int limit = request.queryValue(QStringLiteral("limit")).toInt(&limited);
    while (limited && results.size() > limit)
        results.removeLast();
    Reply reply = resultsReply(results);
    reply.withHeader("Cache-Control", "public, max-age=86400");
    return reply;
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
    // Checked before the table, so a set failure hides the added apps without removing them; they
    // are listed again after clearFailure().
    if (m_failure)
        return errorReply(*m_failure);
    const QString bundleId = request.queryValue(QStringLiteral("bundleId"));
    QJsonArray results;
    for (const ItunesApp& app : m_apps.value(key(bundleId, countryOf(request))))
        results.append(resultJson(bundleId, app));
    return resultsReply(results);
}

// The classes come from three things: how many results there are, how many carry the term as
// title, and their ratings. By the figures noted at the cases, popularity falls from 90 to 62.5 to
// 48.75 as the term titles one of one, one of two and one of four results. A change in how the
// estimates are computed can move a list into another class, so these lists must be checked along
// with it.
QJsonArray FakeItunes::resultsClassedAs(const QString& term, KeywordTarget target)
{
    // Has no rating or release date; cases that need them add them afterwards.
    const auto result = [](qint64 id, const QString& title) {
        return QJsonObject{{"trackId", id}, {"trackName", title}, {"primaryGenreName", "Productivity"}};
    };
    QJsonArray list;
    switch (target) {
    case KeywordTarget::easyWin:  // popularity 62.5, difficulty 10
        list = {result(1, term), result(2, QStringLiteral("zzz"))};
        break;
    case KeywordTarget::goodTarget: {  // popularity 90, difficulty 25 + 20
        QJsonObject r = result(1, term);
        r.insert(QStringLiteral("userRatingCount"), 999);
        list = {r};
        break;
    }
    // Only the first of the four has the term as its title. All four carry 999 ratings, as in
    // goodTarget, but the second part of the difficulty drops from 20 to 5 with four results
    // instead of one.
    case KeywordTarget::worthTrying:  // popularity 48.75, difficulty 25 + 5
        for (int i = 0; i < 4; ++i) {
            QJsonObject r = result(i + 1, i == 0 ? term : QStringLiteral("zzz"));
            r.insert(QStringLiteral("userRatingCount"), 999);
            list.append(r);
        }
        break;
    case KeywordTarget::toughFight: {  // popularity 90, difficulty 100
        QJsonObject r = result(1, term);
        r.insert(QStringLiteral("userRatingCount"), 999999);
        r.insert(QStringLiteral("averageUserRating"), 5);
        // A date this far ahead does not slip into the past as the tests age, so the class does
        // not depend on the day they run.
        r.insert(QStringLiteral("currentVersionReleaseDate"), QStringLiteral("2099-01-01T00:00:00.000Z"));
        list = {r};
        break;
    }
    default:  // popularity 0: Low Priority
        list = {result(1, QStringLiteral("zzz")), result(2, QStringLiteral("yyy"))};
        // Replaces the second result to change its genre: the three end up in Productivity, Games
        // and Music, and none is given the term as its title.
        list[1] = QJsonObject{{"trackId", 2}, {"trackName", "yyy"}, {"primaryGenreName", "Games"}};
        list.append(QJsonObject{{"trackId", 3}, {"trackName", "xxx"}, {"primaryGenreName", "Music"}});
        break;
    }
    return list;
}

} // namespace fake
