#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A locale the push service cannot send because something it needs is missing on our side. The locale
// is not part of the description: the failure line puts it in front.
class PushFailure : public std::exception {
public:
    enum class Kind { noEditableAppInfo, noEditableVersion, noApp };

    static PushFailure noEditableAppInfo(const QString& locale) { return {Kind::noEditableAppInfo, locale}; }
    static PushFailure noEditableVersion(const QString& locale) { return {Kind::noEditableVersion, locale}; }
    static PushFailure noApp() { return {Kind::noApp, {}}; }

    Kind kind() const { return m_kind; }
    const QString& locale() const { return m_locale; }
    QString description() const;
    const char* what() const noexcept override;

private:
    PushFailure(Kind kind, QString locale);

    Kind m_kind;
    QString m_locale;
    QByteArray m_what;
};
