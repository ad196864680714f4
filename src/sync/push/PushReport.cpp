/*
 * Sorts push errors into outcomes and writes the lines the user reads about them. PushService asks
 * answerNeverCame first, since a change the store may have taken is neither pushed nor failed; for
 * a real failure, requiresNewVersion then decides the flag passed to failureMessage. errorSummary
 * joins the finished lines once the run is over. Nothing here keeps state between calls.
 */
#include "sync/push/PushReport.h"

#include "clients/asc/ASCError.h"
#include "clients/play/PlayAPIError.h"
#include "platform/http/Cancel.h"
#include "platform/text/Text.h"
#include "sync/FailureText.h"
#include "sync/PushCheckWords.h"

#include <QCoreApplication>

#include <algorithm>

namespace pushreport {

namespace {

// The report speaks in the push service's context.
struct ReportText {
    Q_DECLARE_TR_FUNCTIONS(PushService)
};

QString locales(qsizetype count)
{
    return text::countedNoun(count, ReportText::tr("locale"));
}

} // namespace

bool requiresNewVersion(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ASCError& e) {
        // The status alone is not enough: a 409 without either marker gives false, so
        // failureMessage shows that error's own text.
        return e.kind() == ASCError::Kind::http && e.status() == 409
            && (e.body().contains(QLatin1String("STATE_ERROR"))
                || e.body().contains(QLatin1String("cannot be edited at this time")));
    } catch (...) {
    }
    return false;
}

bool answerNeverCame(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const http::Cancelled& e) {
        // Cancelled before it went out, the change cannot have reached the store, so the locale
        // simply stays unpushed.
        return e.sent;
    } catch (const ASCError& e) {
        return e.answerLost();
    } catch (const PlayAPIError& e) {
        return e.answerLost();
    } catch (...) {
    }
    return false;
}

QString failureMessage(const QString& locale, const std::exception_ptr& error, bool needsNewVersion)
{
    if (needsNewVersion)
        return ReportText::tr("%1: this app's current version can't be edited. Create a new version to unlock "
                              "keywords/description/promo/what's-new edits.")
            .arg(locale);
    const QString why = failuretext::of(error);
    // One arg call fills both places, so a "%1" inside the error text is not taken for a
    // placeholder.
    if (!why.isEmpty())
        return ReportText::tr("%1: %2").arg(locale, why);
    return ReportText::tr(
               "%1: push failed but ASC returned no error text. Check credentials in Settings and retry; if it "
               "persists, try a fresh refresh first so we have the latest ASC record IDs.")
        .arg(locale);
}

QString errorSummary(const QStringList& pushedLocales, QList<LocaleFailure> failures, const QStringList& unconfirmed)
{
    // Two locales pushed and one failed give three lines: the pushed line, the failed heading and
    // one bullet.
    QStringList lines;
    if (!pushedLocales.isEmpty())
        lines << ReportText::tr("Pushed %1: %2").arg(locales(pushedLocales.size()), text::joinCodes(pushedLocales));
    if (!failures.isEmpty())
        lines << ReportText::tr("Failed %1:").arg(locales(failures.size()));
    // Sorts the by-value copy: pushASC still logs its own list in run order afterwards.
    std::stable_sort(failures.begin(), failures.end(), [](const LocaleFailure& a, const LocaleFailure& b) {
        return text::codePointLess(a.locale, b.locale);
    });
    for (const LocaleFailure& f : failures)
        lines << ReportText::tr("• %1").arg(f.message);
    if (!unconfirmed.isEmpty()) {
        lines << pushcheck::pushNotConfirmedLine(locales(unconfirmed.size()), text::joinCodes(unconfirmed));
    }
    return lines.join(u'\n');
}

QString pushedToASC(qsizetype count)
{
    return ReportText::tr("Pushed %1 to ASC").arg(locales(count));
}

QString pushedToGooglePlay(qsizetype count)
{
    return ReportText::tr("Pushed %1 to Google Play").arg(locales(count));
}

QString pushFailedFor(const QString& locale)
{
    return ReportText::tr("Push failed for %1").arg(locale);
}

} // namespace pushreport
