/*
 * Checks the exact sentences shown after a push: the line for each failed locale, the summary over
 * all locales, and the refusal while an earlier change is unconfirmed. An error is first classed
 * by whether it calls for a new version, and that answer then goes into the wording of its line.
 * The texts are compared in full, so a change of wording has to be made here too.
 */
#include "clients/asc/ASCError.h"
#include "clients/play/PlayAPIError.h"
#include "model/StoreError.h"
#include "sync/PushCheckWords.h"
#include "sync/push/PushFailure.h"
#include "sync/push/PushReport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Starts with the colon because the locale is put in front of it: "ja" plus this text is the whole
// line.
const QString kNewVersion = QStringLiteral(
    ": this app's current version can't be edited. Create a new version to unlock "
    "keywords/description/promo/what's-new edits.");

TEST(PushReportTest, FailureLinesSayWhyInTheErrorsOwnWords)
{
    const QString stateBody = QStringLiteral(R"({"errors":[{"status":"409","code":"STATE_ERROR"}]})");
    struct Case {
        const char* name;
        // An exception pointer can hold any thrown type, so one table covers the client errors, a
        // standard exception and even a plain int, which has no text to show.
        std::exception_ptr error;
        bool needsNewVersion;
        QString line;
    };
    // A new version is called for when status 409 comes with STATE_ERROR or the "cannot be edited"
    // wording. The same marker with status 500, or in lower case with 409, is reported as an
    // ordinary HTTP error.
    const Case cases[] = {
        {"state error", std::make_exception_ptr(ASCError::http(409, stateBody)), true, "ja" + kNewVersion},
        {"version locked wording",
         std::make_exception_ptr(ASCError::http(409, "The version cannot be edited at this time")), true,
         "ja" + kNewVersion},
        {"other conflict", std::make_exception_ptr(ASCError::http(409, "ENTITY_ERROR")), false,
         "ja: HTTP 409: ENTITY_ERROR"},
        {"state error marker on another status", std::make_exception_ptr(ASCError::http(500, "STATE_ERROR")), false,
         "ja: HTTP 500: STATE_ERROR"},
        {"marker in another case", std::make_exception_ptr(ASCError::http(409, "state_error")), false,
         "ja: HTTP 409: state_error"},
        {"missing credentials", std::make_exception_ptr(ASCError::missingCredentials()), false,
         "ja: App Store Connect credentials missing. Add them in Settings."},
        {"no editable version", std::make_exception_ptr(PushFailure::noEditableVersion("ja")), false,
         "ja: No editable App Store version. Create a new version in ASC before pushing keywords / description / "
         "promo / what's-new."},
        {"failed save", std::make_exception_ptr(StoreError(StoreError::Kind::Failed, "The disk is full.")), false,
         "ja: The disk is full."},
        {"other error with a text", std::make_exception_ptr(std::runtime_error("boom")), false, "ja: boom"},
        {"error without a text", std::make_exception_ptr(42), false,
         "ja: push failed but ASC returned no error text. Check credentials in Settings and retry; if it persists, "
         "try a fresh refresh first so we have the latest ASC record IDs."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pushreport::requiresNewVersion(c.error), c.needsNewVersion);
        // Takes the expected flag from the table and not the result above, so a wrong
        // classification does not also change the line under test.
        EXPECT_EQ(pushreport::failureMessage(QStringLiteral("ja"), c.error, c.needsNewVersion), c.line);
    }
}

TEST(PushReportTest, ErrorSummaryListsPushedThenFailedLocalesByCodePoint)
{
    // Deliberately out of order. The summary sorts by code point, so "en-GB" comes before "en-US"
    // because G precedes U, and "zh-Hant" is last.
    const QList<LocaleFailure> failures = {
        {"zh-Hant", "zh-Hant: HTTP 500: x", false},
        {"en-US", "en-US: HTTP 409: y", false},
        {"en-GB", "en-GB: z", false},
    };
    // With nothing pushed, the summary has no "Pushed" line at all.
    EXPECT_EQ(pushreport::errorSummary({}, failures),
              "Failed 3 locales:\n• en-GB: z\n• en-US: HTTP 409: y\n• zh-Hant: HTTP 500: x");
    // Takes just the first failure, zh-Hant, to check the singular "1 locale" on both lines.
    EXPECT_EQ(pushreport::errorSummary({"fr-FR"}, failures.mid(0, 1)),
              "Pushed 1 locale: fr-FR\nFailed 1 locale:\n• zh-Hant: HTTP 500: x");
    EXPECT_EQ(pushreport::pushedToASC(1), "Pushed 1 locale to ASC");
    EXPECT_EQ(pushreport::pushedToGooglePlay(3), "Pushed 3 locales to Google Play");
}

// A push refused for locales whose last change the store never answered names that change as what it was.
TEST(PushReportTest, APushRefusedForLocalesNotConfirmedNamesTheirChange)
{
    using pushcheck::Awaited;
    struct Case {
        Awaited kinds;
        const char* answered;
    };
    // Several kinds of change at once share one neutral wording, in the plural.
    const Case cases[] = {
        {Awaited::push, "the last push"},
        {Awaited::creation, "the creation"},
        {Awaited::removal, "the removal"},
        {Awaited::mixed, "the last changes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answered);
        // The locales come in as one finished text, so the message shows them in the order and
        // with the separators the caller chose.
        EXPECT_EQ(pushcheck::nothingSentUntilKnown(c.kinds, QStringLiteral("App Store Connect"),
                                                   QStringLiteral("de-DE, fr-FR")),
                  QStringLiteral("Nothing was sent: App Store Connect never answered %1 of de-DE, fr-FR, so what it "
                                 "holds is not known yet. Refresh the app to find out, then push what is still "
                                 "unpushed.")
                      .arg(QLatin1String(c.answered)));
    }
}

} // namespace
