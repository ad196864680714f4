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

// The request of a change went out and its answer never came: it timed out, its connection dropped, or a quit
// stopped waiting for it. The store may have taken the change. A change refused, or never sent, is false.
bool answerNeverCame(const std::exception_ptr& error);

// The phase message of a run with at least one failure or one locale whose answer never came: the pushed locales
// (when any), a bullet line per failure sorted by locale, then the line of the locales not confirmed. What is done to
// find out is for whoever shows it to add (pushcheck::nextStep), as that changes after the run.
QString errorSummary(const QStringList& pushedLocales, QList<LocaleFailure> failures,
                     const QStringList& unconfirmed = {});

// "Pushed 2 locales to ASC" and "Pushed 1 locale to Google Play".
QString pushedToASC(qsizetype count);
QString pushedToGooglePlay(qsizetype count);
// The summary of a locale's failure event.
QString pushFailedFor(const QString& locale);

} // namespace pushreport
