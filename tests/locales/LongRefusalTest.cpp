// A store that refuses a change says why in its own words, and however long those are, the person can read them all
// where the refusal is told: a locale's creation at either store, its removal, a new version, a push to either store.
// What lays them out bounds them (the sheets' error lines scroll); nothing on the way cuts them short.
#include "locales/LocaleCreationFixture.h"

#include "locales/LocaleCreationService.h"
#include "locales/LocaleRemoval.h"
#include "locales/PlayLocaleCreationService.h"
#include "model/Query.h"
#include "platform/http/SharedNetwork.h"
#include "support/FakeGoogle.h"
#include "support/QStringPrinter.h"
#include "sync/push/PushService.h"
#include "workspace/VersionCreation.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

using namespace localestest;
using fake::FakeAppStoreConnect;
using fake::FakeGoogle;

// Serves as the App Store app's bundle identifier and as the Google Play app's package, so both
// records in the fixture stand for the same product.
const QString kAtlasPackage = QStringLiteral("com.example.atlas");

// Far longer than a line, and than the 500 characters the quote used to stop at, ending in words of its own.
QString longReason()
{
    QString reason;
    // The sentence is 74 characters with its trailing space, so the loop stops after 19 rounds at
    // 1406; the 63 characters of the ending bring the whole to 1469.
    while (reason.size() < 1400)
        reason += QStringLiteral("The request cannot be fulfilled because of the state of another resource. ");
    return reason + QStringLiteral("Wait until the review of version 1.0 has ended, then try again.");
}

// Must stay word for word the sentence longReason() ends with: if the two drift apart, the second
// check in the test fails even for a refusal told whole.
const QString kEnding = QStringLiteral("Wait until the review of version 1.0 has ended, then try again.");

class LongRefusalTest : public LocaleCreationTest {
protected:
    // Builds one app per store, each with matching rows here and on its fake server. The App Store
    // app has en-US and de-DE, the Google Play app only en-US, which leaves fr-FR free for the
    // creation cases.
    void SetUp() override
    {
        LocaleCreationTest::SetUp();
        asc.installAsOrigin();
        testsupport::storeAscCredentials();
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);

        const QString ascAppId = asc.addApp(QStringLiteral("Atlas"), kAtlasPackage);
        const QString info = asc.addAppInfo(ascAppId);
        const QString version = asc.addVersion(ascAppId, QStringLiteral("1.0"), QStringLiteral("READY_FOR_SALE"));
        appStore = insertApp(ascAppId, kAtlasPackage, QStringLiteral("Atlas"), Storefront::appStore);
        appStore->setEditableAppInfoId(info);
        appStore->setEditableVersionId(version);
        appStore->setEditableVersionString(QStringLiteral("1.0"));
        for (const QString& code : {QStringLiteral("en-US"), QStringLiteral("de-DE")}) {
            Localization* loc = insertLocale(appStore, code, QStringLiteral("Atlas"), {},
                                             asc.addVersionLocalization(version, code),
                                             asc.addAppInfoLocalization(info, code, {{"name", "Atlas"}}));
            // Marked as in step with the store, so that the title a push case sets later is the
            // one change there is to send.
            loc->markSynced();
        }

        google.addApp(kAtlasPackage, {FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Atlas"))});
        play = insertApp(kAtlasPackage, kAtlasPackage, QStringLiteral("Atlas"), Storefront::playStore, kAtlasPackage);
        insertLocale(play, QStringLiteral("en-US"), QStringLiteral("Atlas"))->markSynced();
        ctx().save();
    }

    static fake::Reply ascRefusal()
    {
        // The long text goes in beside a short "Refused."; a phase that quoted only the short part
        // would fail the test.
        return FakeAppStoreConnect::errorReply(409, QStringLiteral("ENTITY_ERROR"), QStringLiteral("Refused."),
                                               longReason());
    }
    static fake::Reply googleRefusal()
    {
        // The code in the body repeats the HTTP status, and the object is wrapped under "error"
        // below, the shape Google's APIs give their failures.
        const QJsonObject error{{QStringLiteral("code"), 409}, {QStringLiteral("message"), longReason()},
                                {QStringLiteral("status"), QStringLiteral("FAILED_PRECONDITION")}};
        return fake::Reply::json(409, QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}));
    }

    // The phase's error, or its review's reason for `code`.
    template <typename Draft>
    static QString told(const localecreation::Phase<Draft>& phase, const QString& code)
    {
        // A run can end in a review that keeps a reason per language, or in one error for the
        // whole run, so both are looked at. A code without a reason gives an empty string, which
        // fails the test's checks.
        if (const auto* review = std::get_if<localecreation::ReadyForReview<Draft>>(&phase))
            return review->errors.value(code);
        if (const auto* error = std::get_if<localecreation::Error>(&phase))
            return error->message;
        // Any other phase is described in words, so that a failed check prints where the run ended
        // instead.
        return describe(phase);
    }
    static QString told(const PushPhase& phase)
    {
        const auto* error = std::get_if<PushPhase::Error>(&phase);
        // The fallback cannot contain the long reason, so a push that wrongly succeeds fails the
        // test with a readable text.
        return error ? error->message : QStringLiteral("no failure");
    }
    // The details of the activity log's events, each on its own.
    QStringList details()
    {
        QStringList said;
        for (const ActivityEvent* event : ctx().fetch<ActivityEvent>())
            said << event->detail();
        return said;
    }

    FakeAppStoreConnect asc;
    FakeGoogle google;
    AppRecord* appStore = nullptr;
    AppRecord* play = nullptr;
};

TEST_F(LongRefusalTest, EveryRefusalIsToldWhole)
{
    // The cases run in this order on one fixture and see what earlier ones left. The refused
    // removal, for instance, has to leave de-DE in place, because the App Store push edits that
    // row afterwards.
    const struct {
        const char* name;
        // Provokes the refusal; gives the text the person reads where they asked.
        std::function<QString()> provoke;
        bool logged;  // the activity log tells it too
    } refusals[] = {
        {"an App Store locale's creation", [&] {
             asc.answerNth(1, "POST", QStringLiteral("/v1/appInfoLocalizations"), ascRefusal());
             LocaleCreationService service(ctx(), ascClient());
             ListingDraft draft;
             draft.title = QStringLiteral("Atlas");
             run(service.create({{QStringLiteral("fr-FR"), draft}}, appStore));
             return told(service.phase(), QStringLiteral("fr-FR"));
         }, false},
        {"a Google Play language's commit", [&] {
             google.answerNth(3, googleRefusal());  // the edit, the listing, then its commit
             PlayLocaleCreationService service(ctx(), playClient());
             run(service.create({{QStringLiteral("fr-FR"), PlayListingDraft{QStringLiteral("Atlas"), {}, {}, {}}}},
                                play));
             return told(service.phase(), QStringLiteral("fr-FR"));
         }, false},
        {"a locale's removal", [&] {
             // The pattern accepts any identifier, since the fake store hands those out itself.
             asc.answerNth(1, "DELETE", QStringLiteral("/v1/appInfoLocalizations/.*"), ascRefusal());
             auto removal = std::make_shared<LocaleRemoval>(ctx(), *appStore,
                                                            *appStore->localization(QStringLiteral("de-DE")),
                                                            ascClient());
             run(removal->run());
             return removal->errorMessage().value_or(QStringLiteral("no failure"));
         }, false},
        {"a new version", [&] {
             asc.answerNth(1, "POST", QStringLiteral("/v1/appStoreVersions"), ascRefusal());
             VersionCreation creation(ctx(), {});
             EXPECT_TRUE(creation.start(appStore, QStringLiteral("2.0")));
             // start() only sets the work going and returns whether it began, so the error is read
             // once the creation is no longer busy.
             EXPECT_TRUE(testsupport::waitUntil([&] { return !creation.isBusy(); }));
             return creation.error(appStore).value_or(QStringLiteral("no failure"));
         }, false},
        {"an App Store push", [&] {
             asc.answerNth(1, "PATCH", QStringLiteral("/v1/appInfoLocalizations/.*"), ascRefusal());
             // The name belongs to the app info localization, so changing it is what makes the
             // push send the PATCH refused above.
             appStore->localization(QStringLiteral("de-DE"))->setTitle(QStringLiteral("Atlas Pro"));
             PushService push(ctx(), ascClient(), playClient());
             run(push.push(appStore));
             return told(push.phase());
         }, true},
        {"a Google Play push's commit", [&] {
             // One changed listing makes the commit the third request here too, after opening the
             // edit and sending the listing.
             google.answerNth(3, googleRefusal());
             play->localization(QStringLiteral("en-US"))->setTitle(QStringLiteral("Atlas Pro"));
             PushService push(ctx(), ascClient(), playClient());
             run(push.push(play));
             return told(push.phase());
         }, false},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        // Clears what earlier cases logged, so that a long reason found in the log below can only
        // come from this one.
        for (ActivityEvent* event : ctx().fetch<ActivityEvent>())
            ctx().remove(event);
        const QString shown = refusal.provoke();
        // Looks for the reason inside the text, not for equality, which leaves each service free
        // to put words of its own around it.
        EXPECT_TRUE(shown.contains(longReason())) << shown.toStdString();
        EXPECT_TRUE(shown.contains(kEnding)) << shown.toStdString();
        if (refusal.logged) {
            const QStringList logged = details();
            // One event with the whole reason is enough; the run may log others beside it.
            EXPECT_TRUE(std::any_of(logged.cbegin(), logged.cend(),
                                    [](const QString& detail) { return detail.contains(longReason()); }))
                << logged.join(u'\n').toStdString();
        }
    }
}

} // namespace
