#include "sync/PushServiceFixture.h"

#include "model/store/Database.h"
#include "model/store/Statement.h"
#include "platform/system/QuitWindDown.h"

#include <QSignalSpy>

namespace {

using namespace pushtest;

const QString kNewVersionLine = QStringLiteral(
    "ja: this app's current version can't be edited. Create a new version to unlock "
    "keywords/description/promo/what's-new edits.");

// A live version takes promotional text only: fr-FR and de-DE change that and go through, ja changes its
// keywords and is refused with the service's state error.
TEST_F(PushServiceTest, PushesWhatTheStoreTakesAndReportsTheRest)
{
    AppRecord* app = addAscApp(QStringLiteral("READY_FOR_SALE"));
    Localization* fr = addAscLocale(app, QStringLiteral("fr-FR"));
    Localization* de = addAscLocale(app, QStringLiteral("de-DE"));
    Localization* ja = addAscLocale(app, QStringLiteral("ja"));
    addAscLocale(app, QStringLiteral("en-US"));
    ctx().save();
    fr->setPromoText(QStringLiteral("Nouveau"));
    de->setPromoText(QStringLiteral("Neu"));
    ja->setKeywords(QStringLiteral("地図"));

    run(service->push(app));

    const QString message = QStringLiteral("Pushed 2 locales: de-DE, fr-FR\nFailed 1 locale:\n• ") + kNewVersionLine;
    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Error{message, true})) << describe(service->phase()).toStdString();
    EXPECT_EQ(phases, (QStringList{"running(0, 3, \"fr-FR\")", "running(1, 3, \"de-DE\")", "running(2, 3, \"ja\")",
                                   "running(3, 3, \"\")", describe(PushPhase::Error{message, true})}));
    EXPECT_EQ(asc.resource(*de->ascVersionLocalizationId())->text(QStringLiteral("promotionalText")), "Neu");
    EXPECT_EQ(asc.requests("PATCH").size(), 3) << asc.refusals().join('\n').toStdString();

    reopen();
    QStringList dirty;
    for (Localization* loc : ctx().fetch<Localization>())
        dirty << loc->locale() + (loc->isDirty() ? " dirty" : " clean");
    EXPECT_EQ(dirty, (QStringList{"fr-FR clean", "de-DE clean", "ja dirty", "en-US clean"}));
    const QList<ActivityEvent*> log = events();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0]->typeRaw(), "push");
    EXPECT_EQ(log[0]->appAscId(), ascAppId);
    EXPECT_EQ(log[0]->severityRaw(), "info");
    EXPECT_EQ(log[0]->summary(), "Pushed 2 locales to ASC");
    EXPECT_EQ(log[0]->detail(), "de-DE, fr-FR");
    EXPECT_EQ(log[1]->typeRaw(), "push");
    EXPECT_EQ(log[1]->severityRaw(), "error");
    EXPECT_EQ(log[1]->summary(), "Push failed for ja");
    EXPECT_EQ(log[1]->detail(), kNewVersionLine);
}

// A locale whose name half App Store Connect takes and whose version half it refuses is a push taken in part, and its
// failure is logged so, not as a push that failed whole; one refused from its first request failed whole.
TEST_F(PushServiceTest, AFailureAfterAConfirmedHalfIsLoggedAsAPushTakenInPart)
{
    AppRecord* app = addAscApp(QStringLiteral("READY_FOR_SALE"));
    Localization* de = addAscLocale(app, QStringLiteral("de-DE"));
    Localization* ja = addAscLocale(app, QStringLiteral("ja"));
    ctx().save();
    de->setTitle(QStringLiteral("Atlas Neu"));
    de->setKeywords(QStringLiteral("karte"));
    ja->setKeywords(QStringLiteral("地図"));

    run(service->push(app));

    QStringList logged;
    for (const ActivityEvent* e : events())
        logged << e->summary() + QStringLiteral(" | ") + e->severityRaw() + QStringLiteral(" | ") + e->kindRaw();
    logged.sort();
    EXPECT_EQ(logged, (QStringList{"Push failed for de-DE | error | tookPart", "Push failed for ja | error | ",
                                   "Pushed 1 locale to ASC | info | "}));
}

// The store takes each locale as it is sent, so the log names each one as it goes live: a run cut short while a
// later locale waits for its answer leaves an event that names every locale already pushed.
TEST_F(PushServiceTest, EachPushedLocaleIsLoggedInTheSaveOfItsBaselines)
{
    AppRecord* app = addAscApp();
    addEditedAscLocales(app, {QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR")});
    // fr-FR's answer takes its time.
    asc.answerNth(3, "PATCH", QStringLiteral(".*"), Reply::json(200, QByteArray("{}")).after(std::chrono::seconds(3)));
    const auto storedPushEvents = [this] {
        Statement& rows = container().database().statement(
            QStringLiteral("SELECT summary, detail FROM ActivityEvent WHERE typeRaw = 'push'"));
        QStringList lines;
        while (rows.step())
            lines << rows.text(0) + QStringLiteral(" | ") + rows.text(1);
        return lines;
    };

    auto push = service->push(app);
    ASSERT_TRUE(testsupport::waitUntil([&] { return asc.requests("PATCH").size() == 3; }));
    // The file holds it while fr-FR's request is still under way.
    EXPECT_TRUE(std::holds_alternative<PushPhase::Running>(service->phase()));
    EXPECT_EQ(storedPushEvents(), QStringList{"Pushed 2 locales to ASC | de-DE, en-US"});

    run(std::move(push));
    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{3})) << describe(service->phase()).toStdString();
    EXPECT_EQ(storedPushEvents(), QStringList{"Pushed 3 locales to ASC | de-DE, en-US, fr-FR"});
    reopen();
    EXPECT_EQ(eventLines(QStringLiteral("push")),
              QStringList{"Pushed 3 locales to ASC | de-DE, en-US, fr-FR | info | " + ascAppId});
}

// The store confirms a locale's app-info half, then holds its version half: the program may be killed now, and
// the file already holds the confirmed texts' baselines and the event naming the locale, while the held half's
// texts are still unpushed.
TEST_F(PushServiceTest, EachConfirmedWriteIsInTheFileBeforeTheNextIsAnswered)
{
    AppRecord* app = addAscApp();
    Localization* de = addAscLocale(app, QStringLiteral("de-DE"));
    ctx().save();
    de->setTitle(QStringLiteral("Atlas neu"));
    de->setKeywords(QStringLiteral("karte,neu"));
    asc.answerNth(2, "PATCH", QStringLiteral(".*"), Reply::json(200, QByteArray("{}")).after(std::chrono::seconds(3)));
    const auto stored = [this](const QString& query) {
        Statement& rows = container().database().statement(query);
        QStringList lines;
        while (rows.step())
            lines << rows.text(0) + QStringLiteral(" | ") + rows.text(1);
        return lines;
    };
    const QString baselines = QStringLiteral("SELECT %1, %2 FROM Localization")
                                  .arg(QLatin1String(listingfield::storedBaselineName(ListingField::title)),
                                       QLatin1String(listingfield::storedBaselineName(ListingField::keywords)));

    auto push = service->push(app);
    ASSERT_TRUE(testsupport::waitUntil([&] { return asc.requests("PATCH").size() == 2; }));
    EXPECT_EQ(trail(asc.requests("PATCH")),
              (QStringList{"PATCH /v1/appInfoLocalizations/" + *de->ascInfoLocalizationId(),
                           "PATCH /v1/appStoreVersionLocalizations/" + *de->ascVersionLocalizationId()}));
    EXPECT_EQ(stored(baselines), QStringList{"Atlas neu | maps,de-DE"});
    EXPECT_EQ(stored(QStringLiteral("SELECT summary, detail FROM ActivityEvent WHERE typeRaw = 'push'")),
              QStringList{"Pushed 1 locale to ASC | de-DE"});
    EXPECT_FALSE(de->isTitleDirty());
    EXPECT_TRUE(de->isKeywordsDirty());

    run(std::move(push));
    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1})) << describe(service->phase()).toStdString();
    EXPECT_EQ(stored(baselines), QStringList{"Atlas neu | karte,neu"});
    EXPECT_EQ(stored(QStringLiteral("SELECT summary, detail FROM ActivityEvent WHERE typeRaw = 'push'")),
              QStringList{"Pushed 1 locale to ASC | de-DE"});
}

// A quit while a locale's change is under way waits for its answer and records it, as the run would have, and
// sends no other: the locale not sent is neither pushed nor failed, and stays to be pushed.
TEST_F(PushServiceTest, AQuitAwaitsTheChangeUnderWayAndSendsNoOther)
{
    QuitWindDown windDown;
    AppRecord* app = addAscApp();
    addEditedAscLocales(app, {QStringLiteral("de-DE"), QStringLiteral("en-US"), QStringLiteral("fr-FR")});
    asc.answerNth(2, "PATCH", QStringLiteral(".*"),
                  Reply::json(200, QByteArray("{}")).after(std::chrono::milliseconds(500)));
    QObject::connect(&asc.server(), &fake::FakeHttpServer::requestReceived, &windDown, [&] {
        if (asc.requests("PATCH").size() == 2)
            windDown.begin();
    });
    QSignalSpy finished(&windDown, &QuitWindDown::finished);

    run(service->push(app));
    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{2})) << describe(service->phase()).toStdString();
    EXPECT_EQ(asc.requests("PATCH").size(), 2);
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }));
    reopen();
    QStringList dirty;
    for (Localization* loc : ctx().fetch<Localization>())
        dirty << loc->locale() + (loc->isDirty() ? " dirty" : " clean");
    EXPECT_EQ(dirty, (QStringList{"de-DE clean", "en-US clean", "fr-FR dirty"}));
    EXPECT_EQ(eventLines(QStringLiteral("push")),
              QStringList{"Pushed 2 locales to ASC | de-DE, en-US | info | " + ascAppId});
}

// App Store Connect has no localization of "it" yet: each half is created with the texts that hold something, and
// then holds the locale's texts, the emptied ones included, so nothing more is sent to it; a blank text over an empty
// one is no change.
TEST_F(PushServiceTest, CreatesAMissingLocalizationWithItsTextsAndSendsThemOnce)
{
    AppRecord* app = addAscApp();
    Localization* it = insertLocale(app, QStringLiteral("it"), QStringLiteral("Atlante vecchio"));
    it->setSubtitle(QStringLiteral("Mappe"));
    it->setWhatsNew(QStringLiteral("Correzioni"));
    it->markSynced();
    ctx().save();
    it->setTitle(QStringLiteral("Atlante"));
    it->setSubtitle(QString());
    it->setKeywords(QStringLiteral("mappe,viaggio"));
    it->setPromoText(QStringLiteral(" \u200B "));  // blank over nothing: neither created with nor sent
    it->setWhatsNew(QString());

    run(service->push(app));

    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1})) << asc.refusals().join('\n').toStdString();
    const QList<RecordedRequest> sent = asc.requests();
    ASSERT_EQ(trail(sent).filter(QRegularExpression("^(POST|PATCH)")).size(), 2)
        << trail(sent).join('\n').toStdString();
    const QList<fake::AscResource> infos = asc.appInfoLocalizations(appInfoId);
    const QList<fake::AscResource> versions = asc.versionLocalizations(versionId);
    ASSERT_EQ(infos.size(), 1);
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(it->ascInfoLocalizationId(), infos[0].id);
    EXPECT_EQ(it->ascVersionLocalizationId(), versions[0].id);

    struct Expected {
        QByteArray method;
        QString path;
        QJsonObject attributes;
    };
    const Expected expected[] = {
        {"POST", "/v1/appInfoLocalizations", {{"locale", "it"}, {"name", "Atlante"}}},
        {"POST", "/v1/appStoreVersionLocalizations", {{"locale", "it"}, {"keywords", "mappe,viaggio"}}},
    };
    qsizetype i = 0;
    for (const RecordedRequest& r : sent) {
        if (r.method == "GET")
            continue;
        ASSERT_LT(i, std::size(expected));
        EXPECT_EQ(r.method, expected[i].method) << i;
        EXPECT_EQ(r.path, expected[i].path) << i;
        EXPECT_EQ(sentAttributes(r), expected[i].attributes) << i << ": " << r.body.toStdString();
        ++i;
    }
    EXPECT_FALSE(it->isDirty());
    EXPECT_TRUE(it->baselineSyncedAt().has_value());
    EXPECT_EQ(events().size(), 1);
}

// Whatever is typed (or filled in by AI) while a request is under way was never sent: it stays unpushed, and
// each baseline is the text that went out.
TEST_F(PushServiceTest, TextChangedWhileItsRequestIsUnderWayStaysUnpushed)
{
    AppRecord* app = addAscApp();
    Localization* de = addAscLocale(app, QStringLiteral("de-DE"));
    ctx().save();
    de->setKeywords(QStringLiteral("karte,reise"));
    QObject::connect(&asc.server(), &fake::FakeHttpServer::requestReceived, service.get(),
                     [de](const RecordedRequest& r) {
                         if (r.method != "PATCH")
                             return;
                         de->setKeywords(QStringLiteral("karte,reise,wandern"));
                         de->setSubtitle(QStringLiteral("Vorschlag der KI"));
                     });

    run(service->push(app));

    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1}));
    EXPECT_EQ(asc.resource(*de->ascVersionLocalizationId())->text(QStringLiteral("keywords")), "karte,reise");
    EXPECT_EQ(de->baseline(ListingField::keywords), "karte,reise");
    EXPECT_EQ(de->keywords(), "karte,reise,wandern");
    EXPECT_TRUE(de->isKeywordsDirty());
    EXPECT_TRUE(de->isSubtitleDirty());
    reopen();
    Localization* stored = ctx().fetchFirst<Localization>();
    EXPECT_EQ(stored->changedVersionAttributes(), (QMap<QString, QString>{{"keywords", "karte,reise,wandern"}}));
    EXPECT_EQ(stored->changedAppInfoAttributes(), (QMap<QString, QString>{{"subtitle", "Vorschlag der KI"}}));
}

TEST_F(PushServiceTest, ASecondPushOfTheSameAppIsRefusedWhileTheFirstRuns)
{
    AppRecord* app = addAscApp();
    Localization* de = addAscLocale(app, QStringLiteral("de-DE"));
    ctx().save();
    de->setKeywords(QStringLiteral("karte"));
    const std::shared_ptr<PushService> other = makeService();

    QCoro::Task<> first = service->push(app);
    ASSERT_FALSE(first.isReady());
    QCoro::Task<> again = service->push(app);
    QCoro::Task<> fromElsewhere = other->pushLocale(de);
    EXPECT_TRUE(again.isReady());
    EXPECT_TRUE(fromElsewhere.isReady());
    EXPECT_EQ(other->phase(), PushPhase(PushPhase::Idle{}));
    run(std::move(first));

    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1}));
    EXPECT_EQ(asc.requests("PATCH").size(), 1);
    EXPECT_EQ(events().size(), 1);
    // Once the run is over the app can be pushed again.
    de->setKeywords(QStringLiteral("karte,reise"));
    run(other->pushLocale(de));
    EXPECT_EQ(other->phase(), PushPhase(PushPhase::Done{1}));
    EXPECT_EQ(asc.requests("PATCH").size(), 2);
}

TEST_F(PushServiceTest, ALocaleDeletedWhileItIsSentIsLeftAlone)
{
    AppRecord* app = addAscApp();
    Localization* de = addAscLocale(app, QStringLiteral("de-DE"));
    Localization* fr = addAscLocale(app, QStringLiteral("fr-FR"));
    ctx().save();
    de->setKeywords(QStringLiteral("karte"));
    fr->setKeywords(QStringLiteral("carte"));
    QObject::connect(&asc.server(), &fake::FakeHttpServer::requestReceived, service.get(),
                     [this, de](const RecordedRequest& r) {
                         if (r.method == "PATCH" && !de->isDeleted())
                             ctx().remove(de);
                     });

    run(service->push(app));

    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1}));
    EXPECT_TRUE(de->isDeleted());
    EXPECT_FALSE(fr->isDirty());
    ASSERT_EQ(events().size(), 1);
    EXPECT_EQ(events()[0]->detail(), "fr-FR");
}

// The runs that end before anything is sent, and the failures that need no answer from the store.
TEST_F(PushServiceTest, RunsThatSendNothing)
{
    AppRecord* app = addAscApp();
    Localization* clean = addAscLocale(app, QStringLiteral("de-DE"));
    ctx().save();

    run(service->push(app));
    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{0}));
    run(service->pushLocale(clean));
    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{0}));
    EXPECT_TRUE(events().isEmpty());

    // Only a Google Play text differs: nothing to send to App Store Connect, yet the locale is pushed.
    clean->setShortDescription(QStringLiteral("Karten"));
    run(service->push(app));
    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1}));
    EXPECT_FALSE(clean->isDirty());

    // A new locale needs an editable app info to be created under.
    app->setEditableAppInfoId(std::nullopt);
    Localization* ko = insertLocale(app, QStringLiteral("ko"), QString());
    ko->setTitle(QStringLiteral("아틀라스"));
    ko->setKeywords(QStringLiteral("지도"));
    run(service->pushLocale(ko));
    EXPECT_EQ(service->phase(),
              PushPhase(PushPhase::Error{"Failed 1 locale:\n• ko: No editable appInfo on ASC. Refresh from ASC so "
                                         "Quorvix can pick the right record.",
                                         false}));

    // A locale without an app.
    Localization* orphan = insertLocale(nullptr, QStringLiteral("it"), QString());
    orphan->setTitle(QStringLiteral("Atlante"));
    const qsizetype logged = events().size();
    run(service->pushLocale(orphan));
    EXPECT_EQ(service->phase(),
              PushPhase(PushPhase::Error{"Failed 1 locale:\n• it: This localization isn't attached to an app. "
                                         "Refresh from ASC and try again.",
                                         false}));
    EXPECT_EQ(events().size(), logged);
    EXPECT_TRUE(asc.requests("POST").isEmpty());
    EXPECT_TRUE(asc.requests("PATCH").isEmpty());
}

} // namespace
