/*
 * Checks two things: which state the detail column shows for a set of inputs, and which window
 * title and subtitle go with a state. The first test walks a table in which each row is a full set
 * of inputs with the one state it must give, so the table also records which condition beats
 * which. The second test asks for titles and subtitles directly. No controller or store is
 * involved; the records are plain local objects.
 */
#include "app/root/DetailRule.h"
#include "model/records/AppRecord.h"

#include <gtest/gtest.h>

namespace {

// The name serves as both the first and the third constructor argument, and everything optional
// stays empty, since these tests depend on identity and name alone.
AppRecord makeApp(const char* name)
{
    return AppRecord(QString::fromLatin1(name), QString(), QString::fromLatin1(name), QStringLiteral("en-US"),
                     std::nullopt, std::nullopt, Storefront::appStore, std::nullopt, QDateTime());
}

TEST(DetailRule, TheFirstStateWhoseConditionHoldsIsShown)
{
    AppRecord alpha = makeApp("Alpha");
    AppRecord gone = makeApp("Gone");
    using detail::State;
    const QList<AppRecord*> some{&alpha};
    const std::optional<SyncStatus> none;
    // The last member has a default so that rows without a pull request can leave it out. With no
    // apps, a request turns idle into pulling, but an error or a finished pull still wins over it.
    const struct {
        bool credentials;
        QList<AppRecord*> apps;
        std::optional<AppId> selected;
        std::optional<SyncStatus> sync;
        State expected;
        bool pullRequested = false;
    } cases[] = {
        {false, some, &alpha, SyncStatus::idle(), State::onboarding},  // apps do not matter without credentials
        {true, some, &alpha, SyncStatus::error("x"), State::workspace},
        {true, some, &gone, SyncStatus::idle(), State::selectApp},    // a selection of no listed app is none
        {true, some, std::nullopt, SyncStatus::listingApps(), State::selectApp},
        {true, {}, std::nullopt, SyncStatus::error("HTTP 401"), State::pullError},
        {true, {}, std::nullopt, SyncStatus::listingApps(), State::pulling},
        {true, {}, std::nullopt, SyncStatus::running(0, 0), State::pulling},
        {true, {}, std::nullopt, SyncStatus::finished(), State::noAppsYet},
        {true, {}, std::nullopt, SyncStatus::idle(), State::noAppsYet},
        {true, {}, std::nullopt, none, State::noAppsYet},
        {true, {}, std::nullopt, SyncStatus::idle(), State::pulling, true},  // asked for, not begun yet
        {true, {}, std::nullopt, SyncStatus::error("HTTP 401"), State::pullError, true},
        {true, {}, std::nullopt, SyncStatus::finished(), State::noAppsYet, true},
    };
    int row = 0;
    for (const auto& c : cases) {
        detail::Inputs inputs{c.credentials, c.apps, c.selected, c.sync, c.pullRequested};
        EXPECT_EQ(detail::state(inputs), c.expected) << "row " << row++;
    }
}

TEST(DetailRule, TitlesAndSubtitles)
{
    AppRecord alpha = makeApp("Alpha");
    EXPECT_EQ(detail::windowTitle(detail::State::onboarding, nullptr), "Welcome to Quorvix");
    EXPECT_EQ(detail::windowTitle(detail::State::workspace, &alpha), "Alpha");
    EXPECT_EQ(detail::windowTitle(detail::State::pullError, nullptr), "Quorvix");
    // The subtitle needs both a view and the workspace state: the same view gives an empty
    // subtitle under selectApp on the next line.
    EXPECT_EQ(detail::windowSubtitle(detail::State::workspace, AppView::performance), "Revenue");
    EXPECT_EQ(detail::windowSubtitle(detail::State::selectApp, AppView::performance), "");
}

} // namespace
