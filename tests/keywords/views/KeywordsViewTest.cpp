#include "keywords/views/KeywordsView.h"

#include "keywords/engine/EngineFixture.h"
#include "keywords/engine/KeywordCSVExporter.h"
#include "keywords/suggestions/views/SuggestionsSheet.h"
#include "keywords/tools/views/KeywordImportSheet.h"
#include "keywords/views/KeywordActionsDelegate.h"
#include "keywords/views/AddKeywordRow.h"
#include "keywords/views/KeywordGaugeDelegate.h"
#include "keywords/views/KeywordSelectionBar.h"
#include "keywords/views/KeywordTableModel.h"
#include "keywords/views/KeywordTagFilterStrip.h"
#include "keywords/views/KeywordTableView.h"
#include "keywords/views/KeywordTagsEditor.h"
#include "keywords/views/TagChip.h"
#include "nav/AppNavigationModel.h"
#include "nav/holders/ScanHolder.h"
#include "platform/http/SharedNetwork.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/system/Paths.h"
#include "support/Click.h"
#include "support/DesktopChoosers.h"
#include "support/NetworkIdle.h"
#include "support/FakeItunes.h"
#include "support/HandBuiltMessages.h"
#include "support/Shot.h"
#include "support/Wait.h"
#include "ui/content/MinuteTick.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/EmptyStatePanel.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace enginetest;
using testsupport::waitUntil;

class KeywordsViewTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        itunes.addApp(QStringLiteral("com.example.notes"), QStringLiteral("us"), {999, QStringLiteral("Notes"), {}, {}, {}});
        app = addApp(ctx(), QStringLiteral("Notes"));
    }
    void TearDown() override
    {
        view.reset();
        // The top apps' icons of a scan load over the shared network; none is left half-way.
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }

    // The app ranks at `position` (none: absent) among three results for `term`. Their icons are on the
    // loopback fake, which has none of them: the table asks, and shows the placeholder, without the internet.
    QJsonArray results(const QString& term, std::optional<int> position) const
    {
        QJsonArray list;
        for (int i = 1; i <= 3; ++i) {
            QJsonObject result = fake::FakeItunes::searchResult(position == i ? 999 : 100 + i,
                                                                i == 1 ? term : QStringLiteral("Other %1").arg(i));
            result.insert(QStringLiteral("artworkUrl60"), itunes.origin() + QStringLiteral("/art/%1.png").arg(i));
            list.append(result);
        }
        return list;
    }

    KeywordsView& show(AppRecord* shown = nullptr)
    {
        view = std::make_unique<KeywordsView>(shown ? *shown : *app, ctx(), nav, [this] { ++capabilityRequests; });
        view->resize(1400, 600);
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }
    QStringList listedTerms() const
    {
        QStringList terms;
        for (int row = 0; row < view->model().rowCount(); ++row)
            terms.append(view->model().rowAt(row).term);
        return terms;
    }
    QList<QFileDialog*> csvDialogs() const
    {
        QList<QFileDialog*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget);
                dialog && dialog->objectName() == QStringLiteral("keywordsCSVDialog") && dialog->isVisible())
                found.append(dialog);
        }
        return found;
    }
    bool scanEnded() const
    {
        return view->scanHolder().hasService() && !view->scanHolder().isRunning()
            && std::holds_alternative<KeywordScanPhase::Done>(view->scanHolder().phase());
    }

    fake::FakeItunes itunes;
    AppNavigationModel nav;
    AppRecord* app = nullptr;
    std::unique_ptr<KeywordsView> view;
    int capabilityRequests = 0;
};

TEST_F(KeywordsViewTest, AHeartClickShowsTheNewStateAtOnceAndSavesWithoutMovingTheRow)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    addKeyword(ctx(), app, QStringLiteral("journal"));
    ctx().save();
    prefs().set(pref::KeywordsFavoritesOnly, false);
    show();
    ASSERT_EQ(listedTerms(), (QStringList{"notes", "journal"}));
    // No tag anywhere: the header holds the filter bar and the add row, and the strip takes no room in it.
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("keywordsHeader"))->isVisible());
    EXPECT_TRUE(view->tagStrip()->isHidden());
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("addKeywordRow"))->isVisible());

    QTableView* table = view->table();
    const QModelIndex cell = view->model().index(1, KeywordTableModel::keyword);
    const QRect rect = table->visualRect(cell);
    // The heart is the cell's leading decoration.
    ASSERT_TRUE(testsupport::click(table->viewport(), {}, QPoint(rect.left() + 10, rect.center().y())));

    EXPECT_TRUE(view->model().index(1, 0).data(KeywordTableModel::FavoriteRole).toBool());
    EXPECT_EQ(cell.data(KeywordTableModel::FavoriteLabelRole).toString(), QStringLiteral("Unfavorite journal"));
    // Only the keys of the list move rows: the new favourite stays where it was until the next rebuild.
    EXPECT_EQ(listedTerms(), (QStringList{"notes", "journal"}));
    reopen();
    const QList<Keyword*> stored = ctx().fetch<Keyword>();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_FALSE(stored[0]->isFavorite());
    EXPECT_TRUE(stored[1]->isFavorite());
    view.reset();  // it watched the store just closed
}

TEST_F(KeywordsViewTest, APendingScanAllIsConsumedOnceAndItsRowsMoveToTheirPlaces)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    addKeyword(ctx(), app, QStringLiteral("journal"));
    ctx().save();
    itunes.setSearchResults(QStringLiteral("notes"), QStringLiteral("us"), results(QStringLiteral("notes"), 3));
    itunes.setSearchResults(QStringLiteral("journal"), QStringLiteral("us"), results(QStringLiteral("journal"), 1));
    nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::scanAllKeywords, app));
    prefs().set(pref::KeywordsSortMode, QStringLiteral("Rank"));
    show();

    EXPECT_FALSE(nav.pendingIntent().has_value());
    ASSERT_TRUE(waitUntil([&] { return scanEnded(); }));
    EXPECT_EQ(itunes.searches().size(), 2);
    ASSERT_TRUE(waitUntil([&] { return listedTerms() == QStringList{"journal", "notes"}; }));
    EXPECT_EQ(view->model().index(0, KeywordTableModel::rank).data().toString(), QStringLiteral("#1"));
    EXPECT_EQ(view->model().index(0, KeywordTableModel::rank).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Rank #1 — in top 10"));

    // Shown again, the screen finds nothing to do.
    view->hide();
    view->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(itunes.searches().size(), 2);
}

TEST_F(KeywordsViewTest, AScanOfAnotherAppsKeywordStaysPending)
{
    AppRecord* other = addApp(ctx(), QStringLiteral("Other"), std::nullopt, Storefront::appStore,
                              QStringLiteral("com.example.other"));
    Keyword* theirs = addKeyword(ctx(), other, QStringLiteral("theirs"));
    addKeyword(ctx(), app, QStringLiteral("mine"));
    ctx().save();
    const AppIntent request = AppIntent::scanKeyword(theirs);
    nav.setPendingIntent(request);
    show();
    // Arriving while the screen is up changes nothing either.
    nav.setPendingIntent(std::nullopt);
    nav.setPendingIntent(request);
    QCoreApplication::processEvents();

    EXPECT_EQ(nav.pendingIntent(), request);
    EXPECT_TRUE(itunes.searches().isEmpty());
    EXPECT_TRUE(view->scanHolder().hasService());
    EXPECT_FALSE(view->scanHolder().isRunning());
}

TEST_F(KeywordsViewTest, ACSVRequestOpensOneSaveDialogNamedForTheAppAndWritesTheChosenFile)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::exportKeywordsCSV, app));
    show();
    EXPECT_FALSE(nav.pendingIntent().has_value());
    ASSERT_EQ(csvDialogs().size(), 1);
    QFileDialog* dialog = csvDialogs().first();
    // Window-modal over its window, as the desktop's choosers open.
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->selectedFiles().value(0).section(u'/', -1),
              KeywordCSVExporter::suggestedFileName(*app, QDate::currentDate()));

    // Shown again: no second dialog for the same request.
    view->hide();
    view->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(csvDialogs().size(), 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    testsupport::chooseFiles(*dialog, {path});
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), KeywordCSVExporter::makeCSV(*app));

    // A second request is a second dialog.
    nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::exportKeywordsCSV, app));
    EXPECT_EQ(csvDialogs().size(), 1);
    for (QFileDialog* open : csvDialogs())
        open->reject();
}

TEST_F(KeywordsViewTest, TheEmptyStateOffersImportOnlyForAnAppStoreAppWithKeywordFields)
{
    const struct {
        Storefront store;
        QString keywordField;
        bool offersImport;
    } cases[] = {
        {Storefront::appStore, QStringLiteral("notes, journal"), true},
        {Storefront::appStore, QStringLiteral(" \t "), false},
        {Storefront::playStore, QStringLiteral("notes, journal"), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        AppRecord* shown = addApp(ctx(), QStringLiteral("App %1").arg(n), std::nullopt, c.store,
                                  QStringLiteral("com.example.app%1").arg(n));
        addLocale(ctx(), shown, QStringLiteral("en-US"), {}, {}, c.keywordField);
        ctx().save();
        show(shown);
        EXPECT_EQ(view->body(), KeywordsView::Body::empty);
        auto* panel = view->findChild<EmptyStatePanel*>(QStringLiteral("keywordsEmptyState"));
        EXPECT_EQ(panel->title(), QStringLiteral("No keywords yet"));
        EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("importKeywordsHint"))->isVisible(), c.offersImport) << n;
        auto* import = view->findChild<QPushButton*>(QStringLiteral("importFromAppStoreButton"));
        EXPECT_EQ(import->isVisible(), c.offersImport) << n;
        auto* discover = view->findChild<QPushButton*>(QStringLiteral("openDiscoverButton"));
        EXPECT_TRUE(discover->isEnabled());
        if (n == 1)
            testsupport::shoot(view.get(), QStringLiteral("keywords-empty.png"));
    }
    // The first keyword brings the table.
    addKeyword(ctx(), app, QStringLiteral("notes"));
    show();
    EXPECT_EQ(view->body(), KeywordsView::Body::table);
}

TEST_F(KeywordsViewTest, FiltersThatHideEveryKeywordShowTheNoMatchStateUntilReset)
{
    for (Storefront store : {Storefront::appStore, Storefront::playStore}) {
        AppRecord* shown = addApp(ctx(), store == Storefront::appStore ? QStringLiteral("A") : QStringLiteral("P"),
                                  std::nullopt, store, QStringLiteral("com.example.") + (store == Storefront::appStore ? "a" : "p"));
        addKeyword(ctx(), shown, QStringLiteral("notes"));
        ctx().save();
        prefs().set(pref::KeywordsFavoritesOnly, true);
        prefs().set(pref::KeywordsSortMode, QStringLiteral("Added"));
        show(shown);
        ASSERT_EQ(view->body(), KeywordsView::Body::noMatch);
        auto* panel = view->findChild<EmptyStatePanel*>(QStringLiteral("keywordsNoMatchState"));
        EXPECT_EQ(panel->title(), QStringLiteral("No keywords match your filters"));
        EXPECT_EQ(panel->description(),
                  QStringLiteral("1 tracked keyword in this app — none of them survive the filters you've set."));
        EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("filterSummaryLabel"))->text(), QStringLiteral("favorites only"));
        if (store == Storefront::appStore)
            testsupport::shoot(view.get(), QStringLiteral("keywords-no-match.png"));
        ASSERT_TRUE(testsupport::click(view->findChild<QPushButton*>(QStringLiteral("resetFiltersButton"))));
        EXPECT_EQ(view->body(), KeywordsView::Body::table);
        EXPECT_FALSE(prefs().get(pref::KeywordsFavoritesOnly));
        EXPECT_EQ(prefs().get(pref::KeywordsSortMode), QStringLiteral("Added"));  // the sort mode stays
    }
}

TEST_F(KeywordsViewTest, AScreenBuiltAgainMidRunShowsTheRun)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    itunes.setSearchResults(QStringLiteral("notes"), QStringLiteral("us"), results(QStringLiteral("notes"), 2));
    itunes.server().setLatency(std::chrono::milliseconds(300));
    nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::scanAllKeywords, app));
    show();
    ASSERT_TRUE(view->scanHolder().isRunning());
    KeywordScanService* running = view->scanHolder().service();

    show();  // the workspace was left and entered again
    EXPECT_EQ(view->scanHolder().service(), running);
    EXPECT_TRUE(view->scanHolder().isRunning());
    // The new screen follows the run to its end and shows its rank.
    ASSERT_TRUE(waitUntil([&] { return scanEnded(); }));
    ASSERT_TRUE(waitUntil([&] { return view->model().index(0, KeywordTableModel::rank).data().toString() == "#2"; }));
}

TEST_F(KeywordsViewTest, APickedSuggestionIsAddedInTheSeedsCountryUnlessTrackedThere)
{
    addKeyword(ctx(), app, QStringLiteral("Meal Planner"), QStringLiteral("de"));
    addKeyword(ctx(), app, QStringLiteral("recipes"), QStringLiteral("US"));
    ctx().save();
    show();
    const struct {
        const char* term;
        const char* seedCountry;
        bool added;
    } cases[] = {
        {"meal planner", "de", false},   // letter case aside, the same term in the same country
        {"meal planner", "fr", true},    // tracked only in another country
        {"recipes", "us", true},         // stored as "US": not the same country
        {" grocery list ", "de", true},  // kept as picked
    };
    for (const auto& c : cases) {
        const qsizetype before = app->keywords().size();
        view->addSuggestedKeyword(QString::fromUtf8(c.term), QString::fromUtf8(c.seedCountry));
        ASSERT_EQ(app->keywords().size(), before + (c.added ? 1 : 0)) << c.term << " " << c.seedCountry;
        if (c.added) {
            const Keyword* added = app->keywords().last();
            EXPECT_EQ(added->term(), QString::fromUtf8(c.term));
            EXPECT_EQ(added->country(), QString::fromUtf8(c.seedCountry));
        }
    }
    EXPECT_FALSE(ctx().hasChanges());  // each pick was saved
    QCoreApplication::processEvents();
    EXPECT_EQ(view->model().allRows().size(), 5);
}

TEST_F(KeywordsViewTest, JumpingToALocaleOpensMarketsThenSelectsThenPinsIt)
{
    show();
    QStringList writes;
    QObject::connect(&nav, &AppNavigationModel::activeViewChanged, view.get(), [&] { writes << "activeView"; });
    QObject::connect(&nav, &AppNavigationModel::marketsSelectedLocaleChanged, view.get(),
                     [&] { writes << "marketsSelectedLocale"; });
    QObject::connect(&nav, &AppNavigationModel::pendingLocaleChanged, view.get(), [&] { writes << "pendingLocale"; });
    view->jumpToLocale(QStringLiteral("de-DE"));
    EXPECT_EQ(writes, (QStringList{"activeView", "marketsSelectedLocale", "pendingLocale"}));
    EXPECT_EQ(nav.activeView(), AppView::markets);
    EXPECT_EQ(nav.marketsSelectedLocale(), QStringLiteral("de-DE"));
    EXPECT_EQ(nav.pendingLocale(), QStringLiteral("de-DE"));
}

TEST_F(KeywordsViewTest, TheRowMenuOffersTheRowsActionsAndTheMarketsLocalesOfItsCountry)
{
    addLocale(ctx(), app, QStringLiteral("en-US"));
    addLocale(ctx(), app, QStringLiteral("de-DE"));
    addKeyword(ctx(), app, QStringLiteral("notizen"), QStringLiteral("de"));
    ctx().save();
    show();
    QStringList items;
    QStringList markets;
    QStringList disabled;
    const QRect cell = view->table()->visualRect(view->model().index(0, KeywordTableModel::rank));
    emit view->table()->customContextMenuRequested(cell.center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    for (QAction* action : menu->actions()) {
        items << (action->isSeparator() ? QStringLiteral("--") : action->text());
        if (!action->isSeparator() && !action->isEnabled())
            disabled << action->toolTip();
        if (action->menu())
            for (QAction* item : action->menu()->actions())
                markets << item->text();
    }
    menu->close();

    EXPECT_EQ(items, (QStringList{"Favorite", "Inspect", "Scan now", "Get suggestions", "--", "Open in Markets…", "--",
                                  "Remove…"}));
    EXPECT_EQ(markets, QStringList{QStringLiteral("🇩🇪  de-DE — German (Germany)")});
    EXPECT_TRUE(disabled.isEmpty());
}

TEST_F(KeywordsViewTest, GetSuggestionsOpensTheSeedSheetForTheRowsKeyword)
{
    addKeyword(ctx(), app, QStringLiteral("notizen"), QStringLiteral("de"));
    ctx().save();
    show();
    const QRect cell = view->table()->visualRect(view->model().index(0, KeywordTableModel::rank));
    emit view->table()->customContextMenuRequested(cell.center());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Get suggestions"))
            action->trigger();
    }
    menu->close();
    auto* sheet = view->findChild<SuggestionsSheet*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Suggestions from 'notizen'"));
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->isLoading(); }));
    ASSERT_EQ(itunes.searches().size(), 1);
    EXPECT_EQ(itunes.searches().first().queryValue(QStringLiteral("term")), QStringLiteral("notizen"));
    EXPECT_EQ(itunes.searches().first().queryValue(QStringLiteral("country")), QStringLiteral("de"));
}

TEST_F(KeywordsViewTest, TheGooglePlayNoteShowsUntilGotItForEveryPlayAppAndNeverForAnAppStoreApp)
{
    AppRecord* play = addApp(ctx(), QStringLiteral("Play"), std::nullopt, Storefront::playStore,
                             QStringLiteral("com.example.play"));
    addKeyword(ctx(), play, QStringLiteral("notes"));
    ctx().save();
    const auto note = [&] { return view->findChild<QWidget*>(QStringLiteral("playKeywordNote")); };

    show(app);
    EXPECT_EQ(note(), nullptr);
    show(play);
    ASSERT_NE(note(), nullptr);
    EXPECT_TRUE(note()->isVisible());
    EXPECT_EQ(testsupport::handbuilt::banners(view.get()), QStringList());  // the kit's, as every banner
    testsupport::shoot(view.get(), QStringLiteral("keywords-play-note.png"));
    ASSERT_TRUE(testsupport::click(view->findChild<QPushButton*>(QStringLiteral("seeFullComparisonButton"))));
    EXPECT_EQ(capabilityRequests, 1);
    ASSERT_TRUE(testsupport::click(view->findChild<QPushButton*>(QStringLiteral("gotItButton"))));
    EXPECT_FALSE(note()->isVisible());

    // Remembered as a preference: another Play app, and the next launch, show no note.
    AppRecord* other = addApp(ctx(), QStringLiteral("Other"), std::nullopt, Storefront::playStore,
                              QStringLiteral("com.example.other"));
    show(other);
    EXPECT_EQ(note(), nullptr);
    EXPECT_TRUE(QSettings(paths::preferencesFile(), QSettings::IniFormat)
                    .value(QStringLiteral("keywords.playPlatformNoteDismissed"))
                    .toBool());
}

TEST_F(KeywordsViewTest, TheSelectionFollowsItsKeywordsThroughANewOrderAndANewList)
{
    addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), false, 40, 80);
    Keyword* journal = addKeyword(ctx(), app, QStringLiteral("journal"), QStringLiteral("us"), false, 90, 10);
    ctx().save();
    prefs().set(pref::KeywordsSortMode, QStringLiteral("Added"));
    show();
    ASSERT_EQ(listedTerms(), (QStringList{"notes", "journal"}));
    const QRect second = view->table()->visualRect(view->model().index(1, KeywordTableModel::rank));
    ASSERT_TRUE(testsupport::click(view->table()->viewport(), {}, second.center()));
    ASSERT_EQ(view->selectedKeywords(), (QSet<const Keyword*>{journal}));

    prefs().set(pref::KeywordsSortMode, QStringLiteral("Popularity"));  // journal moves to the top
    ASSERT_EQ(listedTerms(), (QStringList{"journal", "notes"}));
    const auto selectedRows = [&] {
        QList<int> rows;
        for (const QModelIndex& index : view->table()->selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    };
    EXPECT_EQ(selectedRows(), QList<int>{0});

    addKeyword(ctx(), app, QStringLiteral("diary"));  // a new keyword builds every row again
    ASSERT_TRUE(waitUntil([&] { return view->model().rowCount() == 3; }));
    EXPECT_EQ(view->selectedKeywords(), (QSet<const Keyword*>{journal}));
    EXPECT_EQ(selectedRows(), QList<int>{0});
}

// Tab into the table makes its first row the current one, for the arrow keys to start from, and the next Tab
// leaves it; neither selects a row, so the selection bar stays away until one is chosen.
TEST_F(KeywordsViewTest, TabIntoAndOutOfTheTableSelectsNoRow)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    addKeyword(ctx(), app, QStringLiteral("journal"));
    ctx().save();
    show();
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTableView* table = view->table();
    ASSERT_FALSE(table->currentIndex().isValid());
    QWidget* before = table->previousInFocusChain();
    while (before && !((before->focusPolicy() & Qt::TabFocus) && before->isVisible() && before->isEnabled()))
        before = before->previousInFocusChain();
    ASSERT_NE(before, nullptr);
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return table->hasFocus(); })) << "Tab went to "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    EXPECT_EQ(table->currentIndex().row(), 0);
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());

    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return !table->hasFocus(); })) << "Tab stays in the table, on column "
                                                                << table->currentIndex().column();
    EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(view->selectedKeywords().isEmpty());
    EXPECT_FALSE(view->selectionBar()->isVisible());
}

TEST_F(KeywordsViewTest, TwelveVariedKeywordsReadAsText)
{
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("notes, journal, to do"));
    addLocale(ctx(), app, QStringLiteral("de-DE"), {}, {}, QStringLiteral("notizen"));
    const QString tops = QStringLiteral(R"([{"trackId":1,"name":"Bear"},{"trackId":2,"name":"Notion"},)"
                                        R"({"trackId":3,"name":"Evernote"},{"trackId":4,"name":"Obsidian"},)"
                                        R"({"trackId":5,"name":"Craft"}])");
    const struct {
        const char* term;
        const char* country;
        bool favorite;
        std::optional<double> popularity;
        std::optional<double> difficulty;
        QList<std::optional<qint64>> positions;  // oldest first
    } rows[] = {
        {"notes", "us", true, 72, 30, {14, 9, 7}},
        {"journal", "us", false, 55, 18, {40, 33}},
        {"to do", "us", false, 80, 70, {120, std::nullopt}},
        {"notizen", "de", true, 45, 12, {3}},
        {"diary", "us", false, 35, 50, {}},
        {"planner", "us", false, 62, 54, {60, 51}},
        {"memo", "gb", false, 28, 10, {11}},
        {"checklist", "us", false, std::nullopt, std::nullopt, {}},
        {"markdown", "us", false, 50, 34, {std::nullopt, 42}},
        {"writing app", "us", false, 66, 81, {180}},
        {"tagebuch", "de", false, 40, 60, {50, 50}},
        {"quick notes", "us", false, 58, 22, {10, 12}},
    };
    int day = 1;
    for (const auto& r : rows) {
        Keyword* keyword = addKeyword(ctx(), app, QString::fromUtf8(r.term), QString::fromUtf8(r.country), r.favorite,
                                      r.popularity, r.difficulty);
        for (const std::optional<qint64>& position : r.positions)
            addRank(ctx(), keyword, utc(2024, 5, day++), position, tops);
    }
    // Tags on a few rows, one with more than its cell shows.
    for (Keyword* keyword : app->keywords()) {
        if (keyword->term() == QStringLiteral("notes"))
            keyword->setTags({"core", "brand", "ios", "mac"});
        else if (keyword->term() == QStringLiteral("journal") || keyword->term() == QStringLiteral("planner"))
            keyword->setTags({"core"});
    }
    ctx().save();
    prefs().set(pref::KeywordsSortMode, QStringLiteral("Rank"));
    show();
    view->resize(1500, 520);
    ASSERT_EQ(view->model().rowCount(), 12);
    // Favourites lead, then ranked rows by position, rows not found, rows never scanned.
    EXPECT_EQ(listedTerms().mid(0, 4), (QStringList{"notizen", "notes", "memo", "quick notes"}));
    EXPECT_EQ(listedTerms().mid(10), (QStringList{"diary", "checklist"}));
    const auto text = [&](int row, KeywordTableModel::Column column, int role = Qt::DisplayRole) {
        return view->model().index(row, column).data(role).toString();
    };
    EXPECT_EQ(text(1, KeywordTableModel::tier), QStringLiteral("Hidden Gem"));
    EXPECT_EQ(text(1, KeywordTableModel::country), QStringLiteral("US  en-US"));
    EXPECT_EQ(text(1, KeywordTableModel::keyword, Qt::ToolTipRole),
              QStringLiteral("Already in your App Store keyword field for this country's locale"));
    EXPECT_EQ(text(1, KeywordTableModel::topApps, Qt::AccessibleTextRole),
              QStringLiteral("Top apps: Bear, Notion, Evernote, Obsidian"));
    EXPECT_EQ(text(9, KeywordTableModel::rank), QStringLiteral("not top 200"));
    EXPECT_EQ(text(11, KeywordTableModel::rank, Qt::AccessibleTextRole), QStringLiteral("Not scanned yet"));
    EXPECT_EQ(text(11, KeywordTableModel::lastScan), QStringLiteral("never"));
    EXPECT_EQ(text(11, KeywordTableModel::tier, Qt::ToolTipRole),
              QStringLiteral("— — Not scanned yet — hit Scan to classify."));
    testsupport::shoot(view.get(), QStringLiteral("keywords-12-varied.png"));
}

TEST_F(KeywordsViewTest, ATagChipInARowOrTheStripFiltersTheTableAndTheRowsEditorSaves)
{
    Keyword* notes = addKeyword(ctx(), app, QStringLiteral("notes"));
    notes->setTags({"core", "brand"});
    addKeyword(ctx(), app, QStringLiteral("journal"))->setTags({"brand"});
    Keyword* diary = addKeyword(ctx(), app, QStringLiteral("diary"));
    ctx().save();
    prefs().set(pref::KeywordsFavoritesOnly, false);
    show();
    QTableView* table = view->table();
    const auto sorted = [this] {
        QStringList terms = listedTerms();
        terms.sort();
        return terms;
    };
    ASSERT_EQ(sorted(), (QStringList{"diary", "journal", "notes"}));
    ASSERT_TRUE(view->tagStrip()->isVisible());
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("keywordsHeader"))->isVisible());
    const auto spokenTags = [this](const Keyword* keyword) {
        return view->model().index(view->model().visibleRowOf(keyword), KeywordTableModel::keyword)
            .data(Qt::AccessibleDescriptionRole)
            .toString();
    };
    EXPECT_EQ(spokenTags(notes), QStringLiteral("Tags: core, brand"));
    EXPECT_EQ(spokenTags(diary), QStringLiteral("No tags"));

    // notes' second chip is "brand".
    ASSERT_TRUE(testsupport::click(
        table->viewport(), {}, view->tagChipRect(view->model().visibleRowOf(notes), 1).center()));
    EXPECT_EQ(view->filter().tag, std::optional<QString>(QStringLiteral("brand")));
    EXPECT_EQ(sorted(), (QStringList{"journal", "notes"}));
    EXPECT_EQ(view->tagStrip()->selectedTag(), std::optional<QString>(QStringLiteral("brand")));

    // "All" in the strip lists every keyword again.
    ASSERT_TRUE(testsupport::click(view->tagStrip()->chips().at(0)));
    EXPECT_EQ(view->filter().tag, std::nullopt);
    EXPECT_EQ(sorted(), (QStringList{"diary", "journal", "notes"}));
    const int diaryRow = view->model().visibleRowOf(diary);

    // diary's edit button opens its editor; a typed tag is saved and drawn in the row and counted in the strip.
    ASSERT_TRUE(testsupport::click(
        table->viewport(), {}, view->tagChipRect(diaryRow, KeywordsView::kEditTags).center()));
    KeywordTagsEditor* editor = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        editor = view->findChild<KeywordTagsEditor*>();
        return editor && editor->isVisible();
    }));
    EXPECT_EQ(editor->suggestions(), (QStringList{"brand", "core"}));
    QTest::keyClicks(editor->field(), QStringLiteral("ios"));
    QTest::keyClick(editor->field(), Qt::Key_Return);
    EXPECT_EQ(view->model().index(diaryRow, KeywordTableModel::keyword).data(KeywordTableModel::TagsRole).toStringList(),
              QStringList{"ios"});
    EXPECT_FALSE(view->tagChipRect(diaryRow, 0).isEmpty());
    EXPECT_EQ(view->tagStrip()->chips().size(), 4);  // All, brand, core, ios
    editor->window()->close();
    view.reset();
    reopen();
    QStringList stored;
    for (const Keyword* keyword : ctx().fetch<Keyword>()) {
        if (keyword->term() == QStringLiteral("diary"))
            stored = keyword->tags();
    }
    EXPECT_EQ(stored, QStringList{"ios"});
}

} // namespace

namespace {

TEST_F(KeywordsViewTest, TheRowsPaintedButtonsInspectScanRemoveAndSuggest)
{
    Keyword* notes = addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    itunes.setSearchResults(QStringLiteral("notes"), QStringLiteral("us"), results(QStringLiteral("notes"), 2));
    show();
    QTableView* table = view->table();
    const int row = view->model().visibleRowOf(notes);
    const QRect actions = table->visualRect(view->model().index(row, KeywordTableModel::actions));
    const auto click = [table](const QPoint& at) { ASSERT_TRUE(testsupport::click(table->viewport(), {}, at)); };
    const auto take = [this](const char* name) {
        auto* dialog = view->window()->findChild<QWidget*>(QString::fromLatin1(name));
        const bool shown = dialog && dialog->isVisible();
        delete dialog;
        return shown;
    };
    EXPECT_EQ(view->model().index(row, KeywordTableModel::actions).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Inspect notes, scan notes now or remove notes"));

    click(KeywordActionsDelegate::buttonRect(actions, KeywordActionsDelegate::Button::inspect).center());
    EXPECT_TRUE(take("keywordInspectorSheet"));
    click(KeywordActionsDelegate::buttonRect(actions, KeywordActionsDelegate::Button::remove).center());
    EXPECT_TRUE(take("deleteKeywordConfirmation"));
    EXPECT_FALSE(notes->isDeleted());
    click(KeywordActionsDelegate::buttonRect(actions, KeywordActionsDelegate::Button::scan).center());
    ASSERT_TRUE(waitUntil([&] { return !itunes.searches().isEmpty() && !view->scanHolder().isRunning(); }));
    EXPECT_EQ(itunes.searches().last().queryValue(QStringLiteral("term")), QStringLiteral("notes"));

    // The stars at the keyword cell's right end open the seed suggestions.
    const QRect cell = table->visualRect(view->model().index(row, KeywordTableModel::keyword));
    const int side = QFontMetrics(textstyle::font(TextStyle::Caption, table->font())).height();
    click(QPoint(cell.right() - 6 - side / 2, cell.center().y()));
    EXPECT_TRUE(view->findChild<SuggestionsSheet*>());
}

TEST_F(KeywordsViewTest, TheEmptyStateImportsFromTheKeywordFields)
{
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("notes, journal"));
    ctx().save();
    show();
    auto* import = view->findChild<QPushButton*>(QStringLiteral("importFromAppStoreButton"));
    ASSERT_TRUE(import && import->isVisible() && import->isEnabled());
    ASSERT_TRUE(testsupport::click(import));
    auto* sheet = view->window()->findChild<KeywordImportSheet*>();
    ASSERT_TRUE(sheet && sheet->isVisible());
    sheet->importSelected();
    EXPECT_EQ(app->keywords().size(), 2);
}

} // namespace

namespace {

// The accessible elements under `root` whose name is `name`, depth first.
QAccessibleInterface* findAccessible(QAccessibleInterface* root, const QString& name, QAccessible::Role role)
{
    if (!root)
        return nullptr;
    if (root->role() == role && root->text(QAccessible::Name) == name)
        return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* found = findAccessible(root->child(i), name, role))
            return found;
    }
    return nullptr;
}

// The rect of the control named `name` in the cell, in the viewport's coordinates.
QRect controlRect(KeywordTableView* table, const QModelIndex& index, const QString& name)
{
    for (const RowControl& control : table->controlsOf(index)) {
        if (control.name == name)
            return control.rect;
    }
    return {};
}

TEST_F(KeywordsViewTest, APressOnARowsControlActsWithoutSelectingAndKeepsTheTypedTerm)
{
    Keyword* notes = addKeyword(ctx(), app, QStringLiteral("notes"));
    notes->setTags({"core"});
    Keyword* journal = addKeyword(ctx(), app, QStringLiteral("journal"));
    ctx().save();
    itunes.setSearchResults(QStringLiteral("notes"), QStringLiteral("us"), results(QStringLiteral("notes"), 2));
    prefs().set(pref::KeywordsSortMode, QStringLiteral("Added"));
    show();
    auto* table = qobject_cast<KeywordTableView*>(view->table());
    ASSERT_TRUE(table);
    QTest::keyClicks(view->addRow()->termField(), QStringLiteral("draft"));
    const auto take = [this](const char* name) {
        auto* widget = view->window()->findChild<QWidget*>(QString::fromLatin1(name));
        const bool shown = widget && widget->isVisible();
        delete widget;
        return shown;
    };
    const struct {
        KeywordTableModel::Column column;
        const char* control;
        std::function<bool()> acted;
    } cases[] = {
        {KeywordTableModel::keyword, "Favorite notes", [&] { return notes->isFavorite(); }},
        {KeywordTableModel::keyword, "core",
         [&] {
             const bool filtered = view->filter().tag == std::optional<QString>(QStringLiteral("core"));
             view->setTagFilter(std::nullopt);
             return filtered;
         }},
        {KeywordTableModel::keyword, "Edit tags of notes",
         [&] {
             auto* editor = view->findChild<KeywordTagsEditor*>();
             const bool shown = waitUntil([&] { return editor || (editor = view->findChild<KeywordTagsEditor*>()); })
                 && editor->isVisible();
             if (editor)
                 editor->window()->close();
             return shown;
         }},
        {KeywordTableModel::keyword, "Get keyword suggestions for notes",
         [&] {
             auto* sheet = view->findChild<SuggestionsSheet*>();
             const bool shown = sheet && sheet->isVisible();
             if (sheet)
                 waitUntil([&] { return !sheet->isLoading(); });
             delete sheet;
             return shown;
         }},
        {KeywordTableModel::actions, "Inspect notes", [&] { return take("keywordInspectorSheet"); }},
        {KeywordTableModel::actions, "Remove notes", [&] { return take("deleteKeywordConfirmation"); }},
        {KeywordTableModel::actions, "Scan notes now",
         [&] { return waitUntil([&] { return scanEnded(); }) && !itunes.searches().isEmpty(); }},
        {KeywordTableModel::notes, "Note for notes",
         [&] {
             auto* field = table->viewport()->findChild<QLineEdit*>(QStringLiteral("keywordNoteField"));
             const bool editing = field && field->isVisible();
             if (field)
                 QTest::keyClick(field, Qt::Key_Escape);
             return editing;
         }},
    };
    for (const auto& c : cases) {
        const int row = view->model().visibleRowOf(notes);
        const QRect at = controlRect(table, view->model().index(row, c.column), QString::fromLatin1(c.control));
        ASSERT_FALSE(at.isEmpty()) << c.control;
        ASSERT_TRUE(testsupport::click(table->viewport(), {}, at.center()));
        EXPECT_TRUE(c.acted()) << c.control;
        EXPECT_TRUE(view->selectedKeywords().isEmpty()) << c.control;
        EXPECT_TRUE(table->selectionModel()->selectedRows().isEmpty()) << c.control;
        ASSERT_TRUE(view->addRow()) << c.control;
        EXPECT_EQ(view->addRow()->termField()->text(), QStringLiteral("draft")) << c.control;
    }

    // With rows selected, a control of a selected row leaves the selection as it was, and so does one of
    // a row that is not selected.
    const QRect journalCell = table->visualRect(view->model().index(view->model().visibleRowOf(journal), KeywordTableModel::rank));
    ASSERT_TRUE(testsupport::click(table->viewport(), {}, journalCell.center()));
    const QRect notesCell = table->visualRect(view->model().index(view->model().visibleRowOf(notes), KeywordTableModel::rank));
    ASSERT_TRUE(testsupport::click(table->viewport(), Qt::ControlModifier, notesCell.center()));
    ASSERT_EQ(view->selectedKeywords(), (QSet<const Keyword*>{notes, journal}));
    for (Keyword* keyword : {notes, journal}) {
        const bool was = keyword->isFavorite();
        const QModelIndex cell = view->model().index(view->model().visibleRowOf(keyword), KeywordTableModel::keyword);
        ASSERT_TRUE(testsupport::click(
            table->viewport(),
            {},
            controlRect(table, cell, cell.data(KeywordTableModel::FavoriteLabelRole).toString()).center()));
        EXPECT_NE(keyword->isFavorite(), was) << keyword->term().toStdString();
        EXPECT_EQ(view->selectedKeywords(), (QSet<const Keyword*>{notes, journal}));
        EXPECT_EQ(table->selectionModel()->selectedRows().size(), 2);
    }
    view->clearSelection();
    ASSERT_TRUE(view->addRow());
    EXPECT_EQ(view->addRow()->termField()->text(), QStringLiteral("draft"));
}

TEST_F(KeywordsViewTest, TheAccessibilityTreeNamesTheRowsControlsAndPressesThem)
{
    Keyword* journal = addKeyword(ctx(), app, QStringLiteral("journal"));
    journal->setTags({"brand"});
    ctx().save();
    show();
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view->table());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->role(), QAccessible::Table);
    ASSERT_TRUE(table->tableInterface());
    EXPECT_EQ(table->tableInterface()->rowCount(), 1);
    QAccessibleInterface* cell = table->tableInterface()->cellAt(0, KeywordTableModel::keyword);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("journal"));
    EXPECT_EQ(table->indexOfChild(cell) >= 0 ? table->child(table->indexOfChild(cell)) : nullptr, cell);

    for (const char* name : {"Favorite journal", "Get keyword suggestions for journal", "brand", "Edit tags of journal",
                             "Inspect journal", "Scan journal now", "Remove journal"}) {
        QAccessibleInterface* control = findAccessible(table, QString::fromUtf8(name), QAccessible::Button);
        ASSERT_TRUE(control) << name;
        EXPECT_EQ(control->parent()->role(), QAccessible::Cell) << name;
        ASSERT_TRUE(control->actionInterface()) << name;
        EXPECT_EQ(control->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        EXPECT_FALSE(control->rect().isEmpty()) << name;
    }
    EXPECT_TRUE(findAccessible(table, QStringLiteral("Note for journal"), QAccessible::EditableText));

    // Pressing the heart through the tree flips the favourite, selects nothing, and renames the heart.
    findAccessible(table, QStringLiteral("Favorite journal"), QAccessible::Button)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(journal->isFavorite());
    EXPECT_TRUE(view->selectedKeywords().isEmpty());
    EXPECT_TRUE(findAccessible(table, QStringLiteral("Unfavorite journal"), QAccessible::Button));
}

TEST_F(KeywordsViewTest, TheSealIsPaintedForATermInAKeywordFieldOfItsCountry)
{
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("notes, to do"));
    addKeyword(ctx(), app, QStringLiteral("notes"));
    addKeyword(ctx(), app, QStringLiteral("journal"));
    ctx().save();
    prefs().set(pref::KeywordsSortMode, QStringLiteral("Added"));
    show();
    ASSERT_EQ(listedTerms(), (QStringList{"notes", "journal"}));
    EXPECT_TRUE(view->sealRect(1).isEmpty());
    const QRect seal = view->sealRect(0);
    ASSERT_FALSE(seal.isEmpty());
    EXPECT_TRUE(view->table()->visualRect(view->model().index(0, KeywordTableModel::keyword)).contains(seal));

    const QImage image = view->table()->viewport()->grab().toImage();
    const QColor blue = colors::color(ColorRole::Blue, view->table()->palette());
    const auto bluePixels = [&](const QRect& rect) {
        int count = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = image.pixelColor(x * image.devicePixelRatio(), y * image.devicePixelRatio());
                if (std::abs(c.red() - blue.red()) < 40 && std::abs(c.green() - blue.green()) < 40
                    && std::abs(c.blue() - blue.blue()) < 40)
                    ++count;
            }
        }
        return count;
    };
    EXPECT_GT(bluePixels(seal), seal.width() * seal.height() / 5);
    // The same place in the row whose term is in no keyword field holds no blue.
    EXPECT_EQ(bluePixels(seal.translated(0, view->table()->rowViewportPosition(1) - view->table()->rowViewportPosition(0))), 0);
}

TEST_F(KeywordsViewTest, AKeywordFieldChangedElsewhereUpdatesTheRowsWhileTheScreenShows)
{
    Localization* en = addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("photo"));
    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    show();
    const auto cell = [&](KeywordTableModel::Column column) { return view->model().index(0, column); };
    ASSERT_FALSE(cell(KeywordTableModel::keyword).data(KeywordTableModel::TrackedInMetadataRole).toBool());
    EXPECT_TRUE(cell(KeywordTableModel::keyword).data(Qt::ToolTipRole).toString().isEmpty());

    // As the coverage card's "Pack into keywords" does: the field changes, the keyword count does not.
    en->setKeywords(QStringLiteral("photo,notes"));
    ctx().save();
    ASSERT_TRUE(waitUntil([&] { return cell(KeywordTableModel::keyword).data(KeywordTableModel::TrackedInMetadataRole).toBool(); }));
    EXPECT_EQ(cell(KeywordTableModel::keyword).data(Qt::ToolTipRole).toString(),
              QStringLiteral("Already in your App Store keyword field for this country's locale"));
    EXPECT_EQ(cell(KeywordTableModel::country).data(Qt::ToolTipRole).toString(), QStringLiteral("In the keyword field of en-US"));
    EXPECT_FALSE(view->sealRect(0).isEmpty());

    en->setKeywords(QStringLiteral("photo"));
    ctx().save();
    ASSERT_TRUE(waitUntil([&] { return !cell(KeywordTableModel::keyword).data(KeywordTableModel::TrackedInMetadataRole).toBool(); }));
    EXPECT_TRUE(cell(KeywordTableModel::country).data(Qt::ToolTipRole).toString().isEmpty());
}

TEST_F(KeywordsViewTest, AtTheWidthOf1280By800TheColumnsShareTheTableAndTheChipsFit)
{
    for (const char* term : {"notes", "journal", "a rather long keyword term for a narrow column"}) {
        Keyword* keyword = addKeyword(ctx(), app, QString::fromUtf8(term), QStringLiteral("us"), false, 60, 20);
        keyword->setTags({"core", "brand new", "ios and ipad", "mac"});
    }
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("notes,journal"));
    for (const char* code : {"es-US", "fr-US", "de-US", "zh-US"})
        addLocale(ctx(), app, QString::fromUtf8(code));
    ctx().save();
    show();
    // 1280 less the sidebar's 260 and its splitter.
    view->resize(1019, 560);
    QCoreApplication::processEvents();
    QTableView* table = view->table();
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    const int last = KeywordTableModel::kColumnCount - 1;
    EXPECT_LE(table->columnViewportPosition(last) + table->columnWidth(last), table->viewport()->width());
    EXPECT_GE(table->columnWidth(KeywordTableModel::topApps), KeywordGaugeDelegate::topAppsMinimumWidth());
    EXPECT_GE(table->columnWidth(KeywordTableModel::country), KeywordGaugeDelegate::countryMinimumWidth(table->font()));
    EXPECT_EQ(table->columnWidth(KeywordTableModel::tier), 96);
    EXPECT_EQ(table->columnWidth(KeywordTableModel::actions), 60);
    for (int column = 0; column <= last; ++column)
        EXPECT_GE(table->columnWidth(column), table->horizontalHeader()->sectionSizeHint(column)) << column;

    // Every tag chip drawn lies whole in its cell, before the suggestion stars; the rest is counted.
    for (int row = 0; row < view->model().rowCount(); ++row) {
        const QRect cell = table->visualRect(view->model().index(row, KeywordTableModel::keyword));
        const int side = QFontMetrics(textstyle::font(TextStyle::Caption, table->font())).height();
        for (int chip = 0; !view->tagChipRect(row, chip).isEmpty(); ++chip)
            EXPECT_LT(view->tagChipRect(row, chip).right(), cell.right() - side - 6) << row << " " << chip;
        EXPECT_LT(view->tagChipRect(row, KeywordsView::kEditTags).right(), cell.right() - side - 6) << row;
    }
    // The screen as it then looks with a row selected: seals, tags, the selection bar.
    ASSERT_TRUE(testsupport::click(
        table->viewport(), {}, table->visualRect(view->model().index(0, KeywordTableModel::rank)).center()));
    ASSERT_EQ(view->selectedKeywords().size(), 1);
    testsupport::shoot(view.get(), QStringLiteral("keywords-1280-selection.png"));

    // Wider, the flexible columns take the room; the fixed ones keep their widths.
    view->resize(1600, 560);
    QCoreApplication::processEvents();
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    EXPECT_GT(table->columnWidth(KeywordTableModel::keyword), 260);
    EXPECT_EQ(table->columnWidth(KeywordTableModel::rank), 140);
    EXPECT_EQ(table->columnViewportPosition(last) + table->columnWidth(last), table->viewport()->width());
}

TEST_F(KeywordsViewTest, ASelectedRowShowsItsTierAndRatioAsAnUnselectedOneDoes)
{
    addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), false, 72, 30);
    addKeyword(ctx(), app, QStringLiteral("journal"), QStringLiteral("us"), false, 72, 30);
    ctx().save();
    prefs().set(pref::KeywordsSortMode, QStringLiteral("Added"));
    show();
    auto* table = qobject_cast<KeywordTableView*>(view->table());
    ASSERT_TRUE(testsupport::click(
        table->viewport(), {}, table->visualRect(view->model().index(0, KeywordTableModel::rank)).center()));
    ASSERT_EQ(view->selectedKeywords().size(), 1);
    table->viewport()->update();
    QCoreApplication::processEvents();
    const QImage image = table->viewport()->grab().toImage();
    auto* gauges = static_cast<KeywordGaugeDelegate*>(table->itemDelegateForColumn(KeywordTableModel::tier));
    const int step = table->rowViewportPosition(1) - table->rowViewportPosition(0);
    for (const auto column : {KeywordTableModel::tier, KeywordTableModel::difficulty}) {
        const QModelIndex selected = view->model().index(0, column);
        const QList<KeywordGaugeDelegate::Part> parts = gauges->parts(table->optionFor(selected), selected);
        ASSERT_FALSE(parts.isEmpty());
        // The tier pill, and the ratio under the difficulty ring.
        const QRect part = (column == KeywordTableModel::tier ? parts.first() : parts.last()).rect.toAlignedRect().adjusted(2, 2, -2, -2);
        ASSERT_FALSE(part.isEmpty());
        int differing = 0;
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                const qreal dpr = image.devicePixelRatio();
                if (image.pixel(x * dpr, y * dpr) != image.pixel(x * dpr, (y + step) * dpr))
                    ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << column;
    }
    testsupport::shoot(view.get(), QStringLiteral("keywords-selected-row.png"));
}

TEST_F(KeywordsViewTest, LastScanIsReWordedOnTheSharedMinuteTick)
{
    Keyword* notes = addKeyword(ctx(), app, QStringLiteral("notes"));
    addRank(ctx(), notes, QDateTime::currentDateTimeUtc().addSecs(-120), 4);
    ctx().save();
    show();
    QSignalSpy changed(&view->model(), &QAbstractItemModel::dataChanged);
    MinuteTick::shared().setInterval(std::chrono::milliseconds(20));
    const bool reworded = waitUntil([&] {
        for (const QList<QVariant>& args : std::as_const(changed)) {
            const auto from = args.at(0).value<QModelIndex>();
            const auto to = args.at(1).value<QModelIndex>();
            if (from.column() <= KeywordTableModel::lastScan && KeywordTableModel::lastScan <= to.column())
                return true;
        }
        return false;
    });
    MinuteTick::shared().setInterval(std::chrono::minutes(1));
    EXPECT_TRUE(reworded);
}

TEST_F(KeywordsViewTest, TheCoverageCardHeadsTheBodyBelowTheHeaderAndOpenDiscoverSaysWhatItDoes)
{
    addKeyword(ctx(), app, QStringLiteral("notes"));
    ctx().save();
    show();
    auto* header = view->findChild<QWidget*>(QStringLiteral("keywordsHeader"));
    auto* coverage = view->findChild<QWidget*>(QStringLiteral("coverageCardHolder"));
    ASSERT_TRUE(coverage->isVisible());
    EXPECT_GT(coverage->geometry().top(), header->geometry().bottom());
    EXPECT_GE(view->table()->mapTo(view.get(), QPoint(0, 0)).y(), coverage->geometry().bottom());

    AppRecord* empty = addApp(ctx(), QStringLiteral("Empty"), std::nullopt, Storefront::appStore,
                              QStringLiteral("com.example.empty"));
    ctx().save();
    show(empty);
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("coverageCardHolder"))->isVisible());
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("openDiscoverButton"))->toolTip(),
              QStringLiteral("Switch to the Discover tab — let AI generate keyword candidates based on your app brief."));
}

} // namespace
