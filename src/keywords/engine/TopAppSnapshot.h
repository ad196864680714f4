#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace keywords {

// One of the apps leading a search. An absent value differs from every present one, the empty text included.
struct TopAppSnapshot {
    qint64 trackId = 0;
    QString name;                       // empty when the result carried no title
    std::optional<QString> artistName;
    std::optional<QString> iconURL;     // the 60-pixel artwork

    friend bool operator==(const TopAppSnapshot&, const TopAppSnapshot&) = default;
};

size_t qHash(const TopAppSnapshot& app, size_t seed = 0) noexcept;

// The stored text of a scan's top apps: a compact JSON array in list order, members "trackId", "name",
// then "artistName" and "iconURL" only when present; an empty list is "[]".
QByteArray encodeTopApps(const QList<TopAppSnapshot>& apps);

// Accepts any member order, white space and escaping. "trackId" (an integer) and "name" (a string) are
// required in every object; a text that breaks this, or is not such an array at all, gives none.
std::optional<QList<TopAppSnapshot>> decodeTopApps(const QByteArray& text);

} // namespace keywords
