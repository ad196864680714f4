#include "overview/views/AppHomeView.h"

#include "overview/OverviewFixture.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "overview/views/ActionFeedCard.h"
#include "overview/views/AppBriefCard.h"
#include "overview/views/OverviewTileButtons.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "support/Wait.h"
#include "ui/widgets/SymbolLabel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using editortest::addApp;
using editortest::addLocales;
using overviewtest::addEvent;
using overviewtest::addKeyword;
using testsupport::child;
using testsupport::shoot;
using testsupport::waitUntil;
using Kind = OverviewAction::Kind;

class AppHomeViewTest : public testsupport::StoreTest {
protected:
    void TearDown() override
    {
        view.reset();
        StoreTest::TearDown();
    }
    AppRecord* makeApp(const QStringList& codes, const QString& brief = QStringLiteral("Tide tables for sailors."))
    {
        AppRecord* app = addApp(ctx(), codes.value(0));
        app->setAppBrief(brief);
        locales = addLocales(ctx(), app, codes);
        ctx().save();
        nav.setSelectedAppId(app);
        return app;
    }
    void show(AppRecord* app, int width = 1000)
    {
        AppHomeView::Actions actions;
        actions.perform = [this](const OverviewAction& action) { performed.append(action); };
        actions.unavailable = [this](const OverviewAction& action) -> std::optional<QString> {
            if (missing.contains(action.kind))
                return QStringLiteral("The activity log is not available yet.");
            return std::nullopt;
        };
        view = std::make_unique<AppHomeView>(*app, ctx(), nav, actions, [] { return overviewtest::now(); });
        view->resize(width, 1100);
        view->show();
        ASSERT_TRUE(waitUntil([&] { return view->controller().recomputeCount() > 0; }));
        QCoreApplication::sendPostedEvents();
    }
    QList<ActionFeedCard*> cards() const { return view->findChildren<ActionFeedCard*>(); }
    ActionFeedCard* card(const QString& id) const
    {
        for (ActionFeedCard* c : cards()) {
            if (c->item().id == id && c->isVisible())
                return c;
        }
        return nullptr;
    }
    QStringList visibleCardIds() const
    {
        QStringList ids;
        for (ActionFeedCard* c : cards()) {
            if (c->isVisible())
                ids.append(c->item().id);
        }
        return ids;
    }
    template <typename T = QWidget>
    T* visible(const char* name) const
    {
        for (T* found : view->findChildren<T*>(QString::fromLatin1(name))) {
            if (found->isVisible())
                return found;
        }
        return nullptr;
    }
    QString labelText(const char* name) const
    {
        QLabel* label = visible<QLabel>(name);
        return label ? label->text() : QString();
    }

    AppNavigationModel nav;
    QList<Localization*> locales;
    QList<OverviewAction> performed;
    QList<Kind> missing;
    std::unique_ptr<AppHomeView> view;
};

// The figures follow the key only: a second edit of a locale that is already dirty changes nothing, nor does an
// event of another app; the first edit and an event of this app recompute once.
TEST_F(AppHomeViewTest, RecomputesWhenTheKeyMovesAndOnlyThen)
{
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR", "ja", "es-ES"});
    addKeyword(ctx(), app, "tides", {{1, 3}}, true);
    ctx().save();
    show(app);
    const int first = view->controller().recomputeCount();
    EXPECT_EQ(labelText("feedTitleLabel"), "Today");

    locales[1]->setTitle(QStringLiteral("Gezeiten"));
    ASSERT_TRUE(waitUntil([&] { return view->controller().recomputeCount() == first + 1; }));
    EXPECT_EQ(view->controller().derived().dirtyCount, 1);
    EXPECT_EQ(visibleCardIds(), (QStringList{"missing-release-notes", "ready-to-push"}));

    locales[1]->setTitle(QStringLiteral("Gezeitentafel"));
    addEvent(ctx(), QStringLiteral("another-app"), QStringLiteral("Synced another app"), 1);
    app->keywords().first()->ranks().first()->setPosition(7);  // a rescan moves no part of the key
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(view->controller().recomputeCount(), first + 1);

    addEvent(ctx(), QStringLiteral("app-1"), QStringLiteral("Pushed 1 locale"), 0, ActivityType::push,
             ActivitySeverity::error);
    ASSERT_TRUE(waitUntil([&] { return view->controller().recomputeCount() == first + 2; }));
    EXPECT_EQ(labelText("activitySummaryLabel"), "Pushed 1 locale");
    EXPECT_EQ(view->controller().derived().avgRank, 7.0);  // the next recompute reads the rescan
    // The strip keeps the type's own colour: a failed push stays blue.
    EXPECT_EQ(visible<SymbolLabel>("activityIcon")->role(), ColorRole::Blue);
    EXPECT_EQ(visible<SymbolLabel>("activityIcon")->symbol(), QStringLiteral("icloud.and.arrow.up"));
}

TEST_F(AppHomeViewTest, AQuietAppShowsAllClearWithItsQuickActions)
{
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR", "ja", "es-ES"});
    addKeyword(ctx(), app, "tides", {{1, 3}}, true);
    addEvent(ctx(), QStringLiteral("another-app"), QStringLiteral("Synced another app"), 1);
    ctx().save();
    show(app);
    EXPECT_EQ(labelText("feedTitleLabel"), "Today");
    EXPECT_EQ(visible("feedCountBadge"), nullptr);
    ASSERT_NE(visible("allClearCard"), nullptr);
    EXPECT_NE(visible("noActivityBox"), nullptr);
    shoot(view.get(), QStringLiteral("overview-all-clear.png"));

    QList<QuickActionTile*> quick;
    for (QuickActionTile* tile : view->findChildren<QuickActionTile*>()) {
        if (tile->isVisible())
            quick.append(tile);
    }
    ASSERT_EQ(quick.size(), 4);
    EXPECT_EQ(quick[3]->toolTip(), "Open check impact (Ctrl+6)");
    ASSERT_TRUE(testsupport::click(quick[3]));
    EXPECT_EQ(nav.activeView(), AppView::performance);
    ASSERT_TRUE(testsupport::click(visible<QPushButton>("refreshFromStoreButton")));
    ASSERT_EQ(performed.size(), 1);
    EXPECT_EQ(performed[0].kind, Kind::refreshFromStore);
}

// Every button of a card or tile reaches the frame or the navigation model; a locale card opens its first
// locale in Markets, not just the workspace.
TEST_F(AppHomeViewTest, FeedAndTileButtonsReachTheFrameAndTheNavigation)
{
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR"});
    locales[0]->setSubtitle(QStringLiteral("New"));
    locales[2]->setAppDescription(QString());
    for (int i = 0; i < 4; ++i)
        addEvent(ctx(), QStringLiteral("app-1"), QStringLiteral("Synced %1").arg(i), 10 - i);
    ctx().save();
    show(app);
    EXPECT_EQ(labelText("feedTitleLabel"), "What's next");
    EXPECT_EQ(labelText("feedCountLabel"), QStringLiteral("%1 actions waiting").arg(visibleCardIds().size()));
    EXPECT_EQ(visibleCardIds().mid(0, 3), (QStringList{"missing-required", "missing-release-notes", "ready-to-push"}));
    int rows = 0;
    for (QWidget* row : view->findChildren<QWidget*>("activityRow"))
        rows += row->isVisible() ? 1 : 0;
    EXPECT_EQ(rows, 3);
    shoot(view.get(), QStringLiteral("overview-busy-feed.png"));

    ASSERT_TRUE(testsupport::click(card("ready-to-push")->primaryButton()));
    ASSERT_TRUE(testsupport::click(visible<QPushButton>("unpushedTile")));
    ASSERT_TRUE(testsupport::click(visible<QPushButton>("outOfSyncTile")));
    ASSERT_EQ(performed.size(), 3);
    EXPECT_EQ(performed[0].kind, Kind::reviewAndPush);
    EXPECT_EQ(performed[1].kind, Kind::reviewAndPush);
    EXPECT_EQ(performed[2].kind, Kind::openCompare);

    ASSERT_TRUE(testsupport::click(card("missing-required")->primaryButton()));
    EXPECT_EQ(nav.activeView(), AppView::markets);
    EXPECT_EQ(nav.pendingLocale(), QStringLiteral("fr-FR"));
}

TEST_F(AppHomeViewTest, AControlWhoseSheetIsMissingIsDisabledAndSaysSo)
{
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR", "ja", "es-ES"});
    addEvent(ctx(), QStringLiteral("app-1"), QStringLiteral("Synced"), 1);
    ctx().save();
    missing = {Kind::openActivityLog};
    show(app);
    QPushButton* open = child<QPushButton>(*view, "openActivityLogButton");
    EXPECT_FALSE(open->isEnabled());
    EXPECT_EQ(open->toolTip(), "The activity log is not available yet.");
    EXPECT_FALSE(visible<QPushButton>("activityRow")->isEnabled());
}

TEST_F(AppHomeViewTest, NarrowCardsLayTheirButtonsUnderTheText)
{
    AppRecord* app = makeApp({"en-US"});
    show(app, 1000);
    ASSERT_NE(card("add-locales"), nullptr);
    EXPECT_TRUE(card("add-locales")->isWide());
    view->resize(420, 1100);
    ASSERT_TRUE(waitUntil([&] { return !card("add-locales")->isWide(); }));
}

// "Add brief" on the feed opens the editor in the card above it, as Ctrl+Shift+B would.
TEST_F(AppHomeViewTest, TheBriefCardOfTheFeedOpensTheEditor)
{
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR", "ja", "es-ES"}, QStringLiteral("  \n"));
    show(app);
    ASSERT_NE(card("missing-brief"), nullptr);
    EXPECT_NE(visible("briefInvitation"), nullptr);
    ASSERT_TRUE(testsupport::click(card("missing-brief")->primaryButton()));
    EXPECT_TRUE(view->briefCard()->isEditing());
    // The editor opens on the stored brief as it is, white space included.
    EXPECT_EQ(child<QPlainTextEdit>(*view, "briefField")->toPlainText(), QStringLiteral("  \n"));
    EXPECT_EQ(labelText("briefHintLabel"), QStringLiteral("What it does · who it's for · what's different"));
    EXPECT_TRUE(performed.isEmpty());
}

} // namespace
