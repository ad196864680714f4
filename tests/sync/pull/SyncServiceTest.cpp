/*
 * Runs the App Store Connect pull end to end: tests seed apps on a fake store, and where icons
 * matter on a fake storefront look-up, run the sync service, then compare the stored records, the
 * progress phases and the activity log. Special server answers and local edits have to be in place
 * before the pull they are meant for. Phases and events add up over the pulls of one test, so
 * later checks take the last entry or a slice. Where a test reopens the store, records are fetched
 * again by id, which separates what was saved from what was merely in memory.
 */
#include "sync/SyncFixture.h"

#include "clients/asc/ASCError.h"
#include "model/records/GlossaryTerm.h"
#include "model/records/Keyword.h"
#include "support/LogCapture.h"
#include "sync/ActivityLog.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

using namespace synctest;

TEST_F(SyncServiceTest, AFullPullFillsAnEmptyStoreWithEveryAppAndLocale)
{
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US", "de-DE"});
    const SeededApp beta = seed("Beta", "com.example.beta", {"en-US"});
    const SeededApp gamma = seed("Gamma", "com.example.gamma", {"ja"}, "ja");
    // Alpha and Gamma fill different ones of the two artwork fields, and the checks below expect
    // an icon from whichever is given. Beta is left out on purpose, to cover an app the storefront
    // does not know.
    itunes.addApp("com.example.alpha", "us", {11, "Alpha", "Maker", {}, QStringLiteral("https://cdn/alpha.png")});
    itunes.addApp("com.example.gamma", "jp", {33, "Gamma", "Maker", QStringLiteral("https://cdn/gamma60.png"), {}});

    run(service->syncAll());

    // The number before the slash counts the apps finished, so the first app shows 0/3 and a
    // closing 3/3 without a name follows the last one.
    EXPECT_EQ(phases, (QStringList{"apps", "0/3 Alpha", "1/3 Beta", "2/3 Gamma", "3/3", "done"}));
    // An event reads "summary | detail | severity | app id". A full pull belongs to no single app
    // and has no detail, so both of those parts are empty.
    EXPECT_EQ(events(), QStringList{"Synced 3 apps from ASC |  | info | "});
    ASSERT_TRUE(service->lastSyncedAt().has_value());
    // Compares with a margin of five seconds, because the clock moves on between the end of the
    // pull and this line.
    EXPECT_LE(service->lastSyncedAt()->secsTo(QDateTime::currentDateTimeUtc()), 5);

    reopen();  // everything above was saved
    ASSERT_EQ(ctx().fetch<AppRecord>().size(), 3);
    // The seeded ids come from the fake store, so they still find the rows after the reopening,
    // when record pointers taken earlier would not do.
    for (const SeededApp* seeded : {&alpha, &beta, &gamma}) {
        const AppRecord* row = app(seeded->id);
        ASSERT_NE(row, nullptr);
        const std::string name = row->name().toStdString();
        EXPECT_EQ(row->storefrontRaw(), "appStore") << name;
        EXPECT_EQ(row->editableAppInfoId(), seeded->info) << name;
        EXPECT_EQ(row->editableVersionId(), seeded->version) << name;
        EXPECT_EQ(row->editableVersionString(), "1.0") << name;
        EXPECT_EQ(row->editableVersionState(), "PREPARE_FOR_SUBMISSION") << name;
        EXPECT_EQ(row->editablePlatform(), "IOS") << name;
        // The pull chose an editable version by itself; that choice must not be stored as if the
        // user had pinned it.
        EXPECT_EQ(row->pinnedVersionId(), std::nullopt) << name;
        // The loop below checks just the locales that are stored, so the count has to match first
        // or a lost locale would go unnoticed.
        ASSERT_EQ(row->localizations().size(), seeded->infoTexts.size()) << name;
        for (const Localization* loc : row->localizations()) {
            const QString code = loc->locale();
            EXPECT_EQ(loc->title(), row->name() + u' ' + code);
            EXPECT_EQ(loc->subtitle(), "Subtitle " + code);
            EXPECT_EQ(loc->privacyPolicyUrl(), "https://example.com/privacy/" + code);
            EXPECT_EQ(loc->appDescription(), "About " + row->name() + u' ' + code);
            EXPECT_EQ(loc->keywords(), "notes,lists," + code);
            EXPECT_EQ(loc->promoText(), "Promo " + code);
            EXPECT_EQ(loc->whatsNew(), "Fixes " + code);
            EXPECT_EQ(loc->marketingUrl(), "https://example.com/" + code);
            EXPECT_EQ(loc->supportUrl(), "https://example.com/help");
            EXPECT_FALSE(loc->isDirty()) << name << ' ' << code.toStdString();  // baselines hold the same texts
            EXPECT_EQ(loc->ascInfoLocalizationId(), seeded->infoTexts.value(code));
            EXPECT_EQ(loc->ascVersionLocalizationId(), seeded->versionTexts.value(code));
            EXPECT_TRUE(loc->baselineSyncedAt().has_value());
        }
    }
    // Icons and track ids from the storefront of each app's primary locale; Beta is not on the store yet.
    EXPECT_EQ(app(alpha.id)->itunesTrackId(), 11);
    EXPECT_EQ(app(alpha.id)->iconURL(), "https://cdn/alpha.png");
    EXPECT_EQ(app(gamma.id)->itunesTrackId(), 33);
    EXPECT_EQ(app(gamma.id)->iconURL(), "https://cdn/gamma60.png");
    EXPECT_EQ(app(beta.id)->itunesTrackId(), std::nullopt);
    EXPECT_EQ(app(beta.id)->iconURL(), std::nullopt);
    // One look-up for each app, Beta's unanswered one included, in list order: index 2 is Gamma,
    // whose primary locale "ja" leads to the country "jp". The assertion on the size guards the
    // index.
    ASSERT_EQ(itunes.lookups().size(), 3);
    EXPECT_EQ(itunes.lookups()[2].queryValue("country"), "jp");
}

// In-app purchases name their app by its SKU in the sales reports, so the revenue pull needs it stored.
TEST_F(SyncServiceTest, EachAppKeepsTheSkuTheListGivesIt)
{
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US"});
    const SeededApp beta = seed("Beta", "com.example.beta", {"en-US"});
    asc.setAttributes(alpha.id, {{QStringLiteral("sku"), QStringLiteral("ALPHA-1")}});
    run(service->syncAll());
    // The second pull meets a row that exists already, so ALPHA-2 shows that the SKU is updated
    // too and not just set on insertion. Beta's list entry has none, which must stay an empty
    // optional and not become an empty string.
    asc.setAttributes(alpha.id, {{QStringLiteral("sku"), QStringLiteral("ALPHA-2")}});
    run(service->syncAll());

    reopen();
    EXPECT_EQ(app(alpha.id)->sku(), QStringLiteral("ALPHA-2"));
    EXPECT_EQ(app(beta.id)->sku(), std::nullopt);
}

TEST_F(SyncServiceTest, AnUnpushedEditSurvivesAPullWhileItsBaselineMoves)
{
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US"});
    run(service->syncAll());
    // This pointer is used again after the refresh: the pull updates the locale's record in place
    // and does not replace it.
    Localization* en = locale(app(alpha.id), "en-US");
    en->setTitle("My new title");
    en->setKeywords("my,keywords");
    ctx().save();
    // The store now differs in three ways: its title disagrees with the user's, its keywords equal
    // the user's, and its subtitle and description change where the user edited nothing. Each way
    // has its own outcome below.
    asc.setAttributes(alpha.infoTexts["en-US"], {{"name", "Store title"}, {"subtitle", "Store subtitle"}});
    asc.setAttributes(alpha.versionTexts["en-US"], {{"keywords", "my,keywords"}, {"description", "Store text"}});

    run(service->refreshApp(app(alpha.id)));

    EXPECT_EQ(en->title(), "My new title");  // still the user's, still unpushed against the store's text
    EXPECT_EQ(en->baseline(ListingField::title), "Store title");
    EXPECT_TRUE(en->isTitleDirty());
    EXPECT_EQ(en->keywords(), "my,keywords");  // the store caught up: no longer dirty
    EXPECT_FALSE(en->isKeywordsDirty());
    EXPECT_EQ(en->subtitle(), "Store subtitle");  // clean fields follow the store
    EXPECT_EQ(en->appDescription(), "Store text");
    // The refresh saves its own changes, so nothing is left pending for the caller.
    EXPECT_FALSE(ctx().hasChanges());
    // The full pull before it gave four phases ("apps", "0/1 Alpha", "1/1", "done"), so the
    // refresh starts at index 4. It lists no apps and gives no closing count.
    EXPECT_EQ(phases.mid(4), (QStringList{"0/1 Alpha", "done"}));
    // Unlike a full pull, a one-app refresh puts the app's id on its event.
    EXPECT_EQ(events().last(), "Refreshed Alpha from ASC |  | info | " + alpha.id);
}

TEST_F(SyncServiceTest, AnAppNoLongerListedGoesWithWhatItOwnsWhileGooglePlayAppsStay)
{
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US"});
    const SeededApp beta = seed("Beta", "com.example.beta", {"en-US", "fr-FR"});
    run(service->syncAll());
    // Taken before the pull, because a look-up by id no longer finds the app once it is removed;
    // the pointer is needed to ask whether it was deleted.
    AppRecord* gone = app(beta.id);
    // The keyword and the glossary term hang on Beta alone, so both tables must be empty after
    // Beta goes. A leftover row would show that the deletion did not reach what the app owns.
    auto* keyword = ctx().insert(std::make_unique<Keyword>("notes"));
    keyword->setApp(gone);
    ctx().insert(std::make_unique<GlossaryTerm>())->setApp(gone);
    app(alpha.id)->setAppBrief("A notes app");
    AppRecord* play = addPlayApp("com.example.play");
    asc.remove(beta.id);

    run(service->syncAll());

    EXPECT_TRUE(gone->isDeleted());
    EXPECT_FALSE(play->isDeleted());
    EXPECT_EQ(play->localizations().size(), 1);
    EXPECT_EQ(app(alpha.id)->appBrief(), "A notes app");  // a listed app keeps what the user gave it
    // Alpha and the Play app. The Play app is absent from the App Store Connect list as well, so
    // absence alone must not delete a row: its storefront counts too.
    EXPECT_EQ(storedRows("AppRecord"), 2);
    // Four locales before the pull (one of Alpha's, two of Beta's, one of the Play app's), less
    // Beta's two.
    EXPECT_EQ(storedRows("Localization"), 2);  // Alpha's and the Play app's
    EXPECT_EQ(storedRows("Keyword"), 0);
    EXPECT_EQ(storedRows("GlossaryTerm"), 0);
    EXPECT_EQ(events().last(), "Synced 1 app from ASC |  | info | ");
}

TEST_F(SyncServiceTest, APullThatBringsNothingNewChangesNothingAViewShows)
{
    seed("Alpha", "com.example.alpha", {"en-US", "de-DE"});
    seed("Beta", "com.example.beta", {"en-US"});
    itunes.addApp("com.example.alpha", "us", {11, "Alpha", "Maker", {}, QStringLiteral("https://cdn/alpha.png")});
    run(service->syncAll());
    // Delivers the notices still waiting from the first pull before anything listens; otherwise
    // its insertions could be heard as changes of the second.
    QCoreApplication::processEvents();
    QStringList heard;  // "type:kind:fields"
    // Declared after the list it writes to, so it is destroyed first and the connection ends while
    // the list still exists.
    QObject receiver;
    QObject::connect(&ctx(), &ModelContext::recordsChanged, &receiver, [&heard](const ModelChanges& changes) {
        for (const RecordChange& c : changes.all()) {
            const RecordType type = c.record->type();
            // An updated record is described by the names of its changed fields, which makes an
            // unexpected write show up by name in the failure text.
            const QString kind = c.isInserted() ? QStringLiteral("inserted")
                : c.isDeleted()                 ? QStringLiteral("deleted")
                                                : c.fields.names(type).join(u',');
            heard.append(QString::fromLatin1(recordTypeName(type)) + u':' + kind);
        }
    });

    run(service->syncAll());
    QCoreApplication::processEvents();
    // Three locales are stamped by the pull, so the same entry can come more than once. The test
    // is about which kinds of change occur, not how many.
    heard.removeDuplicates();
    // Only what the pull itself records: when each locale was last synced, and its line in the activity log.
    EXPECT_EQ(heard, (QStringList{"Localization:baselineSyncedAt,updatedAt", "ActivityEvent:inserted"}));
}

TEST_F(SyncServiceTest, TheEventCountsTheAppsPulled)
{
    // Seeded without locales, since the test counts apps only.
    const QString ids[] = {seed("Alpha", "com.example.alpha", {}).id, seed("Beta", "com.example.beta", {}).id};
    addPlayApp("com.example.play");
    // The cases share one store and one fake server, so removals add up and the order matters: the
    // second case removes Alpha, and the third asks for Alpha again, already gone, and then Beta.
    // The counts fall from 2 to 1 to 0.
    const struct {
        int removeFirst;
        const char* summary;
    } cases[] = {{0, "Synced 2 apps from ASC"}, {1, "Synced 1 app from ASC"}, {2, "Synced 0 apps from ASC"}};
    for (const auto& c : cases) {
        for (int i = 0; i < c.removeFirst; ++i)
            asc.remove(ids[i]);
        run(service->syncAll());
        EXPECT_EQ(events().last(), QString::fromLatin1(c.summary) + " |  | info | ");
    }
    // An empty list still runs to the end: the closing count is 0/0 and no app is named.
    EXPECT_EQ(phases.mid(phases.size() - 3), (QStringList{"apps", "0/0", "done"}));
    EXPECT_EQ(ctx().fetch<AppRecord>().size(), 1);  // the Play app
}

TEST_F(SyncServiceTest, AnAppListedTwiceIsPulledAndCountedOnce)
{
    seed("Alpha", "com.example.alpha", {"en-US"});
    seed("Beta", "com.example.beta", {"en-US"});
    seed("Gamma", "com.example.gamma", {"en-US"});
    // The reply is built by hand because the fake store lists an app once. Alpha's entry is
    // repeated at the end, so the list has four entries for three apps, and the totals in the
    // phases and the event must still say 3.
    QJsonArray data;
    for (const fake::AscResource& listed : asc.apps())
        data.append(QJsonObject{{"type", "apps"}, {"id", listed.id}, {"attributes", listed.attributes}});
    data.append(data.first());
    // Replaces the next answer to the list request alone; the requests for each app's details
    // still reach the seeded data.
    asc.answerNth(1, "GET", "/v1/apps", fake::Reply::json(200, QJsonDocument(QJsonObject{{"data", data}})));

    run(service->syncAll());

    EXPECT_EQ(events(), QStringList{"Synced 3 apps from ASC |  | info | "});
    EXPECT_EQ(phases, (QStringList{"apps", "0/3 Alpha", "1/3 Beta", "2/3 Gamma", "3/3", "done"}));
    EXPECT_EQ(ctx().fetch<AppRecord>().size(), 3);
}

// A long list reaches the store a slice at a time, a turn of the event loop between slices, so the window builds and
// paints each slice's rows before the next one comes; the store ends as one step would leave it. An app the user
// deletes while the slices come stays deleted, listed further down or not.
TEST_F(SyncServiceTest, ALongListComesInSlicesAndEndsAsOneStepWould)
{
    const SeededApp zulu = seed("Zulu", "com.example.zulu", {"en-US"});
    const SeededApp gone = seed("Gone", "com.example.gone", {"en-US"});
    AppRecord* play = addPlayApp("com.example.play");
    run(service->syncAll());
    asc.remove(gone.id);
    // Two full slices and three apps over, so the insertions take three notices as long as a slice
    // holds at least three apps. Being derived from the constant, the number follows a change of
    // the slice size.
    const int added = 2 * SyncService::kAppsPerTurn + 3;
    // The name is padded to two digits and the bundle id is not: for i = 0 they are "App 00" and
    // "com.example.app0", the pair looked up after the reopening.
    for (int i = 0; i < added; ++i)
        seed(QStringLiteral("App %1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("com.example.app%1").arg(i), {});
    // Zulu, pulled before, listed last: the user deletes it before its slice comes.
    QJsonArray data;
    // Zulu was seeded first and would be listed first, so it is skipped here and appended last.
    // Its entry then comes after the first slice, which leaves time to delete it.
    for (const fake::AscResource& listed : asc.apps()) {
        if (listed.id != zulu.id)
            data.append(QJsonObject{{"type", "apps"}, {"id", listed.id}, {"attributes", listed.attributes}});
    }
    const fake::AscResource zuluListed = asc.apps().front();
    data.append(QJsonObject{{"type", "apps"}, {"id", zuluListed.id}, {"attributes", zuluListed.attributes}});
    asc.answerNth(1, "GET", "/v1/apps", fake::Reply::json(200, QJsonDocument(QJsonObject{{"data", data}})));
    QList<int> insertedPerNotice;
    QObject receiver;
    QObject::connect(&ctx(), &ModelContext::recordsChanged, &receiver, [&](const ModelChanges& changes) {
        int inserted = 0;
        // The condition counts as 1 or 0, so this adds up the new apps in one notice.
        for (const RecordChange& c : changes.all())
            inserted += c.isInserted() && c.record->type() == RecordType::AppRecord;
        // Notices without a new app, such as that of the deletion made below, are no slices and
        // must not be counted.
        if (inserted == 0)
            return;
        insertedPerNotice.append(inserted);
        // Deletes Zulu on the first slice. Later slices find no such app, or one already marked as
        // deleted, so the removal happens once.
        if (AppRecord* deleted = app(zulu.id); deleted && !deleted->isDeleted())
            ctx().remove(deleted);
    });

    run(service->syncAll());

    // More than one notice shows that the event loop ran between the slices; a pull in one step
    // would give a single notice with all new apps.
    EXPECT_EQ(insertedPerNotice.size(), 3);
    EXPECT_LE(*std::max_element(insertedPerNotice.begin(), insertedPerNotice.end()), SyncService::kAppsPerTurn);
    // Zulu's entry is handled after its row was deleted. Treating it as a new app would bring back
    // what the user just removed.
    EXPECT_EQ(app(zulu.id), nullptr);
    EXPECT_EQ(app(gone.id), nullptr);
    EXPECT_FALSE(play->isDeleted());
    EXPECT_EQ(ctx().fetch<AppRecord>().size(), added + 1);  // and the Play app
    EXPECT_FALSE(ctx().hasChanges());
    reopen();
    EXPECT_EQ(storedRows("AppRecord"), added + 1);
    const AppRecord* first = ctx().fetchFirst<AppRecord>(field("bundleId") == QStringLiteral("com.example.app0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), QStringLiteral("App 00"));
    // The list had one entry more than this, Zulu's, which does not count because it was deleted
    // during the pull.
    EXPECT_EQ(events().last(), QStringLiteral("Synced %1 apps from ASC |  | info | ").arg(added));
}

// A service starts at every launch without a pull of its own, and the workspaces pull with services of their own;
// the log keeps when the last pull of App Store Connect succeeded, a full pull or a one-app refresh, whatever other
// runs logged after it. It is found by the run that wrote it, not by its words: a log written while the program
// spoke another language reads the same.
TEST_F(SyncServiceTest, TheLogGivesTheLastSuccessfulPullToTheNextRun)
{
    // With an empty log there is no last pull, which is told apart from any date.
    EXPECT_EQ(SyncService::lastLoggedPull(ctx()), std::nullopt);
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US"});
    run(service->syncAll());
    // Sorted by falling timestamp and without a filter, the first event is the newest, here the
    // one the pull just wrote.
    const QDateTime pulled = ctx().fetchFirst<ActivityEvent>({}, {descending("timestamp")})->timestamp();
    EXPECT_EQ(SyncService::lastLoggedPull(ctx()), pulled);

    run(service->refreshApp(app(alpha.id)));
    const QDateTime refreshed = ctx().fetchFirst<ActivityEvent>({}, {descending("timestamp")})->timestamp();
    // The failed pull also writes an event, newer than the refresh, and it must not count as a
    // success.
    asc.answerNth(1, "GET", "/v1/apps", fake::Reply::json(500, R"({"errors":[{"status":"500"}]})"));
    run(service->syncAll());
    addPlayApp(QStringLiteral("com.example.play"));
    // Written straight to the log with the same activity type as a pull, so the type alone cannot
    // tell these entries from a real pull.
    activitylog::add(ctx(), ActivityType::sync, QStringLiteral("com.example.play"),
                     QStringLiteral("Synced 3 Google Play listings"), QString(), ActivitySeverity::info);
    activitylog::add(ctx(), ActivityType::sync, QString(), QStringLiteral("Auto-scan ran: 4 favorite keywords across 1 app"),
                     QString(), ActivitySeverity::info);
    ctx().save();
    // Skips the first pull's event. The phase text begins with "error: ", seven characters that
    // the event does not carry, hence mid(7).
    ASSERT_EQ(events().mid(1), (QStringList{"Refreshed Alpha from ASC |  | info | " + alpha.id,
                                            "Sync failed | " + phases.last().mid(7) + " | error | ",
                                            "Synced 3 Google Play listings |  | info | com.example.play",
                                            "Auto-scan ran: 4 favorite keywords across 1 app |  | info | "}));
    EXPECT_EQ(SyncService::lastLoggedPull(ctx()), refreshed);

    // The same runs, logged in German.
    const QHash<QString, QString> german{{QStringLiteral("Synced 1 app from ASC"), QStringLiteral("1 App aus ASC synchronisiert")},
                                         {QStringLiteral("Refreshed Alpha from ASC"), QStringLiteral("Alpha aus ASC aktualisiert")}};
    // Summaries without a translation in the table keep their text, because the old summary is
    // also the default value.
    for (ActivityEvent* event : ctx().fetch<ActivityEvent>())
        event->setSummary(german.value(event->summary(), event->summary()));
    ctx().save();
    reopen();  // the next launch
    EXPECT_EQ(SyncService::lastLoggedPull(ctx()), refreshed);
    // Only the refresh carries Alpha's id, so this removes that one event. The answer then falls
    // back to the full pull, which shows that both kinds count.
    ctx().remove(ctx().fetchFirst<ActivityEvent>(field("appAscId") == alpha.id));
    ctx().save();
    EXPECT_EQ(SyncService::lastLoggedPull(ctx()), pulled);
}

TEST_F(SyncServiceTest, ARedirectToAnotherOriginFailsThePullWithItsStatus)
{
    fake::FakeHttpServer elsewhere;
    // Given without a method or path, so it answers whichever request comes first, here the app
    // list.
    asc.answerNth(1, fake::Reply::redirect(307, elsewhere.origin().toUtf8() + "/v1/apps"));
    run(service->syncAll());
    EXPECT_EQ(phases, (QStringList{"apps", "error: HTTP 307: "}));
    // The redirect must not be followed at all: the second server sees no request, so nothing
    // meant for the first origin reaches it.
    EXPECT_EQ(elsewhere.requestCount(), 0);
}

TEST_F(SyncServiceTest, TheSecondOfThreeAppsFailsAndThePullStopsThere)
{
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US"});
    const SeededApp beta = seed("Beta", "com.example.beta", {"en-US"});
    const SeededApp gamma = seed("Gamma", "com.example.gamma", {"en-US"});
    const QByteArray body = R"({"errors":[{"status":"500","code":"UNEXPECTED_ERROR","title":"Server error"}]})";
    // Fails Beta's version request alone. Its app info is asked for before that and arrives, so
    // the pull breaks off in the middle of an app.
    asc.answerNth(1, "GET", "/v1/apps/" + beta.id + "/appStoreVersions", fake::Reply::json(500, body));

    run(service->syncAll());

    // Built from the same status and body by the error class itself, so the test follows its
    // wording; the next line pins down just the prefix.
    const QString errorText = ASCError::http(500, QString::fromUtf8(body)).description();
    EXPECT_TRUE(errorText.startsWith("HTTP 500: ")) << errorText.toStdString();
    EXPECT_EQ(phases, (QStringList{"apps", "0/3 Alpha", "1/3 Beta", "error: " + errorText}));
    EXPECT_EQ(events(), QStringList{"Sync failed | " + errorText + " | error | "});
    EXPECT_EQ(service->lastSyncedAt(), std::nullopt);
    // The pattern needs a path below Gamma's id, so it matches requests for its details and not
    // the list.
    EXPECT_TRUE(asc.requests("GET", "/v1/apps/" + gamma.id + "/.*").isEmpty());

    // A pull is not undone when it fails: Alpha stays complete, Beta keeps its app info without a
    // version or locales, and Gamma keeps the bare row from the list.
    reopen();
    EXPECT_EQ(ctx().fetch<AppRecord>().size(), 3);  // the list itself was upserted
    EXPECT_EQ(app(alpha.id)->localizations().size(), 1);
    EXPECT_EQ(app(alpha.id)->editableVersionId(), alpha.version);
    EXPECT_EQ(app(beta.id)->editableAppInfoId(), beta.info);  // its app-info step had run
    EXPECT_EQ(app(beta.id)->editableVersionId(), std::nullopt);
    EXPECT_TRUE(app(beta.id)->localizations().isEmpty());
    EXPECT_TRUE(app(gamma.id)->localizations().isEmpty());
}

TEST_F(SyncServiceTest, ListingTheAppsFailsWithTheClientsText)
{
    asc.answerNth(1, FakeAppStoreConnect::errorReply(401, "NOT_AUTHORIZED", "Authentication credentials are missing "
                                                     "or invalid.", "Provide a properly configured token."));
    run(service->syncAll());
    // Exactly "apps" and the error, which also makes the index below valid.
    ASSERT_EQ(phases.size(), 2);
    EXPECT_TRUE(phases[1].startsWith("error: HTTP 401: ")) << phases[1].toStdString();
    EXPECT_EQ(events(), QStringList{"Sync failed | " + phases[1].mid(7) + " | error | "});
}

// A server's error body may hold line breaks; the message, the activity event and the log each stay one line, so
// the server can never write a line that reads as the program's own.
TEST_F(SyncServiceTest, AnErrorBodysLineBreaksAreSpacesInTheMessageTheEventAndTheLog)
{
    // The last three are the UTF-8 bytes of U+0085, U+2028 and U+2029. CRLF is two characters but
    // must become one space, as all five cases expect the same text.
    const struct {
        const char* name;
        QByteArray lineBreak;
    } breaks[] = {{"LF", "\n"}, {"CRLF", "\r\n"}, {"NEL", "\xC2\x85"}, {"LS", "\xE2\x80\xA8"}, {"PS", "\xE2\x80\xA9"}};
    // Shaped like a log line with a date and a category, so a break kept in front of it would make
    // it look like an entry of its own.
    const QByteArray forged = "2026-12-13 23:59:59 [Store] FORGED store deleted";
    const QString said = QStringLiteral("HTTP 500: bad ") + QString::fromLatin1(forged);
    const auto oneLine = [](const QString& s) {
        return std::none_of(s.cbegin(), s.cend(), [](QChar c) {
            return c == u'\n' || c == u'\r' || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
        });
    };
    for (const auto& b : breaks) {
        SCOPED_TRACE(b.name);
        // Phases are compared as a whole list and have to start empty for each case. Events stay
        // in the store from case to case, which is why they are searched instead.
        phases.clear();
        asc.answerNth(1, "GET", "^/v1/apps$", fake::Reply::text(500, "bad" + b.lineBreak + forged));
        testsupport::LogCapture log;
        run(service->syncAll());
        EXPECT_EQ(phases, (QStringList{"apps", "error: " + said}));
        EXPECT_TRUE(events().contains("Sync failed | " + said + " | error | ")) << events().join(u'|').toStdString();
        for (const QString& event : events())
            EXPECT_TRUE(oneLine(event)) << event.toStdString();
        // Proves that the body did reach the log. Without this, the check for single lines would
        // also pass if nothing had been logged.
        bool quoted = false;
        for (const QString& line : log.lines()) {
            EXPECT_TRUE(oneLine(line)) << line.toStdString();
            quoted = quoted || line.endsWith(QStringLiteral("HTTP 500 answered: bad ") + QString::fromLatin1(forged));
        }
        EXPECT_TRUE(quoted) << log.lines().join(u'|').toStdString();
    }
}

// A server answering a megabyte where a name belongs: the pull fails naming the field, and the text is stored
// nowhere (no app for an app name; for the others the app as listed, without its locales or version).
struct OverlongCase {
    // Also used as the suffix of the test's name, so it must be unique and hold just letters,
    // digits and underscores, as GoogleTest requires.
    const char* name;
    // A plain function pointer: the lambdas in the table cannot capture anything and get the
    // server and the long text as arguments.
    void (*seed)(FakeAppStoreConnect& asc, const QString& huge);
    const char* field;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. It prints the case's name where the raw bytes would be shown otherwise.
void PrintTo(const OverlongCase& c, std::ostream* os)
{
    *os << c.name;
}

class OverlongFieldTest : public SyncServiceTest, public ::testing::WithParamInterface<OverlongCase> {};

TEST_P(OverlongFieldTest, APullAnsweringAMegabyteNameFailsNamingTheFieldAndStoresNothingOfIt)
{
    // 1 << 20 is 1,048,576 characters, one byte each in UTF-8.
    const QString huge(1 << 20, u'x');
    GetParam().seed(asc, huge);

    run(service->syncAll());

    ASSERT_FALSE(phases.isEmpty());
    EXPECT_TRUE(phases.last().startsWith("error: Decoding: ")) << phases.last().left(300).toStdString();
    EXPECT_TRUE(phases.last().contains(QLatin1String(GetParam().field))) << phases.last().left(300).toStdString();
    // The message names the field but must not quote the value; a quoted megabyte would break this
    // bound.
    EXPECT_LT(phases.last().size(), 400);
    const QStringList logged = events();
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith("Sync failed | Decoding: ")) << logged[0].left(300).toStdString();
    EXPECT_TRUE(logged[0].contains(QLatin1String(GetParam().field)));

    reopen();
    // For the overlong app name no row may exist, and a stored one would fail on its name. In the
    // other cases the row from the list is there, without a version.
    for (const AppRecord* stored : ctx().fetch<AppRecord>()) {
        EXPECT_EQ(stored->name(), "Atlas");
        EXPECT_EQ(stored->editableVersionString(), std::nullopt);
    }
    EXPECT_TRUE(ctx().fetch<Localization>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, OverlongFieldTest,
    ::testing::Values(
        OverlongCase{"AppName", [](FakeAppStoreConnect& asc, const QString& huge) { asc.addApp(huge, "com.example.a"); },
                     "the app name"},
        OverlongCase{"VersionString",
                     [](FakeAppStoreConnect& asc, const QString& huge) {
                         const QString app = asc.addApp("Atlas", "com.example.a");
                         asc.addVersion(app, huge);
                     },
                     "the version string"},
        OverlongCase{"Title",
                     [](FakeAppStoreConnect& asc, const QString& huge) {
                         const QString app = asc.addApp("Atlas", "com.example.a");
                         asc.addAppInfoLocalization(asc.addAppInfo(app), "en-US", {{"name", huge}});
                     },
                     "the title"},
        OverlongCase{"Keywords",
                     [](FakeAppStoreConnect& asc, const QString& huge) {
                         // The version string "1.0" is valid here and the keywords alone are too
                         // long, yet the test still expects no version on the app.
                         const QString app = asc.addApp("Atlas", "com.example.a");
                         asc.addVersionLocalization(asc.addVersion(app, "1.0"), "en-US", {{"keywords", huge}});
                     },
                     "the keywords"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncServiceTest, TheIconLookUpFillsWhatIsMissingAndItsFailureChangesNothingElse)
{
    // The text is in en-US but the primary locale is de-DE, so the look-up has to go to the
    // country "de".
    const SeededApp alpha = seed("Alpha", "com.example.alpha", {"en-US"}, "de-DE");
    itunes.addApp("com.example.alpha", "de", {11, "Alpha", {}, {}, QStringLiteral("https://cdn/new.png")});
    // A second result for the same bundle id: the expected track 11 shows that the first one is
    // taken.
    itunes.addApp("com.example.alpha", "de", {99, "Other", {}, {}, QStringLiteral("https://cdn/other.png")});
    // A look-up is made when the icon or the track is unknown. Its icon replaces the old one, but
    // its track fills an empty field only: with no icon and track 7, the result is the new icon
    // and still 7.
    const struct {
        const char* name;
        std::optional<QString> icon;
        std::optional<qint64> track;
        bool lookUpFails;
        int lookUps;
        std::optional<QString> expectedIcon;
        std::optional<qint64> expectedTrack;
    } cases[] = {
        {"nothing known: both filled", {}, {}, false, 1, "https://cdn/new.png", 11},
        {"icon without track: track filled, icon replaced", "https://cdn/old.png", {}, false, 1, "https://cdn/new.png",
         11},
        {"track without icon: the track is never replaced", {}, 7, false, 1, "https://cdn/new.png", 7},
        {"both known: no look-up", "https://cdn/old.png", 7, false, 0, "https://cdn/old.png", 7},
        {"look-up fails: nothing changes", {}, {}, true, 1, {}, {}},
    };
    run(service->syncAll());
    for (const auto& c : cases) {
        AppRecord* row = app(alpha.id);
        // All cases use the same row, so both values are set anew, which also clears what the
        // previous case left.
        row->setIconURL(c.icon);
        row->setItunesTrackId(c.track);
        ctx().save();
        if (c.lookUpFails)
            itunes.failWith(503);
        // Forgets the look-ups of earlier pulls, so the count below covers this pull alone.
        itunes.server().clearRequests();

        run(service->syncAll());

        EXPECT_EQ(itunes.lookups().size(), c.lookUps) << c.name;
        EXPECT_EQ(row->iconURL(), c.expectedIcon) << c.name;
        EXPECT_EQ(row->itunesTrackId(), c.expectedTrack) << c.name;
        // Holds for the failing look-up as well: a storefront error does not fail the pull.
        EXPECT_EQ(phases.last(), "done") << c.name;
        EXPECT_EQ(events().last(), "Synced 1 app from ASC |  | info | ") << c.name;
        EXPECT_EQ(locale(row, "en-US")->title(), "Alpha en-US") << c.name;
        EXPECT_FALSE(ctx().hasChanges()) << c.name;
        itunes.clearFailure();
    }
}

} // namespace
