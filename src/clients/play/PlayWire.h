#pragma once

#include "clients/play/PlayListing.h"

#include <QByteArray>
#include <QList>

// The JSON of the Android Publisher edits and listings resources. Readers throw PlayAPIError::decoding.
namespace playwire {

// An edit resource: "id" required, "expiryTimeSeconds" optional.
PlayEdit readEdit(const QByteArray& body);
// A listings list: "listings" absent means none; entries without "language" are dropped; a missing text
// is the empty text; the answer's order is kept.
QList<PlayListing> readListings(const QByteArray& body);
// The listing echoed by an update; without "language" it keeps `requestedLanguage`.
PlayListing readEchoedListing(const QByteArray& body, const QString& requestedLanguage);
// An update's body: the four texts always (empty ones too), "video" only when there is one.
QByteArray listingBody(const PlayListing& listing);

// One path segment (a package name, an edit id, a language) percent-encoded, so that "/", "?", "#" and the
// like stay inside it. "." and ".." cannot be a segment (the request would climb the path): they throw
// PlayAPIError::decoding.
QString pathSegment(const QString& value);

} // namespace playwire
