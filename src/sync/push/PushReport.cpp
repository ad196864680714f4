#include "sync/push/PushReport.h"

#include "clients/asc/ASCError.h"
#include "clients/play/PlayAPIError.h"
#include "platform/http/Cancel.h"
#include "platform/text/Text.h"
#include "sync/FailureText.h"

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
    if (!why.isEmpty())
        return ReportText::tr("%1: %2").arg(locale, why);
    return ReportText::tr(
               "%1: push failed but ASC returned no error text. Check credentials in Settings and retry; if it "
               "persists, try a fresh refresh first so we have the latest ASC record IDs.")
        .arg(locale);
}

QString errorSummary(const QStringList& pushedLocales, QList<LocaleFailure> failures, const QStringList& unconfirmed)
{
    QStringList lines;
    if (!pushedLocales.isEmpty())
        lines << ReportText::tr("Pushed %1: %2").arg(locales(pushedLocales.size()), text::joinCodes(pushedLocales));
    if (!failures.isEmpty())
        lines << ReportText::tr("Failed %1:").arg(locales(failures.size()));
    std::stable_sort(failures.begin(), failures.end(), [](const LocaleFailure& a, const LocaleFailure& b) {
        return text::codePointLess(a.locale, b.locale);
    });
    for (const LocaleFailure& f : failures)
        lines << ReportText::tr("• %1").arg(f.message);
    if (!unconfirmed.isEmpty()) {
        lines << ReportText::tr("Not confirmed %1: %2. App Store Connect's answer never came, so whether it took "
                                "the changes is not known yet.")
                     .arg(locales(unconfirmed.size()), text::joinCodes(unconfirmed));
    }
    return lines.join(u'\n');
}

QString pushUnconfirmedFor(const QString& locale)
{
    return ReportText::tr("Push of %1 not confirmed").arg(locale);
}

QString ascUnconfirmedDetail()
{
    return ReportText::tr("App Store Connect's answer never came, so whether it took the changes is not known yet; "
                          "Quorvix pulls the app to find out.");
}

QString googlePlayUnconfirmed(const QStringList& pushed)
{
    return ReportText::tr("Google Play push not confirmed: the answer to the commit of %1 never came, so whether "
                          "Google Play published them is not known yet.")
        .arg(text::joinCodes(pushed));
}

QString googlePlayUnconfirmedSummary()
{
    return ReportText::tr("Push to Google Play not confirmed");
}

QString googlePlayUnconfirmedDetail(const QStringList& pushed)
{
    return ReportText::tr("%1: the answer to the commit never came, so whether Google Play published them is not "
                          "known yet; Quorvix pulls the app to find out.")
        .arg(text::joinCodes(pushed));
}

QString awaitingCheck(const QStringList& waiting, pushcheck::Awaited kinds, const QString& store)
{
    const QString codes = text::joinCodes(waiting);
    switch (kinds) {
    case pushcheck::Awaited::push: break;
    case pushcheck::Awaited::creation:
        return ReportText::tr("Nothing was sent: %1 never answered the creation of %2, so what it holds is not known "
                              "yet. Refresh the app to find out, then push what is still unpushed.")
            .arg(store, codes);
    case pushcheck::Awaited::removal:
        return ReportText::tr("Nothing was sent: %1 never answered the removal of %2, so what it holds is not known "
                              "yet. Refresh the app to find out, then push what is still unpushed.")
            .arg(store, codes);
    case pushcheck::Awaited::mixed:
        return ReportText::tr("Nothing was sent: %1 never answered the last changes of %2, so what it holds is not "
                              "known yet. Refresh the app to find out, then push what is still unpushed.")
            .arg(store, codes);
    }
    return ReportText::tr("Nothing was sent: %1 never answered the last push of %2, so what it holds is not known "
                          "yet. Refresh the app to find out, then push what is still unpushed.")
        .arg(store, codes);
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
