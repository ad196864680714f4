#pragma once

#include "platform/system/UserFacingError.h"

#include <QString>

// A locale the push service cannot send because something it needs is missing on our side. The locale
// is not part of the description: the failure line puts it in front.
class PushFailure : public UserFacingError {
public:
    enum class Kind { noEditableAppInfo, noEditableVersion, noApp };

    static PushFailure noEditableAppInfo(const QString& locale) { return {Kind::noEditableAppInfo, locale}; }
    static PushFailure noEditableVersion(const QString& locale) { return {Kind::noEditableVersion, locale}; }
    static PushFailure noApp() { return {Kind::noApp, {}}; }

    Kind kind() const { return m_kind; }
    const QString& locale() const { return m_locale; }
    QString description() const override;

private:
    PushFailure(Kind kind, QString locale);

    Kind m_kind;
    QString m_locale;
};
