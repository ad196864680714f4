#include "nav/StoreLinks.h"

#include "model/records/AppRecord.h"

#include <QRegularExpression>

namespace storelinks {

namespace {

QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

std::optional<QUrl> webAddress(const QString& base, const QString& encodedPath, const QString& encodedQuery = {})
{
    QUrl url(base, QUrl::StrictMode);
    url.setPath(encodedPath, QUrl::StrictMode);
    if (!encodedQuery.isEmpty())
        url.setQuery(encodedQuery, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QString> packageOf(const AppRecord& app)
{
    if (!app.packageName() || app.packageName()->isEmpty())
        return std::nullopt;
    return *app.packageName();
}

} // namespace

std::optional<QUrl> appStoreConnectURL(const AppRecord& app)
{
    // Browsers read an encoded dot as a dot, so an id of dots would climb out of the app's path.
    static const QRegularExpression onlyDots(QStringLiteral("^\\.*$"));
    if (onlyDots.match(app.ascId()).hasMatch())
        return std::nullopt;
    return webAddress(QStringLiteral("https://appstoreconnect.apple.com"),
                      QStringLiteral("/apps/%1/distribution/info").arg(encoded(app.ascId())));
}

std::optional<QUrl> appStoreListingURL(const AppRecord& app)
{
    if (!app.itunesTrackId())
        return std::nullopt;
    return webAddress(QStringLiteral("https://apps.apple.com"),
                      QStringLiteral("/app/id%1").arg(*app.itunesTrackId()));
}

std::optional<QUrl> playConsoleURL(const AppRecord& app)
{
    const std::optional<QString> package = packageOf(app);
    if (!package)
        return std::nullopt;
    return webAddress(QStringLiteral("https://play.google.com"),
                      QStringLiteral("/console/u/0/developers/-/app-list"),
                      QStringLiteral("search=") + encoded(*package));
}

std::optional<QUrl> playListingURL(const AppRecord& app)
{
    const std::optional<QString> package = packageOf(app);
    if (!package)
        return std::nullopt;
    return webAddress(QStringLiteral("https://play.google.com"), QStringLiteral("/store/apps/details"),
                      QStringLiteral("id=") + encoded(*package));
}

} // namespace storelinks
