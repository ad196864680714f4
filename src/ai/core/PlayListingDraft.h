#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The four Google Play texts of one language as a model translates them.
struct PlayListingDraft {
    QString title;
    QString shortDescription;
    QString fullDescription;
    QString videoUrl;

    bool operator==(const PlayListingDraft&) const = default;

    // The texts under the keys "title", "shortDescription", "fullDescription", "videoUrl": the source the
    // localization prompt sends, and the keys parse() reads.
    QMap<QString, QString> dictionary() const;

    // Reads a model's reply: the JSON object between the first "{" and the last "}". Nothing when that is not
    // one JSON object. A key that is missing or not a text reads as the empty text; every text is cleaned and
    // bounded as its field first (ai::draftText); title, short and full description are then cut to 30, 80 and
    // 4000 characters as a person counts them (never inside a character), and the video address is trimmed of
    // white space.
    static std::optional<PlayListingDraft> parse(const QString& reply);
};
