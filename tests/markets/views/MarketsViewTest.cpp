/*
 * Runs the whole markets workspace, a rail of locales beside a listing editor, against a store
 * fixture and a local fake of the translation service. The chosen locale lives in the navigation
 * model: clicks and tests write it, and the view answers with an editor pinned to that locale or,
 * with no choice, an editor for all locales and the bulk translation bar. A bulk run needs a
 * stored key, the all-locales detail and the fake's answers in place before the button is clicked;
 * its outcome is then awaited in the result line.
 */
#include "markets/views/MarketsView.h"

#include "clients/secrets/KeychainStore.h"
#include "editor/EditorFixture.h"
#include "markets/MarketsRail.h"
#include "editor/views/ListingEditorView.h"
#include "editor/views/TextFieldWithCounter.h"
#include "markets/views/BulkLocalizeBar.h"
#include "markets/views/LocaleRailListModel.h"
#include "markets/views/LocaleRailRow.h"
#include "markets/views/LocaleRailView.h"
#include "markets/views/MarketsWorkspace.h"
#include "nav/WorkspaceRegistry.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "platform/prefs/PrefKeys.h"
#include "support/Click.h"
#include "support/FakeOpenRouter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/RowWidgetList.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using testsupport::waitUntil;

namespace {

// The first entry is the app's primary locale. Twelve is enough for the rail to show its filter,
// which it hides below five.
const QStringList kTwelve{"en-US", "de-DE", "fr-FR", "es-ES", "it", "ja", "ko", "pt-BR", "nl-NL", "sv", "zh-Hans", "ru"};

// Searches the whole tree below the parent, hidden widgets included, and gives null if no widget
// has this type and name. Some tests rely on that null to prove that a widget was never built.
template <typename T>
T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QString::fromLatin1(name));
}

class MarketsViewTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Set before a test builds its view, so that translation requests go to the fake; TearDown
        // unsets it to keep it from later tests in the same process.
        qputenv("QUORVIX_OPENROUTER_ORIGIN", fake.origin().toUtf8());
        app = editortest::addApp(ctx(), QStringLiteral("en-US"));
    }
    void TearDown() override
    {
        // The view was built over the app, the context and the navigation model, so it goes before
        // the base class tears down.
        view.reset();
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        StoreTest::TearDown();
    }

    // Locales and a pending choice are set up before this call. Without withAddLocale the callback
    // stays empty, and the view then offers no button for adding a locale.
    void show(bool withAddLocale = true)
    {
        MarketsView::Environment environment;
        if (withAddLocale)
            environment.editor.onAddLocale = [this] { ++addLocaleRequests; };
        // Only counts the request; no settings window opens in these tests.
        environment.openSettings = [this] { ++settingsRequests; };
        view = std::make_unique<MarketsView>(*app, ctx(), nav, environment);
        view->resize(1100, 700);
        view->show();
        QCoreApplication::processEvents();
    }
    // A key stored before show() is there when the bar is built; one stored later has to be
    // announced by a notification.
    void storeKey() { KeychainStore::shared().set(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey); }
    // Locales whose subtitle is empty: targets of the bulk translation, which the primary's subtitle fills.
    void addLocales(const QStringList& codes)
    {
        // Only the primary gets a subtitle, which makes it the source and the others the targets.
        // It is marked synced after the edit, so that it does not start out as unpushed.
        for (Localization* loc : editortest::addLocales(ctx(), app, codes)) {
            if (loc->locale() == app->primaryLocale()) {
                loc->setSubtitle(QStringLiteral("Trail notes"));
                loc->markSynced();
            }
        }
    }
    // Counts the rows that the filter leaves, not the app's locales.
    int railRows() const { return view->rail()->model().rowCount(); }
    // Null while a single locale is pinned, so the tests open all locales before they use it.
    BulkLocalizeBar* bar() const { return view->bulkBar(); }
    // Part of the all-locales detail: the waits below call isVisible() on it directly, so that
    // detail must be open.
    QLabel* resultLabel() const { return view->findChild<QLabel*>(QStringLiteral("bulkResultLabel")); }

    fake::FakeOpenRouter fake;
    AppNavigationModel nav;
    AppRecord* app = nullptr;
    std::unique_ptr<MarketsView> view;
    int addLocaleRequests = 0;
    int settingsRequests = 0;
};

// Ignores the field's key and answers with the same short text for each field asked about.
QString listingReply()
{
    return fake::listingDraftJson([](const QString&) { return QStringLiteral("Übersetzt"); });
}

TEST_F(MarketsViewTest, TwelveLocalesWithOnePinned)
{
    addLocales(kTwelve);
    nav.setPendingLocale(QStringLiteral("de-DE"));
    show();

    EXPECT_EQ(nav.marketsSelectedLocale(), QStringLiteral("de-DE"));
    EXPECT_EQ(view->detail(), MarketsView::Detail::pinned);
    EXPECT_EQ(view->editor()->controller().options().pinnedLocale, QStringLiteral("de-DE"));
    // The pinned detail has the slot for keywords and no bulk bar.
    EXPECT_NE(child<QWidget>(*view, "keywordPanelSlot"), nullptr);
    EXPECT_EQ(view->bulkBar(), nullptr);
    EXPECT_EQ(railRows(), 12);
    EXPECT_EQ(child<QLabel>(*view, "localeCountLabel")->text(), QStringLiteral("12"));
    EXPECT_EQ(child<QLabel>(*view, "localeCountLabel")->toolTip(), QStringLiteral("12 localizations"));
    EXPECT_TRUE(child<QWidget>(*view, "railFilterBar")->isVisible());
    EXPECT_EQ(view->rail()->model().at(0).locale, QStringLiteral("en-US"));  // the primary pinned first
    testsupport::shoot(view.get(), QStringLiteral("markets-12-locales-pinned.png"));

    // Clicking a row chooses its locale.
    RowWidgetList* list = view->rail()->list();
    // Row widgets are not there at once: rowWidget() can give null until the list has made them.
    ASSERT_TRUE(waitUntil([&] { return list->rowWidget(1) != nullptr; }));
    auto* row = static_cast<LocaleRailRow*>(list->rowWidget(1));
    ASSERT_TRUE(testsupport::click(row));
    // Compared with the row's own snapshot, because the locale in the second row depends on the
    // rail's order.
    EXPECT_EQ(nav.marketsSelectedLocale(), row->snapshot().locale);
    EXPECT_TRUE(row->isSelected());
    EXPECT_EQ(view->editor()->controller().options().pinnedLocale, row->snapshot().locale);

    // The filter narrows the rows it has, by name or code; a miss says so and clears.
    auto* filter = child<QLineEdit>(*view, "railFilterField");
    // Matching ignores case and covers the display name: "GERMAN" finds de-DE through "German".
    // The rows follow without a wait.
    QTest::keyClicks(filter, QStringLiteral("GERMAN"));
    ASSERT_EQ(railRows(), 1);
    EXPECT_EQ(view->rail()->model().at(0).locale, QStringLiteral("de-DE"));
    // The message quotes the text as typed, with its spaces.
    filter->setText(QStringLiteral(" zzz "));
    EXPECT_EQ(railRows(), 0);
    EXPECT_EQ(child<QLabel>(*view, "noMatchLabel")->text(), QStringLiteral("No locales match \" zzz \""));
    EXPECT_TRUE(child<QWidget>(*view, "noMatchRow")->isVisible());
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*view, "noMatchClearButton")));
    EXPECT_EQ(railRows(), 12);
    // The count stays at the one build made on showing: choosing a row, filtering and clearing all
    // reuse those rows.
    EXPECT_EQ(view->railModel().rebuildCount(), 1);
}

TEST_F(MarketsViewTest, SortSegmentStoresTheOrderAndRebuilds)
{
    // A stored value that names no known order must fall back to the health order.
    prefs().set(pref::MarketsRailSort, QStringLiteral("Bogus"));
    addLocales({"en-US", "de-DE", "fr-FR"});
    show();
    EXPECT_TRUE(child<QToolButton>(*view, "sortHealthButton")->isChecked());
    EXPECT_EQ(child<QLabel>(*view, "orderCaptionLabel")->text(),
              QStringLiteral("Order: missing fields & over-limit first → unpushed → out-of-sync → clean. Primary "
                             "pinned."));
    EXPECT_FALSE(child<QWidget>(*view, "railFilterBar")->isVisible());  // fewer than five

    ASSERT_TRUE(testsupport::click(child<QToolButton>(*view, "sortNameButton")));
    EXPECT_EQ(prefs().get(pref::MarketsRailSort), QStringLiteral("Name"));
    EXPECT_EQ(view->railModel().sort(), RailSort::alphabetical);
    EXPECT_EQ(view->rail()->model().at(0).locale, QStringLiteral("en-US"));
    // Names decide, not codes: "French" sorts before "German", whereas fr-FR would come after
    // de-DE.
    EXPECT_EQ(view->rail()->model().at(1).locale, QStringLiteral("fr-FR"));
}

TEST_F(MarketsViewTest, AddedLocaleMovesTheChoiceAndAllLocalesShowsTheBulkBar)
{
    addLocales({"en-US", "de-DE"});
    nav.setMarketsSelectedLocale(QStringLiteral("de-DE"));
    show();
    EXPECT_EQ(nav.marketsSelectedLocale(), QStringLiteral("de-DE"));

    editortest::addLocale(ctx(), app, QStringLiteral("fr-FR"));
    ASSERT_TRUE(waitUntil([&] { return railRows() == 3; }));
    // The choice goes to the primary locale; it neither stays on de-DE nor jumps to the new fr-FR.
    EXPECT_EQ(nav.marketsSelectedLocale(), QStringLiteral("en-US"));

    ASSERT_TRUE(testsupport::click(child<QWidget>(*view, "allLocalesButton")));
    // An empty choice stands for all locales.
    EXPECT_EQ(nav.marketsSelectedLocale(), std::nullopt);
    EXPECT_EQ(view->detail(), MarketsView::Detail::allLocales);
    ASSERT_NE(bar(), nullptr);
    EXPECT_EQ(view->editor()->controller().options().pinnedLocale, std::nullopt);
    // Without a key: "Connect AI", which asks for the credentials tab.
    auto* connect = child<QPushButton>(*view, "connectAIButton");
    ASSERT_TRUE(connect->isVisible());
    // Starts from another tab, so that "credentials" below can only come from the click.
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("ai"));
    ASSERT_TRUE(testsupport::click(connect));
    EXPECT_EQ(settingsRequests, 1);
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), QStringLiteral("credentials"));

    // A key saved elsewhere reaches the bar and the rail's hint.
    EXPECT_FALSE(child<QWidget>(*view, "aiHintSymbol")->isVisible());
    storeKey();
    // Storing the key does not update the widgets by itself here; the notification does, and
    // within the call, as the checks follow without a wait.
    Notifications::center().post(notify::credentialsDidUpdate);
    EXPECT_TRUE(child<QWidget>(*view, "aiHintSymbol")->isVisible());
    EXPECT_FALSE(connect->isVisible());
    // The two are de-DE and fr-FR; en-US is the source and is not counted.
    EXPECT_EQ(child<QLabel>(*view, "bulkStatusLabel")->text(),
              QStringLiteral("2 locales with empty fields — translates from en-US."));
}

TEST_F(MarketsViewTest, FiveTargetsAskFirstAndAFailingTargetShowsAsAnError)
{
    storeKey();
    addLocales({"en-US", "de-DE", "fr-FR", "it", "ja", "ko"});
    show();
    ASSERT_TRUE(testsupport::click(child<QWidget>(*view, "allLocalesButton")));
    ASSERT_NE(bar(), nullptr);
    // The space after the code ends the match there, so that a longer code starting with "ja"
    // would not match. This answer is for one target; the default below serves the other four.
    fake.answerChatsContaining(QStringLiteral("Target locale: ja "),
                               fake::Reply::json(500, QByteArray(R"({"error":{"message":"down"}})")));
    fake.setDefaultChatAnswer(fake::ChatAnswer(listingReply()));

    auto* translate = child<QPushButton>(*view, "translateEmptyButton");
    ASSERT_TRUE(translate->isEnabled());
    testsupport::shoot(view.get(), QStringLiteral("markets-all-locales-bulk-bar.png"));
    ASSERT_TRUE(testsupport::click(translate));
    // The question does not block: the click returns with the box open, and no request goes out
    // until it is confirmed.
    QMessageBox* box = bar()->confirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Translate empty fields in 5 locales?"));
    EXPECT_TRUE(fake.chats().isEmpty());
    auto* confirm = box->findChild<QPushButton*>(QStringLiteral("confirmBulkButton"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("Translate 5 locales"));
    ASSERT_TRUE(testsupport::click(confirm));

    // Checked straight after the click, so a second run cannot be started while this one is going.
    EXPECT_FALSE(translate->isEnabled());
    EXPECT_EQ(translate->toolTip(), QStringLiteral("Currently translating — wait for the run to finish before starting "
                                                   "another."));
    ASSERT_TRUE(waitUntil([&] { return resultLabel()->isVisible(); }));
    // Five targets less the failed ja makes four. One failure does not end the run, yet it marks
    // the whole line as a failure.
    EXPECT_EQ(resultLabel()->text(), QStringLiteral("Filled empty fields in 4 locales. Review and push when ready. 1 of "
                                                    "5 locales failed."));
    EXPECT_TRUE(resultLabel()->property("isFailure").toBool());
    testsupport::shoot(view.get(), QStringLiteral("markets-bulk-one-failed.png"));
    EXPECT_TRUE(resultLabel()->toolTip().contains(QStringLiteral("ja: ")));
    EXPECT_EQ(app->localization(QStringLiteral("de-DE"))->subtitle(), QStringLiteral("Übersetzt"));
    // The title already had text, so the translation leaves it alone: only empty fields are
    // filled.
    EXPECT_EQ(app->localization(QStringLiteral("de-DE"))->title(), QStringLiteral("Title"));
    EXPECT_TRUE(app->localization(QStringLiteral("ja"))->subtitle().isEmpty());
    // The status counts again after the run: four of the five targets are filled, so only ja
    // remains.
    EXPECT_EQ(child<QLabel>(*view, "bulkStatusLabel")->text(),
              QStringLiteral("1 locale with empty fields — translates from en-US."));
}

// Stop ends the run at once: the request under way is aborted (its connection closes) and its locale is left as
// it was, while what was translated before stays written; the line tells of a stop, not of a failure.
TEST_F(MarketsViewTest, StopEndsTheRunAtOnceAbortingTheLocaleUnderWay)
{
    storeKey();
    addLocales({"en-US", "de-DE", "fr-FR"});
    show();
    ASSERT_TRUE(testsupport::click(child<QWidget>(*view, "allLocalesButton")));
    ASSERT_NE(bar(), nullptr);
    // This request never gets an answer, which holds the run at its second locale until Stop is
    // clicked.
    fake.answerChatsContaining(QStringLiteral("Target locale: fr-FR "), fake::Reply::hangs());
    fake.setDefaultChatAnswer(fake::ChatAnswer(listingReply()));
    auto* stop = child<QPushButton>(*view, "stopBulkButton");
    ASSERT_NE(stop, nullptr);
    EXPECT_FALSE(stop->isVisible());

    // Two targets start at once, without the question that five bring.
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*view, "translateEmptyButton")));
    // Locales go one after another, so a second request means that de-DE is finished and fr-FR is
    // under way.
    ASSERT_TRUE(waitUntil([&] { return stop->isVisible() && fake.chats().size() == 2; }));
    EXPECT_EQ(stop->toolTip(),
              QStringLiteral("Stop now: the locale being translated is left as it was. What has been translated "
                             "stays written."));
    ASSERT_TRUE(testsupport::click(stop));
    // The button changes within the click, before the result line appears, so it cannot be pressed
    // twice.
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(stop->text(), QStringLiteral("Stopping…"));

    EXPECT_TRUE(testsupport::waitFor(
        "the result line", [&] { return resultLabel()->isVisible(); },
        [&] { return bar()->findChild<QLabel*>(QStringLiteral("bulkStatusLabel"))->text(); }));
    EXPECT_EQ(resultLabel()->text(), QStringLiteral("Filled empty fields in 1 locale. Review and push when ready. "
                                                    "Stopped after 1 of 2 locales."));
    // A stop chosen by the user is not flagged as a failure, although a target was left
    // untranslated.
    EXPECT_FALSE(resultLabel()->property("isFailure").toBool());
    // The server notices the closed connection in its own time, so this needs a wait apart from
    // the one for the result line.
    EXPECT_TRUE(testsupport::waitFor(
        "the request's connection to close", [&] { return fake.server().abandoned().size() == 1; },
        [&] { return QStringLiteral("%1 abandoned").arg(fake.server().abandoned().size()); }));
    EXPECT_FALSE(stop->isVisible());
    EXPECT_EQ(app->localization(QStringLiteral("de-DE"))->subtitle(), QStringLiteral("Übersetzt"));
    EXPECT_TRUE(app->localization(QStringLiteral("fr-FR"))->subtitle().isEmpty());
    // Still the two requests from before: nothing was sent after the stop.
    EXPECT_EQ(fake.chats().size(), 2);
}

TEST_F(MarketsViewTest, ATextStoredOverItsBudgetLeavesAWarningNotASuccess)
{
    storeKey();
    addLocales({"en-US", "de-DE"});
    app->localization(QStringLiteral("en-US"))->setWhatsNew(QStringLiteral("Fixes"));  // the notes to translate
    show();
    ASSERT_TRUE(testsupport::click(child<QWidget>(*view, "allLocalesButton")));
    // Gives whatsNew 4001 characters, one more than the 4000 allowed, and each other field a short
    // text, so exactly one field is over.
    fake.setDefaultChatAnswer(fake::ChatAnswer(fake::listingDraftJson([](const QString& key) {
        return key == QLatin1String("whatsNew") ? QString(4001, u'w') : QStringLiteral("Übersetzt");
    })));

    ASSERT_TRUE(testsupport::click(child<QPushButton>(*view, "translateEmptyButton")));
    ASSERT_TRUE(waitUntil([&] { return resultLabel()->isVisible(); }));
    EXPECT_EQ(resultLabel()->text(), QStringLiteral("Filled empty fields in 1 locale. Review and push when ready. 1 field "
                                                    "over their limit: de-DE whatsNew."));
    // Warning and failure are separate flags: the locale counts as filled, and the line names the
    // field to shorten.
    EXPECT_TRUE(resultLabel()->property("isWarning").toBool());
    EXPECT_FALSE(resultLabel()->property("isFailure").toBool());
}

TEST_F(MarketsViewTest, EditorFollowsTheChoiceAndIsBuiltOnlyWhenItChanges)
{
    addLocales({"en-US", "de-DE"});
    show();
    // A QPointer turns null when its editor is deleted, so a later comparison cannot match a stale
    // address.
    QPointer<ListingEditorView> pinned = view->editor();
    ASSERT_NE(pinned, nullptr);
    // With nothing pending, the view opens on the primary locale.
    EXPECT_EQ(pinned->controller().options().pinnedLocale, QStringLiteral("en-US"));
    EXPECT_TRUE(static_cast<bool>(pinned->controller().options().onAddLocale));

    ASSERT_TRUE(testsupport::click(child<QWidget>(*view, "allLocalesButton")));
    QPointer<ListingEditorView> all = view->editor();
    EXPECT_EQ(all->controller().options().pinnedLocale, std::nullopt);
    nav.setMarketsSelectedLocale(QStringLiteral("xx"));  // no such locale: still every locale, nothing rebuilt
    // The same object, not just an equal state: a rebuilt editor would lose focus and cursor.
    EXPECT_EQ(view->editor(), all);
    nav.setMarketsSelectedLocale(QStringLiteral("de-DE"));
    EXPECT_EQ(view->editor()->controller().options().pinnedLocale, QStringLiteral("de-DE"));
}

TEST_F(MarketsViewTest, TypingRedrawsTheRowOfItsOwnLocaleAlone)
{
    addLocales({"en-US", "nl-NL", "fr-FR"});
    nav.setPendingLocale(QStringLiteral("fr-FR"));
    show();
    RowWidgetList* list = view->rail()->list();
    ASSERT_TRUE(waitUntil([&] { return list->rowWidget(2) != nullptr; }));
    const LocaleRailListModel& model = view->rail()->model();
    // Both are clean at first, with Dutch in row 1 and French in row 2. Typing in French makes the
    // two trade places.
    ASSERT_EQ(model.at(1).locale, QStringLiteral("nl-NL"));
    const QPointer<QWidget> dutch = list->rowWidget(1);
    QStringList redrawn;
    bool reset = false;
    // The range of dataChanged includes its last row, hence the <= in the loop. Noting locales
    // instead of row numbers keeps the record right when rows move.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, view.get(),
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         for (int i = from.row(); i <= to.row(); ++i)
                             redrawn << model.at(i).locale;
                     });
    // A reset would make the list build its rows anew, so one edited locale must not cause it.
    QObject::connect(&model, &QAbstractItemModel::modelReset, view.get(), [&] { reset = true; });

    auto* title = view->editor()->findChild<TextFieldWithCounter*>(QStringLiteral("titleEditor"));
    ASSERT_NE(title, nullptr);
    QLineEdit* edit = title->lineEdit();
    edit->setFocus();
    // Moves the cursor to the end without selecting, so that the keys append to the title and do
    // not replace it.
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral(" ist lang"));
    QCoreApplication::processEvents();
    // Unpushed rows come before clean ones, so French has moved up to row 1.
    EXPECT_EQ(model.at(1).accessibilityText(), QStringLiteral("French (France), unpushed"));
    // Already unpushed, the title goes over its budget: the row says so at once.
    QTest::keyClicks(edit, QString(17, u'!'));
    QCoreApplication::processEvents();
    // "Title" has 5 characters, and 5 + 9 + 17 = 31, one over the budget of 30.
    ASSERT_EQ(app->localization(QStringLiteral("fr-FR"))->title().size(), 31);
    auto* french = static_cast<LocaleRailRow*>(list->rowWidget(1));
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(french->accessibleName(), QStringLiteral("French (France), 1 over · unpushed"));
    EXPECT_EQ(french->snapshot().dotColor, ColorRole::Red);

    // Every other row kept its widget and was never drawn again.
    EXPECT_FALSE(reset);
    // Several keys may redraw the row several times; only which locales were redrawn matters here.
    redrawn.removeDuplicates();
    EXPECT_EQ(redrawn, QStringList{QStringLiteral("fr-FR")});
    EXPECT_FALSE(dutch.isNull());
    // Dutch moved from row 1 to row 2 with its widget, so a move must be neither a reset nor a
    // redraw of the other row.
    EXPECT_EQ(list->rowWidget(2), dutch.data());
}

TEST_F(MarketsViewTest, JoinsTheFrameThroughItsRegistry)
{
    addLocales({"en-US"});
    WorkspaceRegistry registry;
    marketsworkspace::add(registry);
    WorkspaceFrameController frame(ctx(), nav);
    // Only the sheets listed here are on offer. The one for adding a locale gives the view its
    // button, while the editor's callback for bulk URLs stays empty, as the last check shows.
    frame.setAvailableSheets({FrameSheet::addLocale});
    QList<FrameSheet> asked;
    QObject::connect(&frame, &WorkspaceFrameController::sheetRequested, [&](FrameSheet sheet) { asked << sheet; });

    // Built without a parent, so the unique_ptr owns the widget. It is declared after the frame
    // and therefore destroyed before it.
    std::unique_ptr<QWidget> built(
        registry.buildWorkspace(AppView::markets, WorkspaceContext{*app, ctx(), nav, frame}, nullptr));
    ASSERT_NE(qobject_cast<MarketsView*>(built.get()), nullptr);
    built->show();
    ASSERT_TRUE(testsupport::click(built->findChild<QPushButton*>(QStringLiteral("addLocaleButton"))));
    EXPECT_EQ(asked, QList<FrameSheet>{FrameSheet::addLocale});
    EXPECT_FALSE(static_cast<bool>(
        static_cast<MarketsView*>(built.get())->editor()->controller().options().onOpenBulkURLs));  // not added
}

TEST_F(MarketsViewTest, AppWithoutLocalesShowsTheEmptyState)
{
    show();
    auto* empty = child<EmptyStatePanel>(*view, "noLocalesState");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), QStringLiteral("No locales yet"));
    EXPECT_EQ(empty->description(), QStringLiteral("Pull this app's locales from App Store Connect, or add one manually."));
    EXPECT_EQ(railRows(), 0);
    testsupport::shoot(view.get(), QStringLiteral("markets-empty.png"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*view, "emptyAddLocaleButton")));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*view, "addLocaleButton")));
    // Two clicks, one in the empty state and one on the other add button, reach the same callback.
    EXPECT_EQ(addLocaleRequests, 2);

    // show() makes the new view before its assignment drops the old one; the reset keeps two views
    // from living side by side.
    view.reset();
    show(false);
    // Null means that the button was not built at all, since a hidden one would still be found.
    EXPECT_EQ(child<QPushButton>(*view, "emptyAddLocaleButton"), nullptr);
    EXPECT_EQ(child<QPushButton>(*view, "addLocaleButton"), nullptr);
}

} // namespace
