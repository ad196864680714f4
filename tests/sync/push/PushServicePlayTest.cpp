/*
 * Drives a push of a Google Play app against a fake store and checks what was sent, what the local
 * record holds afterwards and what was logged. A successful push makes three requests in a fixed
 * order: open an edit, put the listing, commit. The scripted answers rely on that order, since
 * they pick the listing update as request number 2. The texts in the store's answer then become
 * both the local texts and their baselines, and a text is dirty while it differs from its
 * baseline.
 */
#include "sync/PushServiceFixture.h"

#include <QJsonObject>

namespace {

using namespace pushtest;

// "METHOD path-after-the-package" for each edits-API request.
QStringList editTrail(const QList<RecordedRequest>& requests)
{
    // Cutting the package prefix leaves lines such as "PUT /edits/7/listings/en-US", short enough
    // to compare whole.
    QStringList lines = trail(requests);
    for (QString& line : lines)
        line.remove(QStringLiteral("/androidpublisher/v3/applications/com.example.atlas"));
    return lines;
}

Reply echo(const QString& title, const QString& shortDescription, const QString& fullDescription)
{
    return Reply::json(200, QJsonDocument(FakeGoogle::listing(QStringLiteral("en-US"), title, shortDescription,
                                                               fullDescription)));
}

// Only the short description changed: the whole listing goes in one edit, and the texts become what Google
// Play answered with.
TEST_F(PushServiceTest, GooglePlayChangeGoesInOneEditAndTakesTheEcho)
{
    AppRecord* app = addPlayApp();
    Localization* en = app->localizations().first();
    ctx().save();
    // The trailing space makes the sent text differ from the scripted answer, so the checks below
    // can tell which of the two was kept.
    en->setShortDescription(QStringLiteral("Maps for hikers "));
    google.answerNth(2, echo(QStringLiteral("Atlas"), QStringLiteral("Maps for hikers"),
                             QStringLiteral("Offline maps")));

    run(service->push(app));

    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1})) << google.refusals().join('\n').toStdString();
    // The locale name is empty because one edit carries the whole push, with no step for a single
    // locale to report.
    EXPECT_EQ(phases.first(), "running(0, 1, \"\")");
    const QList<RecordedRequest> api = google.apiRequests();
    // The edit id is known only at run time, so it is read from the second request: "PUT
    // /edits/7/listings/en-US" split at "/" gives "PUT ", "edits", "7". With fewer requests,
    // value(1) is an empty string and the next assertion fails instead of an index going out of
    // range.
    const QString edit = editTrail(api).value(1).section(u'/', 2, 2);
    ASSERT_EQ(editTrail(api), (QStringList{"POST /edits", "PUT /edits/" + edit + "/listings/en-US",
                                           "POST /edits/" + edit + ":commit"}));
    // The unchanged title and full description go along, and the short description leaves
    // untrimmed.
    EXPECT_EQ(api[1].json().object(),
              (QJsonObject{{"language", "en-US"}, {"title", "Atlas"}, {"shortDescription", "Maps for hikers "},
                           {"fullDescription", "Offline maps"}}));
    EXPECT_EQ(google.commits(), 1);
    EXPECT_EQ(en->shortDescription(), "Maps for hikers");
    EXPECT_EQ(en->baseline(ListingField::shortDescription), "Maps for hikers");
    EXPECT_FALSE(en->isDirty());

    // The locale is fetched again after this, so the check sees what was saved and not the object
    // in memory.
    reopen();
    EXPECT_FALSE(ctx().fetchFirst<Localization>()->isDirty());
    const QList<ActivityEvent*> log = events();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0]->summary(), "Pushed 1 locale to Google Play");
    EXPECT_EQ(log[0]->detail(), "en-US");
    // For a Google Play app this field of the event carries the package name.
    EXPECT_EQ(log[0]->appAscId(), kPackage);
    EXPECT_EQ(log[0]->severityRaw(), "info");
}

// A text of nothing but spaces and characters that draw nothing, left by an earlier program or typed in, reads as
// empty: a push of its listing sends it as the empty text, and the locale takes Google Play's empty copy, so the
// next push has nothing of it to send again.
TEST_F(PushServiceTest, GooglePlayGetsABlankTextAsTheEmptyText)
{
    AppRecord* app = addPlayApp();
    Localization* en = app->localizations().first();
    en->setShortDescription(QStringLiteral("\u200B \u200B"));
    en->setFullDescription(QStringLiteral("   \u00AD "));
    // Makes the blank texts part of the synced state, so the title edit below is what gives the
    // push something to send.
    en->markSynced();
    ctx().save();
    en->setTitle(QStringLiteral("Atlas Maps"));

    run(service->push(app));

    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1})) << google.refusals().join('\n').toStdString();
    const QList<RecordedRequest> api = google.apiRequests();
    ASSERT_EQ(api.size(), 3);
    EXPECT_EQ(api[1].json().object(), (QJsonObject{{"language", "en-US"}, {"title", "Atlas Maps"},
                                                   {"shortDescription", ""}, {"fullDescription", ""}}));
    // A null QString equals an empty one, so this accepts either.
    EXPECT_EQ(en->shortDescription(), QString());
    EXPECT_EQ(en->fullDescription(), QString());
    EXPECT_FALSE(en->isDirty());
    EXPECT_EQ(google.publishedListings(kPackage).first().value("shortDescription").toString(), QString());
}

// The echo replaces only texts still equal to what was sent; a text changed meanwhile keeps the user's
// words and stays unpushed against what Google Play now holds.
TEST_F(PushServiceTest, GooglePlayEchoSparesTextChangedWhileTheEditRan)
{
    AppRecord* app = addPlayApp();
    Localization* en = app->localizations().first();
    ctx().save();
    en->setTitle(QStringLiteral("Atlas  "));
    en->setFullDescription(QStringLiteral("Offline maps, v2"));
    // The text changes once the PUT has arrived, when its body already carries v2. Passing the
    // service as context ends the connection with it.
    QObject::connect(&google.server(), &fake::FakeHttpServer::requestReceived, service.get(),
                     [en](const RecordedRequest& r) {
                         if (r.method == "PUT")
                             en->setFullDescription(QStringLiteral("Offline maps, v3 (AI)"));
                     });
    google.answerNth(2, echo(QStringLiteral("Atlas"), QStringLiteral("Maps"), QStringLiteral("Offline maps, v2")));

    run(service->push(app));

    EXPECT_EQ(service->phase(), PushPhase(PushPhase::Done{1}));
    // The title still equalled the sent "Atlas  ", so the answer's trimmed "Atlas" replaced it.
    EXPECT_EQ(en->title(), "Atlas");
    EXPECT_FALSE(en->isTitleDirty());
    EXPECT_EQ(en->fullDescription(), "Offline maps, v3 (AI)");
    // The baseline follows the answer (v2) while the text stays at v3, and that difference keeps
    // the locale dirty for the next push.
    EXPECT_EQ(en->baseline(ListingField::fullDescription), "Offline maps, v2");
    EXPECT_TRUE(en->isDirty());
}

// The cases share one app and one unpushed title, so each must leave both the text and its
// baseline as they were for the next to start from the same state.
TEST_F(PushServiceTest, GooglePlayFailuresChangeNoRecord)
{
    struct Case {
        const char* name;
        std::optional<QString> packageName;
        // Also decides the expected request count: without a reply the push must stop before it
        // sends anything.
        std::optional<Reply> reply;  // for the listing update
        QString message;
    };
    // An unset and an empty package name must give the same message. The refusal's message joins
    // the HTTP status with the message inside the store's error body.
    const Case cases[] = {
        {"no package name", std::nullopt, std::nullopt, "Google Play push failed: this app has no package name."},
        {"empty package name", QString(), std::nullopt, "Google Play push failed: this app has no package name."},
        {"refused update",
         kPackage,
         Reply::json(400, QByteArray(R"({"error":{"code":400,"message":"Bad title","status":"INVALID_ARGUMENT"}})")),
         "Google Play push failed: HTTP 400: Bad title"},
    };
    AppRecord* app = addPlayApp();
    Localization* en = app->localizations().first();
    ctx().save();
    en->setTitle(QStringLiteral("Atlas Pro"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->setPackageName(c.packageName);
        // The cases before this one send nothing, so the update is the second request of the whole
        // test.
        if (c.reply)
            google.answerNth(2, *c.reply);
        const qsizetype requestsBefore = google.apiRequests().size();

        run(service->push(app));

        // The flag is false since nothing went through; a push that succeeds for some locales and
        // fails for others reports true.
        EXPECT_EQ(service->phase(), PushPhase(PushPhase::Error{c.message, false}))
            << describe(service->phase()).toStdString();
        EXPECT_EQ(google.apiRequests().size() - requestsBefore, c.reply ? 3 : 0);  // insert, update, delete
        // The refused update must not leave its edit behind: the push deletes it instead of
        // committing.
        EXPECT_EQ(google.openEdits(), 0);
        EXPECT_EQ(en->title(), "Atlas Pro");
        EXPECT_EQ(en->baseline(ListingField::title), "Atlas");
        EXPECT_TRUE(events().isEmpty());
    }
}

} // namespace
