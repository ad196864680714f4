#include "locales/LocaleCreationFixture.h"
#include "locales/LocaleCreationService.h"
#include "model/records/ActivityEvent.h"
#include "model/store/Database.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"
#include "support/RequestsSent.h"
#include "sync/PushCheck.h"
#include "sync/pull/SyncService.h"
#include "sync/push/PushService.h"
#include "support/asc/AscResourceStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <chrono>
#include <memory>

namespace {

using namespace localestest;
using namespace std::chrono_literals;
using fake::AscResource;
using fake::FakeAppStoreConnect;

const QString kModel = QStringLiteral("openai/gpt-5");

// An App Store app with an editable app info and version, and its en-US locale on both sides.
class LocaleCreationServiceTest : public LocaleCreationTest {
protected:
    void SetUp() override
    {
        LocaleCreationTest::SetUp();
        asc.installAsOrigin();
        ascAppId = asc.addApp(QStringLiteral("Atlas"), QStringLiteral("com.example.atlas"));
        appInfoId = asc.addAppInfo(ascAppId);
        versionId = asc.addVersion(ascAppId, QStringLiteral("1.0"));
        app = insertApp(ascAppId, QStringLiteral("com.example.atlas"), QStringLiteral("Atlas"), Storefront::appStore);
        app->setEditableAppInfoId(appInfoId);
        app->setEditableVersionId(versionId);
        Localization* english = insertLocale(app, QStringLiteral("en-US"), QStringLiteral("Atlas"),
                                             QStringLiteral("maps,hiking"), asc.addVersionLocalization(versionId, "en-US"),
                                             asc.addAppInfoLocalization(appInfoId, "en-US"));
        english->setSubtitle(QStringLiteral("Offline maps"));
        english->setAppDescription(QStringLiteral("Maps for hikers."));
        english->markSynced();
        ctx().save();
        service = makeService();
    }
    void TearDown() override
    {
        service.reset();
        LocaleCreationTest::TearDown();
    }

    std::shared_ptr<LocaleCreationService> makeService()
    {
        auto made = std::make_shared<LocaleCreationService>(ctx(), ascClient(), ai);
        QObject::connect(made.get(), &LocaleCreationService::phaseChanged, made.get(),
                         [this, raw = made.get()] { phases << describe(raw->phase()); });
        return made;
    }

    const localecreation::ReadyForReview<ListingDraft>& review() const
    {
        return std::get<localecreation::ReadyForReview<ListingDraft>>(service->phase());
    }

    // The texts the file holds as sent for the locale's change under way, by name ("title,subtitle"); "nothing"
    // without one, "no row" without the locale.
    QString sentOnDisk(const QString& locale)
    {
        Statement& row = container().database().statement(
            QStringLiteral("SELECT pushSentTexts FROM Localization WHERE locale = ?"));
        row.bind(1, locale);
        QString shown = QStringLiteral("no row");
        if (row.step()) {
            shown = row.isNull(0) ? QStringLiteral("nothing")
                                  : QJsonDocument::fromJson(row.text(0).toUtf8()).object().keys().filter(
                                        QRegularExpression(QStringLiteral("^(?!change$)"))).join(u',');
        }
        row.reset();
        return shown;
    }

    static ListingDraft draft(const QString& title, const QString& keywords = {})
    {
        ListingDraft d;
        d.title = title;
        d.keywords = keywords;
        return d;
    }

    FakeAppStoreConnect asc;
    QString ascAppId, appInfoId, versionId;
    AppRecord* app = nullptr;
    std::shared_ptr<LocaleCreationService> service;
    QStringList phases;
};

TEST_F(LocaleCreationServiceTest, TranslateReviewThenCreate)
{
    answerFor(QStringLiteral("de-DE"), ChatAnswer(json({{"title", "Atlas"}, {"subtitle", "Karten offline"},
                                                        {"keywords", "karte,wandern"}, {"description", "Karten."}})));
    answerFor(QStringLiteral("fr-FR"), ChatAnswer(json({{"title", "Atlas"}, {"keywords", "carte"}})));
    run(service->translate({QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, app, QStringLiteral("en-US"), kModel));
    EXPECT_EQ(phases, (QStringList{QStringLiteral("translating(de-DE)"), QStringLiteral("translating(fr-FR)"),
                                   QStringLiteral("review(de-DE, fr-FR | )")}));
    EXPECT_EQ(openRouter.chats().front().body.value(QStringLiteral("temperature")).toDouble(), 0.5);
    EXPECT_TRUE(openRouter.chats().front().user().contains(QStringLiteral("\"description\": \"Maps for hikers.\"")));

    // The user edits a draft in the review and creates.
    QMap<QString, ListingDraft> reviewed = review().drafts;
    reviewed[QStringLiteral("fr-FR")].subtitle = QStringLiteral("Cartes hors ligne");
    phases.clear();
    // The run goes on to its end when the sheet (the service's last owner) goes.
    QCoro::Task<> creating = service->create(reviewed, app);
    QObject::disconnect(service.get(), nullptr, nullptr, nullptr);
    service.reset();
    ASSERT_TRUE(testsupport::waitUntil([&] { return creating.isReady(); }));

    const QList<fake::AscResource> infos = asc.appInfoLocalizations(appInfoId);
    ASSERT_EQ(infos.size(), 3);
    EXPECT_EQ(infos[1].text(QStringLiteral("locale")), QStringLiteral("de-DE"));
    EXPECT_EQ(infos[1].text(QStringLiteral("subtitle")), QStringLiteral("Karten offline"));
    EXPECT_EQ(infos[2].text(QStringLiteral("subtitle")), QStringLiteral("Cartes hors ligne"));
    const QList<fake::AscResource> versions = asc.versionLocalizations(versionId);
    ASSERT_EQ(versions.size(), 3);
    EXPECT_EQ(versions[2].value(QStringLiteral("description")), std::nullopt);  // empty texts are not sent
    EXPECT_EQ(versions[2].text(QStringLiteral("keywords")), QStringLiteral("carte"));

    reopen();
    const AppRecord* saved = ctx().fetchFirst<AppRecord>();
    const Localization* german = saved->localization(QStringLiteral("de-DE"));
    ASSERT_TRUE(german);
    EXPECT_EQ(german->keywords(), QStringLiteral("karte,wandern"));
    EXPECT_EQ(german->ascInfoLocalizationId(), infos[1].id);
    EXPECT_EQ(german->ascVersionLocalizationId(), versions[1].id);
    EXPECT_FALSE(german->isDirty());
    EXPECT_TRUE(german->baselineSyncedAt());
    EXPECT_EQ(eventLines(QStringLiteral("localeCreate")),
              QStringList{QStringLiteral("Added 2 locales to Atlas | de-DE, fr-FR | info | ") + ascAppId});
}

TEST_F(LocaleCreationServiceTest, AFailedTranslationIsReviewedWithTheSourceAndRetranslatedIntoTheReview)
{
    int koreanAsked = 0;
    openRouter.answerChats([&](const fake::CapturedChat& chat) -> std::optional<fake::Reply> {
        if (chat.user().contains(QStringLiteral("Target locale: ko ")) && ++koreanAsked == 1)
            return fake::Reply::text(503, "busy");
        const QString title = chat.user().contains(QStringLiteral("Target locale: ja ")) ? QStringLiteral("アトラス")
                                                                                        : QStringLiteral("아틀라스");
        return FakeOpenRouter::chatReply(ChatAnswer(json({{"title", title}})), chat.model);
    });
    run(service->translate({QStringLiteral("ja"), QStringLiteral("ko")}, app, QStringLiteral("en-US"), kModel));
    EXPECT_EQ(phases, (QStringList{QStringLiteral("translating(ja)"), QStringLiteral("translating(ko)"),
                                   QStringLiteral("review(ja, ko | ko: HTTP 503: busy)")}));
    const ListingDraft english{QStringLiteral("Atlas"), QStringLiteral("Offline maps"), QStringLiteral("maps,hiking"),
                               QStringLiteral("Maps for hikers."), QString(), QString()};
    EXPECT_EQ(review().drafts.value(QStringLiteral("ko")), english);
    EXPECT_EQ(review().drafts.value(QStringLiteral("ja")).title, QStringLiteral("アトラス"));

    QMap<QString, ListingDraft> drafts = review().drafts;
    drafts[QStringLiteral("ja")].subtitle = QStringLiteral("edited in the review");
    run(service->retranslate({QStringLiteral("ko")}, drafts, review().errors, app, QStringLiteral("en-US"), kModel));
    EXPECT_EQ(phases.last(), QStringLiteral("review(ja, ko | )"));
    EXPECT_EQ(review().drafts.value(QStringLiteral("ko")).title, QStringLiteral("아틀라스"));
    EXPECT_EQ(review().drafts.value(QStringLiteral("ja")).subtitle, QStringLiteral("edited in the review"));

    run(service->retranslate({QStringLiteral("ko")}, drafts, {}, app, QStringLiteral("fr-FR"), kModel));
    EXPECT_EQ(phases.last(), QStringLiteral("error: Source locale fr-FR has no content to translate from."));
}

TEST_F(LocaleCreationServiceTest, WithoutAnAIServiceItBuildsOneOnTheStoredKey)
{
    KeychainStore::shared().set(QStringLiteral("sk-or-v1-stored"), KeychainStore::Key::openRouterApiKey);
    openRouter.requireKey(QStringLiteral("sk-or-v1-stored"));
    answerFor(QStringLiteral("de-DE"), ChatAnswer(json({{"title", "Atlas DE"}})));
    LocaleCreationService own(ctx(), ascClient());
    run(own.translate({QStringLiteral("de-DE")}, app, QStringLiteral("en-US"), kModel));
    const auto* ready = std::get_if<localecreation::ReadyForReview<ListingDraft>>(&own.phase());
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->drafts.value(QStringLiteral("de-DE")).title, QStringLiteral("Atlas DE"));
}

TEST_F(LocaleCreationServiceTest, WithoutASourceTheDraftsHoldTheAppsNameOnly)
{
    for (const std::optional<QString>& source : {std::optional<QString>(), std::optional<QString>(QStringLiteral("en-GB"))}) {
        run(service->translate({QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, app, source, kModel));
        EXPECT_EQ(review().drafts, (QMap<QString, ListingDraft>{{QStringLiteral("de-DE"), draft(QStringLiteral("Atlas"))},
                                                               {QStringLiteral("fr-FR"), draft(QStringLiteral("Atlas"))}}));
        EXPECT_TRUE(review().errors.isEmpty());
    }
    EXPECT_TRUE(openRouter.chats().isEmpty());
}

TEST_F(LocaleCreationServiceTest, MissingIdsStopBeforeAnyRequest)
{
    app->setEditableVersionId(std::nullopt);
    run(service->translate({QStringLiteral("de-DE")}, app, std::nullopt, kModel));
    run(service->create({{QStringLiteral("de-DE"), draft(QStringLiteral("Atlas"))}}, app));
    EXPECT_EQ(phases, (QStringList{QStringLiteral("error: Missing ASC ids — sync this app once more so we have an "
                                                  "editable appInfo and version to attach to."),
                                   QStringLiteral("error: Missing ASC ids — sync this app once more.")}));
    EXPECT_TRUE(asc.requests().isEmpty());
    EXPECT_TRUE(openRouter.requests().isEmpty());

    app->setEditableVersionId(versionId);
    run(service->create({}, app));
    EXPECT_EQ(phases.last(), QStringLiteral("done(0)"));
    EXPECT_TRUE(ctx().fetch<ActivityEvent>().isEmpty());
}

TEST_F(LocaleCreationServiceTest, AFailedLocaleReturnsToTheReviewAndTheLogNamesItApart)
{
    asc.answerNth(1, "POST", QStringLiteral("/v1/appInfoLocalizations"),
                  FakeAppStoreConnect::errorReply(500, QStringLiteral("UNEXPECTED_ERROR"), QStringLiteral("Oops"),
                                                  QStringLiteral("Try later.")));
    const QMap<QString, ListingDraft> drafts{{QStringLiteral("fr-FR"), draft(QStringLiteral("Atlas"), "carte")},
                                             {QStringLiteral("de-DE"), draft(QStringLiteral("   "), "karte")}};
    run(service->create(drafts, app));

    EXPECT_EQ(asc.requests("POST", QStringLiteral("/v1/appStoreVersionLocalizations")).size(), 1);  // none for de-DE
    EXPECT_EQ(app->localization(QStringLiteral("de-DE")), nullptr);
    ASSERT_TRUE(app->localization(QStringLiteral("fr-FR")));
    ASSERT_TRUE(std::holds_alternative<localecreation::ReadyForReview<ListingDraft>>(service->phase()));
    EXPECT_EQ(review().drafts, (QMap<QString, ListingDraft>{{QStringLiteral("de-DE"), drafts[QStringLiteral("de-DE")]}}));
    EXPECT_TRUE(review().errors.value(QStringLiteral("de-DE")).startsWith(QStringLiteral("HTTP 500")));
    EXPECT_EQ(eventLines(QStringLiteral("localeCreate")),
              QStringList{QStringLiteral("Added 1 locale to Atlas | fr-FR\nFailed: de-DE | info | ") + ascAppId});

    // When every locale fails, one failure is the message and nothing is logged.
    asc.answerNth(1, "POST", QStringLiteral("/v1/appInfoLocalizations"),
                  FakeAppStoreConnect::errorReply(500, QStringLiteral("UNEXPECTED_ERROR"), QStringLiteral("Oops"),
                                                  QStringLiteral("Try later.")));
    run(service->create({{QStringLiteral("it"), draft(QStringLiteral("Atlas"))}}, app));
    EXPECT_TRUE(phases.last().startsWith(QStringLiteral("error: it: HTTP 500"))) << phases.last().toStdString();
    EXPECT_EQ(ctx().fetch<ActivityEvent>().size(), 1);
}

// A quit while de-DE is being created waits for the answer to the request under way and sends nothing after it:
// de-DE is recorded and logged, and fr-FR, never reached, returns to the review as it was, not as a failure.
TEST_F(LocaleCreationServiceTest, AQuitEndsTheRunAfterTheRequestUnderWay)
{
    QuitWindDown windDown;
    asc.server().setLatency(std::chrono::milliseconds(300));
    QObject::connect(&asc.server(), &fake::FakeHttpServer::requestReceived, &windDown,
                     [&](const fake::RecordedRequest& request) {
                         if (request.method == "POST"
                             && request.path == QLatin1String("/v1/appStoreVersionLocalizations"))
                             windDown.begin();
                     });
    const QMap<QString, ListingDraft> drafts{{QStringLiteral("de-DE"), draft(QStringLiteral("Atlas"), "karte")},
                                             {QStringLiteral("fr-FR"), draft(QStringLiteral("Atlas"), "carte")}};
    run(service->create(drafts, app));

    ASSERT_TRUE(app->localization(QStringLiteral("de-DE")));
    EXPECT_FALSE(app->localization(QStringLiteral("de-DE"))->isDirty());
    EXPECT_EQ(app->localization(QStringLiteral("fr-FR")), nullptr);
    EXPECT_EQ(asc.requests("POST").size(), 2);
    ASSERT_TRUE(std::holds_alternative<localecreation::ReadyForReview<ListingDraft>>(service->phase()))
        << phases.last().toStdString();
    EXPECT_EQ(review().drafts,
              (QMap<QString, ListingDraft>{{QStringLiteral("fr-FR"), drafts[QStringLiteral("fr-FR")]}}));
    EXPECT_TRUE(review().errors.isEmpty());
    EXPECT_EQ(eventLines(QStringLiteral("localeCreate")),
              QStringList{QStringLiteral("Added 1 locale to Atlas | de-DE | info | ") + ascAppId});
}

// The run's stop (its sheet cancelled) taken as each request goes out: the request under way is answered and recorded,
// nothing is sent after it, a locale stopped between its two halves comes back to the review saying what App Store
// Connect holds of it, and the locales not reached come back as they were.
TEST_F(LocaleCreationServiceTest, AStoppedRunSendsNothingMoreAndSaysWhatWasHalfMade)
{
    struct Case {
        int stoppedAt;          // the POST that goes out as the stop comes
        QStringList made;       // the locales the app has afterwards
        QStringList halfMade;   // back in the review with the message that App Store Connect holds its name
        QStringList notSent;    // back in the review as they were
    };
    const Case cases[] = {
        {1, {}, {"de-DE"}, {"fr-FR"}},
        {2, {"de-DE"}, {}, {"fr-FR"}},
        {3, {"de-DE"}, {"fr-FR"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stoppedAt);
        asc.clearRequests();
        for (Localization* row : app->localizations()) {
            if (row->locale() != QLatin1String("en-US"))
                ctx().remove(row);
        }
        ctx().save();
        for (const fake::AscResource& info : asc.appInfoLocalizations(appInfoId)) {
            if (info.text(QStringLiteral("locale")) != QLatin1String("en-US"))
                asc.remove(info.id);
        }
        for (const fake::AscResource& version : asc.versionLocalizations(versionId)) {
            if (version.text(QStringLiteral("locale")) != QLatin1String("en-US"))
                asc.remove(version.id);
        }
        const auto stop = std::make_shared<WorkStop>();
        const QMetaObject::Connection watch = QObject::connect(
            &asc.server(), &fake::FakeHttpServer::requestReceived, stop.get(), [&](const fake::RecordedRequest&) {
                if (asc.requests("POST").size() == c.stoppedAt)
                    stop->stop();
            });
        const QMap<QString, ListingDraft> drafts{{QStringLiteral("de-DE"), draft(QStringLiteral("Atlas"), "karte")},
                                                 {QStringLiteral("fr-FR"), draft(QStringLiteral("Atlas"), "carte")}};
        run(service->create(drafts, app, stop));
        QObject::disconnect(watch);

        EXPECT_EQ(asc.requests("POST").size(), c.stoppedAt);
        QStringList made;
        for (const Localization* row : app->localizations()) {
            if (row->locale() != QLatin1String("en-US"))
                made << row->locale();
        }
        EXPECT_EQ(made, c.made);
        ASSERT_TRUE(std::holds_alternative<localecreation::ReadyForReview<ListingDraft>>(service->phase()))
            << phases.last().toStdString();
        EXPECT_EQ(review().drafts.keys(), c.halfMade + c.notSent);
        EXPECT_EQ(review().errors.keys(), c.halfMade);
        for (const QString& code : c.halfMade) {
            EXPECT_TRUE(review().errors.value(code).startsWith(
                QStringLiteral("App Store Connect already holds the name of %1").arg(code)));
        }
        // A locale made in part is logged as made in part, never as added.
        QStringList partly, expected;
        for (ActivityEvent* e : ctx().fetch<ActivityEvent>()) {
            if (e->summary().startsWith(QLatin1String("Added only part of")))
                partly << e->summary() + QStringLiteral(" | ") + e->kindRaw();
            ctx().remove(e);
        }
        for (const QString& code : c.halfMade)
            expected << QStringLiteral("Added only part of %1 to %2 | tookPart").arg(code, app->name());
        EXPECT_EQ(partly, expected);
    }
}

TEST_F(LocaleCreationServiceTest, ABlankTitleBecomesTheNameAndAnExistingLocalizationIsAdopted)
{
    asc.addAppInfoLocalization(appInfoId, QStringLiteral("fr-FR"), {{"name", "Atlas FR"}});
    asc.addVersionLocalization(versionId, QStringLiteral("fr-FR"), {{"keywords", "carte,rando"}});
    ListingDraft french = draft(QStringLiteral("Atlas"), QStringLiteral("carte"));
    french.subtitle = QStringLiteral("Cartes hors ligne");
    french.description = QStringLiteral("Des cartes.");
    // A text of nothing but spaces and characters that draw nothing reads as blank, and is not sent.
    ListingDraft blank = draft(QStringLiteral(" \u200B\t"), QStringLiteral("\u2060"));
    blank.description = QStringLiteral("\u200B \uFEFF");
    run(service->create({{QStringLiteral("fr-FR"), french}, {QStringLiteral("de-DE"), blank}}, app));
    EXPECT_EQ(phases.last(), QStringLiteral("done(2)"));

    const Localization* german = app->localization(QStringLiteral("de-DE"));
    EXPECT_EQ(german->title(), QStringLiteral("Atlas"));  // the app's name stood in for the blank title
    EXPECT_EQ(asc.appInfoLocalizations(appInfoId).last().text(QStringLiteral("name")), QStringLiteral("Atlas"));
    const AscResource sentGerman = asc.versionLocalizations(versionId).last();
    EXPECT_EQ(sentGerman.text(QStringLiteral("locale")), QStringLiteral("de-DE"));
    EXPECT_FALSE(sentGerman.value(QStringLiteral("description")));
    EXPECT_FALSE(sentGerman.value(QStringLiteral("keywords")));
    // The row holds what the store holds for them: nothing.
    EXPECT_EQ(german->appDescription(), QString());
    EXPECT_EQ(german->keywords(), QString());
    const Localization* adopted = app->localization(QStringLiteral("fr-FR"));
    EXPECT_EQ(adopted->title(), QStringLiteral("Atlas FR"));
    EXPECT_EQ(adopted->subtitle(), QStringLiteral("Cartes hors ligne"));
    EXPECT_EQ(adopted->keywords(), QStringLiteral("carte,rando"));
    EXPECT_EQ(adopted->appDescription(), QStringLiteral("Des cartes."));
    EXPECT_FALSE(adopted->isDirty());
    // The draft's texts were not written to the adopted localization.
    EXPECT_EQ(asc.requests("PATCH").size(), 0);
}

// A request of a creation that went out and got no answer may have made the locale: its row stays, not confirmed and
// not offered to be sent again, the run says so and logs it, and the next pull settles it by what App Store Connect
// holds, as it settles a push. The answer is lost on the way (the connection drops once the store has acted on the
// request), or as whoever stopped the run stops waiting for it once the request is out.
TEST_F(LocaleCreationServiceTest, ACreationWhoseAnswerNeverCameWaitsForThePullThatTells)
{
    struct LostAnswer {
        const char* how;
        const char* lostAt;   // the request whose answer is lost
        bool madeByStore;     // App Store Connect made what it asked for all the same
        const char* settled;  // what the pull then logs
    };
    const LostAnswer cases[] = {
        {"the answer is lost", "^/v1/appInfoLocalizations$", true,
         "App Store Connect had made only part of fr-FR"},
        {"the stop will not wait", "^/v1/appStoreVersionLocalizations$", false,
         "App Store Connect had not made fr-FR"},
    };
    for (const LostAnswer& c : cases) {
        SCOPED_TRACE(c.how);
        if (Localization* left = app->localization(QStringLiteral("fr-FR")))
            ctx().remove(left);
        ctx().save();
        // Nor in App Store Connect, where the case before made it.
        for (const AscResource& made : asc.appInfoLocalizations(appInfoId) + asc.versionLocalizations(versionId)) {
            if (made.text(QStringLiteral("locale")) == QLatin1String("fr-FR"))
                asc.remove(made.id);
        }
        asc.clearRequests();
        ASCClient client = ascClient();
        const auto stop = std::make_shared<WorkStop>();
        if (c.madeByStore) {
            // Made, and its answer lost on the way.
            asc.server().holdAnswer("POST", QString::fromLatin1(c.lostAt));
            QObject::connect(&asc.server(), &fake::FakeHttpServer::answerHeld, stop.get(),
                             [this] { asc.server().loseHeld(); });
        } else {
            asc.answerNth(1, "POST", QString::fromLatin1(c.lostAt), fake::Reply::hangs());
            testsupport::onceOutAndReceived(&network, asc.server(), "POST", QString::fromLatin1(c.lostAt), stop.get(),
                                            [stop] { stop->stopWaiting(); });
        }
        const auto impatient = std::make_shared<LocaleCreationService>(ctx(), client, ai);
        run(impatient->create({{QStringLiteral("fr-FR"), draft(QStringLiteral("Atlas FR"), "carte")}}, app, stop));

        const auto& left = std::get<localecreation::ReadyForReview<ListingDraft>>(impatient->phase());
        EXPECT_TRUE(left.drafts.isEmpty());
        EXPECT_TRUE(left.errors.value(QStringLiteral("fr-FR")).contains(QStringLiteral("is not known yet")))
            << left.errors.value(QStringLiteral("fr-FR")).toStdString();
        Localization* french = app->localization(QStringLiteral("fr-FR"));
        ASSERT_TRUE(french);
        EXPECT_TRUE(french->awaitsPushCheck());
        EXPECT_FALSE(french->isUnpushed());
        EXPECT_EQ(french->keywords(), QStringLiteral("carte"));
        EXPECT_EQ(asc.requests(QByteArrayLiteral("POST"), QString::fromLatin1(c.lostAt)).size(), 1);
        EXPECT_EQ(asc.requests().last().path, QString::fromLatin1(c.lostAt).mid(1).chopped(1));
        QStringList logged;
        for (const ActivityEvent* e : ctx().fetch<ActivityEvent>({}, {ascending("timestamp")}))
            logged << e->summary() + QStringLiteral(" | ") + e->severityRaw();
        EXPECT_TRUE(logged.contains(QStringLiteral("Creation of fr-FR not confirmed | warning")))
            << logged.join(u'\n').toStdString();
        // Offered again it is refused, unsent, until a pull has told.
        run(service->create({{QStringLiteral("fr-FR"), draft(QStringLiteral("Atlas FR"))}}, app));
        EXPECT_EQ(asc.requests(QByteArrayLiteral("POST")).size(), c.madeByStore ? 1 : 2);

        // The pull made once the store has had its time.
        const QDateTime sentAt = QDateTime::currentDateTimeUtc().addSecs(
            -std::chrono::duration_cast<std::chrono::seconds>(pushcheck::kSettleAfter).count() - 1);
        french->setPushSentAt(sentAt);
        french->setUnconfirmedPushAt(sentAt);
        const auto sync = std::make_shared<SyncService>(ctx(), std::make_unique<ASCClient>(ascClient()), &network);
        run(sync->refreshApp(app));
        EXPECT_FALSE(french->awaitsPushCheck());
        EXPECT_EQ(french->ascInfoLocalizationId().has_value(), true);
        // What the store does not hold of it is unpushed now, to be completed by a push.
        EXPECT_TRUE(french->isUnpushed());
        EXPECT_TRUE(french->isKeywordsDirty());
        QStringList pulled;
        for (const ActivityEvent* e : ctx().fetch<ActivityEvent>({}, {ascending("timestamp")}))
            pulled << e->summary();
        EXPECT_TRUE(pulled.contains(QString::fromLatin1(c.settled))) << pulled.join(u'\n').toStdString();
        // The push that completes it makes the version texts, and sends nothing App Store Connect already holds.
        asc.clearRequests();
        const auto push = std::make_shared<PushService>(ctx(), ascClient(), playClient());
        run(push->push(app));
        QStringList pushed;
        for (const fake::RecordedRequest& r : asc.requests()) {
            if (r.method != "GET")
                pushed << QString::fromLatin1(r.method) + u' ' + r.path;
        }
        EXPECT_EQ(pushed, QStringList{QStringLiteral("POST /v1/appStoreVersionLocalizations")});
        EXPECT_FALSE(french->isUnpushed());
        for (ActivityEvent* e : ctx().fetch<ActivityEvent>())
            ctx().remove(e);
    }
}

// The row is on disk before the requests go out, and a second window may type into it while they wait: what was typed
// is the user's, kept over each answer, and reads as a change to push against what App Store Connect now holds. The
// requests carry the drafts, whatever is typed meanwhile.
TEST_F(LocaleCreationServiceTest, TextTypedIntoTheLocaleWhileItsRequestsWaitIsKept)
{
    const char* whileSending[] = {"^/v1/appInfoLocalizations$", "^/v1/appStoreVersionLocalizations$"};
    for (const char* path : whileSending) {
        SCOPED_TRACE(path);
        if (Localization* left = app->localization(QStringLiteral("fr-FR")))
            ctx().remove(left);
        ctx().save();
        asc.clearRequests();
        const QMetaObject::Connection typing = QObject::connect(
            &asc.server(), &fake::FakeHttpServer::requestReceived, service.get(), [&](const fake::RecordedRequest& r) {
                if (r.method != "POST" || !QRegularExpression(QString::fromLatin1(path)).match(r.path).hasMatch())
                    return;
                Localization* french = app->localization(QStringLiteral("fr-FR"));
                ASSERT_TRUE(french);
                french->setTitle(QStringLiteral("Atlas typed"));
                french->setKeywords(QStringLiteral("typed"));
            });
        run(service->create({{QStringLiteral("fr-FR"), draft(QStringLiteral("Atlas FR"), "carte")}}, app));
        QObject::disconnect(typing);
        ASSERT_TRUE(std::holds_alternative<localecreation::Done>(service->phase())) << phases.join(u'\n').toStdString();

        const Localization* french = app->localization(QStringLiteral("fr-FR"));
        ASSERT_TRUE(french);
        EXPECT_EQ(french->title(), QStringLiteral("Atlas typed"));
        EXPECT_EQ(french->keywords(), QStringLiteral("typed"));
        EXPECT_EQ(french->baseline(ListingField::title), QStringLiteral("Atlas FR"));
        EXPECT_EQ(french->baseline(ListingField::keywords), QStringLiteral("carte"));
        EXPECT_TRUE(french->isUnpushed());
        const QList<fake::RecordedRequest> versions
            = asc.requests(QByteArrayLiteral("POST"), QStringLiteral("^/v1/appStoreVersionLocalizations$"));
        ASSERT_EQ(versions.size(), 1);
        EXPECT_EQ(versions[0].json().object()["data"].toObject()["attributes"].toObject()["keywords"].toString(),
                  QStringLiteral("carte"));
    }
}

TEST_F(LocaleCreationServiceTest, ARetryAfterAFailedSaveKeepsOneRowForTheLocale)
{
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Localization BEGIN SELECT RAISE(ABORT, 'disk "
                        "says no'); END"));
    const QMap<QString, ListingDraft> drafts{{QStringLiteral("fr-FR"), draft(QStringLiteral("Atlas"), "carte")}};
    run(service->create(drafts, app));
    EXPECT_TRUE(phases.last().startsWith(QStringLiteral("error: fr-FR: "))) << phases.last().toStdString();
    EXPECT_TRUE(ctx().fetch<ActivityEvent>().isEmpty());
    // The locale goes on disk as under way before anything is sent: a store that refuses it sends nothing.
    EXPECT_EQ(asc.requests("POST").size(), 0);

    exec(QStringLiteral("DROP TRIGGER refuse"));
    run(service->create(drafts, app));
    EXPECT_EQ(phases.last(), QStringLiteral("done(1)"));
    reopen();
    EXPECT_EQ(storedRows(QStringLiteral("Localization")), 2);
    EXPECT_EQ(ctx().fetch<Localization>(field("locale") == QStringLiteral("fr-FR")).size(), 1);
    EXPECT_EQ(eventLines(QStringLiteral("localeCreate")),
              QStringList{QStringLiteral("Added 1 locale to Atlas | fr-FR | info | ") + ascAppId});
}

TEST_F(LocaleCreationServiceTest, ALocaleTheAppGainedMeanwhileKeepsTheUsersTextAndIsRefusedByName)
{
    // A pull brought fr-FR in after the drafts were made, and the user has typed into it since.
    Localization* pulled = insertLocale(app, QStringLiteral("fr-FR"), QStringLiteral("Atlas store"),
                                        QStringLiteral("store,words"), QStringLiteral("ver-fr-FR"),
                                        QStringLiteral("info-fr-FR"));
    pulled->markSynced();
    pulled->setTitle(QStringLiteral("Mon titre"));
    ctx().save();
    // While the request creating nl-NL waits, the file already holds its row as the creation's own: a row that
    // shows up there is this run's, never one to be taken for the user's.
    QStringList onDiskWhenSent;
    QObject::connect(&asc.server(), &fake::FakeHttpServer::requestReceived, service.get(),
                     [&](const fake::RecordedRequest& request) {
                         if (request.method == "POST" && request.body.contains("\"nl-NL\""))
                             onDiskWhenSent << sentOnDisk(QStringLiteral("nl-NL"));
                     });
    const QMap<QString, ListingDraft> drafts{{QStringLiteral("de-DE"), draft(QStringLiteral("Atlas DE"))},
                                             {QStringLiteral("fr-FR"), draft(QStringLiteral("Atlas FR"), "carte")},
                                             {QStringLiteral("nl-NL"), draft(QStringLiteral("Atlas NL"), "kaart")}};
    run(service->create(drafts, app));

    const Localization* kept = app->localization(QStringLiteral("fr-FR"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title(), QStringLiteral("Mon titre"));
    EXPECT_EQ(kept->baseline(ListingField::title), QStringLiteral("Atlas store"));
    EXPECT_EQ(kept->keywords(), QStringLiteral("store,words"));
    EXPECT_TRUE(kept->isTitleDirty());
    EXPECT_EQ(kept->ascInfoLocalizationId(), QStringLiteral("info-fr-FR"));
    EXPECT_TRUE(review().errors.value(QStringLiteral("fr-FR")).contains(QStringLiteral("fr-FR")));
    EXPECT_EQ(app->localization(QStringLiteral("de-DE"))->title(), QStringLiteral("Atlas DE"));
    EXPECT_EQ(review().drafts.keys(), QStringList{QStringLiteral("fr-FR")});
    // The name went out first, noted on disk before it went with the version texts still to follow it; then the
    // version texts, noted again.
    EXPECT_EQ(onDiskWhenSent, (QStringList{QStringLiteral("keywords,title"), QStringLiteral("keywords")}));
    const Localization* dutch = app->localization(QStringLiteral("nl-NL"));
    ASSERT_TRUE(dutch);
    EXPECT_EQ(dutch->keywords(), QStringLiteral("kaart"));
    EXPECT_FALSE(dutch->isDirty());
    EXPECT_FALSE(dutch->pushSentAt().has_value());
    // Nothing was asked of the store for the locale the app already had.
    for (const fake::RecordedRequest& request : asc.requests())
        EXPECT_FALSE(request.body.contains("fr-FR")) << request.body.toStdString();
    EXPECT_EQ(eventLines(QStringLiteral("localeCreate")),
              QStringList{QStringLiteral("Added 2 locales to Atlas | de-DE, nl-NL\nFailed: fr-FR | info | ")
                          + ascAppId});
}

TEST_F(LocaleCreationServiceTest, AnAppDeletedWhileItsTranslationWaitsEndsTheRun)
{
    openRouter.answerChats([this](const fake::CapturedChat& chat) -> std::optional<fake::Reply> {
        ctx().remove(app);
        return FakeOpenRouter::chatReply(ChatAnswer(json({{"title", "Atlas"}})), chat.model);
    });
    run(service->translate({QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, app, QStringLiteral("en-US"), kModel));
    EXPECT_EQ(phases.last(), QStringLiteral("error: This app no longer exists."));
    EXPECT_EQ(openRouter.chats().size(), 1);
}

TEST_F(LocaleCreationServiceTest, AnAppDeletedWhileARequestWaitsGetsNoRecord)
{
    QObject::connect(&asc.server(), &fake::FakeHttpServer::requestReceived, service.get(), [this] {
        if (!app->isDeleted())
            ctx().remove(app);
    });
    run(service->create({{QStringLiteral("de-DE"), draft(QStringLiteral("Atlas"))},
                         {QStringLiteral("fr-FR"), draft(QStringLiteral("Atlas"))}},
                        app));
    EXPECT_EQ(phases.last(), QStringLiteral("error: de-DE: This app no longer exists."));
    EXPECT_EQ(asc.requests().size(), 1);
    EXPECT_TRUE(ctx().fetch<Localization>().isEmpty());
    EXPECT_TRUE(ctx().fetch<ActivityEvent>().isEmpty());
}

} // namespace
