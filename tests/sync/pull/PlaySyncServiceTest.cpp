/*
 * Pulls Google Play listings from a loopback Google into a test store and checks what the service
 * leaves behind: its phases as text, the saved records and the event lines. The tests cover a
 * first pull, a merge over local edits, failures before and after the app qualifies, and two pulls
 * that have to take turns. SetUp() stores the service account key and makes the app record; each
 * test then gives the fake its listings before it calls sync().
 */
#include "sync/pull/PlaySyncService.h"

#include "clients/play/PlayAPIError.h"
#include "clients/secrets/KeychainStore.h"
#include "support/FakeGoogle.h"
#include "sync/ServiceTest.h"

#include <gtest/gtest.h>

#include <QNetworkReply>

namespace {

using fake::FakeGoogle;
using synctest::run;

const QString kPackage = QStringLiteral("com.example.play");

QString playPhaseText(const PlaySyncService::Phase& phase)
{
    if (std::holds_alternative<PlaySyncService::Idle>(phase))
        return QStringLiteral("idle");
    if (const auto* r = std::get_if<PlaySyncService::Running>(&phase))
        return QStringLiteral("%1/%2 %3").arg(r->done).arg(r->total).arg(r->current);
    if (std::holds_alternative<PlaySyncService::Done>(phase))
        return QStringLiteral("done");
    // Only the error is left by now. std::get throws on any other alternative, so a phase added
    // without a branch here fails the test instead of reading as an error.
    return QStringLiteral("error: ") + std::get<PlaySyncService::Error>(phase).text;
}

class PlaySyncServiceTest : public synctest::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
        service = makeService();
        QObject::connect(service.get(), &PlaySyncService::phaseChanged, service.get(),
                         [this] { phases.append(playPhaseText(service->phase())); });
        app = addApp(kPackage, Storefront::playStore, kPackage);
    }

    // A network manager is the parent of its replies, so the search for children comes back empty
    // only once the last reply has been deleted. Resetting the service earlier could cut off the
    // request that discards the edit.
    void TearDown() override
    {
        // The edit a pull reads from is thrown away in the background; let that finish first.
        EXPECT_TRUE(testsupport::waitUntil([this] { return network.findChildren<QNetworkReply*>().isEmpty(); }));
        service.reset();
        ServiceTest::TearDown();
    }

    std::shared_ptr<PlaySyncService> makeService()
    {
        // Each call builds a client with a token service of its own, so two services made here
        // share no cached token.
        return std::make_shared<PlaySyncService>(ctx(), playClient());
    }

    AppRecord* addApp(const QString& ascId, Storefront store, const std::optional<QString>& packageName)
    {
        // The id serves as bundle id and as part of the name, which is why phases read "0/1 App
        // com.example.play". Saving at once means that a later hasChanges() tells of the pull, not
        // of this set-up.
        AppRecord* row = insertApp(ascId, ascId, "App " + ascId, store, packageName);
        ctx().save();
        return row;
    }

    // This one hides the inherited two-argument locale(), hence the qualified call. It looks in
    // whatever app points to now, so app must be fetched again after a reopen().
    Localization* locale(const QString& code) const { return ServiceTest::locale(app, code); }

    QStringList events() { return eventLines(QStringLiteral("sync")); }

    FakeGoogle google;
    std::shared_ptr<PlaySyncService> service;
    QStringList phases;
    AppRecord* app = nullptr;
};

TEST_F(PlaySyncServiceTest, TheFirstPullFillsFourFieldsPerLocale)
{
    google.addApp(kPackage, {FakeGoogle::listing("en-US", "Notes", "Short", "Full", "https://video.example.com/1"),
                             FakeGoogle::listing("de-DE", "Notizen", "Kurz", "Lang")});

    run(service->sync(app));

    // The total counts apps, not locales: one app with two listings still reads "0/1", and the end
    // is told by "done" rather than by "1/1".
    EXPECT_EQ(phases, (QStringList{"0/1 App " + kPackage, "done"}));
    EXPECT_EQ(events(), QStringList{"Synced 2 Google Play listings |  | info | " + kPackage});
    // A reopened store shows only what the pull saved. The record has to be fetched anew, since
    // the old pointer came from the context used before.
    reopen();
    app = ctx().fetchFirst<AppRecord>();
    ASSERT_EQ(app->localizations().size(), 2);
    const struct {
        const char* locale;
        const char* title;
        const char* shortDescription;
        const char* fullDescription;
        const char* video;
    } expected[] = {{"de-DE", "Notizen", "Kurz", "Lang", ""},
                    {"en-US", "Notes", "Short", "Full", "https://video.example.com/1"}};
    for (const auto& e : expected) {
        const Localization* loc = locale(e.locale);
        ASSERT_NE(loc, nullptr) << e.locale;
        EXPECT_EQ(loc->title(), e.title);
        EXPECT_EQ(loc->shortDescription(), e.shortDescription);
        EXPECT_EQ(loc->fullDescription(), e.fullDescription);
        EXPECT_EQ(loc->videoUrl(), e.video);
        EXPECT_FALSE(loc->isDirty()) << e.locale;  // the baselines hold the store's texts
        // Fields that a Google Play listing does not have stay empty, and no App Store Connect id
        // is made up for the locale.
        EXPECT_EQ(loc->subtitle(), "");
        EXPECT_EQ(loc->appDescription(), "");
        EXPECT_EQ(loc->ascVersionLocalizationId(), std::nullopt);
        EXPECT_TRUE(loc->baselineSyncedAt().has_value());
    }
}

TEST_F(PlaySyncServiceTest, AnUnpushedEditSurvivesAndUntouchedFieldsFollowTheStore)
{
    google.addApp(kPackage, {FakeGoogle::listing("en-US", "Notes", "Short", "Full", "https://video.example.com/1")});
    run(service->sync(app));
    Localization* en = locale("en-US");
    // From here the text differs from its baseline "Short", which makes it an unpushed edit. The
    // title still equals its baseline "Notes", so the next pull may replace it.
    en->setShortDescription("My short text");
    en->setSubtitle("App Store subtitle");  // not the Google Play pull's field
    Localization* local = insertLocale(app, "fr-FR", "Notes FR");
    ctx().save();
    // Adding the same package again gives the next pull new texts for every field, and no video.
    google.addApp(kPackage, {FakeGoogle::listing("en-US", "Notes 2", "Store short", "Full 2")});

    run(service->sync(app));

    EXPECT_EQ(en->shortDescription(), "My short text");
    // The edit keeps its text while the baseline moves from "Short" to "Store short". The field
    // therefore stays dirty, now measured against what the store holds today.
    EXPECT_EQ(en->baseline(ListingField::shortDescription), "Store short");
    EXPECT_TRUE(en->isShortDescriptionDirty());
    EXPECT_EQ(en->title(), "Notes 2");
    EXPECT_EQ(en->fullDescription(), "Full 2");
    EXPECT_EQ(en->videoUrl(), "");  // the store dropped its video
    EXPECT_EQ(en->baseline(ListingField::videoUrl), "");
    EXPECT_EQ(en->subtitle(), "App Store subtitle");
    EXPECT_EQ(local->title(), "Notes FR");  // a locale missing from the answer is untouched
    EXPECT_EQ(local->app(), app);
    EXPECT_EQ(events().last(), "Synced 1 Google Play listing |  | info | " + kPackage);
    // The pull saves its own merge and event; nothing is left for the caller to save.
    EXPECT_FALSE(ctx().hasChanges());
}

TEST_F(PlaySyncServiceTest, FailuresEndInTheirTextAndAnEventOnceTheAppQualifies)
{
    google.addApp(kPackage, {FakeGoogle::listing("en-US", "Notes")});
    // It has a valid package name, so the storefront alone must turn it away. The next record is
    // the reverse: a Play app whose package name is present but empty.
    AppRecord* appStore = addApp("6400000001", Storefront::appStore, kPackage);
    AppRecord* noPackage = addApp("com.example.nopackage", Storefront::playStore, QString());
    const QByteArray forbidden = R"({"error":{"code":403,"message":"The caller does not have permission",)"
                                 R"("status":"PERMISSION_DENIED"}})";
    const QString notPlay = QStringLiteral("Not a Play app or missing package name.");
    const QString http403 = PlayAPIError::http(403, QString::fromUtf8(forbidden)).description();
    const QString noKey = QStringLiteral("No Google Play service account is connected. Paste your JSON key in "
                                         "Settings.");
    const struct {
        const char* name;
        AppRecord* target;
        // Runs just before its own case. The last one takes the key away for good, so a case that
        // needs the key has to stand above it.
        std::function<void()> arrange;
        QString text;
        bool recorded;
    } cases[] = {
        {"an App Store app", appStore, [] {}, notPlay, false},
        {"no package name", noPackage, [] {}, notPlay, false},
        {"403 from the API", app, [&] { google.answerNth(1, fake::Reply::json(403, forbidden)); }, http403, true},
        {"no key stored", app,
         [&] {
             KeychainStore::shared().set(QString(), KeychainStore::Key::playServiceAccountJSON);
             service = makeService();  // a new token service, with nothing cached
             // The connection from SetUp() was tied to the service just replaced, so without a new
             // one phases would stay empty for this case.
             QObject::connect(service.get(), &PlaySyncService::phaseChanged, service.get(),
                              [this] { phases.append(playPhaseText(service->phase())); });
         },
         noKey, true},
    };
    // Google's error document is quoted by its message.
    EXPECT_EQ(http403, "HTTP 403: The caller does not have permission") << http403.toStdString();
    for (const auto& c : cases) {
        c.arrange();
        phases.clear();
        const qsizetype eventsBefore = events().size();
        // Counts are compared before and after because the store and the fake are shared by all
        // cases. An app that does not qualify must add neither an event nor a request.
        const qsizetype requestsBefore = google.apiRequests().size();

        run(service->sync(c.target));

        EXPECT_EQ(playPhaseText(service->phase()), "error: " + c.text) << c.name;
        if (c.recorded) {
            EXPECT_EQ(phases, (QStringList{"0/1 App " + kPackage, "error: " + c.text})) << c.name;
            EXPECT_EQ(events().last(), "Google Play sync failed | " + c.text + " | error | " + kPackage) << c.name;
        } else {
            EXPECT_LE(phases.size(), 1) << c.name;  // straight to the error (already shown by the case before)
            EXPECT_EQ(events().size(), eventsBefore) << c.name;
            EXPECT_EQ(google.apiRequests().size(), requestsBefore) << c.name;
        }
        // No failure may leave a half-made locale behind, and a recorded one must have saved its
        // event.
        EXPECT_TRUE(app->localizations().isEmpty()) << c.name;
        EXPECT_TRUE(appStore->localizations().isEmpty()) << c.name;
        EXPECT_FALSE(ctx().hasChanges()) << c.name;
    }
}

TEST_F(PlaySyncServiceTest, AnEmptyAnswerIsASuccessAndPullsOfTheStoreTakeTurns)
{
    AppRecord* second = addApp("com.example.second", Storefront::playStore, QStringLiteral("com.example.second"));
    // A known app with no listings is not an error: it ends in "done" and an info event. Zero
    // takes the plural "listings", one the singular.
    google.addApp(kPackage, {});
    google.addApp(second->ascId(), {FakeGoogle::listing("en-US", "Second")});
    // A second service object, so the order seen below cannot come from one service refusing to
    // run twice.
    auto other = makeService();
    QStringList timeline;
    QObject::connect(service.get(), &PlaySyncService::phaseChanged, service.get(),
                     [&] { timeline.append("A " + playPhaseText(service->phase())); });
    QObject::connect(other.get(), &PlaySyncService::phaseChanged, other.get(),
                     [&] { timeline.append("B " + playPhaseText(other->phase())); });

    // A QCoro task starts running when called, so both pulls are under way before the wait begins,
    // and the event loop inside waitUntil() carries them on.
    QCoro::Task<> first = service->sync(app);
    QCoro::Task<> then = other->sync(second);
    ASSERT_TRUE(testsupport::waitUntil([&] { return first.isReady() && then.isReady(); }));

    // B reports no phase while it waits: its "0/1" comes only after "A done". Pulls that
    // overlapped would mix the two letters.
    EXPECT_EQ(timeline, (QStringList{"A 0/1 App " + kPackage, "A done", "B 0/1 App com.example.second", "B done"}));
    EXPECT_EQ(events(), (QStringList{"Synced 0 Google Play listings |  | info | " + kPackage,
                                     "Synced 1 Google Play listing |  | info | com.example.second"}));
    EXPECT_TRUE(app->localizations().isEmpty());
    EXPECT_EQ(second->localizations().size(), 1);
}

// The package name is checked before the pull waits for its turn; a field cleared meanwhile must not be read
// after the wait (its text is gone by then).
TEST_F(PlaySyncServiceTest, APullThatWaitedReadsThePackageItWasAskedFor)
{
    const QString package = QStringLiteral("com.example.second");
    // A copy of its own, shared with no other field, so that clearing the field frees it.
    AppRecord* second = addApp(package, Storefront::playStore, QString::fromUtf8(package.toUtf8()));
    // Different titles tell which package was read in the end.
    google.addApp(kPackage, {FakeGoogle::listing("en-US", "First")});
    google.addApp(package, {FakeGoogle::listing("en-US", "Second")});
    auto other = makeService();

    QCoro::Task<> first = service->sync(app);
    // The call runs up to its wait for the turn held by the first pull, so the package name has
    // passed its check when the next line clears it. Cleared before this call, the app would not
    // qualify at all.
    QCoro::Task<> waiting = other->sync(second);
    second->setPackageName(std::nullopt);
    ASSERT_TRUE(testsupport::waitUntil([&] { return first.isReady() && waiting.isReady(); }));

    // Reaching "done" with the title "Second" shows that the pull went by the name it was called
    // with, though the record no longer has one.
    EXPECT_EQ(playPhaseText(other->phase()), "done");
    ASSERT_EQ(second->localizations().size(), 1);
    EXPECT_EQ(second->localizations().first()->title(), "Second");
}

} // namespace
