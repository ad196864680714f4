/*
 * Words the failures PushService throws when a record it needs for the next request is missing,
 * each as translated advice on what to do before trying again.
 */
#include "sync/push/PushFailure.h"

#include <QCoreApplication>

PushFailure::PushFailure(Kind kind, QString locale)
    : m_kind(kind)
    , m_locale(std::move(locale))
{
}

QString PushFailure::description() const
{
    switch (m_kind) {
    case Kind::noEditableAppInfo:
        return QCoreApplication::translate(
            "PushFailure", "No editable appInfo on ASC. Refresh from ASC so Quorvix can pick the right record.");
    case Kind::noEditableVersion:
        return QCoreApplication::translate("PushFailure",
                                           "No editable App Store version. Create a new version in ASC before "
                                           "pushing keywords / description / promo / what's-new.");
    case Kind::noApp:
        return QCoreApplication::translate(
            "PushFailure", "This localization isn't attached to an app. Refresh from ASC and try again.");
    }
    // Without a default case, the compiler can warn when a new Kind has no text here.
    return {};
}
