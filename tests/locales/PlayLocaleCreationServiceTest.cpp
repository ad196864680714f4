#include "locales/LocaleCreationFixture.h"
#include "locales/PlayLocaleCreationService.h"
#include "model/records/ActivityEvent.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"
#include "support/FakeGoogle.h"
#include "support/RequestsSent.h"
#include "support/Wait.h"
#include "sync/PushCheck.h"
#include "sync/RunGate.h"
#include "sync/pull/PlaySyncService.h"


namespace {

using namespace localestest;
using namespace std::chrono_literals;
using fake::FakeGoogle;

const QString kPlayModel = QStringLiteral("openai/gpt-5");
const QString kPlayPackage = QStringLiteral("com.example.atlas");

// A Google Play app with its en-US listing on both sides; its full description is left to the App Store text.
class PlayLocaleCreationServiceTest : public LocaleCreationTest {
protected:
    void SetUp() override
    {
        LocaleCreationTest::SetUp();
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
        app = insertApp(kPlayPackage, kPlayPackage, QStringLiteral("Atlas"), Storefront::playStore, kPlayPackage);
        google.addApp(kPlayPackage, {FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Atlas"),
                                                     QStringLiteral("Maps"))});
        Localization* english = insertLocale(app, QStringLiteral("en-US"), QStringLiteral("Atlas"));
        english->setShortDescription(QStringLiteral("Maps"));
        english->setAppDescription(QStringLiteral("Offline maps for hikers."));
        english->setVideoUrl(QStringLiteral("https://youtu.be/atlas"));
        english->markSynced();
        ctx().save();
        service = std::make_shared<PlayLocaleCreationService>(ctx(), playClient(), ai);
        QObject::connect(service.get(), &PlayLocaleCreationService::phaseChanged, service.get(),
                         [this] { phases << describe(service->phase()); });
    }
    void TearDown() override
    {
        service.reset();
        LocaleCreationTest::TearDown();
    }

    const localecreation::ReadyForReview<PlayListingDraft>& review() const
    {
        return std::get<localecreation::ReadyForReview<PlayListingDraft>>(service->phase());
    }

    FakeGoogle google;
    AppRecord* app = nullptr;
    std::shared_ptr<PlayLocaleCreationService> service;
    QStringList phases;
};

// The listing languages sent in PUTs, in order.
QStringList updatedLanguages(const FakeGoogle& google)
{
    QStringList updated;
    for (const fake::RecordedRequest& request : google.apiRequests()) {
        if (request.method == "PUT" || request.method == "PATCH")
            updated << request.path.section(u'/', -1);
    }
    return updated;
}

TEST_F(PlayLocaleCreationServiceTest, TranslateReviewThenCreateOneEdit)
{
    answerFor(QStringLiteral("ja"), ChatAnswer(json({{"title", "アトラス"}, {"shortDescription", "地図"},
                                                     {"fullDescription", "オフライン地図。"}})));
    answerFor(QStringLiteral("ko"), ChatAnswer(QStringLiteral("no json here")));
    run(service->translate({QStringLiteral("ja"), QStringLiteral("ko")}, app, QStringLiteral("en-US"), kPlayModel));
    EXPECT_EQ(phases, (QStringList{QStringLiteral("translating(ja)"), QStringLiteral("translating(ko)"),
                                   QStringLiteral("review(ja, ko | ko: Model returned non-JSON content)")}));
    const PlayListingDraft english{QStringLiteral("Atlas"), QStringLiteral("Maps"),
                                   QStringLiteral("Offline maps for hikers."), QStringLiteral("https://youtu.be/atlas")};
    EXPECT_EQ(review().drafts.value(QStringLiteral("ko")), english);
    EXPECT_EQ(review().drafts.value(QStringLiteral("ja")).videoUrl, english.videoUrl);
    EXPECT_TRUE(openRouter.chats().front().user().contains(QStringLiteral("Offline maps for hikers.")));

    // Google Play keeps its own copy of the Japanese title; that copy is what the record holds.
    google.answerNth(2, fake::Reply::json(200, QJsonDocument(FakeGoogle::listing(
                                                   QStringLiteral("ja"), QStringLiteral("アトラス地図"),
                                                   QStringLiteral("地図"), QStringLiteral("オフライン地図。"),
                                                   QStringLiteral("https://youtu.be/atlas")))));
    phases.clear();
    run(service->create(review().drafts, app));
    EXPECT_EQ(phases, (QStringList{QStringLiteral("creating(ja)"), QStringLiteral("done(2)")}));
    EXPECT_EQ(google.commits(), 1);
    // One edit, in code order.
    EXPECT_EQ(updatedLanguages(google), (QStringList{QStringLiteral("ja"), QStringLiteral("ko")}));

    reopen();
    const AppRecord* saved = ctx().fetchFirst<AppRecord>();
    const Localization* japanese = saved->localization(QStringLiteral("ja"));
    ASSERT_TRUE(japanese);
    EXPECT_EQ(japanese->title(), QStringLiteral("アトラス地図"));
    EXPECT_EQ(japanese->videoUrl(), QStringLiteral("https://youtu.be/atlas"));
    EXPECT_FALSE(japanese->isDirty());
    EXPECT_EQ(saved->localization(QStringLiteral("ko"))->fullDescription(), QStringLiteral("Offline maps for hikers."));
    EXPECT_EQ(eventLines(QStringLiteral("localeCreate")),
              QStringList{QStringLiteral("Added 2 Google Play locales | ja, ko | info | ") + kPlayPackage});
}

// A source description of nothing but spaces and characters that draw nothing is no description: the App Store's
// is translated in its place, as it is for an empty one.
TEST_F(PlayLocaleCreationServiceTest, ABlankSourceDescriptionGivesWayToTheAppStoreOne)
{
    app->localization(QStringLiteral("en-US"))->setFullDescription(QStringLiteral(" \u200B\n"));
    answerFor(QStringLiteral("ja"), ChatAnswer(json({{"title", "アトラス"}, {"shortDescription", "地図"},
                                                     {"fullDescription", "オフライン地図。"}})));
    run(service->translate({QStringLiteral("ja")}, app, QStringLiteral("en-US"), kPlayModel));
    ASSERT_FALSE(openRouter.chats().isEmpty());
    EXPECT_TRUE(openRouter.chats().front().user().contains(QStringLiteral("Offline maps for hikers.")));
}

TEST_F(PlayLocaleCreationServiceTest, OnlyAGooglePlayAppWithAPackageTakesPart)
{
    AppRecord* appStoreApp = insertApp(QStringLiteral("123"), QStringLiteral("com.example.ios"),
                                       QStringLiteral("iOS"), Storefront::appStore, kPlayPackage);
    run(service->translate({QStringLiteral("de-DE")}, appStoreApp, std::nullopt, kPlayModel));
    EXPECT_EQ(phases.last(), QStringLiteral("error: This is not a Google Play app."));
    app->setPackageName(std::nullopt);
    run(service->translate({QStringLiteral("de-DE")}, app, std::nullopt, kPlayModel));
    EXPECT_EQ(phases.last(), QStringLiteral("error: This is not a Google Play app."));
    run(service->create({{QStringLiteral("de-DE"), PlayListingDraft{}}}, app));
    EXPECT_EQ(phases.last(), QStringLiteral("error: Missing Play package name."));

    app->setPackageName(kPlayPackage);
    run(service->translate({QStringLiteral("fr-FR"), QStringLiteral("de-DE")}, app, std::nullopt, kPlayModel));
    EXPECT_EQ(review().drafts.value(QStringLiteral("de-DE")), (PlayListingDraft{QStringLiteral("Atlas"), {}, {}, {}}));
    run(service->create({}, app));
    EXPECT_EQ(phases.last(), QStringLiteral("done(0)"));
    EXPECT_TRUE(google.apiRequests().isEmpty());
    EXPECT_TRUE(openRouter.requests().isEmpty());
    EXPECT_TRUE(ctx().fetch<ActivityEvent>().isEmpty());
}

TEST_F(PlayLocaleCreationServiceTest, AFailedCommitChangesNothingHere)
{
    google.answerNth(3, fake::Reply::json(500, QByteArray(R"({"error":{"code":500,"message":"Backend error"}})")));
    run(service->create({{QStringLiteral("de-DE"), PlayListingDraft{QStringLiteral("Atlas"), {}, {}, {}}},
                         {QStringLiteral("fr-FR"), PlayListingDraft{QStringLiteral("Atlas"), {}, {}, {}}}},
                        app));
    ASSERT_TRUE(phases.last().startsWith(QStringLiteral("error: "))) << phases.last().toStdString();
    EXPECT_EQ(google.commits(), 0);
    EXPECT_EQ(google.openEdits(), 0);
    EXPECT_EQ(app->localizations().size(), 1);
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_TRUE(ctx().fetch<ActivityEvent>().isEmpty());
}

// A row that was never in step with Google Play (no baseline date, as a failed save leaves it) is taken up.
TEST_F(PlayLocaleCreationServiceTest, ARowNeverInStepWithTheStoreIsOverwrittenInPlace)
{
    Localization* german = insertLocale(app, QStringLiteral("de-DE"), QStringLiteral("Alt"));
    german->setShortDescription(QStringLiteral("unpushed"));
    german->setVideoUrl(QStringLiteral("https://youtu.be/alt"));
    ctx().save();
    run(service->create({{QStringLiteral("de-DE"), PlayListingDraft{QStringLiteral("Atlas"), QStringLiteral("Karten"),
                                                                     {}, {}}}},
                        app));
    EXPECT_EQ(phases.last(), QStringLiteral("done(1)"));
    EXPECT_EQ(app->localizations().size(), 2);
    EXPECT_EQ(german->title(), QStringLiteral("Atlas"));
    EXPECT_EQ(german->shortDescription(), QStringLiteral("Karten"));
    EXPECT_EQ(german->videoUrl(), QString());  // an empty address is sent, and kept, as empty
    EXPECT_FALSE(german->isDirty());
}

// The store takes the row noted as under way before the commit, and refuses the save after it.
TEST_F(PlayLocaleCreationServiceTest, ARetryAfterAFailedSaveKeepsOneRowForTheLanguage)
{
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Localization BEGIN SELECT RAISE(ABORT, 'disk "
                        "says no'); END"));
    const QMap<QString, PlayListingDraft> drafts{
        {QStringLiteral("de-DE"), PlayListingDraft{QStringLiteral("Atlas"), QStringLiteral("Karten"), {}, {}}}};
    run(service->create(drafts, app));
    EXPECT_TRUE(phases.last().startsWith(QStringLiteral("error: "))) << phases.last().toStdString();
    EXPECT_EQ(google.commits(), 1);

    exec(QStringLiteral("DROP TRIGGER refuse"));
    run(service->create(drafts, app));
    EXPECT_EQ(phases.last(), QStringLiteral("done(1)"));
    EXPECT_EQ(updatedLanguages(google), (QStringList{QStringLiteral("de-DE"), QStringLiteral("de-DE")}));
    reopen();
    EXPECT_EQ(storedRows(QStringLiteral("Localization")), 2);
    const Localization* german = ctx().fetchFirst<AppRecord>()->localization(QStringLiteral("de-DE"));
    ASSERT_TRUE(german);
    EXPECT_EQ(german->shortDescription(), QStringLiteral("Karten"));
    EXPECT_FALSE(german->isDirty());
    EXPECT_EQ(eventLines(QStringLiteral("localeCreate")),
              QStringList{QStringLiteral("Added 1 Google Play locale | de-DE | info | ") + kPlayPackage});
}

// A commit that went out and got no answer may have published the languages: their rows stay, not confirmed and not
// offered to be sent again, the run says so and logs it, and the next pull settles them by what Google Play holds. The
// answer is lost on the way (the connection drops once Google Play has published), or as whoever stopped the run stops
// waiting for it once the commit is out.
TEST_F(PlayLocaleCreationServiceTest, ACommitWhoseAnswerNeverCameWaitsForThePullThatTells)
{
    struct LostCommit {
        const char* how;
        const char* language;
        bool published;       // Google Play took the commit all the same
        const char* settled;  // what the pull then logs
    };
    const LostCommit cases[] = {
        {"the answer is lost", "de-DE", true, "Google Play had made de-DE"},
        {"the stop will not wait", "fr-FR", false, "Google Play had not made fr-FR"},
    };
    for (const LostCommit& c : cases) {
        SCOPED_TRACE(c.how);
        const QString language = QString::fromLatin1(c.language);
        for (ActivityEvent* e : ctx().fetch<ActivityEvent>())
            ctx().remove(e);
        ctx().save();
        // The edit an earlier pull throws away in the background is gone before the requests are counted.
        ASSERT_TRUE(testsupport::waitUntil([&] { return google.openEdits() == 0; }));
        google.server().clearRequests();
        const auto stop = std::make_shared<WorkStop>();
        // Published with its answer lost on the way; or never answered.
        const http::Client http(&network);
        if (c.published) {
            google.holdNth(3);
            QObject::connect(&google.server(), &fake::FakeHttpServer::answerHeld, stop.get(),
                             [this] { google.server().loseHeld(); });
        } else {
            google.answerNth(3, fake::Reply::hangs());
            testsupport::onceOutAndReceived(&network, google.server(), "POST", QStringLiteral(":commit$"), stop.get(),
                                            [stop] { stop->stopWaiting(); });
        }
        const auto impatient = std::make_shared<PlayLocaleCreationService>(
            ctx(), PlayClient(http, std::make_shared<PlayTokenService>(http), quickRetries()), ai);
        const PlayListingDraft draft{QStringLiteral("Atlas"), QStringLiteral("Karten"), {}, {}};
        run(impatient->create({{language, draft}}, app, stop));

        const auto& left = std::get<localecreation::ReadyForReview<PlayListingDraft>>(impatient->phase());
        EXPECT_TRUE(left.drafts.isEmpty());
        EXPECT_TRUE(left.errors.value(language).contains(QStringLiteral("is not known yet")))
            << left.errors.value(language).toStdString();
        Localization* added = app->localization(language);
        ASSERT_TRUE(added);
        EXPECT_TRUE(added->awaitsPushCheck());
        EXPECT_FALSE(added->isUnpushed());
        EXPECT_EQ(added->shortDescription(), QStringLiteral("Karten"));
        EXPECT_EQ(eventLines(QStringLiteral("localeCreate")).value(0).section(QStringLiteral(" | "), 0, 0),
                  QStringLiteral("Creation of %1 not confirmed").arg(language));
        // The edit of the lost commit is deleted all the same, in the background when nobody waits for it.
        EXPECT_TRUE(testsupport::waitUntil([&] { return google.openEdits() == 0; }));
        // Offered again it is refused, unsent, until a pull has told.
        const qsizetype sent = google.apiRequests().size();
        run(service->create({{language, draft}}, app));
        EXPECT_EQ(google.apiRequests().size(), sent);

        // The pull made once the store has had its time.
        const QDateTime sentAt = QDateTime::currentDateTimeUtc().addSecs(
            -std::chrono::duration_cast<std::chrono::seconds>(pushcheck::kSettleAfter).count() - 1);
        added->setPushSentAt(sentAt);
        added->setUnconfirmedPushAt(sentAt);
        const auto pull = std::make_shared<PlaySyncService>(ctx(), playClient());
        const QuitWindDown windDown;  // holds the edit the pull throws away in the background
        run(pull->sync(app));
        // That ends before the test does, its answer read.
        EXPECT_TRUE(testsupport::waitUntil([&] { return !windDown.isHolding(); }))
            << windDown.heldWork().join(u'\n').toStdString();
        const PlaySyncService::Phase pullPhase = pull->phaseOf(app->ascId());
        if (const auto* e = std::get_if<PlaySyncService::Error>(&pullPhase))
            ADD_FAILURE() << e->text.toStdString();
        EXPECT_FALSE(added->awaitsPushCheck());
        // Published, it is in step with Google Play; not, it is unpushed, for a push to send.
        EXPECT_EQ(added->isUnpushed(), !c.published);
        QStringList pulled;
        for (const ActivityEvent* e : ctx().fetch<ActivityEvent>({}, {ascending("timestamp")}))
            pulled << e->summary();
        EXPECT_TRUE(pulled.contains(QString::fromLatin1(c.settled))) << pulled.join(u'\n').toStdString();
    }
}

// The languages are on disk before the commit goes out, and a second window may type into one while it waits: what
// was typed is the user's, kept over Google Play's answer, and reads as a change to push against what it now holds.
TEST_F(PlayLocaleCreationServiceTest, TextTypedIntoALanguageWhileTheCommitWaitsIsKept)
{
    const QMetaObject::Connection typing = QObject::connect(
        &google.server(), &fake::FakeHttpServer::requestReceived, service.get(), [&](const fake::RecordedRequest& r) {
            if (!r.path.endsWith(QLatin1String(":commit")))
                return;
            Localization* german = app->localization(QStringLiteral("de-DE"));
            ASSERT_TRUE(german);
            german->setShortDescription(QStringLiteral("Getippt"));
        });
    run(service->create(
        {{QStringLiteral("de-DE"), PlayListingDraft{QStringLiteral("Atlas"), QStringLiteral("Karten"), {}, {}}}}, app));
    QObject::disconnect(typing);
    const Localization* german = app->localization(QStringLiteral("de-DE"));
    ASSERT_TRUE(german);
    EXPECT_EQ(german->title(), QStringLiteral("Atlas"));
    EXPECT_EQ(german->shortDescription(), QStringLiteral("Getippt"));
    EXPECT_EQ(german->baseline(ListingField::shortDescription), QStringLiteral("Karten"));
    EXPECT_FALSE(german->isTitleDirty());
    EXPECT_TRUE(german->isUnpushed());
    EXPECT_FALSE(german->awaitsPushCheck());
}

// Every language is on disk as under way before the commit goes out: a store that cannot be written to sends no
// commit, deletes the edit and keeps nothing.
TEST_F(PlayLocaleCreationServiceTest, AStoreThatCannotBeWrittenToSendsNoCommit)
{
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Localization BEGIN SELECT RAISE(ABORT, 'disk "
                        "says no'); END"));
    run(service->create(
        {{QStringLiteral("de-DE"), PlayListingDraft{QStringLiteral("Atlas"), QStringLiteral("Karten"), {}, {}}}}, app));
    EXPECT_TRUE(phases.last().startsWith(QStringLiteral("error: "))) << phases.last().toStdString();
    EXPECT_EQ(google.commits(), 0);
    EXPECT_EQ(google.openEdits(), 0);
    EXPECT_EQ(app->localization(QStringLiteral("de-DE")), nullptr);
    EXPECT_TRUE(eventLines(QStringLiteral("localeCreate")).isEmpty());
}

TEST_F(PlayLocaleCreationServiceTest, ALanguageTheAppHasKeepsTheUsersTextAndIsRefusedByName)
{
    // A pull brought the language in after the drafts were made, and the user has typed into it since.
    const auto pulled = [this](const QString& code) {
        Localization* row = insertLocale(app, code, QStringLiteral("Atlas store"));
        row->setShortDescription(QStringLiteral("Store words"));
        row->markSynced();
        row->setTitle(QStringLiteral("Mon titre"));
        ctx().save();
    };
    pulled(QStringLiteral("fr-FR"));
    // it-IT arrives while the run waits for a pull of the app to end, pt-BR while its listing is being sent.
    std::optional<RunGate::Pass> pull;
    const auto holdGate = [&]() -> QCoro::Task<> { pull.emplace(co_await RunGate::app(ctx(), *app).enter()); };
    run(holdGate());
    QObject::connect(&google.server(), &fake::FakeHttpServer::requestReceived, service.get(),
                     [&](const fake::RecordedRequest& request) {
                         if (request.path.endsWith(QStringLiteral("/listings/pt-BR"))
                             && !app->localization(QStringLiteral("pt-BR")))
                             pulled(QStringLiteral("pt-BR"));
                     });
    QMap<QString, PlayListingDraft> drafts;
    for (const QString& code : {QStringLiteral("de-DE"), QStringLiteral("fr-FR"), QStringLiteral("it-IT"),
                                QStringLiteral("pt-BR")})
        drafts.insert(code, PlayListingDraft{QStringLiteral("Atlas ") + code, QStringLiteral("Draft"), {}, {}});
    QCoro::Task<> creating = service->create(drafts, app);
    pulled(QStringLiteral("it-IT"));
    pull.reset();
    ASSERT_TRUE(testsupport::waitUntil([&] { return creating.isReady(); }));

    for (const QString& code : {QStringLiteral("fr-FR"), QStringLiteral("it-IT"), QStringLiteral("pt-BR")}) {
        SCOPED_TRACE(code.toStdString());
        const Localization* kept = app->localization(code);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->title(), QStringLiteral("Mon titre"));
        EXPECT_EQ(kept->baseline(ListingField::title), QStringLiteral("Atlas store"));
        EXPECT_EQ(kept->shortDescription(), QStringLiteral("Store words"));
        EXPECT_TRUE(kept->isTitleDirty());
    }
    const QString notSent = QStringLiteral("This app already has %1; nothing was sent for it, and its texts were "
                                           "left as they are.");
    EXPECT_EQ(review().errors,
              (QMap<QString, QString>{{QStringLiteral("fr-FR"), notSent.arg(QStringLiteral("fr-FR"))},
                                      {QStringLiteral("it-IT"), notSent.arg(QStringLiteral("it-IT"))},
                                      {QStringLiteral("pt-BR"),
                                       QStringLiteral("This app gained pt-BR while the edit ran; Google Play now "
                                                      "holds the draft, and the texts here were left as they are.")}}));
    EXPECT_EQ(review().drafts.value(QStringLiteral("fr-FR")), drafts.value(QStringLiteral("fr-FR")));
    // No listing update reached Google Play for the languages the app had when the edit began.
    EXPECT_EQ(updatedLanguages(google), (QStringList{QStringLiteral("de-DE"), QStringLiteral("pt-BR")}));
    EXPECT_EQ(google.commits(), 1);
    EXPECT_FALSE(app->localization(QStringLiteral("de-DE"))->isDirty());
    reopen();
    EXPECT_TRUE(ctx().fetchFirst<AppRecord>()->localization(QStringLiteral("fr-FR"))->isTitleDirty());
    EXPECT_EQ(eventLines(QStringLiteral("localeCreate")),
              QStringList{QStringLiteral("Added 1 Google Play locale | de-DE\nFailed: fr-FR, it-IT, pt-BR | info | ")
                          + kPlayPackage});
}

TEST_F(PlayLocaleCreationServiceTest, EveryLanguageRefusedSendsNothing)
{
    Localization* french = insertLocale(app, QStringLiteral("fr-FR"), QStringLiteral("Atlas store"));
    french->markSynced();
    french->setTitle(QStringLiteral("Mon titre"));
    ctx().save();
    run(service->create({{QStringLiteral("fr-FR"), PlayListingDraft{QStringLiteral("Atlas FR"), {}, {}, {}}}}, app));
    EXPECT_EQ(phases.last(), QStringLiteral("error: fr-FR: This app already has fr-FR; nothing was sent for it, and "
                                            "its texts were left as they are."));
    EXPECT_TRUE(google.apiRequests().isEmpty());
    EXPECT_EQ(french->title(), QStringLiteral("Mon titre"));
    EXPECT_TRUE(ctx().fetch<ActivityEvent>().isEmpty());
}

TEST_F(PlayLocaleCreationServiceTest, AnAppDeletedWhileTheEditRunsGetsNoRecords)
{
    QObject::connect(&google.server(), &fake::FakeHttpServer::requestReceived, service.get(), [this] {
        if (!app->isDeleted())
            ctx().remove(app);
    });
    run(service->create({{QStringLiteral("de-DE"), PlayListingDraft{QStringLiteral("Atlas"), {}, {}, {}}}}, app));
    EXPECT_EQ(phases.last(), QStringLiteral("done(1)"));
    EXPECT_EQ(google.commits(), 1);  // Google Play has it, and the log says so
    EXPECT_TRUE(ctx().fetch<Localization>().isEmpty());
    EXPECT_EQ(eventLines(QStringLiteral("localeCreate")),
              QStringList{QStringLiteral("Added 1 Google Play locale | de-DE | info | ") + kPlayPackage});
}

} // namespace
