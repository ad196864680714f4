// Every place that tells of a locale whose change the store never answered names that change as what it was: a push,
// the creation of the locale at the store, or its removal there; several locales of different kinds are called
// changes. The push keeps the words it always had. A new App Store version whose creation the store never answered is
// told in the same places, as a version, and beside locales as changes. A locale whose removal the store took for one
// half only is told as a removal not finished in each of those places, and no push offers or plans it.
#include "app/AppFixture.h"
#include "app/palette/CommandPalette.h"
#include "app/palette/PaletteCommands.h"
#include "app/sidebar/AppRowFacts.h"
#include "editor/AttentionSets.h"
#include "editor/LocaleHealth.h"
#include "editor/LocaleSectionModel.h"
#include "markets/LocaleRailSnapshot.h"
#include "model/Query.h"
#include "model/records/ListingField.h"
#include "nav/AppNavigationModel.h"
#include "model/records/ActivityEvent.h"
#include "overview/ActivityStyle.h"
#include "overview/OverviewFigures.h"
#include "overview/OverviewTiles.h"
#include "platform/text/Text.h"
#include "releases/ReleasesRules.h"
#include "review/PrePushReview.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"
#include "sync/PushCheck.h"
#include "workspace/FrameCounts.h"
#include "workspace/PushBar.h"
#include "workspace/views/FrameText.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

#include <gtest/gtest.h>

namespace {

using pushcheck::Change;

// What became of a locale's last change.
enum class Made { push, creation, removal, halfRemoval };

class UnconfirmedChangeWordsTest : public testsupport::StoreTest {
protected:
    // A locale ready to ship but for an edit of its title: description and release notes set, as pulled.
    Localization* addLocale(AppRecord* app, const QString& code)
    {
        auto* loc = ctx().insert(std::make_unique<Localization>(
            code, QStringLiteral("Tides"), QString(), QString(), QStringLiteral("Every tide of every harbour."),
            QString(), QStringLiteral("Faster charts."), QStringLiteral("version-") + code,
            QStringLiteral("info-") + code, QDateTime::currentDateTimeUtc()));
        loc->setApp(app);
        loc->setTitle(QStringLiteral("Tides ") + code);
        return loc;
    }

    // The locale's edit went out as `made`, and its answer never came; or its removal took away its name half only.
    static void leave(Localization& loc, Made made)
    {
        const QDateTime at = QDateTime::currentDateTimeUtc();
        if (made == Made::halfRemoval) {
            loc.setAscInfoLocalizationId(std::nullopt);
            pushcheck::markPartlyRemoved(loc, at);
            return;
        }
        std::array<QString, kListingFieldCount> texts;
        texts[size_t(ListingField::title)] = loc.title();
        if (made == Made::removal)
            pushcheck::noteRemoving(loc, StoreResource::ascAppInfoLocalization, at);
        else
            pushcheck::noteSending(loc, {ListingField::title}, texts, at,
                                   made == Made::creation ? Change::creation : Change::push);
        pushcheck::markUnconfirmed(loc);
    }
};

TEST_F(UnconfirmedChangeWordsTest, EveryPlaceNamesTheChangeThatWaitsAsWhatItWas)
{
    const QString next = QStringLiteral("Quorvix pulls the app to find out.");
    struct Case {
        const char* name;
        QList<Made> made;       // of de-DE, then fr-FR
        const char* looked;     // the locale the places of one locale are looked at in
        pushbar::State::Kind bar;
        // The places that tell of the app's waiting locales together.
        QString title;          // the push bar's word
        QString inLine;         // the Overview tile's subtitle
        QString told;           // the tile's and the sidebar pill's help (the store unnamed), the push bar's (named)
        QString barName;
        QString nothingToPush;
        QString reviewNote;
        // The places that tell of one locale.
        QString helpText;
        QString releasesStatus;
        QString releasesSummary;
        QString localeToolTip;  // Releases' tile, and the locale card's symbol in Markets
        QString cardName;       // what a reader hears of that symbol
        QString railBadge;      // the Markets rail's row
        QString paletteSubtitle;
        // What ends those texts once a pull soon after found the store had not taken the changes yet; empty where
        // no pull is waited for.
        QString laterStep;
    };
    const QString later = QStringLiteral("little later; Quorvix pulls the app again 5 minutes after the ");
    const QString notFinished = QStringLiteral(
        "%1 removed only part of 1 locale: its name, subtitle and privacy policy URL are gone, its version texts are "
        "still there. Remove the locale again to finish.");
    const Case cases[] = {
        {"a push", {Made::push}, "de-DE", pushbar::State::Kind::unconfirmed, "Push not confirmed",
         "push not confirmed",
         "%1 never answered the last push of 1 locale, so whether it took it is not known yet. " + next,
         "Push not confirmed: whether App Store Connect took the last push is not known yet",
         "Every change of this app is in the last push of de-DE, which App Store Connect never answered, so there is "
         "nothing to push until what it holds is known. " + next,
         "Not in this push: de-DE. App Store Connect never answered its last push, so whether it took it is not known "
         "yet. " + next,
         "Title: 11 of 30 characters — push not confirmed", "Push not confirmed", "push not confirmed",
         "Push not confirmed — the store never answered it. " + next, "Push not confirmed", "push not confirmed",
         "de-DE  ·  last push not confirmed by the store",
         "The last pull still found the texts from before it, and the store may take it a " + later
             + "push to find out."},
        {"a creation", {Made::creation}, "de-DE", pushbar::State::Kind::unconfirmed, "Creation not confirmed",
         "creation not confirmed",
         "%1 never answered the creation of 1 locale, so whether it made it is not known yet. " + next,
         "Creation not confirmed: whether App Store Connect took the creation is not known yet",
         "Every change of this app is in the creation of de-DE, which App Store Connect never answered, so there is "
         "nothing to push until what it holds is known. " + next,
         "Not in this push: de-DE. App Store Connect never answered its creation, so whether it made it is not known "
         "yet. " + next,
         "Title: 11 of 30 characters — creation not confirmed", "Creation not confirmed", "creation not confirmed",
         "Creation not confirmed — the store never answered it. " + next, "Creation not confirmed",
         "creation not confirmed", "de-DE  ·  creation not confirmed by the store",
         "The last pull did not find the creation taken yet, and the store may take it a " + later
             + "creation to find out."},
        {"a removal", {Made::removal}, "de-DE", pushbar::State::Kind::unconfirmed, "Removal not confirmed",
         "removal not confirmed",
         "%1 never answered the removal of 1 locale, so whether it removed it is not known yet. " + next,
         "Removal not confirmed: whether App Store Connect took the removal is not known yet",
         "Every change of this app is in the removal of de-DE, which App Store Connect never answered, so there is "
         "nothing to push until what it holds is known. " + next,
         "Not in this push: de-DE. App Store Connect never answered its removal, so whether it removed it is not "
         "known yet. " + next,
         "Title: 11 of 30 characters — removal not confirmed", "Removal not confirmed", "removal not confirmed",
         "Removal not confirmed — the store never answered it. " + next, "Removal not confirmed",
         "removal not confirmed", "de-DE  ·  removal not confirmed by the store",
         "The last pull still found what the removal removes, and the store may take it a " + later
             + "removal to find out."},
        {"a push and a creation", {Made::push, Made::creation}, "fr-FR", pushbar::State::Kind::unconfirmed,
         "Changes not confirmed", "changes not confirmed",
         "%1 never answered the last changes of 2 locales, so whether it made them is not known yet. " + next,
         "Changes not confirmed: whether App Store Connect took the last changes is not known yet",
         "Every change of this app is in the last changes of de-DE, fr-FR, which App Store Connect never answered, "
         "so there is nothing to push until what it holds is known. " + next,
         "Not in this push: de-DE, fr-FR. App Store Connect never answered their last changes, so whether it made "
         "them is not known yet. " + next,
         "Title: 11 of 30 characters — creation not confirmed", "Creation not confirmed", "creation not confirmed",
         "Creation not confirmed — the store never answered it. " + next, "Creation not confirmed",
         "creation not confirmed", "fr-FR  ·  creation not confirmed by the store",
         "The last pull did not find every change taken yet, and the store may take them a " + later
             + "changes to find out."},
        {"a removal the store took in part", {Made::halfRemoval}, "de-DE", pushbar::State::Kind::partlyRemoved,
         "Removal not finished", "removal not finished", notFinished,
         "Removal not finished: App Store Connect still holds part of a locale that was removed",
         "Every change of this app is in de-DE, which App Store Connect removed only in part, so there is nothing to "
         "push: a push would make again what was removed. Remove it again to finish.",
         "Not in this push: de-DE. App Store Connect removed only part of it, and a push would make again what was "
         "removed. Remove it again to finish.",
         "Title: 11 of 30 characters — removal not finished", "Removal not finished", "removal not finished",
         "App Store Connect removed only part of de-DE: its name, subtitle and privacy policy URL are gone, its "
         "version texts are still there. Remove the locale again to finish.",
         "Removal not finished", "removal not finished", "de-DE  ·  removal not finished", QString()},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case its own app, kept in the store and read back from it, as the next start of the program finds it.
        const QString bundleId = QStringLiteral("com.example.tides%1").arg(++made);
        AppRecord* app = apptest::addApp(ctx(), QStringLiteral("Tides"), bundleId);
        addLocale(app, QStringLiteral("en-US"))->setTitle(QStringLiteral("Tides"));  // the primary, clean
        const QStringList codes{QStringLiteral("de-DE"), QStringLiteral("fr-FR")};
        for (qsizetype i = 0; i < c.made.size(); ++i)
            leave(*addLocale(app, codes[i]), c.made[i]);
        ctx().save();
        reopen();
        app = ctx().fetchFirst<AppRecord>(field("bundleId") == bundleId);
        ASSERT_TRUE(app);
        Localization* looked = app->localization(QString::fromLatin1(c.looked));
        ASSERT_TRUE(looked);

        // Overview's tile of unpushed locales.
        const QList<OverviewTile> tiles =
            OverviewTiles::build(overviewfigures::compute(ctx(), *app, QDateTime::currentDateTimeUtc()));
        const auto tile = std::find_if(tiles.cbegin(), tiles.cend(),
                                       [](const OverviewTile& t) { return t.id == QLatin1String("unpushed"); });
        ASSERT_NE(tile, tiles.cend());
        EXPECT_EQ(tile->value, QStringLiteral("0"));
        EXPECT_EQ(tile->subtitle, c.inLine);
        EXPECT_EQ(tile->toolTip, c.told.arg(QStringLiteral("The store")));

        // The sidebar's pills: none of unpushed locales, and the one that tells of these.
        const approw::PendingCounts counts = approw::pendingCounts(*app);
        EXPECT_EQ(counts.unpushed, 0);
        EXPECT_EQ(counts.unconfirmed > 0
                      ? approw::unconfirmedHelp(counts.unconfirmed, counts.unconfirmedKinds, counts.checkNextStep)
                      : approw::partlyRemovedHelp(counts.partlyRemoved),
                  c.told.arg(QStringLiteral("The store")));

        // The workspace's push bar, and the banner of a push asked for with nothing else to push.
        AppNavigationModel nav;
        WorkspaceFrameController frame(ctx(), nav);
        frame.setApp(app);
        const pushbar::State bar = frame.pushBar();
        EXPECT_EQ(bar.kind, c.bar);
        EXPECT_EQ(bar.text, c.title);
        EXPECT_EQ(bar.toolTip, c.told.arg(QStringLiteral("App Store Connect")));
        EXPECT_EQ(bar.accessibleName, c.barName);
        frame.startPushFlow();
        const std::optional<frametext::Banner> banner = frame.pushBanner();
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->message, c.nothingToPush);

        // The review of a push, which leaves those locales out and plans nothing for them.
        const PrePushReview review(*app);
        EXPECT_EQ(review.unconfirmedNote() + review.partlyRemovedNote(), c.reviewNote);
        EXPECT_TRUE(review.plan().isEmpty());

        // The field's help line, Releases' tile of the locale, and the locale in Markets: its rail row and its card.
        const QList<LocaleHealth::FieldSnapshot> fields = LocaleHealth(app->storefront(), *looked).fields();
        ASSERT_FALSE(fields.isEmpty());
        EXPECT_EQ(LocaleHealth::helpText(fields.first()), c.helpText);
        const releases::LocaleReadiness readiness = releases::readiness(app->storefront(), *looked);
        EXPECT_EQ(readiness.statusLabel, c.releasesStatus);
        EXPECT_EQ(readiness.summary, c.releasesSummary);
        EXPECT_EQ(readiness.unconfirmed ? releases::unconfirmedToolTip(*looked)
                                        : releases::partlyRemovedToolTip(*looked),
                  c.localeToolTip);
        EXPECT_EQ(LocaleRailSnapshot::of(*looked, app->storefront(), app->primaryLocale()).badgeSummary, c.railBadge);
        const LocaleSectionModel::Look card = LocaleSectionModel(*app, *looked).look();
        EXPECT_EQ(card.pushCheckName, c.cardName);
        EXPECT_EQ(card.pushToolTip, card.pushCheckToolTip);
        EXPECT_FALSE(card.pushEnabled);
        if (c.bar == pushbar::State::Kind::partlyRemoved) {
            EXPECT_EQ(card.pushCheckToolTip, c.localeToolTip);
        }

        // The command palette's row of the locale.
        QString subtitle;
        for (const PaletteItem& item : CommandPalette::buildResults({app}, std::nullopt, looked->locale()).items) {
            if (item.kind == PaletteItem::Kind::locale && text::withoutIsolates(item.subtitle).startsWith(c.looked))
                subtitle = text::withoutIsolates(item.subtitle);
        }
        EXPECT_EQ(subtitle, c.paletteSubtitle);

        // A pull right after finds the store's texts and lists as they were before the changes went out.
        pushcheck::settle(ctx(), *app, QDateTime::currentDateTimeUtc());
        if (c.laterStep.isEmpty()) {
            EXPECT_EQ(framecounts::awaitingCheck(*app), 0);
            EXPECT_EQ(framecounts::partlyRemoved(*app), QStringList{QString::fromLatin1(c.looked)});
        } else {
            ASSERT_EQ(framecounts::awaitingCheck(*app), c.made.size());
            EXPECT_EQ(pushcheck::nextStep(*app), c.laterStep);
        }
    }
}

TEST_F(UnconfirmedChangeWordsTest, ANewVersionNotYetKnownIsToldWhereverTheAppsChangesAre)
{
    const QString version = QStringLiteral("App Store Connect's answer to the creation of version 9.1 never came, so "
                                           "whether it made it is not known yet. Quorvix pulls the app to find out.");
    const QString pushed = QStringLiteral("%1 never answered the last push of 1 locale, so whether it took it is not "
                                          "known yet. Quorvix pulls the app to find out. ")
        + version;
    const struct {
        const char* name;
        bool pushToo;  // de-DE's push waits too
        const char* title;
        const char* inLine;
        QString told;  // the push control's tooltip, the tile's and the pill's help: "%1" the store as each names it
        const char* barName;
        int pill;
    } cases[] = {
        {"the version alone", false, "Version not confirmed", "version not confirmed", version,
         "Version not confirmed: whether App Store Connect made the new version is not known yet", 1},
        {"beside a push", true, "Changes not confirmed", "changes not confirmed", pushed,
         "Changes not confirmed: whether App Store Connect took the last changes is not known yet", 2},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The version's words alone name no store.
        const auto told = [&c](const QString& store) {
            return c.told.contains(QLatin1String("%1")) ? c.told.arg(store) : c.told;
        };
        const QString bundleId = QStringLiteral("com.example.versions%1").arg(++made);
        AppRecord* app = apptest::addApp(ctx(), QStringLiteral("Tides"), bundleId);
        addLocale(app, QStringLiteral("en-US"))->setTitle(QStringLiteral("Tides"));
        Localization* german = addLocale(app, QStringLiteral("de-DE"));
        german->setTitle(QStringLiteral("Tides"));
        if (c.pushToo) {
            german->setTitle(QStringLiteral("Gezeiten"));
            leave(*german, Made::push);
        }
        pushcheck::noteCreatingVersion(*app, QStringLiteral("9.1"), QDateTime::currentDateTimeUtc());
        ctx().save();
        // The program ended before the answer: the next start finds the creation cut off.
        reopen();
        pushcheck::recoverCutOff(ctx());
        app = ctx().fetchFirst<AppRecord>(field("bundleId") == bundleId);
        ASSERT_TRUE(app);
        ASSERT_TRUE(app->awaitsVersionCheck());

        // The workspace's push control, with nothing to push.
        AppNavigationModel nav;
        WorkspaceFrameController frame(ctx(), nav);
        frame.setApp(app);
        const pushbar::State bar = frame.pushBar();
        EXPECT_EQ(bar.kind, pushbar::State::Kind::unconfirmed);
        EXPECT_EQ(bar.text, QLatin1String(c.title));
        EXPECT_EQ(bar.toolTip, told(QStringLiteral("App Store Connect")));
        EXPECT_EQ(bar.accessibleName, QLatin1String(c.barName));

        // Overview's tile and the sidebar's pill.
        const QList<OverviewTile> tiles =
            OverviewTiles::build(overviewfigures::compute(ctx(), *app, QDateTime::currentDateTimeUtc()));
        const auto tile = std::find_if(tiles.cbegin(), tiles.cend(),
                                       [](const OverviewTile& t) { return t.id == QLatin1String("unpushed"); });
        ASSERT_NE(tile, tiles.cend());
        EXPECT_EQ(tile->subtitle, QLatin1String(c.inLine));
        EXPECT_EQ(tile->toolTip, told(QStringLiteral("The store")));
        const approw::PendingCounts counts = approw::pendingCounts(*app);
        EXPECT_EQ(approw::unconfirmedCount(counts), c.pill);
        EXPECT_EQ(approw::unconfirmedHelp(counts), told(QStringLiteral("The store")));

        // The palette's command that would ask for another version.
        QString command;
        for (const PaletteItem& item : PaletteCommands::items(app, PaletteRowSet::all())) {
            if (item.title == QStringLiteral("Create new App Store version…"))
                command = item.subtitle;
        }
        EXPECT_EQ(command, QStringLiteral("for \u2068Tides\u2069 · creation of version 9.1 not confirmed by the store"));

        // The activity log's rows of the version, as the start marked it and as pulls settle it: not known yet, then
        // not made once the wait has passed.
        pushcheck::settle(ctx(), *app, QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(app->awaitsVersionCheck());
        pushcheck::settle(ctx(), *app, QDateTime::currentDateTimeUtc().addSecs(3600));
        EXPECT_FALSE(app->awaitsVersionCheck());
        QStringList labelled;
        for (const ActivityEvent* event : ctx().fetch<ActivityEvent>(
                 field("appAscId") == app->ascId() && field("typeRaw") == QStringLiteral("versionCreate"),
                 {ascending("timestamp")}))
            labelled << event->summary() + QStringLiteral(": ") + activitystyle::label(*event);
        EXPECT_EQ(labelled, (QStringList{QStringLiteral("Creation of version 9.1 not confirmed: Version not confirmed"),
                                         QStringLiteral("App Store Connect had not made version 9.1 yet: Version not "
                                                        "confirmed"),
                                         QStringLiteral("App Store Connect had not made version 9.1: Version not "
                                                        "created")}));
    }
}

// Wherever the app's locales that need attention are told, a locale half removed is one of them, told once, as a
// removal not finished: not as a locale out of sync with the primary, nor left out as clean. The primary is edited;
// de-DE is half removed and fr-FR is clean, so only fr-FR lags behind the primary.
TEST_F(UnconfirmedChangeWordsTest, AHalfRemovedLocaleIsAnIssueToldOnceWhereverIssuesAre)
{
    AppRecord* app = apptest::addApp(ctx(), QStringLiteral("Tides"), QStringLiteral("com.example.tides"));
    addLocale(app, QStringLiteral("en-US"));  // the primary, with its edited title
    Localization* german = addLocale(app, QStringLiteral("de-DE"));
    Localization* french = addLocale(app, QStringLiteral("fr-FR"));
    german->markSynced();
    french->markSynced();
    leave(*german, Made::halfRemoval);
    ctx().save();

    // The list's "issues only" switch, and what it counts.
    const AttentionSets sets = AttentionSets::of(*app);
    EXPECT_EQ(sets.attentionLocales, (QSet<QString>{"en-US", "de-DE", "fr-FR"}));
    EXPECT_FALSE(german->isOutOfSyncWithPrimary());
    EXPECT_TRUE(french->isOutOfSyncWithPrimary());

    // The sidebar's pills count it once, as a removal not finished.
    const approw::PendingCounts counts = approw::pendingCounts(*app);
    EXPECT_EQ(counts.unpushed, 1);
    EXPECT_EQ(counts.partlyRemoved, 1);
    EXPECT_EQ(counts.outOfSync, 1);

    // Markets' rail and the locale's card.
    EXPECT_EQ(LocaleRailSnapshot::of(*german, app->storefront(), app->primaryLocale()).badgeSummary,
              QStringLiteral("removal not finished"));
    const LocaleSectionModel::Look card = LocaleSectionModel(*app, *german).look();
    EXPECT_TRUE(card.removalUnfinished);
    EXPECT_FALSE(card.isOutOfSync);

    // The palette's row of the locale.
    QStringList subtitles;
    for (const PaletteItem& item : CommandPalette::buildResults({app}, std::nullopt, QStringLiteral("de-DE")).items) {
        if (item.kind == PaletteItem::Kind::locale)
            subtitles << text::withoutIsolates(item.subtitle);
    }
    EXPECT_EQ(subtitles, QStringList{QStringLiteral("de-DE  ·  removal not finished")});
}

} // namespace
