#include "app/AppFixture.h"
#include "app/sidebar/AppListModel.h"
#include "app/sidebar/views/AppRow.h"
#include "app/sidebar/views/SidebarView.h"
#include "clients/secrets/KeychainStore.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "platform/http/SharedNetwork.h"
#include "platform/prefs/PrefKeys.h"
#include "support/Click.h"
#include "support/CutText.h"
#include "support/FakeHttpServer.h"
#include "support/ShownText.h"
#include "support/StoreFixture.h"
#include "support/TestImages.h"
#include "support/UrlCatcher.h"
#include "support/Wait.h"
#include "ui/widgets/AppIconThumb.h"
#include "ui/widgets/CountPill.h"
#include "ui/widgets/RowWidgetList.h"
#include "ui/widgets/StorefrontBadge.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using apptest::addApp;
using apptest::addLocale;
using testsupport::waitUntil;

const QString kRegisterPackage = QStringLiteral("Register a Google Play package using the saved service account");

class SidebarViewTest : public testsupport::StoreTest {
protected:
    void TearDown() override
    {
        sidebar.reset();
        StoreTest::TearDown();
    }
    SidebarView& show()
    {
        sidebar = std::make_unique<SidebarView>(nav, ctx());
        sidebar->resize(260, 700);
        sidebar->show();
        return *sidebar;
    }
    // Lets the store announce this turn's changes.
    static void settle() { QCoreApplication::processEvents(); }
    template <typename T>
    T* child(const char* name) const
    {
        return sidebar->findChild<T*>(QString::fromLatin1(name));
    }
    RowWidgetList* list() const { return child<RowWidgetList>("appList"); }
    int rowCount() const { return list()->model()->rowCount(); }
    QStringList rowNames() const
    {
        QStringList names;
        for (int i = 0; i < rowCount(); ++i)
            names.append(apptest::withoutIsolates(row(i)->findChild<QLabel*>("appNameLabel")->text()));
        return names;
    }
    QWidget* row(int index) const { return list()->rowWidget(index); }
    QWidget* rowOf(const AppRecord* app) const { return row(sidebar->appList().rowOf(app)); }
    int currentRow() const { return list()->currentIndex().row(); }
    QMenu* openMenuOnRow(int index)
    {
        const QPoint at = list()->rowRect(index).center();
        emit list()->customContextMenuRequested(at);
        return waitUntil([] { return QApplication::activePopupWidget() != nullptr; })
                   ? qobject_cast<QMenu*>(QApplication::activePopupWidget())
                   : nullptr;
    }
    static QAction* item(QMenu* menu, const QString& title)
    {
        for (QAction* action : menu->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }
    // What the open menu shows: a divider the menu hides (collapsed into another, or at the end) is left out.
    static QStringList outline(QMenu* menu)
    {
        QStringList lines;
        for (QAction* action : menu->actions()) {
            if (!menu->actionGeometry(action).isEmpty())
                lines.append(action->isSeparator() ? QStringLiteral("---") : action->text());
        }
        return lines;
    }
    void storeCredentials(bool asc, bool play)
    {
        if (asc)
            KeychainStore::shared().set(QStringLiteral("key"), KeychainStore::Key::ascPrivateKey);
        if (play)
            KeychainStore::shared().set(QStringLiteral("{}"), KeychainStore::Key::playServiceAccountJSON);
    }

    AppNavigationModel nav;
    std::unique_ptr<SidebarView> sidebar;
};

TEST_F(SidebarViewTest, TheFilterAppearsFromThreeAppsAndMatchesNameOrBundleId)
{
    addApp(ctx(), "Tide Tables", "com.example.tides");
    addApp(ctx(), "Pocket Ledger", "com.example.ledger");
    show();
    EXPECT_TRUE(child<QWidget>("filterBar")->isHidden());

    AppRecord* garden = addApp(ctx(), "Garden Journal", "com.example.myapp", Storefront::playStore);
    settle();
    EXPECT_FALSE(child<QWidget>("filterBar")->isHidden());
    auto* field = child<QLineEdit>("filterField");
    EXPECT_EQ(field->placeholderText(), "Filter apps");
    EXPECT_TRUE(child<QToolButton>("clearFilterButton")->isHidden());

    QTest::keyClicks(field, QStringLiteral("  TIDE "));
    EXPECT_EQ(rowNames(), QStringList{"Tide Tables"});
    EXPECT_FALSE(child<QToolButton>("clearFilterButton")->isHidden());
    field->clear();
    QTest::keyClicks(field, QStringLiteral("Example.My"));
    EXPECT_EQ(rowNames(), QStringList{"Garden Journal"});

    // Down to two apps: the bar goes, the filter stays in force.
    ctx().remove(garden);
    settle();
    EXPECT_TRUE(child<QWidget>("filterBar")->isHidden());
    EXPECT_TRUE(rowNames().isEmpty());
    ASSERT_TRUE(child<QLabel>("noMatchLabel"));
    EXPECT_EQ(child<QLabel>("noMatchLabel")->text(), "No apps match \"Example.My\"");
}

TEST_F(SidebarViewTest, TheNoMatchStateClears)
{
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        addApp(ctx(), QString::fromLatin1(name), "com.example." + QString::fromLatin1(name).toLower());
    show();
    QTest::keyClicks(child<QLineEdit>("filterField"), QStringLiteral("zzz "));
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_EQ(child<QLabel>("noMatchLabel")->text(), "No apps match \"zzz \"");

    ASSERT_TRUE(testsupport::click(child<QPushButton>("noMatchClearButton")));
    EXPECT_EQ(rowNames(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(child<QLineEdit>("filterField")->text(), "");
    EXPECT_TRUE(child<QToolButton>("clearFilterButton")->isHidden());
    EXPECT_EQ(child<QLabel>("noMatchLabel"), nullptr);
}

// Escape in the filter empties it, as in any search field, and every app is listed again.
TEST_F(SidebarViewTest, EscapeInTheFilterClearsIt)
{
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        addApp(ctx(), QString::fromLatin1(name), "com.example." + QString::fromLatin1(name).toLower());
    show();
    QApplication::setActiveWindow(sidebar.get());
    auto* field = child<QLineEdit>("filterField");
    field->setFocus(Qt::ShortcutFocusReason);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, QStringLiteral("zz"));
    ASSERT_TRUE(rowNames().isEmpty());

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(rowNames(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(child<QLabel>("noMatchLabel"), nullptr);
}

TEST_F(SidebarViewTest, RowsShowIconNamePillsBadgeAndBundleId)
{
    AppRecord* tides = addApp(ctx(), "tide Tables", "com.example.tides");
    addLocale(ctx(), tides, "en-US", true);
    addLocale(ctx(), tides, "de-DE");
    addApp(ctx(), "Garden", "com.example.garden", Storefront::playStore);
    show();

    QWidget* tidesRow = row(1);  // by name, after "Garden"
    EXPECT_EQ(tidesRow->findChild<QLabel*>("bundleIdLabel")->text(), "com.example.tides");
    EXPECT_EQ(tidesRow->findChild<StorefrontBadge*>("storefrontBadge")->label(), "App Store");
    EXPECT_EQ(tidesRow->findChild<AppIconThumb*>("appIconThumb")->initial(), "T");
    auto* unpushed = tidesRow->findChild<CountPill*>("unpushedPill");
    ASSERT_TRUE(unpushed);
    EXPECT_EQ(unpushed->count(), 1);
    EXPECT_EQ(unpushed->foreground(), QColor(Qt::white));
    EXPECT_TRUE(unpushed->toolTip().startsWith("1 locale has edits"));
    auto* behind = tidesRow->findChild<CountPill*>("outOfSyncPill");
    ASSERT_TRUE(behind);
    EXPECT_EQ(behind->tint(), ColorRole::Yellow);
    EXPECT_EQ(behind->foreground(), QColor(Qt::black));

    QWidget* gardenRow = row(0);
    EXPECT_EQ(gardenRow->findChild<StorefrontBadge*>()->label(), "Google Play");
    EXPECT_EQ(gardenRow->findChild<StorefrontBadge*>()->toolTip(), "Google Play");
    EXPECT_TRUE(gardenRow->findChildren<CountPill*>().isEmpty());
}

TEST_F(SidebarViewTest, ClickingARowSelectsItsAppAndTheListFollowsTheSelection)
{
    AppRecord* alpha = addApp(ctx(), "Alpha", "com.example.alpha");
    AppRecord* beta = addApp(ctx(), "Beta", "com.example.beta");
    show();
    ASSERT_TRUE(testsupport::click(list()->viewport(), {}, list()->rowRect(1).center()));
    EXPECT_EQ(nav.selectedAppId(), beta);
    nav.setSelectedAppId(alpha);
    EXPECT_EQ(list()->currentIndex().row(), 0);
    EXPECT_TRUE(list()->selectionModel()->isSelected(list()->model()->index(0, 0)));
    // A secondary click is for the row's menu, not a choice of app.
    QTest::mousePress(list()->viewport(), Qt::RightButton, {}, list()->rowRect(1).center());
    EXPECT_EQ(nav.selectedAppId(), alpha);
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
}

// The filter changes which rows show, never which app is open: a single-selection list picks a neighbour when
// the selected row leaves it, and that pick once opened the neighbour's workspace. The open app's row shows
// selected whenever it is listed; clicks and arrow keys still choose.
TEST_F(SidebarViewTest, TheFilterNeverChangesTheOpenApp)
{
    const AppRecord* atlas = addApp(ctx(), "Atlas Phrasebook", "com.example.atlas");
    const AppRecord* pocket = addApp(ctx(), "Pocket Ledger", "com.example.ledger");
    const AppRecord* tides = addApp(ctx(), "Tide Tables", "com.example.tides");
    struct Case {
        const AppRecord* open;
        const char* hiding;  // typed first: hides the open app's row and leaves others
    };
    // The open row last, first and in the middle, with one or two rows left: the list's neighbour is the one
    // above, below, or the only one.
    const Case cases[] = {{tides, "k"}, {tides, "atl"}, {atlas, "d"}, {pocket, "s"}};
    show();
    QApplication::setActiveWindow(sidebar.get());
    auto* field = child<QLineEdit>("filterField");
    // By name, so that a failure says which app opened instead.
    const auto open = [this] { return nav.selectedAppId() ? (*nav.selectedAppId())->name() : QStringLiteral("none"); };
    const auto selectedRows = [this] {
        QList<int> rows;
        for (const QModelIndex& index : list()->selectionModel()->selectedIndexes())
            rows.append(index.row());
        return rows;
    };
    for (const Case& c : cases) {
        const QString name = c.open->name();
        const QRect openRowRect = list()->rowRect(sidebar->appList().rowOf(c.open));
        ASSERT_TRUE(testsupport::click(list()->viewport(), {}, openRowRect.center()));
        ASSERT_EQ(open(), name);
        QSignalSpy switches(&nav, &AppNavigationModel::selectedAppIdChanged);
        field->setFocus(Qt::ShortcutFocusReason);
        ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));

        QTest::keyClicks(field, QString::fromLatin1(c.hiding));
        ASSERT_GT(rowCount(), 0) << c.hiding;
        ASSERT_EQ(sidebar->appList().rowOf(c.open), -1) << name.toStdString() << " filtered by " << c.hiding;
        EXPECT_EQ(selectedRows(), QList<int>()) << name.toStdString() << ": no row stands for the hidden app";
        EXPECT_EQ(open(), name) << "filtered by " << c.hiding;

        QTest::keyClicks(field, QStringLiteral("zz"));  // no app matches
        EXPECT_EQ(rowCount(), 0);
        EXPECT_EQ(open(), name) << "with no row listed";

        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_EQ(rowCount(), 3);
        EXPECT_EQ(open(), name) << "after Escape";
        const int openRow = sidebar->appList().rowOf(c.open);
        EXPECT_EQ(selectedRows(), QList<int>{openRow}) << name.toStdString() << ": its row shows selected again";
        EXPECT_EQ(currentRow(), openRow);
        EXPECT_EQ(switches.size(), 0) << name.toStdString();
    }

    // Choosing still works, filtered or not: a click on a listed row, then the arrow keys.
    QTest::keyClicks(field, QStringLiteral("k"));
    ASSERT_TRUE(testsupport::click(list()->viewport(), {}, list()->rowRect(1).center()));
    EXPECT_EQ(open(), "Pocket Ledger");
    QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_EQ(open(), "Atlas Phrasebook");
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(open(), "Atlas Phrasebook");
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(open(), "Pocket Ledger");
}

// A name longer than the sidebar is shortened with "…", and resting the pointer on it shows it whole; a name that
// fits has no tooltip to repeat it.
TEST_F(SidebarViewTest, AShortenedNameShowsWholeInItsTooltip)
{
    const QString name(300, u'S');
    AppRecord* shortened = addApp(ctx(), name, "com.example.long");
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides");
    show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sidebar.get()));
    auto* cut = rowOf(shortened)->findChild<QLabel*>("appNameLabel");
    ASSERT_TRUE(waitUntil([&] { return !cut->toolTip().isEmpty(); }));
    EXPECT_EQ(apptest::withoutIsolates(apptest::shownToolTip(cut->toolTip())), name);
    EXPECT_TRUE(rowOf(tides)->findChild<QLabel*>("appNameLabel")->toolTip().isEmpty());
    EXPECT_EQ(testsupport::cutTexts(sidebar.get()), QStringList());
}

TEST_F(SidebarViewTest, AnAppNameInAMenuTipIsNeverReadAsMarkup)
{
    addApp(ctx(), "<b>Tides</b> <img src=x>", "com.example.tides");
    show();
    QMenu* menu = openMenuOnRow(0);
    ASSERT_TRUE(menu);
    const QString tip = item(menu, "Copy app name")->toolTip();
    menu->close();
    EXPECT_EQ(apptest::withoutIsolates(apptest::shownToolTip(tip)),
              "Copy \"<b>Tides</b> <img src=x>\" to the clipboard");
}

// A name that ends inside a right-to-left override would turn what is drawn after it; the row and the menu's
// tip hold it in an isolate of its own.
TEST_F(SidebarViewTest, AnAppNameIsShownIsolated)
{
    addApp(ctx(), QStringLiteral("\u202ETides"), "com.example.tides");
    show();
    const QString isolated = QStringLiteral("\u2068\u202ETides\u2069");
    EXPECT_EQ(row(0)->findChild<QLabel*>("appNameLabel")->text(), isolated);
    QMenu* menu = openMenuOnRow(0);
    ASSERT_TRUE(menu);
    const QString tip = item(menu, "Copy app name")->toolTip();
    menu->close();
    EXPECT_EQ(apptest::shownToolTip(tip), "Copy \"" + isolated + "\" to the clipboard");
}

TEST_F(SidebarViewTest, ContextMenusPerStoreAndCopyBundleIdReplacesTheClipboard)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides", Storefront::appStore, 6440000001);
    AppRecord* garden = addApp(ctx(), "Garden", "com.example.garden", Storefront::playStore);
    show();
    QApplication::clipboard()->setText(QStringLiteral("something else"));

    QMenu* playMenu = openMenuOnRow(0);
    ASSERT_TRUE(playMenu);
    EXPECT_EQ(outline(playMenu).mid(6), (QStringList{"---", "Copy app name", "Copy bundle id", "---",
                                                     "Open in Google Play Console…",
                                                     "Open public Play Store listing…", "---"}));
    item(playMenu, "Copy bundle id")->trigger();
    playMenu->close();
    EXPECT_EQ(QApplication::clipboard()->text(), "com.example.garden");

    garden->setPackageName(std::nullopt);  // no store link: the dividers around the empty group still show
    playMenu = openMenuOnRow(0);
    ASSERT_TRUE(playMenu);
    EXPECT_EQ(outline(playMenu).mid(6), (QStringList{"---", "Copy app name", "Copy bundle id", "---", "---"}));
    playMenu->close();

    QMenu* appStoreMenu = openMenuOnRow(1);
    ASSERT_TRUE(appStoreMenu);
    EXPECT_TRUE(outline(appStoreMenu).contains("Copy iTunes track id"));
    EXPECT_EQ(outline(appStoreMenu).last(), "Refresh from App Store Connect");
    QSignalSpy refresh(sidebar.get(), &SidebarView::refreshRequested);
    apptest::UrlCatcher browser;
    item(appStoreMenu, "Open in App Store Connect…")->trigger();
    item(appStoreMenu, "Refresh from App Store Connect")->trigger();
    item(appStoreMenu, "Open Releases")->trigger();
    appStoreMenu->close();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0].toString(), "https://appstoreconnect.apple.com/apps/asc-com.example.tides/distribution/info");
    EXPECT_EQ(refresh.size(), 1);
    EXPECT_EQ(nav.selectedAppId(), tides);
    EXPECT_EQ(nav.activeView(), AppView::releases);
}

TEST_F(SidebarViewTest, ThePaletteHintGoesForGoodOnceThePaletteIsOpened)
{
    show();
    EXPECT_TRUE(child<QWidget>("paletteHint")->isHidden());  // no app yet
    addApp(ctx(), "Alpha", "com.example.alpha");
    settle();
    EXPECT_FALSE(child<QWidget>("paletteHint")->isHidden());
    EXPECT_EQ(child<QPushButton>("paletteHintButton")->text(), "Ctrl+K to jump anywhere");

    QList<QString> posted;
    QObject observer;
    Notifications::center().observe(notify::openCommandPalette, &observer, [&](const QVariant&) {
        posted.append(notify::openCommandPalette);
    });
    ASSERT_TRUE(testsupport::click(child<QPushButton>("paletteHintButton")));
    EXPECT_EQ(posted.size(), 1);
    EXPECT_TRUE(child<QWidget>("paletteHint")->isHidden());
    EXPECT_TRUE(prefs().get(pref::SidebarPaletteHintDismissed));
    addApp(ctx(), "Beta", "com.example.beta");
    show();  // a new window
    EXPECT_TRUE(child<QWidget>("paletteHint")->isHidden());
}

TEST_F(SidebarViewTest, TheEmptyStateOffersWhatTheStoredCredentialsAllow)
{
    show();
    auto buttons = [this] {
        QStringList titles;
        for (QPushButton* b : child<QWidget>("sidebarEmptyState")->findChildren<QPushButton*>())
            titles.append(b->text());
        return titles;
    };
    EXPECT_TRUE(buttons().isEmpty());

    storeCredentials(true, false);
    Notifications::center().post(notify::credentialsDidUpdate);
    EXPECT_EQ(buttons(), (QStringList{"Refresh from App Store Connect", "Add Google Play app"}));
    QSignalSpy refresh(sidebar.get(), &SidebarView::refreshRequested);
    ASSERT_TRUE(testsupport::click(child<QPushButton>("emptyRefreshButton")));
    EXPECT_EQ(refresh.size(), 1);

    // Registering a package needs a service account; saving one enables the button without a new window.
    for (const bool play : {false, true}) {
        storeCredentials(true, play);
        Notifications::center().post(notify::credentialsDidUpdate);
        auto* add = child<QPushButton>("emptyAddPlayAppButton");
        ASSERT_TRUE(add);
        EXPECT_EQ(add->isEnabled(), play);
        EXPECT_EQ(add->toolTip(),
                  play ? kRegisterPackage
                       : QStringLiteral("Add a Google Play service account in Settings → Credentials first."));
    }
    QSignalSpy add(sidebar.get(), &SidebarView::addPlayAppRequested);
    ASSERT_TRUE(testsupport::click(child<QPushButton>("emptyAddPlayAppButton")));
    EXPECT_EQ(add.size(), 1);
}

TEST_F(SidebarViewTest, WithOnlyAGooglePlayKeyTheEmptyStateLeadsToCredentialSettings)
{
    storeCredentials(false, true);
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("ai"));
    show();
    EXPECT_TRUE(child<QPushButton>("emptyAddPlayAppButton")->isEnabled());
    QSignalSpy settings(sidebar.get(), &SidebarView::settingsRequested);
    ASSERT_TRUE(testsupport::click(child<QPushButton>("emptyAddAppStoreConnectButton")));
    EXPECT_EQ(settings.size(), 1);
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), "credentials");
}

TEST_F(SidebarViewTest, TheFilterTakesTheFocusWhenAsked)
{
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        addApp(ctx(), QString::fromLatin1(name), "com.example." + QString::fromLatin1(name).toLower());
    show();
    QApplication::setActiveWindow(sidebar.get());
    list()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return list()->hasFocus(); }));
    Notifications::center().post(notify::focusSidebarFilter);
    EXPECT_FALSE(child<QLineEdit>("filterField")->hasFocus());  // on the next turn, not inside the post
    EXPECT_TRUE(waitUntil([&] { return child<QLineEdit>("filterField")->hasFocus(); }));
}

// Every structural and data signal of a model, counted.
struct ModelSignals {
    explicit ModelSignals(QAbstractItemModel* model)
        : inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , moved(model, &QAbstractItemModel::layoutChanged)
        , reset(model, &QAbstractItemModel::modelReset)
        , data(model, &QAbstractItemModel::dataChanged)
    {
    }
    qsizetype structural() const { return inserted.size() + removed.size() + moved.size() + reset.size(); }
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy moved;
    QSignalSpy reset;
    QSignalSpy data;
};

// Icons an earlier start stored, still fresh: a start shows every app's icon from its stored copy, asking the server
// nothing (it is gone by then). Such a copy loads on the spot, some before the row that asked has set itself up;
// none of them is left showing the name's initial.
TEST_F(SidebarViewTest, IconsStoredFreshAreAllDrawnWithoutARequest)
{
    constexpr int kApps = 24;
    auto icons = std::make_unique<fake::FakeHttpServer>();
    icons->routePattern("GET", QRegularExpression(QStringLiteral("/icon/\\d+\\.png")), [](const fake::RecordedRequest&) {
        fake::Reply reply(200);
        reply.body = testsupport::pngBytes();
        return reply.withHeader("Cache-Control", "max-age=600");
    });
    http::installSharedUrlCache();
    // The next test starts without the stored copies.
    const auto forget = qScopeGuard([] { http::sharedNetwork()->setCache(nullptr); });
    QStringList addresses;
    for (int a = 0; a < kApps; ++a)
        addresses << QStringLiteral("%1/icon/%2.png").arg(icons->origin()).arg(a);
    // The earlier start's downloads, stored by the program's own network manager.
    std::vector<std::unique_ptr<QNetworkReply>> stored;
    for (const QString& address : std::as_const(addresses))
        stored.emplace_back(http::sharedNetwork()->get(QNetworkRequest(QUrl(address))));
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(stored.cbegin(), stored.cend(), [](const auto& reply) { return reply->isFinished(); });
    }));
    stored.clear();
    icons.reset();

    for (int a = 0; a < kApps; ++a) {
        const QString number = QStringLiteral("%1").arg(a, 2, 10, QChar(u'0'));
        addApp(ctx(), "App " + number, "com.example.stored" + number, Storefront::appStore, std::nullopt,
               addresses[a]);
    }
    ctx().save();
    show();
    ASSERT_EQ(rowCount(), kApps);
    QList<QPointer<QWidget>> rows;
    for (int i = 0; i < rowCount(); ++i)
        rows.append(row(i));
    const auto letters = [&] {
        QStringList shown;
        for (const QPointer<QWidget>& w : std::as_const(rows)) {
            if (w && !w->findChild<AppIconThumb*>()->hasImage())
                shown << apptest::withoutIsolates(w->findChild<QLabel*>("appNameLabel")->text());
        }
        return shown;
    };
    EXPECT_TRUE(testsupport::waitFor(
        "every row to draw its stored icon", [&] { return letters().isEmpty(); },
        [&] { return QStringLiteral("a letter in place of the icon of %1").arg(letters().join(QStringLiteral(", "))); }));
}

TEST_F(SidebarViewTest, TypingInOneLocaleOfTwoHundredAppsTouchesOneRowAndAsksForNoIcon)
{
    fake::FakeHttpServer icons;
    icons.routePattern("GET", QRegularExpression(QStringLiteral("/icon/\\d+\\.png")), [](const fake::RecordedRequest&) {
        fake::Reply reply(200);
        reply.body = testsupport::pngBytes();
        return reply;
    });
    icons.route("GET", QStringLiteral("/ping"), [](const fake::RecordedRequest&) { return fake::Reply::noContent(); });
    QList<AppRecord*> apps;
    QList<Localization*> typedIn;
    for (int a = 0; a < 200; ++a) {
        const QString number = QStringLiteral("%1").arg(a, 3, 10, QChar(u'0'));
        AppRecord* app = addApp(ctx(), "App " + number, "com.example.app" + number, Storefront::appStore, std::nullopt,
                                icons.origin() + "/icon/" + number + ".png");
        apps.append(app);
        for (int l = 0; l < 40; ++l)
            addLocale(ctx(), app, QStringLiteral("l%1").arg(l));
        typedIn.append(app->localizations().first());
    }
    ctx().save();
    show();
    ASSERT_EQ(rowCount(), 200);
    AppRecord* chosen = apps[120];
    nav.setSelectedAppId(chosen);
    QScrollBar* scroll = list()->verticalScrollBar();
    scroll->setValue(scroll->value() / 2);  // the user scrolled away from the selection
    const int scrolled = scroll->value();
    // Rows get their widgets as they come into view: the first ones, the chosen one's, and these.
    QList<QPointer<QWidget>> rows;
    for (int i = 0; i < rowCount(); ++i)
        rows.append(row(i));
    const qsizetype made = std::count_if(rows.cbegin(), rows.cend(), [](const QPointer<QWidget>& w) { return !w.isNull(); });
    EXPECT_LT(made, 100);
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(rows.cbegin(), rows.cend(), [](const QPointer<QWidget>& w) {
            return !w || w->findChild<AppIconThumb*>()->hasImage();
        });
    }));
    EXPECT_EQ(icons.requestCount(), made);
    const QPointer<QWidget> footerContent = child<QWidget>("sidebarFooter")->findChild<QWidget*>(
        QString(), Qt::FindDirectChildrenOnly);
    ModelSignals changes(list()->model());

    typedIn[120]->setSubtitle(QStringLiteral("S"));  // the first unpushed edit of the app: its pill appears
    settle();
    ASSERT_EQ(changes.data.size(), 1);
    const int chosenRow = sidebar->appList().rowOf(chosen);
    EXPECT_EQ(changes.data.first().first().toModelIndex().row(), chosenRow);
    ASSERT_TRUE(rowOf(chosen)->findChild<CountPill*>("unpushedPill"));
    EXPECT_EQ(rowOf(chosen)->findChild<CountPill*>("unpushedPill")->count(), 1);

    typedIn[120]->setSubtitle(QStringLiteral("Su"));  // the count stays: no row is touched
    typedIn[7]->setSubtitle(QStringLiteral("S"));     // another app's first edit: its row only
    settle();
    ASSERT_EQ(changes.data.size(), 2);
    EXPECT_EQ(changes.data.last().first().toModelIndex().row(), 7);

    EXPECT_EQ(changes.structural(), 0);
    for (int i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i], row(i)) << "row " << i << " was made again, or made";
    EXPECT_TRUE(footerContent);  // the footer shows nothing of this
    EXPECT_EQ(scroll->value(), scrolled);
    EXPECT_EQ(currentRow(), chosenRow);
    EXPECT_EQ(nav.selectedAppId(), chosen);

    // An icon request, had any been made, would have been sent before this one, on the same network manager.
    std::unique_ptr<QNetworkReply> ping(http::sharedNetwork()->get(QNetworkRequest(QUrl(icons.origin() + "/ping"))));
    ASSERT_TRUE(waitUntil([&] { return ping->isFinished(); }));
    EXPECT_EQ(icons.requestCount(), made + 1);
}

TEST_F(SidebarViewTest, AddingRenamingOrDeletingAnAppMovesOnlyItsRowAndTheSelectionStays)
{
    QList<AppRecord*> apps;
    for (const char* name : {"Bravo", "Delta", "Echo", "Foxtrot", "Golf"})
        apps.append(addApp(ctx(), QString::fromLatin1(name), "com.example." + QString::fromLatin1(name).toLower()));
    show();
    settle();
    AppRecord* echo = apps[2];
    nav.setSelectedAppId(echo);
    QHash<AppRecord*, QPointer<QWidget>> rows;
    for (AppRecord* app : apps)
        rows.insert(app, rowOf(app));
    const auto unchanged = [&] {
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            if (!it.key()->isDeleted() && (!it.value() || it.value() != rowOf(it.key())))
                return false;
        }
        return true;
    };

    addApp(ctx(), "Alpha", "com.example.alpha");
    settle();
    EXPECT_EQ(rowNames(), (QStringList{"Alpha", "Bravo", "Delta", "Echo", "Foxtrot", "Golf"}));
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(currentRow(), 3);

    apps[4]->setName(QStringLiteral("Charlie"));
    settle();
    EXPECT_EQ(rowNames(), (QStringList{"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"}));
    EXPECT_TRUE(unchanged());  // the renamed row moved with its widget
    EXPECT_EQ(currentRow(), 4);

    ctx().remove(apps[1]);
    settle();
    EXPECT_EQ(rowNames(), (QStringList{"Alpha", "Bravo", "Charlie", "Echo", "Foxtrot"}));
    EXPECT_TRUE(unchanged());
    EXPECT_EQ(currentRow(), 3);
    EXPECT_EQ(nav.selectedAppId(), echo);
}

} // namespace
