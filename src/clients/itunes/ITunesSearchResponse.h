#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace keywords {

// One app of a search or look-up answer; the members are named as the answer's JSON keys.
struct ITunesSearchResult {
    qint64 trackId = 0;
    std::optional<QString> trackName;
    std::optional<QString> artistName;
    std::optional<QString> bundleId;
    std::optional<QString> artworkUrl60;
    std::optional<QString> artworkUrl100;
    std::optional<QString> primaryGenreName;
    std::optional<qint64> userRatingCount;
    std::optional<double> averageUserRating;
    std::optional<QString> currentVersionReleaseDate;
    std::optional<QString> description;
};

// The body of every search and look-up answer.
struct ITunesSearchResponse {
    qint64 resultCount = 0;  // as the store states it; the length of `results` is what counts
    QList<ITunesSearchResult> results;
};

// Decodes a whole answer or nothing: a body without "resultCount" or "results", a result without an
// integer "trackId", or any listed member of the wrong JSON type throws KeywordProviderError (decoding).
// Missing and null optional members are absent; unlisted members are ignored.
ITunesSearchResponse decodeITunesSearchResponse(const QByteArray& body);

} // namespace keywords
