#include "locales/LocaleRemoval.h"
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "overview/ActivityStyle.h"
#include "platform/system/WorkStop.h"
#include "support/RequestsSent.h"
#include "sync/PushCheck.h"
#include "sync/ServiceTest.h"
#include "sync/pull/SyncService.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using fake::FakeAppStoreConnect;
using testsupport::run;
using namespace std::chrono_literals;

struct ConfirmationCase {
    const char* typed;
    bool confirms;
};

class ConfirmationRuleTest : public ::testing::TestWithParam<ConfirmationCase> {};

TEST_P(ConfirmationRuleTest, ForgivesCaseAndSpacesAroundOnly)
{
    EXPECT_EQ(localeremoval::confirmationMatches(QString::fromUtf8(GetParam().typed), QStringLiteral("de-DE")),
              GetParam().confirms)
        << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(Typed, ConfirmationRuleTest,
                         ::testing::Values(ConfirmationCase{"de-DE", true}, ConfirmationCase{"DE-de", true},
                                           ConfirmationCase{"de-de", true}, ConfirmationCase{"  de-DE\t", true},
                                           ConfirmationCase{"\u00A0de-DE ", true}, ConfirmationCase{"de_DE", false},
                                           ConfirmationCase{"de-D", false}, ConfirmationCase{"de-DEx", false},
                                           ConfirmationCase{"de-DE\n", false}, ConfirmationCase{"", false},
                                           ConfirmationCase{"de - DE", false}));

struct PreviewCase {
    QString description;
    bool expanded;
    localeremoval::DescriptionPreview expected;
};

TEST(DescriptionPreviewTest, CutsAfterEightyVisibleCharacters)
{
    const QString eighty(80, u'a');
    const QString eightyOne = eighty + u'b';
    QString emoji;
    for (int i = 0; i < 80; ++i)
        emoji += QStringLiteral("😀");
    QString accented;  // "e" and a combining acute: two code units, one character
    for (int i = 0; i < 81; ++i)
        accented += QStringLiteral("e\u0301");
    const QList<PreviewCase> cases{
        {QString(), false, {QStringLiteral("—"), false, 0}},
        {QString(), true, {QStringLiteral("—"), false, 0}},
        {eighty, false, {eighty, false, 80}},
        {eightyOne, false, {eighty + QStringLiteral("…"), true, 81}},
        {eightyOne, true, {eightyOne, true, 81}},
        {emoji, false, {emoji, false, 80}},
        {accented, false, {accented.left(160) + QStringLiteral("…"), true, 81}},
    };
    for (const PreviewCase& c : cases)
        EXPECT_EQ(localeremoval::descriptionPreview(c.description, c.expanded), c.expected)
            << c.description.size() << (c.expanded ? " expanded" : " collapsed");
}

// A German locale of an App Store app, on App Store Connect and in the store.
class LocaleRemovalTest : public synctest::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        asc.installAsOrigin();
        ascAppId = asc.addApp(QStringLiteral("Trail Maps"), QStringLiteral("com.example.trail"));
        appInfoId = asc.addAppInfo(ascAppId);
        versionId = asc.addVersion(ascAppId, QStringLiteral("1.0"));
        asc.addAppInfoLocalization(appInfoId, QStringLiteral("en-US"));
        asc.addVersionLocalization(versionId, QStringLiteral("en-US"));
        infoLocId = asc.addAppInfoLocalization(appInfoId, QStringLiteral("de-DE"));
        versionLocId = asc.addVersionLocalization(versionId, QStringLiteral("de-DE"));
        app = insertApp(ascAppId, QStringLiteral("com.example.trail"), QStringLiteral("Trail Maps"),
                        Storefront::appStore);
        insertLocale(app, QStringLiteral("en-US"), QStringLiteral("Trail Maps"));
        german = insertLocale(app, QStringLiteral("de-DE"), QStringLiteral("Wanderkarten"), QString(), versionLocId,
                              infoLocId);
        ctx().save();
    }

    std::shared_ptr<LocaleRemoval> removal(ASCClient client)
    {
        auto made = std::make_shared<LocaleRemoval>(ctx(), *app, *german, std::move(client), [this] { ++completions; });
        return made;
    }
    std::shared_ptr<LocaleRemoval> removal() { return removal(ascClient()); }

    QStringList deletes() const
    {
        QStringList paths;
        for (const fake::RecordedRequest& r : asc.requests("DELETE"))
            paths << r.path;
        return paths;
    }
    QString infoPath() const { return QStringLiteral("/v1/appInfoLocalizations/") + infoLocId; }
    QString versionPath() const { return QStringLiteral("/v1/appStoreVersionLocalizations/") + versionLocId; }

    // de-DE as it was at the start on both sides, and nothing logged.
    void germanAnew()
    {
        for (const QString& id : {infoLocId, versionLocId}) {
            if (asc.resource(id))
                asc.remove(id);
        }
        if (Localization* left = locale(app, QStringLiteral("de-DE")))
            ctx().remove(left);
        for (ActivityEvent* e : ctx().fetch<ActivityEvent>())
            ctx().remove(e);
        infoLocId = asc.addAppInfoLocalization(appInfoId, QStringLiteral("de-DE"));
        versionLocId = asc.addVersionLocalization(versionId, QStringLiteral("de-DE"));
        german = insertLocale(app, QStringLiteral("de-DE"), QStringLiteral("Wanderkarten"), QString(), versionLocId,
                              infoLocId);
        ctx().save();
        asc.clearRequests();
    }

    FakeAppStoreConnect asc;
    QString ascAppId, appInfoId, versionId, infoLocId, versionLocId;
    AppRecord* app = nullptr;
    Localization* german = nullptr;
    int completions = 0;
};

TEST_F(LocaleRemovalTest, BothIdsDeleteAppInfoFirstThenTheVersionAndLogOneWarning)
{
    const auto r = removal();
    run(r->run());
    EXPECT_EQ(deletes(), (QStringList{infoPath(), versionPath()}));
    EXPECT_FALSE(asc.resource(infoLocId));
    EXPECT_FALSE(asc.resource(versionLocId));
    EXPECT_TRUE(german->isDeleted());
    EXPECT_EQ(storedRows(QStringLiteral("Localization")), 1);
    EXPECT_EQ(eventLines(QStringLiteral("localeDelete")),
              QStringList{QStringLiteral("Removed de-DE from Trail Maps |  | warning | ") + ascAppId});
    EXPECT_TRUE(r->isDone());
    EXPECT_FALSE(r->errorMessage());
    EXPECT_EQ(completions, 1);
}

TEST_F(LocaleRemovalTest, OnlyTheIdsTheRecordHoldsAreSent)
{
    german->setAscInfoLocalizationId(std::nullopt);
    ctx().save();
    run(removal()->run());
    EXPECT_EQ(deletes(), QStringList{versionPath()});
    EXPECT_TRUE(asc.resource(infoLocId));
    EXPECT_EQ(completions, 1);
}

TEST_F(LocaleRemovalTest, NoIdsNeedNoCredentialsAndStillRemoveAndLog)
{
    german->setAscInfoLocalizationId(std::nullopt);
    german->setAscVersionLocalizationId(std::nullopt);
    ctx().save();
    run(removal(ASCClient(&network, [] { return std::optional<ASCCredentials>(); }))->run());
    EXPECT_TRUE(asc.requests().isEmpty());
    EXPECT_TRUE(german->isDeleted());
    EXPECT_EQ(storedRows(QStringLiteral("Localization")), 1);
    EXPECT_EQ(eventLines(QStringLiteral("localeDelete")).size(), 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(LocaleRemovalTest, MissingCredentialsWithAnIdFailAndKeepTheLocale)
{
    const auto r = removal(ASCClient(&network, [] { return std::optional<ASCCredentials>(); }));
    run(r->run());
    EXPECT_EQ(r->errorMessage(),
              QStringLiteral("ASC refused the delete: App Store Connect credentials missing. Add them in Settings."));
    EXPECT_FALSE(german->isDeleted());
    EXPECT_EQ(completions, 0);
}

TEST_F(LocaleRemovalTest, ARefusedAppInfoDeleteSendsNoVersionDeleteAndLogsNothing)
{
    asc.answerNth(1, "DELETE", QStringLiteral("/v1/appInfoLocalizations/.*"),
                  FakeAppStoreConnect::errorReply(500, QStringLiteral("UNEXPECTED_ERROR"), QStringLiteral("Oops"),
                                                  QStringLiteral("Try again later.")));
    const auto r = removal();
    run(r->run());
    EXPECT_EQ(deletes(), QStringList{infoPath()});
    ASSERT_TRUE(r->errorMessage());
    EXPECT_TRUE(r->errorMessage()->startsWith(QStringLiteral("ASC refused the delete: HTTP 500: ")))
        << r->errorMessage()->toStdString();
    EXPECT_FALSE(r->isRunning());
    EXPECT_FALSE(german->isDeleted());
    EXPECT_EQ(german->ascInfoLocalizationId(), infoLocId);
    EXPECT_EQ(german->ascVersionLocalizationId(), versionLocId);
    EXPECT_TRUE(eventLines(QStringLiteral("localeDelete")).isEmpty());
    EXPECT_EQ(completions, 0);
}

TEST_F(LocaleRemovalTest, ARetryAfterAFailedVersionDeleteSendsOnlyTheVersionDelete)
{
    asc.answerNth(1, "DELETE", QStringLiteral("/v1/appStoreVersionLocalizations/.*"),
                  FakeAppStoreConnect::errorReply(500, QStringLiteral("UNEXPECTED_ERROR"), QStringLiteral("Oops"),
                                                  QStringLiteral("Try again later.")));
    const auto r = removal();
    german->setSubtitle(QStringLiteral("Karten offline"));
    ctx().save();
    run(r->run());
    ASSERT_TRUE(r->errorMessage());
    EXPECT_TRUE(r->errorMessage()->startsWith(
        QStringLiteral("Only half removed: ASC deleted the name, subtitle and privacy policy URL of de-DE but refused "
                       "the delete of its version texts, so no push sends it until it is removed whole: HTTP 500: ")))
        << r->errorMessage()->toStdString();
    EXPECT_FALSE(asc.resource(infoLocId));
    // The deleted app-info localization is forgotten on disk too, so a restart cannot send it again, and the locale is
    // half removed there, so that no push makes it again; the user's edit stays theirs.
    reopen();
    app = ctx().fetchFirst<AppRecord>({});
    german = locale(app, QStringLiteral("de-DE"));
    ASSERT_TRUE(german);
    EXPECT_FALSE(german->ascInfoLocalizationId());
    EXPECT_EQ(german->ascVersionLocalizationId(), versionLocId);
    EXPECT_TRUE(german->isPartlyRemoved());
    EXPECT_EQ(german->title(), QStringLiteral("Wanderkarten"));
    EXPECT_EQ(german->subtitle(), QStringLiteral("Karten offline"));
    EXPECT_FALSE(german->isTitleDirty());
    EXPECT_TRUE(german->isSubtitleDirty());
    EXPECT_FALSE(german->isUnpushed());
    const QStringList logged = eventLines(QStringLiteral("localeDelete"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Removed only part of de-DE from Trail Maps | App Store Connect "
                                                    "deleted its name, subtitle and privacy policy URL, but its "
                                                    "version texts are still there")))
        << logged[0].toStdString();
    // Its row reads as what it is wherever the log shows it, not as a locale removed.
    EXPECT_EQ(activitystyle::label(*ctx().fetchFirst<ActivityEvent>({})), QStringLiteral("Removal not finished"));

    asc.clearRequests();
    const auto retry = removal();
    run(retry->run());
    EXPECT_EQ(deletes(), QStringList{versionPath()});
    EXPECT_FALSE(retry->errorMessage());
    EXPECT_TRUE(german->isDeleted());
    EXPECT_EQ(eventLines(QStringLiteral("localeDelete")).size(), 2);
    EXPECT_EQ(completions, 1);
}

// A half-done removal is not kept forever: each pull asks App Store Connect what is left of the locale. Made whole
// again there, it is an ordinary locale once more, pushable with the edits it kept; gone there, its removal is finished
// here as the removal itself would have finished it; still in part there, it stays half removed.
TEST_F(LocaleRemovalTest, APullSettlesAHalfRemovedLocaleByWhatTheStoreListsOfIt)
{
    enum class Store { untouched, madeWholeAgain, restDeleted };
    struct AfterHalf {
        const char* how;
        Store store;
        bool kept;
        bool halfRemoved;
    };
    const AfterHalf cases[] = {
        {"the store still lists the version half", Store::untouched, true, true},
        {"someone made the locale again at the store", Store::madeWholeAgain, true, false},
        {"someone deleted the rest at the store", Store::restDeleted, false, false},
    };
    for (const AfterHalf& c : cases) {
        SCOPED_TRACE(c.how);
        germanAnew();
        asc.answerNth(1, "DELETE", QStringLiteral("/v1/appStoreVersionLocalizations/.*"),
                      FakeAppStoreConnect::errorReply(409, QStringLiteral("CONFLICT"), QStringLiteral("No"),
                                                      QStringLiteral("Not now.")));
        german->setSubtitle(QStringLiteral("Karten offline"));
        ctx().save();
        run(removal()->run());
        ASSERT_TRUE(german->isPartlyRemoved());
        switch (c.store) {
        case Store::untouched: break;
        case Store::madeWholeAgain: infoLocId = asc.addAppInfoLocalization(appInfoId, QStringLiteral("de-DE")); break;
        case Store::restDeleted: asc.remove(versionLocId); break;
        }
        for (ActivityEvent* e : ctx().fetch<ActivityEvent>())
            ctx().remove(e);
        ctx().save();

        const auto sync = std::make_shared<SyncService>(ctx(), std::make_unique<ASCClient>(ascClient()), &network);
        run(sync->refreshApp(app));
        QStringList removals;
        for (const ActivityEvent* e : ctx().fetch<ActivityEvent>({}, {ascending("timestamp")})) {
            if (e->activityType() == ActivityType::localeDelete)
                removals << e->summary() + QStringLiteral(" | ") + e->severityRaw();
        }
        EXPECT_EQ(!german->isDeleted(), c.kept);
        if (c.kept) {
            EXPECT_EQ(german->isPartlyRemoved(), c.halfRemoved);
            // Whole again, the edit it kept is offered for pushing once more; half removed, it is not.
            EXPECT_EQ(german->isUnpushed(), !c.halfRemoved);
            EXPECT_EQ(german->subtitle(), QStringLiteral("Karten offline"));
            EXPECT_TRUE(removals.isEmpty()) << removals.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(removals, QStringList{QStringLiteral("Removed de-DE from Trail Maps | warning")});
        }
        // As it stands on disk.
        reopen();
        app = ctx().fetchFirst<AppRecord>({});
        german = locale(app, QStringLiteral("de-DE"));
        EXPECT_EQ(german != nullptr, c.kept);
        if (german) {
            EXPECT_EQ(german->isPartlyRemoved(), c.halfRemoved);
        }
    }
}

TEST_F(LocaleRemovalTest, AFailedLocalSaveKeepsTheDeletionPendingAndARetryOnlySavesAgain)
{
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON Localization BEGIN SELECT RAISE(ABORT, 'disk "
                        "full'); END"));
    const auto r = removal();
    run(r->run());
    ASSERT_TRUE(r->errorMessage());
    EXPECT_TRUE(r->errorMessage()->startsWith(
        QStringLiteral("Removed de-DE from App Store Connect, but couldn't save the removal here: ")))
        << r->errorMessage()->toStdString();
    EXPECT_TRUE(r->errorMessage()->contains(QStringLiteral("disk full")))
        << r->errorMessage()->toStdString();
    EXPECT_EQ(deletes().size(), 2);
    EXPECT_TRUE(german->isDeleted());
    EXPECT_EQ(storedRows(QStringLiteral("Localization")), 2);
    EXPECT_EQ(storedRows(QStringLiteral("ActivityEvent")), 0);
    EXPECT_EQ(completions, 0);

    exec(QStringLiteral("DROP TRIGGER refuse"));
    asc.clearRequests();
    run(r->run());
    EXPECT_TRUE(asc.requests().isEmpty());
    EXPECT_FALSE(r->errorMessage());
    EXPECT_EQ(storedRows(QStringLiteral("Localization")), 1);
    EXPECT_EQ(eventLines(QStringLiteral("localeDelete")).size(), 1);
    EXPECT_EQ(completions, 1);
}

// Whatever save comes after a failed one (the autosave, a quit, or none before a crash), the deletion and its
// event reach the store together or not at all.
TEST_F(LocaleRemovalTest, AfterAFailedRemovalSaveTheStoreHoldsTheDeletionAndItsEventTogetherOrNeither)
{
    for (const bool savedLater : {false, true}) {
        SCOPED_TRACE(savedLater ? "saved later" : "reopened without a save");
        if (savedLater) {
            reopen();
            app = ctx().fetchFirst<AppRecord>({});
            german = locale(app, QStringLiteral("de-DE"));
            ASSERT_TRUE(german);
        }
        exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE DELETE ON Localization BEGIN SELECT RAISE(ABORT, "
                            "'disk full'); END"));
        run(removal()->run());
        EXPECT_TRUE(german->isDeleted());
        exec(QStringLiteral("DROP TRIGGER refuse"));
        if (savedLater)
            ctx().save();
        reopen();
        app = ctx().fetchFirst<AppRecord>({});
        const bool removed = locale(app, QStringLiteral("de-DE")) == nullptr;
        EXPECT_EQ(removed, savedLater);
        EXPECT_EQ(storedRows(QStringLiteral("ActivityEvent")), removed ? 1 : 0);
    }
}

// A run killed after App Store Connect applied its first DELETE left both ids on the record; sent again, that
// delete is answered 404, which means it is done.
TEST_F(LocaleRemovalTest, ADeleteAnsweredNotFoundCountsAsDoneAndTheRemovalGoesOn)
{
    asc.remove(infoLocId);
    const auto r = removal();
    run(r->run());
    EXPECT_EQ(deletes(), (QStringList{infoPath(), versionPath()}));
    EXPECT_FALSE(r->errorMessage()) << r->errorMessage().value_or(QString()).toStdString();
    EXPECT_TRUE(german->isDeleted());
    EXPECT_FALSE(asc.resource(versionLocId));
    EXPECT_EQ(storedRows(QStringLiteral("Localization")), 1);
    EXPECT_EQ(eventLines(QStringLiteral("localeDelete")).size(), 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(LocaleRemovalTest, UnpushedChangesCountEveryTextTheSheetDoesNotShow)
{
    const auto r = removal();
    EXPECT_FALSE(r->hasUnpushedChanges());
    for (ListingField field : {ListingField::promoText, ListingField::whatsNew, ListingField::privacyPolicyUrl,
                               ListingField::marketingUrl, ListingField::supportUrl}) {
        german->setText(field, QStringLiteral("https://example.com/x"));
        EXPECT_TRUE(r->hasUnpushedChanges()) << int(field);
        german->setText(field, german->baseline(field));
        EXPECT_FALSE(r->hasUnpushedChanges()) << int(field);
    }
}

TEST_F(LocaleRemovalTest, ARunTheOwnerDropsGoesOnToItsEnd)
{
    asc.answerNth(1, "DELETE", QStringLiteral("/v1/appInfoLocalizations/.*"),
                  fake::Reply::noContent().after(std::chrono::milliseconds(50)));
    {
        const auto r = removal();
        r->run();
        EXPECT_TRUE(r->isRunning());
    }
    ASSERT_TRUE(testsupport::waitUntil([this] { return completions == 1; }));
    EXPECT_TRUE(german->isDeleted());
    EXPECT_EQ(deletes().size(), 2);
}

// A delete that went out and got no answer may have removed the locale: the record stays, marked as not confirmed, the
// removal says so and logs it and is not sent again, and the next pull settles it by what App Store Connect lists,
// taking the record away where the store no longer holds the locale. The answer is lost on the way (the connection
// drops once the request is in), or as whoever stopped the run stops waiting for it once the request is out.
TEST_F(LocaleRemovalTest, ADeleteWhoseAnswerNeverCameWaitsForThePullThatTells)
{
    enum class Applied { none, appInfo, all };
    struct LostAnswer {
        const char* how;
        const char* lostAt;  // the delete whose answer is lost
        bool stopWaits;      // lost by the stop that will not wait, not on the way
        Applied applied;     // what App Store Connect deleted all the same
        const char* settled;
        bool kept;           // the record is still here after the pull
        bool halfRemoved;    // and half removed: no push sends it, a removal finishes it
    };
    const LostAnswer cases[] = {
        {"the answer is lost, nothing was deleted", "^/v1/appInfoLocalizations/.*", false, Applied::none,
         "App Store Connect had not removed de-DE: Locale not removed", true, false},
        {"the answer is lost, the name half was deleted", "^/v1/appInfoLocalizations/.*", false, Applied::appInfo,
         "App Store Connect had removed only part of de-DE: Removal not finished", true, true},
        {"the stop will not wait, the whole locale was deleted", "^/v1/appStoreVersionLocalizations/.*", true,
         Applied::all, "App Store Connect had removed de-DE: Locale removed", false, false},
    };
    for (const LostAnswer& c : cases) {
        SCOPED_TRACE(c.how);
        germanAnew();
        ASCClient client = ascClient();
        const auto stop = std::make_shared<WorkStop>();
        asc.answerNth(1, "DELETE", QString::fromLatin1(c.lostAt),
                      c.stopWaits ? fake::Reply::hangs() : fake::Reply::dropped());
        if (c.stopWaits) {
            testsupport::onceOutAndReceived(&network, asc.server(), "DELETE", QString::fromLatin1(c.lostAt), stop.get(),
                                            [stop] { stop->stopWaiting(); });
        }
        const auto r = removal(client);
        run(r->run(stop));
        if (c.applied != Applied::none && asc.resource(infoLocId))
            asc.remove(infoLocId);
        if (c.applied == Applied::all)
            asc.remove(versionLocId);

        ASSERT_TRUE(r->errorMessage());
        EXPECT_TRUE(r->errorMessage()->contains(QStringLiteral("is not known yet"))) << r->errorMessage()->toStdString();
        EXPECT_TRUE(r->isNotKnown());
        EXPECT_FALSE(german->isDeleted());
        EXPECT_TRUE(german->awaitsPushCheck());
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(asc.requests("DELETE").last().path.contains(QRegularExpression(QString::fromLatin1(c.lostAt))),
                  true);
        // Not sent again until a pull has told.
        const qsizetype sent = asc.requests("DELETE").size();
        EXPECT_FALSE(r->canRun(QStringLiteral("de-DE")));
        run(removal()->run());
        EXPECT_EQ(asc.requests("DELETE").size(), sent);
        QStringList logged;
        for (const ActivityEvent* e : ctx().fetch<ActivityEvent>({}, {ascending("timestamp")}))
            logged << e->summary() + QStringLiteral(" | ") + e->severityRaw();
        EXPECT_EQ(logged, QStringList{QStringLiteral("Removal of de-DE not confirmed | warning")});
        // Marked on disk too, so that a program that ends now pulls the app at its next start.
        reopen();
        app = ctx().fetchFirst<AppRecord>({});
        german = locale(app, QStringLiteral("de-DE"));
        ASSERT_TRUE(german);
        EXPECT_TRUE(german->awaitsPushCheck());
        EXPECT_EQ(pushcheck::changeOf(*german), pushcheck::Change::removal);

        // The pull made once the store has had its time.
        const QDateTime sentAt = QDateTime::currentDateTimeUtc().addSecs(
            -std::chrono::duration_cast<std::chrono::seconds>(pushcheck::kSettleAfter).count() - 1);
        german->setPushSentAt(sentAt);
        german->setUnconfirmedPushAt(sentAt);
        const auto sync = std::make_shared<SyncService>(ctx(), std::make_unique<ASCClient>(ascClient()), &network);
        run(sync->refreshApp(app));
        EXPECT_EQ(!german->isDeleted(), c.kept);
        if (c.kept) {
            EXPECT_FALSE(german->awaitsPushCheck());
            EXPECT_EQ(german->isPartlyRemoved(), c.halfRemoved);
            EXPECT_FALSE(german->isUnpushed());
        }
        QStringList pulled;
        for (const ActivityEvent* e : ctx().fetch<ActivityEvent>({}, {ascending("timestamp")}))
            pulled << e->summary() + QStringLiteral(": ") + activitystyle::label(*e);
        EXPECT_TRUE(pulled.contains(QString::fromLatin1(c.settled))) << pulled.join(u'\n').toStdString();
        reopen();
        EXPECT_EQ(storedRows(QStringLiteral("Localization")), c.kept ? 2 : 1);
        app = ctx().fetchFirst<AppRecord>({});
    }
}

// A delete is on disk before it goes out. When the store cannot take that note, the delete is not sent and the message
// says why; a removal whose first delete went through before the second could not be noted is half done, logged so.
TEST_F(LocaleRemovalTest, ADeleteThatCannotBeNotedFirstIsNotSent)
{
    struct Refused {
        const char* note;  // the note the store refuses: the name half's, or the version half's
        QStringList sent;
        const char* message;
        bool halfRemoved;
    };
    const Refused cases[] = {
        {"appInfo", {}, "Nothing was sent: the removal of de-DE could not be noted here before it went out: ", false},
        {"version", {QStringLiteral("appInfo")},
         "Only half removed: ASC deleted the name, subtitle and privacy policy URL of de-DE, but the delete of its "
         "version texts could not be noted here first, so it was not sent: ",
         true},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.note);
        germanAnew();
        exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE OF pushSentTexts ON Localization WHEN "
                            "NEW.pushSentTexts LIKE '%\"%1\"%' BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                 .arg(QString::fromLatin1(c.note)));
        const auto r = removal();
        run(r->run());
        exec(QStringLiteral("DROP TRIGGER refuse"));

        QStringList sent;
        for (const QString& path : deletes())
            sent << (path == infoPath() ? QStringLiteral("appInfo") : QStringLiteral("version"));
        EXPECT_EQ(sent, c.sent);
        ASSERT_TRUE(r->errorMessage());
        EXPECT_TRUE(r->errorMessage()->startsWith(QString::fromLatin1(c.message))) << r->errorMessage()->toStdString();
        EXPECT_TRUE(r->errorMessage()->contains(QStringLiteral("disk full")));
        EXPECT_FALSE(german->isDeleted());
        EXPECT_FALSE(german->awaitsPushCheck());
        EXPECT_EQ(german->pushSentAt(), std::nullopt);
        EXPECT_EQ(german->isPartlyRemoved(), c.halfRemoved);
        EXPECT_EQ(eventLines(QStringLiteral("localeDelete")).size(), c.halfRemoved ? 1 : 0);
        EXPECT_EQ(completions, 0);
        // Nothing left on disk to read as a delete cut off by the end of the program.
        ctx().save();
        reopen();
        app = ctx().fetchFirst<AppRecord>({});
        german = locale(app, QStringLiteral("de-DE"));
        ASSERT_TRUE(german);
        EXPECT_EQ(german->pushSentAt(), std::nullopt);
        EXPECT_EQ(german->isPartlyRemoved(), c.halfRemoved);
    }
}

// The run is stopped (its sheet cancelled, or the program quitting) while App Store Connect takes the first delete,
// whose answer comes after the stop: that delete is recorded as any answer is (the locale half removed, an event that
// says so), and the second is never sent.
TEST_F(LocaleRemovalTest, AnAnswerThatComesAfterTheStopIsRecorded)
{
    asc.answerNth(1, "DELETE", QStringLiteral("/v1/appInfoLocalizations/.*"),
                  fake::Reply::noContent().after(std::chrono::milliseconds(100)));
    const auto stop = std::make_shared<WorkStop>();
    QObject::connect(&asc.server(), &fake::FakeHttpServer::requestReceived, stop.get(),
                     [stop](const fake::RecordedRequest&) { stop->stop(); });
    const auto r = removal();
    run(r->run(stop));

    EXPECT_EQ(deletes(), QStringList{infoPath()});
    EXPECT_FALSE(r->errorMessage());
    EXPECT_TRUE(r->appInfoDeleted());
    EXPECT_FALSE(german->isDeleted());
    EXPECT_TRUE(german->isPartlyRemoved());
    EXPECT_FALSE(german->isUnpushed());
    EXPECT_EQ(completions, 0);
    reopen();
    app = ctx().fetchFirst<AppRecord>({});
    german = locale(app, QStringLiteral("de-DE"));
    ASSERT_TRUE(german);
    EXPECT_TRUE(german->isPartlyRemoved());
    EXPECT_FALSE(german->ascInfoLocalizationId());
    const QStringList logged = eventLines(QStringLiteral("localeDelete"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Removed only part of de-DE from Trail Maps | App Store Connect "
                                                    "deleted its name, subtitle and privacy policy URL, and the "
                                                    "removal stopped before the delete of its version texts went out")))
        << logged[0].toStdString();
}

} // namespace
