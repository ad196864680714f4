/*
 * Pins down the navigation state that one window holds: the selected app and view, the requests
 * waiting to be picked up, and when the change signals fire. The fixture puts two apps and a
 * keyword into the store context, and their pointers are compared with the ids the model gives
 * back. Requests go in through setters, addBriefEditRequest or the open calls, and the take calls
 * hand a matching one over once. The tests therefore look at what is left in the model after each
 * call as well as at what was returned.
 */
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using Kind = AppIntent::Kind;

// insert takes over each record and returns a plain pointer, so these members are borrowed from
// the context: use them only while it lives, and never delete them.
class AppNavigationModelTest : public testsupport::StoreTest {
protected:
    AppRecord* appA = nullptr;
    AppRecord* appB = nullptr;
    Keyword* keyword = nullptr;

    void SetUp() override
    {
        // The base set-up comes first, since the inserts below all go through ctx(), which the
        // base fixture supplies.
        StoreTest::SetUp();
        appA = addApp("100", "Alpha");
        appB = addApp("200", "Beta");
        keyword = ctx().insert(std::make_unique<Keyword>(QStringLiteral("habit tracker")));
        // The keyword belongs to Beta, so a test that opens it can expect app B to become
        // selected.
        keyword->setApp(appB);
    }
    AppRecord* addApp(const char* ascId, const char* name)
    {
        auto* app = ctx().insert(std::make_unique<AppRecord>());
        app->setAscId(QString::fromLatin1(ascId));
        app->setName(QString::fromLatin1(name));
        return app;
    }
};

TEST_F(AppNavigationModelTest, ANewWindowStartsOnOverviewWithNothingSelected)
{
    AppNavigationModel nav;
    EXPECT_FALSE(nav.selectedAppId());
    EXPECT_EQ(nav.activeView(), AppView::overview);
    EXPECT_FALSE(nav.pendingKeywordId());
    EXPECT_FALSE(nav.pendingLocale());
    EXPECT_FALSE(nav.marketsSelectedLocale());
    EXPECT_FALSE(nav.showCommandPalette());
    EXPECT_FALSE(nav.resumePushReview());
    EXPECT_TRUE(nav.resumePushReviewFields().isEmpty());
    EXPECT_FALSE(nav.pendingIntent());
    // This is a running count of requests, not a flag, so a new model starts at 0.
    EXPECT_EQ(nav.requestBriefEdit(), 0);
}

// Kind and target both take part in equality: the same kind for another app differs, and so does
// another kind for the same app. An intent carries only the ids its kind needs. A keyword scan has
// no app and a sync has neither app nor keyword, so a consumer that matches on its own app's id
// passes over both.
TEST_F(AppNavigationModelTest, IntentsAreEqualBySameCaseAndIdentifier)
{
    EXPECT_EQ(AppIntent::forApp(Kind::openLint, appA), AppIntent::forApp(Kind::openLint, appA));
    EXPECT_FALSE(AppIntent::forApp(Kind::openLint, appA) == AppIntent::forApp(Kind::openLint, appB));
    EXPECT_FALSE(AppIntent::forApp(Kind::openLint, appA) == AppIntent::forApp(Kind::openSnapshots, appA));
    EXPECT_EQ(AppIntent::syncFromASC(), AppIntent::syncFromASC());
    EXPECT_EQ(AppIntent::scanKeyword(keyword), AppIntent::scanKeyword(keyword));
    EXPECT_EQ(AppIntent::scanKeyword(keyword).keywordId(), keyword);
    EXPECT_FALSE(AppIntent::scanKeyword(keyword).appId());
    EXPECT_FALSE(AppIntent::syncFromASC().appId());
    EXPECT_FALSE(AppIntent::syncFromASC().keywordId());
    EXPECT_EQ(AppIntent::forApp(Kind::createVersion, appB).appId(), appB);
}

// The one-slot contract, step by step: what is pending afterwards, and how many change announcements each step
// makes.
TEST_F(AppNavigationModelTest, IntentContract)
{
    // One row of the table: act runs first, then the slot must equal pendingAfter and the signal
    // must have fired exactly announcements times. Each row starts from the slot the previous row
    // left, so rows can't be reordered or removed on their own.
    struct Step {
        const char* what;
        std::function<void(AppNavigationModel&)> act;
        std::optional<AppIntent> pendingAfter;
        int announcements;
    };
    const AppIntent lintA = AppIntent::forApp(Kind::openLint, appA);
    const AppIntent pushA = AppIntent::forApp(Kind::reviewAndPush, appA);
    // The pointers become AppId values once here, and the predicates below capture them by copy.
    const AppId a = appA;
    const AppId b = appB;
    const Step steps[] = {
        {"store", [&](auto& nav) { nav.setPendingIntent(lintA); }, lintA, 1},
        {"store an equal intent: no change", [&](auto& nav) { nav.setPendingIntent(lintA); }, lintA, 0},
        {"a new intent replaces the pending one", [&](auto& nav) { nav.setPendingIntent(pushA); }, pushA, 1},
        {"another app's consumer leaves it",
         [&](auto& nav) { EXPECT_FALSE(nav.takePendingIntent([b](const AppIntent& i) { return i.appId() == b; })); },
         pushA, 0},
        {"its consumer takes it",
         [&](auto& nav) {
             // The slot is emptied only when the predicate accepts its content. Here pushA names
             // app A, so it is returned to the caller, and the change from pushA to nothing makes
             // the one announcement.
             EXPECT_EQ(nav.takePendingIntent([a](const AppIntent& i) { return i.appId() == a; }), pushA);
         },
         std::nullopt, 1},
        {"consumed once",
         [&](auto& nav) { EXPECT_FALSE(nav.takePendingIntent([](const AppIntent&) { return true; })); },
         std::nullopt, 0},
        {"sync needs no app", [&](auto& nav) { nav.setPendingIntent(AppIntent::syncFromASC()); },
         AppIntent::syncFromASC(), 1},
        {"cleared", [&](auto& nav) { nav.setPendingIntent(std::nullopt); }, std::nullopt, 1},
    };
    // A single model serves all the steps, which is what carries the pending intent from row to
    // row.
    AppNavigationModel nav;
    int announcements = 0;
    QObject::connect(&nav, &AppNavigationModel::pendingIntentChanged, &nav, [&] { ++announcements; });
    for (const Step& step : steps) {
        // The count restarts for each step, so a row sees only its own signals: storing lintA
        // gives 1, and storing it again gives 0, not a total of 1.
        announcements = 0;
        step.act(nav);
        EXPECT_EQ(nav.pendingIntent(), step.pendingAfter) << step.what;
        EXPECT_EQ(announcements, step.announcements) << step.what;
    }
}

// Direct connections run in the order they were made, so the frame sees the intent first. Its take
// announces again while the first announcement is still being delivered, and both consumers are
// called in that nested round too. The slot must already be empty by then: otherwise the frame
// would take the same intent again, or the keywords consumer would act as well.
TEST_F(AppNavigationModelTest, AConsumerThatClearsInsideTheAnnouncementLeavesNothingForTheNext)
{
    AppNavigationModel nav;
    QStringList acted;
    const auto consumer = [&](const QString& name, AppId mine) {
        // name and mine are parameters of the helper and are gone when the signal fires, so they
        // are captured by copy; nav and acted outlive the connection's use and go by reference.
        QObject::connect(&nav, &AppNavigationModel::pendingIntentChanged, &nav, [&nav, &acted, name, mine] {
            if (nav.takePendingIntent([mine](const AppIntent& i) { return i.appId() == mine; }))
                acted << name;
        });
    };
    consumer("frame", appA);
    consumer("keywords", appA);  // also watches for app A, attached after the frame
    nav.setPendingIntent(AppIntent::forApp(Kind::openCountryScan, appA));
    EXPECT_EQ(acted, QStringList{"frame"});
    EXPECT_FALSE(nav.pendingIntent());
}

TEST_F(AppNavigationModelTest, FieldsAnnounceOnlyRealChanges)
{
    AppNavigationModel nav;
    int changes = 0;
    // All eight signals feed one counter, so the totals show how many changes were announced but
    // not which. The braced list compiles only while the signals share one member function type; a
    // signal with other parameters needs its own connect.
    for (auto signal : {&AppNavigationModel::selectedAppIdChanged, &AppNavigationModel::activeViewChanged,
                        &AppNavigationModel::pendingLocaleChanged, &AppNavigationModel::marketsSelectedLocaleChanged,
                        &AppNavigationModel::showCommandPaletteChanged, &AppNavigationModel::resumePushReviewChanged,
                        &AppNavigationModel::resumePushReviewFieldsChanged,
                        &AppNavigationModel::requestBriefEditChanged})
        QObject::connect(&nav, signal, &nav, [&changes] { ++changes; });
    // These four calls write the values a new model already holds, so none of them may announce.
    nav.setActiveView(AppView::overview);
    nav.setSelectedAppId(std::nullopt);
    nav.setShowCommandPalette(false);
    nav.setResumePushReviewFields({});
    EXPECT_EQ(changes, 0);
    nav.setActiveView(AppView::releases);
    nav.setSelectedAppId(appA);
    nav.setSelectedAppId(appA);
    nav.setResumePushReview(true);
    nav.setResumePushReviewFields({"subtitle"});
    nav.addBriefEditRequest();
    nav.addBriefEditRequest();
    // The six are the view, the app, the resume flag, its fields and two brief requests. Selecting
    // app A a second time adds nothing, while a repeated brief request counts because it raises
    // the number again.
    EXPECT_EQ(changes, 6);
    EXPECT_EQ(nav.requestBriefEdit(), 2);
}

// The request is raised before the overview that answers it may exist: it waits for the selected app's next
// overview, which takes it once; another app's overview never does.
TEST_F(AppNavigationModelTest, ABriefEditRequestWaitsForItsAppAndIsTakenOnce)
{
    AppNavigationModel nav;
    nav.addBriefEditRequest();  // no app selected: nothing waits
    // Selecting an app later doesn't adopt a request made while nothing was selected, so the take
    // for app A finds none.
    nav.setSelectedAppId(appA);
    EXPECT_FALSE(nav.takeBriefEditRequest(appA));

    nav.addBriefEditRequest();
    // The request stays tied to app A, which was selected when it was raised, although the
    // selection moves on. The refused take for app B must not use it up: app A still gets true
    // once, then false.
    nav.setSelectedAppId(appB);
    EXPECT_FALSE(nav.takeBriefEditRequest(appB));
    EXPECT_TRUE(nav.takeBriefEditRequest(appA));
    EXPECT_FALSE(nav.takeBriefEditRequest(appA));
}

TEST_F(AppNavigationModelTest, OpenLocalizationSelectsItsAppAndOpensTheLocaleInMarkets)
{
    auto* german = ctx().insert(std::make_unique<Localization>());
    german->setLocale(QStringLiteral("de-DE"));
    german->setApp(appB);
    AppNavigationModel nav;
    // Starting from app A makes the switch visible, because the localization belongs to app B.
    nav.setSelectedAppId(appA);
    nav.openLocalization(*german);
    EXPECT_EQ(nav.selectedAppId(), appB);
    EXPECT_EQ(nav.activeView(), AppView::markets);
    EXPECT_EQ(nav.marketsSelectedLocale(), QStringLiteral("de-DE"));
    EXPECT_EQ(nav.pendingLocale(), QStringLiteral("de-DE"));
}

TEST_F(AppNavigationModelTest, OpenLocalizationWithoutAnAppKeepsTheSelection)
{
    // No app is set on this localization, so there is nothing to select and app A has to stay. The
    // view and both locale fields must still change.
    auto* orphan = ctx().insert(std::make_unique<Localization>());
    orphan->setLocale(QStringLiteral("ja"));
    AppNavigationModel nav;
    nav.setSelectedAppId(appA);
    // Previews is neither the starting view nor the target, so ending on markets shows that the
    // call moved the view.
    nav.setActiveView(AppView::previews);
    nav.openLocalization(*orphan);
    EXPECT_EQ(nav.selectedAppId(), appA);
    EXPECT_EQ(nav.activeView(), AppView::markets);
    EXPECT_EQ(nav.marketsSelectedLocale(), QStringLiteral("ja"));
    EXPECT_EQ(nav.pendingLocale(), QStringLiteral("ja"));
}

TEST_F(AppNavigationModelTest, OpenKeywordShowsResearchAndLeavesTheKeywordPending)
{
    AppNavigationModel nav;
    // Nothing is selected beforehand, so app B can only have come from the keyword's own app.
    nav.openKeyword(*keyword);
    EXPECT_EQ(nav.selectedAppId(), appB);
    EXPECT_EQ(nav.activeView(), AppView::research);
    EXPECT_EQ(nav.pendingKeywordId(), keyword);
}

} // namespace
