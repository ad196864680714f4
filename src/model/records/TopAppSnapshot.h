#pragma once

#include <QList>
#include <QString>

#include <optional>

// One leading app of a keyword scan, as stored in KeywordRank.topAppsJSON.
struct TopAppSnapshot {
    qint64 trackId = 0;
    QString name;
    std::optional<QString> artistName;
    std::optional<QString> iconURL;

    bool operator==(const TopAppSnapshot&) const = default;

    // A compact JSON array, members in the order trackId, name, artistName, iconURL; absent values omitted.
    static QString encodeList(const QList<TopAppSnapshot>& apps);
    // The whole array or nothing: text that is not an array of objects with an integer "trackId" and a string
    // "name" (and, when present, string "artistName" and "iconURL") gives the empty list. Other keys are ignored.
    static QList<TopAppSnapshot> decodeList(const QString& json);
};
