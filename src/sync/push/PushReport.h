#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

// One locale that failed in an App Store Connect push, in run order. `message` is the whole line shown to the
// user, beginning with the locale code.
struct LocaleFailure {
    QString locale;
    QString message;
    bool needsNewVersion = false;

    bool operator==(const LocaleFailure&) const = default;
};

// The texts a push reports in its phase and in the activity log. Pure functions, so every wording can be
// checked from a table.
namespace pushreport {

// The App Store version no longer takes metadata edits: a 409 whose body carries the service's state-error
// markers. Every other error, other 409 answers included, is false.
bool requiresNewVersion(const std::exception_ptr& error);

// "<locale>: <why>", with the new-version advice when `needsNewVersion`.
QString failureMessage(const QString& locale, const std::exception_ptr& error, bool needsNewVersion);

// The phase message of a run with at least one failure: the pushed locales (when any), then a bullet line
// per failure sorted by locale.
QString errorSummary(const QStringList& pushedLocales, QList<LocaleFailure> failures);

// "Pushed 2 locales to ASC" and "Pushed 1 locale to Google Play".
QString pushedToASC(qsizetype count);
QString pushedToGooglePlay(qsizetype count);
// The summary of a locale's failure event.
QString pushFailedFor(const QString& locale);

} // namespace pushreport
