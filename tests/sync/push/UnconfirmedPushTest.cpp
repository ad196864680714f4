// A push whose answer never came (here: a slow network, the client giving up before the store answered) is neither
// pushed nor failed: the store may have taken it. Each change is on disk as under way before it is sent, its locale
// waits for a pull, across a restart, and the pull settles it as far as the store's texts tell: clean when the store
// took them, unpushed again when it plainly did not, still not confirmed while it may yet.
#include "model/store/Database.h"
#include "sync/PushCheck.h"
#include "sync/PushServiceFixture.h"
#include "sync/pull/PlaySyncService.h"
#include "sync/pull/SyncService.h"

#include <QNetworkReply>
#include <QTcpServer>

#include <functional>
#include <ostream>

namespace {

using namespace pushtest;
using namespace std::chrono_literals;

struct Unanswered {
    const char* name;
    bool play;
    bool applied;  // the store took the change before its answer was lost
};

struct OneStore;

class UnconfirmedPushTest : public PushServiceTest {
protected:
    void takenLate(const OneStore& store, bool byRefresh);

    void TearDown() override
    {
        // A Google Play pull throws its edit away in the background; let that finish first.
        EXPECT_TRUE(testsupport::waitUntil([this] { return network.findChildren<QNetworkReply*>().isEmpty(); }));
        PushServiceTest::TearDown();
    }

    std::shared_ptr<PushService> pushService() { return std::make_shared<PushService>(ctx(), ascClient(), playClient()); }

    // The answer held back is lost on the way as soon as it is held: the store has acted on the request, and the
    // connection drops without its answer.
    void loseHeldAnswers(fake::FakeHttpServer& server)
    {
        QObject::connect(&server, &fake::FakeHttpServer::answerHeld, &server, [&server] { server.loseHeld(); });
    }

    // What the program does about waiting locales when it starts: a pull of each app that has one.
    void checkAsAtStart()
    {
        const auto sync = std::make_shared<SyncService>(ctx(), std::make_unique<ASCClient>(ascClient()), &network);
        const auto play = std::make_shared<PlaySyncService>(ctx(), playClient());
        for (AppRecord* app : pushcheck::appsAwaitingCheck(ctx()))
            run(pushcheck::check(app, sync, play));
    }

    QStringList pushEvents()
    {
        QStringList lines;
        for (const ActivityEvent* e : ctx().fetch<ActivityEvent>({}, {ascending("timestamp")})) {
            if (e->typeRaw() == QLatin1String("push"))
                lines << e->summary() + QStringLiteral(" | ") + e->severityRaw();
        }
        return lines;
    }

    // As if the locale's push had gone out `ago` earlier.
    static void sentEarlier(Localization* loc, std::chrono::seconds ago)
    {
        const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-ago.count());
        loc->setPushSentAt(at);
        loc->setUnconfirmedPushAt(at);
    }

    // What the file holds of the locale's push: "sent <title sent>" while one is recorded, "unconfirmed" once it
    // is not confirmed, "nothing" else.
    QString onDisk(const QString& locale)
    {
        Statement& row = container().database().statement(
            QStringLiteral("SELECT pushSentAt, pushSentTexts, unconfirmedPushAt FROM Localization WHERE locale = ?"));
        row.bind(1, locale);
        QString shown = QStringLiteral("no row");
        if (row.step()) {
            QStringList parts;
            if (!row.isNull(0))
                parts << QStringLiteral("sent ") + row.text(1);
            if (!row.isNull(2))
                parts << QStringLiteral("unconfirmed");
            shown = parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QStringLiteral(", "));
        }
        row.reset();
        return shown;
    }
};

class UnansweredPushTest : public UnconfirmedPushTest, public ::testing::WithParamInterface<Unanswered> {};

TEST_P(UnansweredPushTest, TheLocaleWaitsAcrossARestartForThePullThatFindsWhatTheStoreHolds)
{
    const Unanswered& c = GetParam();
    AppRecord* app = nullptr;
    Localization* loc = nullptr;
    if (c.play) {
        app = addPlayApp();
        loc = app->localizations().first();
        ctx().save();
        loc->setTitle(QStringLiteral("Atlas Pro"));
        // The edit's third request is its commit: the answer that never comes.
        if (c.applied) {
            google.holdNth(3);
            loseHeldAnswers(google.server());
        } else {
            google.answerNth(3, Reply::dropped());
        }
    } else {
        app = addAscApp();
        loc = addEditedAscLocales(app, {QStringLiteral("de-DE")}).first();
        if (c.applied) {
            asc.server().holdAnswer("PATCH", QStringLiteral(".*"));
            loseHeldAnswers(asc.server());
        } else {
            asc.answerNth(1, "PATCH", QStringLiteral(".*"), Reply::dropped());
        }
    }
    const QString code = loc->locale();
    const QString pushed = loc->title();
    const QString before = loc->baseline(ListingField::title);
    const std::shared_ptr<PushService> impatient = pushService();

    run(impatient->push(app));

    const auto* error = std::get_if<PushPhase::Error>(&impatient->phase());
    ASSERT_TRUE(error) << describe(impatient->phase()).toStdString();
    EXPECT_TRUE(error->unconfirmed);
    EXPECT_TRUE(error->message.contains(QStringLiteral("never came"))) << error->message.toStdString();
    EXPECT_TRUE(loc->awaitsPushCheck());
    EXPECT_FALSE(loc->isUnpushed());
    EXPECT_EQ(loc->title(), pushed);
    EXPECT_EQ(loc->baseline(ListingField::title), before);
    EXPECT_EQ(pushEvents(), QStringList{(c.play ? QStringLiteral("Push to Google Play not confirmed")
                                                : QStringLiteral("Push of de-DE not confirmed"))
                                        + QStringLiteral(" | warning")});

    reopen();
    AppRecord* restarted = ctx().fetchFirst<AppRecord>();
    ASSERT_TRUE(restarted);
    EXPECT_EQ(pushcheck::appsAwaitingCheck(ctx()), QList<AppRecord*>{restarted});
    Localization* waiting = locale(restarted, code);
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(waiting->isUnpushed());

    checkAsAtStart();

    const QString store = c.play ? QStringLiteral("Google Play") : QStringLiteral("App Store Connect");
    ASSERT_FALSE(pushEvents().isEmpty());
    if (!c.applied) {
        // Right after the push, the old text tells nothing: the store may take it yet.
        EXPECT_TRUE(waiting->awaitsPushCheck());
        EXPECT_FALSE(waiting->isUnpushed());
        EXPECT_EQ(pushEvents().last(), store + QStringLiteral(" had not taken the push of ") + code
                                           + QStringLiteral(" yet | info"));
        sentEarlier(waiting, pushcheck::kSettleAfter);
        checkAsAtStart();
    }
    EXPECT_FALSE(waiting->awaitsPushCheck());
    EXPECT_EQ(waiting->title(), pushed);
    EXPECT_EQ(waiting->baseline(ListingField::title), c.applied ? pushed : before);
    EXPECT_EQ(waiting->isUnpushed(), !c.applied);
    EXPECT_EQ(pushEvents().last(),
              c.applied ? store + QStringLiteral(" had taken the push of ") + code + QStringLiteral(" | info")
                        : store + QStringLiteral(" had not taken the push of ") + code + QStringLiteral(" | warning"));
    reopen();
    EXPECT_TRUE(pushcheck::appsAwaitingCheck(ctx()).isEmpty());
    EXPECT_EQ(locale(ctx().fetchFirst<AppRecord>(), code)->isUnpushed(), !c.applied);
}

INSTANTIATE_TEST_SUITE_P(BothStores, UnansweredPushTest,
                         ::testing::Values(Unanswered{"AppStoreTookIt", false, true},
                                           Unanswered{"AppStoreLostIt", false, false},
                                           Unanswered{"GooglePlayTookIt", true, true},
                                           Unanswered{"GooglePlayLostIt", true, false}),
                         [](const ::testing::TestParamInfo<Unanswered>& info) { return std::string(info.param.name); });

// Only the commit publishes an edit: an update whose answer never came inside an edit that is then deleted changed
// nothing anyone sees, so the push failed, plainly, and the locale stays unpushed.
TEST_F(UnconfirmedPushTest, AGooglePlayUpdateWithoutAnswerIsAFailureNotAnUnconfirmedPush)
{
    AppRecord* app = addPlayApp();
    Localization* loc = app->localizations().first();
    ctx().save();
    loc->setTitle(QStringLiteral("Atlas Pro"));
    google.holdNth(2);
    loseHeldAnswers(google.server());
    const std::shared_ptr<PushService> impatient = pushService();

    run(impatient->push(app));

    const auto* error = std::get_if<PushPhase::Error>(&impatient->phase());
    ASSERT_TRUE(error) << describe(impatient->phase()).toStdString();
    EXPECT_FALSE(error->unconfirmed);
    EXPECT_TRUE(error->message.startsWith(QStringLiteral("Google Play push failed: Network: ")))
        << error->message.toStdString();
    EXPECT_EQ(google.commits(), 0);
    EXPECT_FALSE(loc->awaitsPushCheck());
    EXPECT_TRUE(loc->isUnpushed());
}

// A locale held from pushing is never sent: one that waits for a pull to settle its last change, and one whose removal
// App Store Connect took for its name half only (a push would make that half again). Asked for by name (the locale's
// own push, or a review's plan that holds it) it is refused, saying why, and a push of the whole app passes it over
// and sends the others.
TEST_F(UnconfirmedPushTest, AHeldLocaleIsRefusedByNameAndPassedOverInAWholeAppPush)
{
    struct Held {
        const char* name;
        std::function<void(Localization&)> hold;
        QString refused;
    };
    const Held cases[] = {
        {"waiting for a check",
         [](Localization& loc) { loc.setUnconfirmedPushAt(QDateTime::currentDateTimeUtc()); },
         QStringLiteral("Nothing was sent: App Store Connect never answered the last push of de-DE, so what it holds is "
                        "not known yet. Refresh the app to find out, then push what is still unpushed.")},
        {"half removed",
         [this](Localization& loc) {
             asc.remove(*loc.ascInfoLocalizationId());
             loc.setAscInfoLocalizationId(std::nullopt);
             pushcheck::markPartlyRemoved(loc, QDateTime::currentDateTimeUtc());
         },
         QStringLiteral("Nothing was sent: App Store Connect removed only part of de-DE, and a push would make again "
                        "what was removed. Remove it again to finish.")},
    };
    for (const Held& c : cases) {
        SCOPED_TRACE(c.name);
        for (ActivityEvent* e : events())
            ctx().remove(e);
        for (AppRecord* old : ctx().fetch<AppRecord>())
            ctx().remove(old);
        AppRecord* app = addAscApp();
        const QList<Localization*> locales = addEditedAscLocales(app, {QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
        Localization* german = locales[0];
        c.hold(*german);
        ctx().save();
        asc.clearRequests();

        PushPlan plan;
        PushPlan::Entry entry{german, {}};
        entry.texts[size_t(ListingField::title)] = german->title();
        plan.entries.append(entry);
        for (const bool byPlan : {false, true}) {
            SCOPED_TRACE(byPlan ? "a review's plan" : "the locale's own push");
            if (byPlan)
                run(service->push(app, plan));
            else
                run(service->pushLocale(german));
            EXPECT_EQ(service->phase(), PushPhase(PushPhase::Error{c.refused, false}));
            EXPECT_TRUE(asc.requests("PATCH").isEmpty());
            EXPECT_TRUE(asc.requests("POST").isEmpty());
        }

        run(service->push(app));

        EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1})) << asc.refusals().join('\n').toStdString();
        EXPECT_TRUE(asc.requests("POST").isEmpty());
        const QList<RecordedRequest> patches = asc.requests("PATCH");
        ASSERT_EQ(patches.size(), 1);
        EXPECT_EQ(sentAttributes(patches[0]).value(QLatin1String("name")).toString(), QStringLiteral("fr-FR neu"));
        EXPECT_TRUE(german->isHeldFromPush());
        EXPECT_EQ(german->title(), QStringLiteral("de-DE neu"));
        EXPECT_FALSE(locales[1]->isDirty());
    }
}

struct OneStore {
    const char* name;
    bool play;
};

void PrintTo(const OneStore& store, std::ostream* os)
{
    *os << store.name;
}

class EachStoreTest : public UnconfirmedPushTest, public ::testing::WithParamInterface<OneStore> {};

INSTANTIATE_TEST_SUITE_P(BothStores, EachStoreTest,
                         ::testing::Values(OneStore{"AppStore", false}, OneStore{"GooglePlay", true}),
                         [](const ::testing::TestParamInfo<OneStore>& info) { return std::string(info.param.name); });

// Before a change goes out, the file holds it as under way, with the text it sends: a program killed while the store
// holds its request leaves that for the next start. The answer clears it in the same save as the baselines.
TEST_P(EachStoreTest, TheChangeIsOnDiskBeforeItGoesOutAndClearedWithItsAnswer)
{
    AppRecord* app = nullptr;
    Localization* loc = nullptr;
    if (GetParam().play) {
        app = addPlayApp();
        loc = app->localizations().first();
        ctx().save();
        loc->setTitle(QStringLiteral("Atlas Pro"));
        google.holdNth(3);  // answered once the file has been looked at
    } else {
        app = addAscApp();
        loc = addEditedAscLocales(app, {QStringLiteral("de-DE")}).first();
        asc.server().holdAnswer("PATCH", QStringLiteral(".*"));
    }
    const QString code = loc->locale();
    const auto changeArrived = [&] {
        if (!GetParam().play)
            return !asc.requests("PATCH").isEmpty();
        for (const RecordedRequest& r : google.apiRequests()) {
            if (r.path.endsWith(QLatin1String(":commit")))
                return true;
        }
        return false;
    };
    EXPECT_EQ(onDisk(code), QStringLiteral("nothing"));

    auto push = service->push(app);
    ASSERT_TRUE(testsupport::waitUntil(changeArrived));
    const QString sent = onDisk(code);
    EXPECT_TRUE(sent.startsWith(QStringLiteral("sent "))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("\"sent\":\"") + loc->title() + u'"')) << sent.toStdString();
    EXPECT_FALSE(sent.contains(QStringLiteral("unconfirmed")));
    // Under way in this program, the locale is not shown as not confirmed.
    EXPECT_FALSE(loc->awaitsPushCheck());

    asc.server().releaseHeld();
    google.server().releaseHeld();
    run(std::move(push));
    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1})) << describe(service->phase()).toStdString();
    EXPECT_EQ(onDisk(code), QStringLiteral("nothing"));
    EXPECT_FALSE(loc->isDirty());
}

// A refusal, or a request that never left, leaves the locale unpushed as before and nothing under way on disk, though
// the change was recorded as under way before it went: only a change sent and not answered waits for a check (the
// cases above).
TEST_F(UnconfirmedPushTest, ARefusedOrUnsentChangeLeavesNothingToCheck)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const struct {
        const char* name;
        bool play;
        std::function<std::shared_ptr<PushService>()> arrange;
    } cases[] = {
        {"App Store Connect refused it", false,
         [&] {
             asc.answerNth(1, "PATCH", QStringLiteral(".*"),
                           FakeAppStoreConnect::errorReply(409, QStringLiteral("ENTITY_ERROR"),
                                                           QStringLiteral("Refused"), QStringLiteral("No.")));
             return service;
         }},
        {"App Store Connect could not be reached", false,
         [&] {
             qputenv("QUORVIX_ASC_ORIGIN", nowhere.toUtf8());
             const std::shared_ptr<PushService> away = makeService();
             asc.installAsOrigin();
             return away;
         }},
        {"Google Play refused the commit", true,
         [&] {
             google.answerNth(3, Reply::json(500, QByteArray(R"({"error":{"code":500,"message":"Backend error"}})")));
             return service;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppRecord* app = c.play ? addPlayApp() : addAscApp();
        Localization* loc = c.play ? app->localizations().first() : addAscLocale(app, QStringLiteral("de-DE"));
        ctx().save();
        loc->setTitle(QStringLiteral("Atlas Pro"));
        const std::shared_ptr<PushService> pushing = c.arrange();

        run(pushing->push(app));

        const auto* error = std::get_if<PushPhase::Error>(&pushing->phase());
        ASSERT_TRUE(error) << describe(pushing->phase()).toStdString();
        EXPECT_FALSE(error->unconfirmed) << error->message.toStdString();
        EXPECT_FALSE(loc->awaitsPushCheck());
        EXPECT_TRUE(loc->isUnpushed());
        EXPECT_EQ(loc->baseline(ListingField::title), QString::fromLatin1(c.play ? "Atlas" : "Atlas de-DE"));
        EXPECT_EQ(onDisk(loc->locale()), QStringLiteral("nothing"));
        ctx().remove(app);
        ctx().save();
    }
}

// A store that cannot be written to sends nothing: what became of the change could not be known after a kill.
TEST_F(UnconfirmedPushTest, AChangeThatCannotBeRecordedIsNotSent)
{
    AppRecord* app = addAscApp();
    Localization* loc = addEditedAscLocales(app, {QStringLiteral("de-DE")}).first();
    ctx().save();
    exec(QStringLiteral("CREATE TEMP TRIGGER refuseUnderWay BEFORE UPDATE OF pushSentAt ON Localization "
                        "WHEN NEW.pushSentAt IS NOT NULL BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));

    run(service->push(app));

    const auto* error = std::get_if<PushPhase::Error>(&service->phase());
    ASSERT_TRUE(error) << describe(service->phase()).toStdString();
    EXPECT_FALSE(error->unconfirmed);
    EXPECT_TRUE(error->message.contains(QStringLiteral("disk is full"))) << error->message.toStdString();
    EXPECT_TRUE(asc.requests("PATCH").isEmpty());
    EXPECT_TRUE(loc->isUnpushed());
    EXPECT_EQ(loc->pushSentAt(), std::nullopt);
    EXPECT_EQ(loc->title(), QStringLiteral("de-DE neu"));
}

// The store answered nothing in time and took the change a while later, as one was seen to do seventy seconds on. The
// pull made at once finds the old text and says only that it was not taken yet; the locale is not offered for pushing
// meanwhile, and the pull the program makes once the wait has passed finds the text and settles it as taken.
void UnconfirmedPushTest::takenLate(const OneStore& c, bool byRefresh)
{
    AppRecord* app = nullptr;
    Localization* loc = nullptr;
    if (c.play) {
        app = addPlayApp();
        loc = app->localizations().first();
        ctx().save();
        loc->setTitle(QStringLiteral("Atlas Pro"));
        google.answerNth(3, Reply::dropped());
    } else {
        app = addAscApp();
        loc = addEditedAscLocales(app, {QStringLiteral("de-DE")}).first();
        asc.answerNth(1, "PATCH", QStringLiteral(".*"), Reply::dropped());
    }
    run(pushService()->push(app));
    ASSERT_TRUE(loc->awaitsPushCheck());
    // As if the push had gone out almost the whole wait ago, so that the pull after it comes soon.
    sentEarlier(loc, pushcheck::kSettleAfter - 2s);
    const auto sync = std::make_shared<SyncService>(ctx(), std::make_unique<ASCClient>(ascClient()), &network);
    const auto play = std::make_shared<PlaySyncService>(ctx(), playClient());

    // The program's own check of the app, or a refresh the user asked for: either promises a later pull.
    if (!byRefresh)
        run(pushcheck::check(app, sync, play));
    else if (c.play)
        run(play->sync(app));
    else
        run(sync->refreshApp(app));

    EXPECT_TRUE(loc->awaitsPushCheck());
    EXPECT_FALSE(loc->isUnpushed());
    EXPECT_TRUE(pushcheck::nextStep(*app).endsWith(
        QStringLiteral("pulls the app again 5 minutes after the push to find out.")))
        << pushcheck::nextStep(*app).toStdString();
    QStringList details;
    for (const ActivityEvent* e : ctx().fetch<ActivityEvent>({}, {ascending("timestamp")}))
        details << e->detail();
    EXPECT_FALSE(details.filter(QStringLiteral("until a pull made 5 minutes after it tells.")).isEmpty())
        << details.join(u'\n').toStdString();
    const QString store = c.play ? QStringLiteral("Google Play") : QStringLiteral("App Store Connect");
    EXPECT_EQ(pushEvents().last(), store + QStringLiteral(" had not taken the push of ") + loc->locale()
                                       + QStringLiteral(" yet | info"));
    // The store takes it now.
    if (c.play)
        google.addApp(kPackage, {FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Atlas Pro"),
                                                     QStringLiteral("Maps"), QStringLiteral("Offline maps"))});
    else
        asc.setAttributes(*loc->ascInfoLocalizationId(), {{"name", loc->title()}});

    EXPECT_TRUE(testsupport::waitFor("the program's own later pull", [&] { return !loc->awaitsPushCheck(); },
                                     [&] { return pushEvents().join('\n'); }));
    EXPECT_FALSE(loc->isDirty());
    EXPECT_EQ(pushEvents().last(), store + QStringLiteral(" had taken the push of ") + loc->locale()
                                       + QStringLiteral(" | info"));
}

TEST_P(EachStoreTest, AStoreThatTakesTheChangeLateIsNotCalledOneThatDidNot)
{
    takenLate(GetParam(), false);
}

// A refresh the user asks for that finds the change not taken yet says the program pulls the app again later, and so
// it does, as it does after its own check.
TEST_P(EachStoreTest, ARefreshThatFindsTheChangeNotTakenYetPullsAgainLater)
{
    takenLate(GetParam(), true);
}

// A check whose pull fails leaves the locale not confirmed and says why, instead of claiming it pulls the app: an app
// its store no longer has, or a store without credentials.
TEST_F(UnconfirmedPushTest, ACheckThatCannotPullSaysWhy)
{
    AppRecord* app = addAscApp();
    Localization* loc = addEditedAscLocales(app, {QStringLiteral("de-DE")}).first();
    loc->setUnconfirmedPushAt(QDateTime::currentDateTimeUtc());
    ctx().save();
    EXPECT_EQ(pushcheck::nextStep(*app), QStringLiteral("Quorvix pulls the app to find out."));
    const auto sync = std::make_shared<SyncService>(ctx(), std::make_unique<ASCClient>(ascClient()), &network);

    run(pushcheck::check(app, nullptr, nullptr));
    EXPECT_TRUE(loc->awaitsPushCheck());
    EXPECT_EQ(pushcheck::nextStep(*app),
              QStringLiteral("Quorvix could not pull the app to find out: no App Store Connect credentials are "
                             "stored. Add them in Settings, then refresh the app."));

    asc.remove(ascAppId);
    run(pushcheck::check(app, sync, nullptr));
    EXPECT_TRUE(loc->awaitsPushCheck());
    const std::optional<QString> failure = pushcheck::checkFailure(*app);
    ASSERT_TRUE(failure);
    const SyncService::Phase pulledPhase = sync->phaseOf(ascAppId);
    const auto* pulled = std::get_if<SyncService::Error>(&pulledPhase);
    ASSERT_TRUE(pulled);
    EXPECT_EQ(*failure, pulled->text);
    EXPECT_TRUE(failure->contains(QStringLiteral("404"))) << failure->toStdString();
    EXPECT_EQ(pushcheck::nextStep(*app), QStringLiteral("Quorvix could not pull the app to find out: ") + *failure);
}

// A program that ended between sending a change and hearing its answer: at the next start each such locale is marked
// as not confirmed and logged in the words of its own change, a push, a creation or a removal.
TEST_F(UnconfirmedPushTest, AChangeCutOffByTheEndIsLoggedInItsOwnWords)
{
    using pushcheck::Change;
    struct CutOff {
        const char* locale;
        Change change;
        const char* logged;  // type | summary
    };
    const CutOff cases[] = {
        {"de-DE", Change::push, "push | Push of de-DE not confirmed"},
        {"th", Change::creation, "localeCreate | Creation of th not confirmed"},
        {"sk", Change::removal, "localeDelete | Removal of sk not confirmed"},
    };
    AppRecord* app = addAscApp();
    for (const CutOff& c : cases) {
        Localization* loc = addAscLocale(app, QString::fromLatin1(c.locale));
        const QDateTime at = QDateTime::currentDateTimeUtc();
        if (c.change == Change::removal) {
            pushcheck::noteRemoving(*loc, StoreResource::ascAppInfoLocalization, at);
        } else {
            std::array<QString, kListingFieldCount> texts;
            texts[size_t(ListingField::title)] = QStringLiteral("Atlas 2");
            pushcheck::noteSending(*loc, {ListingField::title}, texts, at, c.change);
        }
    }
    ctx().save();
    // The program ends before the answers; the next one starts.
    reopen();
    pushcheck::recoverCutOff(ctx());
    QList<Localization*> locales;
    for (const CutOff& c : cases)
        locales.append(ctx().fetchFirst<Localization>(field("locale") == QString::fromLatin1(c.locale)));
    QStringList logged;
    for (const ActivityEvent* e : ctx().fetch<ActivityEvent>({}, {ascending("timestamp")}))
        logged << e->typeRaw() + QStringLiteral(" | ") + e->summary();
    for (qsizetype i = 0; i < locales.size(); ++i) {
        SCOPED_TRACE(cases[i].locale);
        EXPECT_TRUE(locales[i]->awaitsPushCheck());
        EXPECT_EQ(pushcheck::changeOf(*locales[i]), cases[i].change);
        EXPECT_TRUE(logged.contains(QString::fromLatin1(cases[i].logged))) << logged.join(u'\n').toStdString();
    }
    EXPECT_EQ(logged.size(), 3);
}

} // namespace
