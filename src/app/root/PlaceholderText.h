#pragma once

#include "nav/SyncStatus.h"

#include <QString>

// The words of the detail column's placeholders, decided here so that they can be checked without a window.
namespace placeholder {

// Whether a pull failure points at the stored credentials: a 401 or 403, words about authorisation, the key
// file or the issuer, or "invalid" together with key, token or JWT. Letter case is ignored and words match
// anywhere, also inside longer words.
bool isCredentialError(const QString& message);

// The pulling state: a determinate bar only while apps are being pulled with a known count.
bool hasDeterminateProgress(const SyncStatus& status);
QString pullingTitle(const SyncStatus& status);
QString pullingDetail(const SyncStatus& status);

// The no-apps-yet state, by which stores have credentials.
QString noAppsDescription(bool hasASCCreds, bool hasPlayCreds);

// The select-an-app state: "4 apps synced. Pick one from the sidebar, …".
QString selectAppDescription(qsizetype appCount);
QString jumpButtonTitle();

} // namespace placeholder
