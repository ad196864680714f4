#include "locales/AddPlayAppFlow.h"

#include "clients/secrets/KeychainStore.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/system/WorkStop.h"
#include "support/FakeGoogle.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using fake::FakeGoogle;
using testsupport::run;

const QString kPackage = QStringLiteral("com.example.recipes");

// The add flow on a real store, against Google on loopback, with the test's service account stored.
class AddPlayAppFlowTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
        google.addApp(kPackage, {FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Recipes")),
                                 FakeGoogle::listing(QStringLiteral("de-DE"), QStringLiteral("Rezepte"))});
        flow = std::make_shared<AddPlayAppFlow>(ctx(), &network);
    }
    void TearDown() override
    {
        flow.reset();
        StoreTest::TearDown();
    }
    void add(const AddPlayAppInput& input)
    {
        run(flow->addApp(input));
        // The pull throws its edit away without waiting; the test waits for that too.
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return !flow->isWorking() && network.findChildren<QNetworkReply*>().isEmpty(); }));
    }
    QStringList summaries()
    {
        QStringList found;
        for (const ActivityEvent* event : ctx().fetch<ActivityEvent>())
            found.append(event->summary());
        return found;
    }

    FakeGoogle google;
    QNetworkAccessManager network;
    std::shared_ptr<AddPlayAppFlow> flow;
};

TEST_F(AddPlayAppFlowTest, AddsAPackageTheAccountCanOpenThenPullsAndLogsIt)
{
    QSignalSpy created(flow.get(), &AddPlayAppFlow::created);
    EXPECT_TRUE(flow->canAdd({QStringLiteral(" com.example.recipes\t"), {}, {}}));
    add({QStringLiteral(" com.example.recipes\t"), QStringLiteral("  "), QString()});
    EXPECT_EQ(flow->error(), std::nullopt);

    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().first().value<AppRecord*>()->ascId(), kPackage);
    reopen();  // what reached the disk
    const QList<AppRecord*> apps = ctx().fetch<AppRecord>();
    ASSERT_EQ(apps.size(), 1);
    const AppRecord* app = apps.first();
    EXPECT_EQ(app->ascId(), kPackage);
    EXPECT_EQ(app->bundleId(), kPackage);
    EXPECT_EQ(app->packageName(), kPackage);
    EXPECT_EQ(app->name(), kPackage);
    EXPECT_EQ(app->primaryLocale(), "en-US");
    EXPECT_EQ(app->storefront(), Storefront::playStore);
    EXPECT_EQ(app->iconURL(), std::nullopt);
    EXPECT_EQ(app->localizations().size(), 2);
    EXPECT_EQ(summaries(), (QStringList{"Synced 2 Google Play listings", "Added Google Play app com.example.recipes"}));
    // One token serves the access check and the pull; the check's edit is thrown away.
    EXPECT_EQ(google.tokenRequests().size(), 1);
    EXPECT_EQ(google.openEdits(), 0);
    EXPECT_EQ(google.commits(), 0);
    EXPECT_EQ(google.apiRequests().first().path, "/androidpublisher/v3/applications/com.example.recipes/edits");
}

// Stopped at any request of the add (the sheet cancelled): every edit opened is deleted, nothing else is sent, and the
// add ends as if never asked for, with no app, no listing and nothing logged.
TEST_F(AddPlayAppFlowTest, AStoppedAddAddsNothingAtAnyStage)
{
    // The access check opens an edit, reads it and deletes it (1 to 3); the first pull opens another and reads it.
    for (int stage = 1; stage <= 5; ++stage) {
        SCOPED_TRACE(stage);
        const qsizetype before = google.apiRequests().size();
        const auto stop = std::make_shared<WorkStop>();
        qsizetype atStop = -1;
        const QMetaObject::Connection watch = QObject::connect(
            &google.server(), &fake::FakeHttpServer::requestReceived, flow.get(), [&](const fake::RecordedRequest&) {
                if (atStop < 0 && google.apiRequests().size() == before + stage) {
                    atStop = google.apiRequests().size();
                    stop->stop();
                }
            });
        QSignalSpy created(flow.get(), &AddPlayAppFlow::created);
        run(flow->addApp({kPackage, {}, {}}, stop));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return !flow->isWorking() && network.findChildren<QNetworkReply*>().isEmpty(); }));
        QObject::disconnect(watch);
        ASSERT_GE(atStop, 0);
        for (const fake::RecordedRequest& request : google.apiRequests().mid(atStop))
            EXPECT_EQ(request.method, "DELETE") << request.path.toStdString();
        EXPECT_EQ(google.openEdits(), 0);
        EXPECT_EQ(created.size(), 0);
        EXPECT_EQ(flow->error(), std::nullopt);
        reopen();
        EXPECT_EQ(ctx().fetch<AppRecord>().size(), 0);
        EXPECT_EQ(ctx().fetch<Localization>().size(), 0);
        EXPECT_EQ(summaries(), QStringList());
        flow = std::make_shared<AddPlayAppFlow>(ctx(), &network);
    }
}

// The first pull reads the listings before the app is recorded anywhere: while it waits no app is in the store, the
// file or the sidebar, so a program killed then leaves nothing half added; once it has read them, the app, its
// listings and both log entries reach the file together. A pull that Google refuses or fails adds nothing and logs
// nothing, and the add says why, as a refused access check does.
TEST_F(AddPlayAppFlowTest, TheAppIsRecordedOnlyOnceItsFirstPullHasRead)
{
    struct FirstPull {
        const char* name;
        std::optional<fake::Reply> read;  // the pull's read of the listings, when not answered as Google would
        qsizetype apps;
        QStringList logged;
        QString error;  // how the add's failure begins; empty for none
    };
    const FirstPull pulls[] = {
        {"read", std::nullopt, 1, {"Synced 2 Google Play listings", "Added Google Play app com.example.recipes"}, {}},
        {"refused", fake::Reply::json(403, R"({"error":{"code":403,"message":"No access."}})"), 0, {},
         QStringLiteral("Couldn't read the listings of com.example.recipes: HTTP 403")},
        {"failed", fake::Reply::json(500, R"({"error":{"code":500,"message":"Backend error."}})"), 0, {},
         QStringLiteral("Couldn't read the listings of com.example.recipes: HTTP 500")},
    };
    for (const FirstPull& pull : pulls) {
        SCOPED_TRACE(pull.name);
        const qsizetype before = google.apiRequests().size();
        if (pull.read)
            google.answerNth(5, *pull.read);
        // The access check opens an edit, reads it and deletes it (1 to 3); the first pull opens another and reads it.
        qsizetype appsWhileReading = -1;
        qint64 storedWhileReading = -1;
        const QMetaObject::Connection watch = QObject::connect(
            &google.server(), &fake::FakeHttpServer::requestReceived, flow.get(), [&](const fake::RecordedRequest&) {
                if (google.apiRequests().size() == before + 5) {
                    appsWhileReading = ctx().fetch<AppRecord>().size();
                    storedWhileReading = storedRows(QStringLiteral("AppRecord"));
                }
            });
        QSignalSpy created(flow.get(), &AddPlayAppFlow::created);
        add({kPackage, {}, {}});
        QObject::disconnect(watch);
        EXPECT_EQ(appsWhileReading, 0);
        EXPECT_EQ(storedWhileReading, 0);
        EXPECT_EQ(created.size(), pull.apps);
        if (pull.error.isEmpty()) {
            EXPECT_EQ(flow->error(), std::nullopt);
        } else {
            ASSERT_TRUE(flow->error());
            EXPECT_TRUE(flow->error()->startsWith(pull.error)) << flow->error()->toStdString();
        }
        EXPECT_EQ(google.openEdits(), 0);
        reopen();
        const QList<AppRecord*> apps = ctx().fetch<AppRecord>();
        ASSERT_EQ(apps.size(), pull.apps);
        if (!apps.isEmpty()) {
            EXPECT_EQ(apps.first()->localizations().size(), 2);
        }
        EXPECT_EQ(summaries(), pull.logged);
        for (AppRecord* app : apps)
            ctx().remove(app);
        for (ActivityEvent* event : ctx().fetch<ActivityEvent>())
            ctx().remove(event);
        ctx().save();
        flow = std::make_shared<AddPlayAppFlow>(ctx(), &network);
    }
}

TEST_F(AddPlayAppFlowTest, KeepsTheTypedNameAndLocaleAndGoesOnWhenReadingTheCheckEditFails)
{
    google.answerNth(2, fake::Reply::json(500, QByteArray(R"({"error":{"code":500}})")));
    add({kPackage, QStringLiteral(" Recipes Pro "), QStringLiteral(" de-DE ")});
    EXPECT_EQ(flow->error(), std::nullopt);
    const QList<AppRecord*> apps = ctx().fetch<AppRecord>();
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps.first()->name(), "Recipes Pro");
    EXPECT_EQ(apps.first()->primaryLocale(), "de-DE");
    EXPECT_EQ(summaries().last(), "Added Google Play app Recipes Pro");
}

TEST_F(AddPlayAppFlowTest, ARegisteredPackageIsRefusedBeforeAnyRequest)
{
    add({kPackage, {}, {}});
    google.server().clearRequests();
    add({kPackage, QStringLiteral("Again"), {}});
    EXPECT_EQ(flow->error(), "A Play app with this package name is already registered.");
    EXPECT_TRUE(google.server().requests().isEmpty());
    EXPECT_EQ(ctx().fetch<AppRecord>().size(), 1);

    // Typing a new package name does not clear the message; the next attempt does.
    add({QStringLiteral("com.example.other"), {}, {}});
    EXPECT_TRUE(flow->error()->startsWith("Couldn't verify access to com.example.other: HTTP 404: "));
}

TEST_F(AddPlayAppFlowTest, APackageTheAccountCannotOpenShowsGooglesAnswerAndWritesNothing)
{
    QSignalSpy created(flow.get(), &AddPlayAppFlow::created);
    add({QStringLiteral("com.example.Elsewhere"), {}, {}});
    ASSERT_TRUE(flow->error());
    EXPECT_TRUE(flow->error()->startsWith("Couldn't verify access to com.example.Elsewhere: HTTP 404: "))
        << flow->error()->toStdString();
    EXPECT_TRUE(flow->error()->contains("Package not found: com.example.Elsewhere."));
    EXPECT_TRUE(ctx().fetch<AppRecord>().isEmpty());
    EXPECT_TRUE(summaries().isEmpty());
    EXPECT_EQ(created.size(), 0);
}

TEST_F(AddPlayAppFlowTest, PackageNamesOutsideTheGrammarNeverReachGoogle)
{
    for (const char* bad : {"recipes", "com..recipes", "com.1recipes", "_com.recipes", "com.recipes.", "com.re cipes",
                            "com.recipes/../../upload", "com.recipes?x=1", "com.recipes\n", "com.récipes"}) {
        EXPECT_FALSE(flow->canAdd({QString::fromUtf8(bad), {}, {}})) << bad;
        add({QString::fromUtf8(bad), {}, {}});
        EXPECT_EQ(flow->error(), addplayapp::packageNameProblem(QString::fromUtf8(bad))) << bad;
        EXPECT_TRUE(flow->error().has_value()) << bad;
    }
    EXPECT_TRUE(google.server().requests().isEmpty());
    EXPECT_TRUE(ctx().fetch<AppRecord>().isEmpty());
}

TEST_F(AddPlayAppFlowTest, WithoutAServiceAccountNothingCanBeAdded)
{
    close();
    testsupport::StoreTest::TearDown();
    testsupport::StoreTest::SetUp();
    flow = std::make_shared<AddPlayAppFlow>(ctx(), &network);
    EXPECT_FALSE(AddPlayAppFlow::hasServiceAccount());
    EXPECT_FALSE(flow->canAdd({kPackage, {}, {}}));
    add({kPackage, {}, {}});
    EXPECT_EQ(flow->error(), "Couldn't verify access to com.example.recipes: No Google Play service account is "
                             "connected. Paste your JSON key in Settings.");
    EXPECT_TRUE(google.server().requests().isEmpty());
}

} // namespace
