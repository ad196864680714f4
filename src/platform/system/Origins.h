#pragma once

#include <QString>

// The origins (scheme, host, port) of the remote services. Each can be replaced through an environment
// variable so the whole program runs against loopback fakes; the paths after an origin never change.
// Returned without a trailing slash.
namespace origins {

QString appStoreConnect();  // QUORVIX_ASC_ORIGIN, paths under /v1
QString googlePlay();       // QUORVIX_PLAY_ORIGIN, paths under /androidpublisher/v3
QString googleTokenUrl();   // QUORVIX_GOOGLE_TOKEN_URL, a whole URL, used when a key file names none
QString cloudStorage();     // QUORVIX_GCS_ORIGIN, paths under /storage/v1
QString itunes();           // QUORVIX_ITUNES_ORIGIN, paths /search and /lookup
QString openRouter();       // QUORVIX_OPENROUTER_ORIGIN, paths under /api/v1

} // namespace origins
