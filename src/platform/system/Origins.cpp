/*
 * Reads its environment variable anew on each call and falls back to the service's public address.
 */
#include "platform/system/Origins.h"

#include <QtGlobal>

namespace origins {

namespace {

QString fromEnvironment(const char* variable, const char* fallback)
{
    QString value = qEnvironmentVariable(variable).trimmed();
    // Unset, empty and blank values all end up here, since the value was trimmed first.
    if (value.isEmpty())
        value = QString::fromLatin1(fallback);
    // Takes off every trailing slash, not just one, so that a path such as /lookup can be appended
    // without doubling it.
    while (value.endsWith(u'/'))
        value.chop(1);
    return value;
}

} // namespace

QString appStoreConnect() { return fromEnvironment("QUORVIX_ASC_ORIGIN", "https://api.appstoreconnect.apple.com"); }
QString googlePlay() { return fromEnvironment("QUORVIX_PLAY_ORIGIN", "https://androidpublisher.googleapis.com"); }
QString googleTokenUrl() { return fromEnvironment("QUORVIX_GOOGLE_TOKEN_URL", "https://oauth2.googleapis.com/token"); }
QString cloudStorage() { return fromEnvironment("QUORVIX_GCS_ORIGIN", "https://storage.googleapis.com"); }
QString itunes() { return fromEnvironment("QUORVIX_ITUNES_ORIGIN", "https://itunes.apple.com"); }
QString openRouter() { return fromEnvironment("QUORVIX_OPENROUTER_ORIGIN", "https://openrouter.ai"); }

} // namespace origins
