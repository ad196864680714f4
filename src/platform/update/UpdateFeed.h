#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>

// The release feed that tells whether a newer Quorvix exists: a small JSON document at the address named by
// QUORVIX_UPDATE_FEED, {"version": "1.4.0", "downloadPage": "https://…"}. Builds without a feed are updated
// by the system's package manager.
namespace update {

struct Release {
    QString version;
    QUrl downloadPage;
};

// The outcome of one check, as the user is told it.
struct ManagedBySystem {};
struct UpToDate {
    QString version;
};
struct NewerAvailable {
    QString latest;
    QString current;
    QUrl downloadPage;
};
struct CheckFailed {
    QString reason;
};
using CheckResult = std::variant<ManagedBySystem, UpToDate, NewerAvailable, CheckFailed>;

// "1.10.2" → {1, 10, 2}; none for anything but one to four dot-separated decimal numbers of one to nine digits
// (spaces around them aside).
std::optional<QList<int>> parseVersion(const QString& text);
// Negative, zero or positive as `a` is older than, equal to or newer than `b`; missing parts count as 0.
int compareVersions(const QList<int>& a, const QList<int>& b);

// The release a feed document describes. The download page must be an http or https address, since the
// program offers to open it. Throws nothing; none, with `error` set, for a document that is not a feed.
std::optional<Release> parseFeed(const QByteArray& json, QString* error);

// What a successfully read feed means for the running version.
CheckResult judge(const Release& release, const QString& currentVersion);

// The sentence the check window shows.
QString message(const CheckResult& result);

} // namespace update
