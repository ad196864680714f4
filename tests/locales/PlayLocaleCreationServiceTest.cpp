#include "locales/LocaleCreationFixture.h"
#include "locales/PlayLocaleCreationService.h"
#include "model/records/ActivityEvent.h"
#include "support/FakeGoogle.h"

namespace {

using namespace localestest;
using fake::FakeGoogle;

const QString kModel = QStringLiteral("openai/gpt-5");
const QString kPackage = QStringLiteral("com.example.atlas");

// A Google Play app with its en-US listing on both sides; its full description is left to the App Store text.
class PlayLocaleCreationServiceTest : public LocaleCreationTest {
protected:
    void SetUp() override
    {
        LocaleCreationTest::SetUp();
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
        app = insertApp(kPackage, kPackage, QStringLiteral("Atlas"), Storefront::playStore, kPackage);
        google.addApp(kPackage, {FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Atlas"),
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

TEST_F(PlayLocaleCreationServiceTest, TranslateReviewThenCreateOneEdit)
{
    answerFor(QStringLiteral("ja"), ChatAnswer(json({{"title", "アトラス"}, {"shortDescription", "地図"},
                                                     {"fullDescription", "オフライン地図。"}})));
    answerFor(QStringLiteral("ko"), ChatAnswer(QStringLiteral("no json here")));
    run(service->translate({QStringLiteral("ja"), QStringLiteral("ko")}, app, QStringLiteral("en-US"), kModel));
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
    QStringList updated;
    for (const fake::RecordedRequest& request : google.apiRequests()) {
        if (request.method == "PUT" || request.method == "PATCH")
            updated << request.path.section(u'/', -1);
    }
    EXPECT_EQ(updated, (QStringList{QStringLiteral("ja"), QStringLiteral("ko")}));  // one edit, in code order

    reopen();
    const AppRecord* saved = ctx().fetchFirst<AppRecord>();
    const Localization* japanese = saved->localization(QStringLiteral("ja"));
    ASSERT_TRUE(japanese);
    EXPECT_EQ(japanese->title(), QStringLiteral("アトラス地図"));
    EXPECT_EQ(japanese->videoUrl(), QStringLiteral("https://youtu.be/atlas"));
    EXPECT_FALSE(japanese->isDirty());
    EXPECT_EQ(saved->localization(QStringLiteral("ko"))->fullDescription(), QStringLiteral("Offline maps for hikers."));
    EXPECT_EQ(eventLines(QStringLiteral("localeCreate")),
              QStringList{QStringLiteral("Added 2 Google Play locales | ja, ko | info | ") + kPackage});
}

TEST_F(PlayLocaleCreationServiceTest, OnlyAGooglePlayAppWithAPackageTakesPart)
{
    AppRecord* appStoreApp = insertApp(QStringLiteral("123"), QStringLiteral("com.example.ios"),
                                       QStringLiteral("iOS"), Storefront::appStore, kPackage);
    run(service->translate({QStringLiteral("de-DE")}, appStoreApp, std::nullopt, kModel));
    EXPECT_EQ(phases.last(), QStringLiteral("error: This is not a Google Play app."));
    app->setPackageName(std::nullopt);
    run(service->translate({QStringLiteral("de-DE")}, app, std::nullopt, kModel));
    EXPECT_EQ(phases.last(), QStringLiteral("error: This is not a Google Play app."));
    run(service->create({{QStringLiteral("de-DE"), PlayListingDraft{}}}, app));
    EXPECT_EQ(phases.last(), QStringLiteral("error: Missing Play package name."));

    app->setPackageName(kPackage);
    run(service->translate({QStringLiteral("fr-FR"), QStringLiteral("de-DE")}, app, std::nullopt, kModel));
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

TEST_F(PlayLocaleCreationServiceTest, ALanguageTheAppHasIsOverwrittenInPlace)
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
              QStringList{QStringLiteral("Added 1 Google Play locale | de-DE | info | ") + kPackage});
}

} // namespace
