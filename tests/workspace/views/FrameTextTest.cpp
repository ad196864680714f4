#include "workspace/views/FrameText.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTextTest, TheToolsMenuLeavesAppStoreToolsOutForGooglePlay)
{
    const auto titles = [](Storefront store) {
        QStringList lines;
        for (const frametext::ToolsItem& item : frametext::toolsMenu(store, false, [](FrameSheet) { return true; }))
            lines << (item.divider ? QStringLiteral("--") : item.title);
        return lines;
    };
    EXPECT_EQ(titles(Storefront::appStore),
              (QStringList{"Compare locales side-by-side", "Consistency check", "--", "Competitors", "--",
                           "Quick URLs across locales", "--", "Snapshots", "--", "iOS vs Android — what differs…"}));
    EXPECT_EQ(titles(Storefront::playStore), (QStringList{"Compare locales side-by-side", "Consistency check", "--",
                                                          "Snapshots", "--", "iOS vs Android — what differs…"}));
    // The compact menu keeps the first two tooltips only.
    QStringList tipped;
    for (const frametext::ToolsItem& item :
         frametext::toolsMenu(Storefront::appStore, true, [](FrameSheet) { return true; })) {
        if (!item.divider && !item.toolTip.isEmpty())
            tipped << item.title;
    }
    EXPECT_EQ(tipped, (QStringList{"Compare locales side-by-side", "Consistency check"}));
}

TEST(FrameTextTest, BannersPlaceholdersAndBadge)
{
    const frametext::Banner locked = frametext::pushFailure(QStringLiteral("m"), true);
    EXPECT_EQ(locked.role, ColorRole::Orange);
    EXPECT_EQ(locked.symbol, "exclamationmark.triangle.fill");
    EXPECT_TRUE(locked.offersNewVersion);
    EXPECT_EQ(locked.messageHeight, 120);
    const frametext::Banner refused = frametext::pushFailure(QStringLiteral("m"), false);
    EXPECT_EQ(refused.role, ColorRole::Red);
    EXPECT_EQ(refused.symbol, "xmark.octagon.fill");
    EXPECT_FALSE(refused.offersNewVersion);
    EXPECT_EQ(frametext::pullFailure(Storefront::appStore, QStringLiteral("m")).messageHeight, 100);

    using EK = frametext::EmptyListing::Kind;
    EXPECT_EQ(frametext::emptyListing(Storefront::appStore, SyncService::ListingApps{}).title,
              "Pulling apps from App Store Connect…");
    EXPECT_EQ(frametext::emptyListing(Storefront::appStore, SyncService::Running{0, 1, {}}).title,
              "Pulling localizations 0/1…");
    const frametext::EmptyListing invite = frametext::emptyListing(Storefront::playStore, std::nullopt);
    EXPECT_EQ(invite.kind, EK::invite);
    EXPECT_EQ(invite.description, "Pull this app's locales from Google Play.");
    EXPECT_EQ(invite.buttonTitle, "Pull from Google Play");
    EXPECT_EQ(frametext::emptyListing(Storefront::playStore, SyncService::Error{QStringLiteral("gone")}).description,
              "gone");

    EXPECT_EQ(frametext::overviewBadgeToolTip(1, QStringLiteral("Ctrl+1")),
              "1 actionable item waiting on Overview — click to jump (Ctrl+1).");
    EXPECT_EQ(frametext::overviewBadgeAccessibleName(1), "1 actions waiting on Overview. Click to switch.");
}

// What comes by itself (a push under way elsewhere, a push whose answer never came) floats over the workspace, so that
// the field being typed in stays where it is; what answers a person's own push, or a failure to deal with, takes its
// place in the column.
TEST(FrameTextTest, OnlyTheNoticesThatComeByThemselvesFloat)
{
    const struct {
        const char* name;
        frametext::Banner banner;
        bool floats;
    } cases[] = {
        {"push under way", frametext::pushUnderWay(Storefront::appStore), true},
        {"push not confirmed", frametext::pushUnconfirmed(QStringLiteral("m")), true},
        {"nothing to push yet", frametext::nothingToPushUntilChecked(QStringLiteral("m")), false},
        {"nothing to push", frametext::nothingToPushRemovedInPart(QStringLiteral("m")), false},
        {"push failed", frametext::pushFailure(QStringLiteral("m"), false), false},
        {"pull failed", frametext::pullFailure(Storefront::appStore, QStringLiteral("m")), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.banner.floats, c.floats) << c.name;
}

} // namespace
