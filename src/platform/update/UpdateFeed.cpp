#include "platform/update/UpdateFeed.h"

#include "platform/system/Desktop.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace update {

namespace {

struct FeedText {
    Q_DECLARE_TR_FUNCTIONS(UpdateFeed)
};

} // namespace

std::optional<QList<int>> parseVersion(const QString& text)
{
    // At most four numbers (major, minor, patch, build) of at most nine digits: a longer text is no version, and
    // the check's window shows the version it names.
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    QList<int> parts;
    for (const QString& part : trimmed.split(u'.'))
        parts.append(part.toInt());
    return parts;
}

int compareVersions(const QList<int>& a, const QList<int>& b)
{
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int left = i < a.size() ? a[i] : 0;
        const int right = i < b.size() ? b[i] : 0;
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

std::optional<Release> parseFeed(const QByteArray& json, QString* error)
{
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    const QString version = object.value(QLatin1String("version")).toString().trimmed();
    const QUrl page(object.value(QLatin1String("downloadPage")).toString(), QUrl::StrictMode);
    if (!parseVersion(version)) {
        *error = FeedText::tr("the update feed names no valid version.");
        return std::nullopt;
    }
    if (!desktop::isWebAddress(page)) {
        *error = FeedText::tr("the update feed names no valid download page.");
        return std::nullopt;
    }
    return Release{version, page};
}

CheckResult judge(const Release& release, const QString& currentVersion)
{
    const auto latest = parseVersion(release.version);
    const auto current = parseVersion(currentVersion);
    if (!latest || !current)
        return CheckFailed{FeedText::tr("the version numbers cannot be compared.")};
    if (compareVersions(*latest, *current) > 0)
        return NewerAvailable{release.version, currentVersion, release.downloadPage};
    return UpToDate{currentVersion};
}

QString message(const CheckResult& result)
{
    struct Visitor {
        QString operator()(const ManagedBySystem&) const
        {
            return FeedText::tr("This build of Quorvix is updated by your system's package manager.");
        }
        QString operator()(const UpToDate& r) const
        {
            return FeedText::tr("Quorvix %1 is the newest version.").arg(r.version);
        }
        QString operator()(const NewerAvailable& r) const
        {
            return FeedText::tr("Quorvix %1 is available. You have version %2.").arg(r.latest, r.current);
        }
        QString operator()(const CheckFailed& r) const
        {
            return FeedText::tr("Couldn't check for updates: %1").arg(r.reason);
        }
    };
    return std::visit(Visitor{}, result);
}

} // namespace update
