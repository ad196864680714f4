/*
 * Checks what a sidebar row says and offers, without building a widget: the counts of locales
 * needing attention, the help texts and the context menu. Each record test puts an app, and
 * locales where needed, into the test store and compares what the approw and approwmenu functions
 * work out from them. The menu tests then clear one field of the app and ask again, to see which
 * entries depend on it.
 */
#include "app/AppFixture.h"
#include "app/sidebar/AppRowFacts.h"
#include "app/sidebar/AppRowMenu.h"
#include "support/StoreFixture.h"
#include "sync/PushCheckWords.h"

#include <gtest/gtest.h>

namespace {

using apptest::addApp;
using apptest::addLocale;
using Kind = approwmenu::Entry::Kind;

class AppRowTest : public testsupport::StoreTest {
protected:
    // Flattens a menu into strings, with "---" for a divider, so one comparison covers the
    // entries, their order and their grouping.
    static QStringList titles(const AppRecord& app)
    {
        QStringList out;
        for (const approwmenu::Entry& e : approwmenu::entries(app))
            out.append(e.kind == Kind::separator ? QStringLiteral("---") : e.title);
        return out;
    }
};

TEST_F(AppRowTest, PendingCountsCountEachLocaleForBothFlags)
{
    AppRecord* app = addApp(ctx(), "Tides", "com.example.tides");
    // An app without locales gives zeros and no text. The numbers are the unpushed, the out of
    // sync and the unconfirmed locales, in that order.
    EXPECT_EQ(approw::pendingCounts(*app), (approw::PendingCounts{0, 0, 0, {}}));
    addLocale(ctx(), app, "en-US", true);  // the primary locale, edited
    addLocale(ctx(), app, "de-DE");
    addLocale(ctx(), app, "fr-FR");
    // Being edited, this one adds to the unpushed count and not to the out of sync one.
    addLocale(ctx(), app, "ja", true);
    // Two edited (en-US, ja); the two clean ones lag behind the edited primary locale.
    EXPECT_EQ(approw::pendingCounts(*app), (approw::PendingCounts{2, 2, 0, {}}));
}

// A locale whose last push the store never answered is counted apart: it may well be live, so it is not "unpushed".
TEST_F(AppRowTest, PendingCountsKeepALocaleAwaitingItsCheckOutOfTheUnpushed)
{
    AppRecord* app = addApp(ctx(), "Tides", "com.example.tides");
    addLocale(ctx(), app, "en-US");
    addLocale(ctx(), app, "de-DE", true);
    // Edited just like de-DE; the unconfirmed push time alone moves it from the first count to the
    // third.
    addLocale(ctx(), app, "fr-FR", true)->setUnconfirmedPushAt(QDateTime::currentDateTimeUtc());
    // Nothing is out of sync here, because the primary locale has no edits to lag behind.
    EXPECT_EQ(approw::pendingCounts(*app),
              (approw::PendingCounts{1, 0, 1, QStringLiteral("Quorvix pulls the app to find out.")}));
    // The last argument is appended to the sentence as it stands, so it must be a full sentence
    // itself.
    EXPECT_EQ(approw::unconfirmedHelp(1, pushcheck::Awaited::push, QStringLiteral("Quorvix pulls the app to find out.")),
              "The store never answered the last push of 1 locale, so whether it took it is not known yet. Quorvix "
              "pulls the app to find out.");
}

TEST_F(AppRowTest, PillHelpTextsAgreeWithTheCount)
{
    // The verb has to follow the number too: "locale has" but "locales have".
    EXPECT_EQ(approw::unpushedHelp(1),
              "1 locale has edits that haven't been pushed to the store yet — open this app and click Push.");
    EXPECT_EQ(approw::unpushedHelp(3),
              "3 locales have edits that haven't been pushed to the store yet — open this app and click Push.");
    EXPECT_TRUE(approw::outOfSyncHelp(1).startsWith("1 locale hasn't been refreshed since the primary locale"));
    EXPECT_TRUE(approw::outOfSyncHelp(12).startsWith("12 locales haven't been refreshed"));
    // The initial is upper-cased beyond ASCII too, and an empty name gives an empty initial.
    EXPECT_EQ(approw::initial(QStringLiteral("éclair")), "É");
    EXPECT_EQ(approw::initial(QString()), "");
}

TEST_F(AppRowTest, AnAppStoreAppsMenu)
{
    AppRecord* app = addApp(ctx(), "Tides", "com.example.tides", Storefront::appStore, 6440000001);
    EXPECT_EQ(titles(*app),
              (QStringList{"Open Overview", "Open Markets", "Open Research", "Open Releases", "Open Previews",
                           "Open Revenue", "---", "Copy app name", "Copy bundle id", "Copy iTunes track id", "---",
                           "Open in App Store Connect…", "Open public App Store listing…", "---",
                           "Refresh from App Store Connect"}));
    // Dividers take an index as well: 0 to 5 open workspaces, 6 is a divider, 7 to 9 copy, 10 is a
    // divider, and 11 and 12 are links.
    const QList<approwmenu::Entry> entries = approwmenu::entries(*app);
    EXPECT_EQ(entries[0].help, "Switch to this app and open the Overview action feed (Ctrl+1)");
    // The entry titled "Open Revenue" leads to the view called performance in code.
    EXPECT_EQ(entries[5].workspace, AppView::performance);
    // The isolates keep a right-to-left name from reordering the quotes and words around it.
    EXPECT_EQ(entries[7].help, "Copy \"\u2068Tides\u2069\" to the clipboard");
    EXPECT_EQ(entries[8].text, "com.example.tides");
    EXPECT_EQ(entries[8].help, "Copy com.example.tides to the clipboard");
    EXPECT_EQ(entries[9].text, "6440000001");
    EXPECT_EQ(entries[12].url, QUrl("https://apps.apple.com/app/id6440000001"));

    // Both the copy entry and the public listing are built from the track id, so both go when it
    // is missing.
    app->setItunesTrackId(std::nullopt);
    EXPECT_FALSE(titles(*app).contains("Copy iTunes track id"));
    EXPECT_FALSE(titles(*app).contains("Open public App Store listing…"));
}

TEST_F(AppRowTest, AGooglePlayAppsMenuNeverOffersAppStoreItems)
{
    // The app is given a track id on purpose: the storefront, not the missing id, keeps the iTunes
    // entry out.
    AppRecord* play = addApp(ctx(), "Garden", "com.example.garden", Storefront::playStore, 99);
    // Skips the six workspace entries and starts at the divider after them.
    EXPECT_EQ(titles(*play).mid(6), (QStringList{"---", "Copy app name", "Copy bundle id", "---",
                                                 "Open in Google Play Console…", "Open public Play Store listing…",
                                                 "---"}));
    // Both store links need the package name, while copying the bundle id does not.
    play->setPackageName(std::nullopt);
    // No store link: the group's divider is followed directly by the closing one.
    EXPECT_EQ(titles(*play).mid(6), (QStringList{"---", "Copy app name", "Copy bundle id", "---", "---"}));
}

} // namespace
