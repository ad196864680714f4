/*
 * Checks the rules that turn plain inputs into what the window's frame shows: the push button, the
 * refresh control, the version list and the count of open work on the overview. The first three
 * are tested as functions of their inputs, mostly by tables of cases whose label or text names the
 * failing row. The last test needs real records, so it builds apps and locales in a store fixture
 * and changes them step by step, each check resting on the edits before it.
 */
#include "editor/EditorFixture.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/StoreFixture.h"
#include "workspace/FrameCounts.h"
#include "workspace/PushBar.h"
#include "workspace/RefreshControl.h"
#include "workspace/VersionList.h"

#include <gtest/gtest.h>

namespace {

using Kind = pushbar::State::Kind;

// Several rules apply at once in most rows, and the expected kind tells which one wins: a running
// push, then a failure, then the notice of a push just made, then the lock or the pending edits.
// Changing that order in pushbar::state breaks the rows whose inputs satisfy more than one rule.
TEST(PushBarTest, TheFirstRuleThatAppliesWins)
{
    const PushPhase running = PushPhase::Running{1, 3, QStringLiteral("de-DE")};
    const PushPhase failed = PushPhase::Error{QStringLiteral("de-DE: refused"), true};
    const PushPhase done = PushPhase::Done{2};
    // Fields are filled by position, so a new one has to be added at the same place in every row.
    // A phase of std::nullopt stands for having no push service yet, which is not the same as the
    // Idle phase.
    const struct {
        const char* label;
        Storefront store;
        std::optional<PushPhase> phase;
        int dirty;
        int justPushed;
        bool locales;
        bool locked;
        Kind kind;
        const char* text;
    } cases[] = {
        {"running beats everything", Storefront::appStore, running, 3, 2, true, true, Kind::progress, "1/3"},
        {"a failure beats the notice and the lock", Storefront::appStore, failed, 3, 2, true, true, Kind::failed,
         "Push failed"},
        {"the notice beats new edits", Storefront::playStore, done, 4, 2, true, false, Kind::succeeded,
         "Pushed 2 locales"},
        {"no service yet reads the counts", Storefront::playStore, std::nullopt, 1, 0, true, false, Kind::pushNow,
         "Push 1 locale"},
        {"nothing pending", Storefront::appStore, done, 0, 0, true, false, Kind::upToDate, "Up to date"},
        {"no locale at all", Storefront::appStore, std::nullopt, 0, 0, false, false, Kind::none, ""},
        {"locked App Store version", Storefront::appStore, PushPhase::Idle{}, 2, 0, true, true, Kind::createVersion,
         "Create new version to push"},
        {"App Store: through the review", Storefront::appStore, done, 3, 0, true, false, Kind::review,
         "Push 3 locales"},
    };
    for (const auto& c : cases) {
        pushbar::Inputs in;
        in.store = c.store;
        // The phase alone does not bring up the success notice: with Done and justPushed at 0, the
        // "nothing pending" row reads "Up to date" and the last row goes back to offering a push
        // of its 3 locales.
        in.phase = c.phase;
        in.dirtyCount = c.dirty;
        in.justPushed = c.justPushed;
        in.hasLocalizations = c.locales;
        in.versionLocked = c.locked;
        in.pushShortcut = QStringLiteral("Ctrl+Shift+P");
        const pushbar::State state = pushbar::state(in);
        EXPECT_EQ(state.kind, c.kind) << c.label;
        // The expected texts are read as UTF-8, and an empty one means that the state carries no
        // text.
        EXPECT_EQ(state.text, QString::fromUtf8(c.text)) << c.label;
    }
}

// A push whose answer never came shows as not confirmed while some locale still waits for the pull that settles it,
// and never as "Up to date" or as a button that would send those locales again.
TEST(PushBarTest, AnUnconfirmedPushShowsUntilAPullSettlesIt)
{
    // The last flag marks the error as one without an answer. The plain failure in the last row of
    // the table leaves it out and stays failed, even with a locale still being checked.
    const PushPhase unconfirmed = PushPhase::Error{QStringLiteral("Not confirmed 1 locale: de-DE."), false, true};
    // dirty counts the locales that can be pushed now, checking those that wait for a pull. Edits
    // win over the wait: with 2 dirty and 1 checking the button offers the review, and only with 0
    // dirty does the checking count decide between unconfirmed and up to date.
    const struct {
        const char* label;
        std::optional<PushPhase> phase;
        int dirty;
        int checking;
        Kind kind;
    } cases[] = {
        {"the push just ended", unconfirmed, 0, 1, Kind::unconfirmed},
        {"the next start, no push yet", std::nullopt, 0, 2, Kind::unconfirmed},
        {"settled, the store had it", unconfirmed, 0, 0, Kind::upToDate},
        {"settled, the store lacked it", unconfirmed, 1, 0, Kind::review},
        {"other locales can go meanwhile", unconfirmed, 2, 1, Kind::review},
        {"a failure stays a failure", PushPhase::Error{QStringLiteral("de-DE: refused"), false}, 0, 1, Kind::failed},
    };
    for (const auto& c : cases) {
        // The store is left at its default, the App Store, which is why dirty locales lead to a
        // review here and not to a direct push.
        pushbar::Inputs in;
        in.phase = c.phase;
        in.dirtyCount = c.dirty;
        in.checkingCount = c.checking;
        in.hasLocalizations = true;
        EXPECT_EQ(pushbar::state(in).kind, c.kind) << c.label;
    }
    pushbar::Inputs in;
    in.store = Storefront::playStore;
    in.checkingCount = 2;
    in.hasLocalizations = true;
    // The next step is added as given after the fixed sentence, so it has to be a full sentence
    // itself. The number of locales in the tooltip comes from checkingCount, as dirtyCount is
    // still 0.
    in.checkNextStep = QStringLiteral("Quorvix could not pull the app to find out: HTTP 404.");
    EXPECT_EQ(pushbar::state(in).text, "Push not confirmed");
    EXPECT_EQ(pushbar::state(in).toolTip, "Google Play never answered the last push of 2 locales, so whether it took "
                                          "them is not known yet. Quorvix could not pull the app to find out: HTTP "
                                          "404.");
}

// Another push of the app under way (a locale card's, another window's): the button that would push it waits.
TEST(PushBarTest, TheButtonWaitsForAnotherPushOfTheApp)
{
    const struct {
        Storefront store;
        bool locked;
        Kind kind;
    } cases[] = {
        {Storefront::appStore, false, Kind::review},
        {Storefront::playStore, false, Kind::pushNow},
    };
    for (const auto& c : cases) {
        pushbar::Inputs in;
        in.store = c.store;
        in.hasLocalizations = true;
        in.dirtyCount = 1;
        in.reviewAvailable = true;
        in.versionLocked = c.locked;
        // The button is first shown to be enabled with the same inputs, so that the later check
        // can only fail or pass on account of pushRunning. The kind must not change with it: the
        // button stays in place and is merely disabled.
        EXPECT_TRUE(pushbar::state(in).enabled);
        in.pushRunning = true;
        const pushbar::State waiting = pushbar::state(in);
        EXPECT_EQ(waiting.kind, c.kind);
        EXPECT_FALSE(waiting.enabled);
        EXPECT_EQ(waiting.toolTip, "A push of this app is under way; push the rest once it has ended.");
    }
}

TEST(PushBarTest, TextsCountLocales)
{
    // One set of inputs is carried through the whole test and changed a field at a time, so every
    // check depends on the values left by the ones before it. Moving a block means setting those
    // values again.
    pushbar::Inputs in;
    in.hasLocalizations = true;
    in.dirtyCount = 1;
    in.versionLocked = true;
    // Only the end is compared, as the singular and plural differ there.
    EXPECT_TRUE(pushbar::state(in).toolTip.endsWith("push your 1 unpushed locale change."));
    in.dirtyCount = 2;
    EXPECT_TRUE(pushbar::state(in).toolTip.endsWith("push your 2 unpushed locale changes."));
    in.versionLocked = false;
    in.reviewAvailable = true;
    in.pushShortcut = QStringLiteral("Ctrl+Shift+P");
    EXPECT_EQ(pushbar::state(in).toolTip,
              "Review and push 2 locales with unpushed changes to App Store Connect (Ctrl+Shift+P)");
    EXPECT_TRUE(pushbar::state(in).enabled);
    in.store = Storefront::playStore;
    in.dirtyCount = 3;
    // The shortcut is still set from the App Store check above, yet the Google Play tooltip does
    // not mention it.
    EXPECT_EQ(pushbar::state(in).toolTip, "Push 3 locales with unpushed changes to Google Play");

    // 3 locales are still dirty, but the notice comes first and counts the 1 just pushed, not the
    // 3 waiting.
    in.justPushed = 1;
    EXPECT_EQ(pushbar::state(in).toolTip, "Sent 1 locale's changes to Google Play.");
    EXPECT_EQ(pushbar::state(in).accessibleName, "Pushed 1 locale to Google Play successfully");
    in.justPushed = 4;
    in.store = Storefront::appStore;
    EXPECT_EQ(pushbar::state(in).toolTip, "Sent 4 locales' changes to App Store Connect.");
    // justPushed is still 4, so this also shows that a failure outranks the notice. The tooltip is
    // the whole message, with nothing added.
    in.phase = PushPhase::Error{QStringLiteral("every word of it"), false};
    EXPECT_EQ(pushbar::state(in).toolTip, "every word of it");
}

// The compact form shortens the text and not the state: "Syncing 2/5" becomes "2/5", while
// "Pulling apps…" and "Refresh" vanish. A finished refresh offers the same action as having no
// service yet, only with the shorter tooltip of the compact form, and hidden gives no control at
// all.
TEST(RefreshControlTest, ByPhaseFormAndStore)
{
    using RK = refreshcontrol::State::Kind;
    const struct {
        std::optional<SyncService::Phase> phase;
        Storefront store;
        bool compact;
        bool hidden;
        RK kind;
        const char* text;
        const char* toolTip;
    } cases[] = {
        {SyncService::ListingApps{}, Storefront::appStore, false, false, RK::listingApps, "Pulling apps…", ""},
        {SyncService::ListingApps{}, Storefront::appStore, true, false, RK::listingApps, "", ""},
        {SyncService::Running{2, 5, {}}, Storefront::appStore, false, false, RK::progress, "Syncing 2/5", ""},
        {SyncService::Running{2, 5, {}}, Storefront::appStore, true, false, RK::progress, "2/5", ""},
        {SyncService::Error{QStringLiteral("x")}, Storefront::playStore, true, false, RK::retry, "",
         "Retry the failed refresh (Ctrl+R) — see banner for the underlying error."},
        {std::nullopt, Storefront::playStore, false, false, RK::refresh, "Refresh",
         "Pull this app's listings from Google Play (Ctrl+R)"},
        {SyncService::Done{}, Storefront::playStore, true, false, RK::refresh, "", "Refresh from Google Play (Ctrl+R)"},
        {SyncService::Idle{}, Storefront::appStore, false, true, RK::none, "", ""},
    };
    for (const auto& c : cases) {
        refreshcontrol::Inputs in;
        in.phase = c.phase;
        in.store = c.store;
        in.compact = c.compact;
        in.hidden = c.hidden;
        // Set for every case, though only the retry and refresh states mention it; the states at
        // work have an empty tooltip.
        in.shortcut = QStringLiteral("Ctrl+R");
        const refreshcontrol::State state = refreshcontrol::state(in);
        EXPECT_EQ(state.kind, c.kind) << c.text;
        EXPECT_EQ(state.text, QString::fromUtf8(c.text));
        EXPECT_EQ(state.toolTip, QString::fromUtf8(c.toolTip)) << c.text;
    }
}

// Builds a version whose id and version string are the same text, so two versions in one test need
// different strings. Without a state the field stays unset, which is how the "Unknown" row is
// reached.
ASCAppStoreVersion version(const char* string, std::optional<QDateTime> created, const char* state = nullptr)
{
    ASCAppStoreVersion v;
    v.id = QString::fromLatin1(string);
    v.versionString = QString::fromLatin1(string);
    v.platform = QStringLiteral("IOS");
    v.createdDate = created;
    if (state)
        v.state = QString::fromLatin1(state);
    return v;
}

TEST(VersionListTest, NewestFirstUndatedLastByVersionStringAsText)
{
    // A fixed UTC time keeps the order independent of the clock and the time zone. "1.0" and
    // "1.0b" share it on purpose: sorting equal dates by text, greatest first, would put "1.0b"
    // ahead, whereas the list must keep them as they came.
    const QDateTime base(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    const QList<ASCAppStoreVersion> listed{version("9.0", std::nullopt), version("1.0", base),
                                           version("10.0", std::nullopt), version("1.1", base.addDays(3)),
                                           version("1.0b", base)};
    QStringList order;
    for (const ASCAppStoreVersion& v : versionlist::sorted(listed))
        order << v.versionString;
    // Same date: the store's order; undated: "9.0" is the greater text.
    EXPECT_EQ(order, (QStringList{"1.1", "1.0", "1.0b", "9.0", "10.0"}));
}

TEST(VersionListTest, RowsColourTheStateAndMarkTheEditedVersion)
{
    const struct {
        const char* state;
        ColorRole role;
        const char* label;
        const char* toolTip;
    } cases[] = {
        {"PREPARE_FOR_SUBMISSION", ColorRole::Green, "Editable draft", "PREPARE_FOR_SUBMISSION"},
        {"READY_FOR_SALE", ColorRole::Blue, "Live on the App Store", "READY_FOR_SALE"},
        {"IN_REVIEW", ColorRole::Secondary, nullptr, "IN_REVIEW"},
        {nullptr, ColorRole::Secondary, "Unknown", "Unknown ASC state"},
    };
    // The version is undated and is also the one being edited, hence the checks on created and
    // current that hold for every state.
    for (const auto& c : cases) {
        const versionlist::Row row = versionlist::row(version("2.0", std::nullopt, c.state), QStringLiteral("2.0"));
        EXPECT_EQ(row.stateRole, c.role) << c.toolTip;
        EXPECT_EQ(row.stateToolTip, QString::fromLatin1(c.toolTip));
        // A null label means that the text is not checked for that state; its colour and tooltip
        // still are.
        if (c.label) {
            EXPECT_EQ(row.stateLabel, QString::fromLatin1(c.label));
        }
        EXPECT_TRUE(row.current);
        EXPECT_FALSE(row.created);
    }
    // With no edited version, no row is marked.
    EXPECT_FALSE(versionlist::row(version("2.0", std::nullopt), std::nullopt).current);
}

// Adds nothing to the fixture; TEST_F takes the suite's name from the class, so these tests get a
// name of their own.
class FrameCountsTest : public testsupport::StoreTest {};

TEST_F(FrameCountsTest, TheOverviewCountsEachKindOfWorkOnce)
{
    // Both apps live in the same fixture, so each needs its own id.
    for (Storefront store : {Storefront::appStore, Storefront::playStore}) {
        const QString id = store == Storefront::playStore ? QStringLiteral("play") : QStringLiteral("asc");
        AppRecord* owner = editortest::addApp(ctx(), QStringLiteral("en-US"), store, id);
        Localization* first = editortest::addLocale(ctx(), owner, QStringLiteral("en-US"));
        Localization* second = editortest::addLocale(ctx(), owner, QStringLiteral("de-DE"));
        first->setWhatsNew(QStringLiteral("Fixes"));  // so that only the blank one set below counts
        second->setWhatsNew(QStringLiteral("Fixes"));
        // The starting point must be zero, or the sums below would count something that the setup
        // left behind.
        EXPECT_EQ(framecounts::overviewActionable(*owner, false, 0), 0);
        first->setTitle(QString());
        second->setTitle(QString());  // two empty titles still count once
        // Spaces and line breaks alone count as blank.
        first->setWhatsNew(QStringLiteral(" \n"));
        EXPECT_EQ(framecounts::dirtyLocales(*owner), 2);
        // Locked, unpushed, a required text missing, and (App Store only) a blank what's new.
        EXPECT_EQ(framecounts::overviewActionable(*owner, true, 2), store == Storefront::appStore ? 4 : 3);
        // What's new matters only while something is waiting to be pushed.
        EXPECT_EQ(framecounts::overviewActionable(*owner, true, 0), 2);
        // A locale whose last push the store never answered waits for a pull, not for a push.
        second->setUnconfirmedPushAt(QDateTime::currentDateTimeUtc());
        EXPECT_EQ(framecounts::dirtyLocales(*owner), 1);
        EXPECT_EQ(framecounts::awaitingCheck(*owner), 1);
    }
}

} // namespace
