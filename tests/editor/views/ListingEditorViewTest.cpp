#include "ai/views/GenerateListingSheet.h"
#include "editor/EditorFixture.h"
#include "editor/views/AddLocaleRow.h"
#include "editor/views/EditorEmptyState.h"
#include "editor/views/EditorToolbar.h"
#include "editor/views/IssuesSwitch.h"
#include "editor/views/ListingEditorView.h"
#include "editor/views/LocaleStack.h"
#include "editor/views/ResultBanner.h"
#include "editor/views/ResumePushBanner.h"
#include "locales/LocaleRemoval.h"
#include "locales/views/LocaleRemovalSheet.h"
#include "markets/views/LocaleSectionCards.h"
#include "nav/AppNavigationModel.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace editortest;
using testsupport::waitUntil;

class ListingEditorViewTest : public testsupport::StoreTest {
protected:
    AppRecord* makeApp(const QString& primary, const QStringList& codes, Storefront store = Storefront::appStore)
    {
        return addSavedApp(ctx(), primary, codes, store);
    }

    ListingEditorView& show(AppRecord* app, ListingEditorOptions options = {}, int width = 1100)
    {
        view = std::make_unique<ListingEditorView>(*app, nav, localecards::sectionFactory(), std::move(options));
        view->resize(width, 700);
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }

    template <typename T>
    T* child(const char* name) const
    {
        return testsupport::child<T>(*view, name);
    }

    void TearDown() override
    {
        view.reset();
        StoreTest::TearDown();
    }

    AppNavigationModel nav;
    std::unique_ptr<ListingEditorView> view;
};

TEST_F(ListingEditorViewTest, TheIssuesSwitchNamesHowManyLocalesNeedAttention)
{
    struct Case {
        int dirty;
        const char* badge;
        const char* toolTip;
        const char* accessible;
    };
    const QList<Case> cases = {
        {0, "", "Show only locales that need attention: unpushed edits, out-of-sync translations, empty required "
                "fields, or over-limit text.",
         "Issues filter off: showing all locales. Click to show only locales with unpushed edits, out-of-sync "
         "translations, missing required fields, or over-limit text."},
        {1, "· 1", "1 locale need attention: unpushed edits, out-of-sync translations, empty required fields, or "
                   "over-limit text. Click to filter.",
         "Issues filter off. 1 locale need attention. Click to filter."},
        {2, "· 2", "2 locales need attention: unpushed edits, out-of-sync translations, empty required fields, or "
                   "over-limit text. Click to filter.",
         "Issues filter off. 2 locales need attention. Click to filter."},
    };
    AppRecord* app = makeApp(QStringLiteral("en-US"), {"en-US", "de-DE", "fr-FR"});
    show(app);
    auto* issues = child<IssuesSwitch>("issuesOnlyButton");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dirty);
        if (c.dirty >= 1)
            app->localizations().at(c.dirty)->setKeywords(QStringLiteral("dirty"));
        ASSERT_TRUE(waitUntil([&] { return view->controller().attentionCount() == c.dirty; }));
        EXPECT_EQ(issues->badgeText(), QString::fromUtf8(c.badge));
        EXPECT_EQ(issues->toolTip(), QLatin1String(c.toolTip));
        EXPECT_EQ(issues->accessibleName(), QLatin1String(c.accessible));
        EXPECT_EQ(child<QLabel>("issuesOnlyLabel")->text(), QStringLiteral("Show issues only"));
    }

    ASSERT_TRUE(testsupport::click(issues));
    EXPECT_TRUE(view->controller().needsAttentionOnly());
    EXPECT_EQ(child<QLabel>("issuesOnlyLabel")->text(), QStringLiteral("Showing issues only"));
    EXPECT_TRUE(issues->badgeText().isEmpty()) << "no badge while on";
    EXPECT_EQ(issues->toolTip(), QStringLiteral("Filter is ON — showing locales with: unpushed edits · out-of-sync "
                                                "translations · empty required fields · over-limit text. Click to "
                                                "show all."));
    EXPECT_EQ(child<QLabel>("countLabel")->text(), QStringLiteral("3 / 3"));
}

TEST_F(ListingEditorViewTest, TheToolbarCountsFiltersAndOffersMissingRequired)
{
    AppRecord* app = makeApp(QStringLiteral("en-US"), {"en-US", "de-DE", "es-ES", "es-MX", "ja"});
    app->localization(QStringLiteral("ja"))->setAppDescription(QString());
    app->localization(QStringLiteral("ja"))->markSynced();
    ctx().save();
    show(app);
    auto* search = child<QLineEdit>("searchField");
    EXPECT_EQ(search->placeholderText(), QStringLiteral("Filter by code (de, fr) or name (Spanish)"));
    EXPECT_TRUE(child<QToolButton>("clearSearchButton")->isHidden());
    QTest::keyClicks(search, QStringLiteral("spanish"));
    EXPECT_EQ(child<QLabel>("countLabel")->text(), QStringLiteral("3 / 5"));
    EXPECT_EQ(view->stack()->cardCount(), 3);
    EXPECT_FALSE(child<QToolButton>("clearSearchButton")->isHidden());
    ASSERT_TRUE(testsupport::click(child<QToolButton>("clearSearchButton")));
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(view->stack()->cardCount(), 5);

    auto* missing = child<QPushButton>("missingRequiredButton");
    EXPECT_FALSE(missing->isHidden());
    EXPECT_EQ(missing->text(), QStringLiteral("1 missing required"));
    EXPECT_EQ(missing->toolTip(), QStringLiteral("Expand and filter to the locales whose required fields are still empty."));
    ASSERT_TRUE(testsupport::click(missing));
    EXPECT_EQ(child<QLabel>("countLabel")->text(), QStringLiteral("2 / 5"));
    EXPECT_TRUE(view->controller().isExpanded(*app->localization(QStringLiteral("ja"))));

    addLocale(ctx(), app, QStringLiteral("ko"));  // complete and clean: counted, not shown
    EXPECT_TRUE(waitUntil([&] { return child<QLabel>("countLabel")->text() == QStringLiteral("2 / 6"); }))
        << child<QLabel>("countLabel")->text().toStdString();
}

TEST_F(ListingEditorViewTest, TheOverflowControlsAreButtonsWhenWideAndOneMenuWhenNarrow)
{
    AppRecord* ascApp = makeApp(QStringLiteral("en-US"), {"en-US", "de-DE"});
    int bulk = 0;
    show(ascApp, {.onOpenBulkURLs = [&] { ++bulk; }}, 1200);
    auto* toolbar = view->toolbar();
    EXPECT_FALSE(toolbar->isCompact());
    auto* quick = child<QPushButton>("quickURLsButton");
    EXPECT_EQ(quick->toolTip(), QStringLiteral("Set privacy / marketing / support URLs across every locale at once"));
    ASSERT_TRUE(testsupport::click(quick));
    EXPECT_EQ(bulk, 1);
    EXPECT_TRUE(child<QPushButton>("expandAllButton")->isEnabled()) << "primary open, de-DE clean and closed";
    EXPECT_TRUE(child<QPushButton>("collapseAllButton")->isEnabled());
    EXPECT_EQ(child<QPushButton>("expandAllButton")->accessibleName(), QStringLiteral("Expand all locale rows"));

    view->resize(520, 700);
    QCoreApplication::processEvents();
    EXPECT_TRUE(toolbar->isCompact());
    auto* more = child<QToolButton>("moreButton");
    EXPECT_EQ(more->accessibleName(), QStringLiteral("More actions"));
    QStringList entries;
    for (const QAction* action : more->menu()->actions())
        entries << action->text();
    EXPECT_EQ(entries, QStringList({"Quick URLs", "Expand all locales", "Collapse all locales"}));
    more->menu()->actions().at(1)->trigger();
    EXPECT_TRUE(view->controller().allVisibleExpanded());
    EXPECT_FALSE(child<QPushButton>("expandAllButton")->isEnabled());

    // Google Play apps have no Quick URLs in either form; without the host's callback it waits, disabled.
    AppRecord* playApp = addApp(ctx(), QStringLiteral("en-US"), Storefront::playStore, QStringLiteral("play-1"));
    addLocale(ctx(), playApp, QStringLiteral("en-US"));
    show(playApp, {.onOpenBulkURLs = [] {}});
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("quickURLsButton")));
    EXPECT_EQ(child<QToolButton>("moreButton")->menu()->actions().size(), 2);
    show(ascApp);
    EXPECT_FALSE(child<QPushButton>("quickURLsButton")->isEnabled());
}

TEST_F(ListingEditorViewTest, TheResumeBannerShowsWhileAskedAndResumesThroughTheHost)
{
    AppRecord* app = makeApp(QStringLiteral("en-US"), {"en-US"});
    int resumed = 0;
    nav.setResumePushReview(true);
    nav.setResumePushReviewFields({"Title", "Keywords"});
    show(app);
    EXPECT_TRUE(child<ResumePushBanner>("resumePushBanner")->isHidden()) << "no host callback, no banner";

    show(app, {.pinnedLocale = QStringLiteral("en-US"), .onResumePushReview = [&] { ++resumed; }});
    auto* banner = child<ResumePushBanner>("resumePushBanner");
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->message(), QStringLiteral("Trim Title and Keywords below the limit, then resume to push your changes."));
    ASSERT_TRUE(testsupport::click(child<QPushButton>("resumePushReviewButton")));
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(banner->isHidden());

    nav.setResumePushReview(true);
    EXPECT_FALSE(banner->isHidden());
    ASSERT_TRUE(testsupport::click(child<QPushButton>("dismissResumeButton")));
    EXPECT_TRUE(banner->isHidden());
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(nav.resumePushReviewFields().isEmpty());
}

TEST_F(ListingEditorViewTest, EachEmptyStateSaysWhyAndClearsTheFilters)
{
    // No locale for the primary, so nothing stays listed when the filters leave nothing.
    AppRecord* app = makeApp(QStringLiteral("en-US"), {"de-DE", "fr-FR"});
    int adds = 0;
    show(app, {.onAddLocale = [&] { ++adds; }});
    auto* empty = child<EditorEmptyState>("editorEmptyState");
    auto* addRow = child<AddLocaleRow>("addLocaleButton");
    EXPECT_TRUE(empty->isHidden());
    EXPECT_FALSE(addRow->isHidden());
    EXPECT_EQ(addRow->subtitle(), QStringLiteral("Adds a new locale and auto-translates it from your primary"));
    ASSERT_TRUE(testsupport::click(addRow));
    EXPECT_EQ(adds, 1);

    ASSERT_TRUE(testsupport::click(child<IssuesSwitch>("issuesOnlyButton")));
    EXPECT_FALSE(empty->isHidden());
    EXPECT_EQ(empty->title(), QStringLiteral("All locales look good"));
    EXPECT_EQ(empty->subtitle(), QStringLiteral("No unpushed edits, no out-of-sync translations, no empty required "
                                                "fields, and nothing over the character limit."));
    EXPECT_TRUE(addRow->isHidden()) << "hidden while filtering, even with no card";

    view->controller().setNeedsAttentionOnly(false);
    QTest::keyClicks(child<QLineEdit>("searchField"), QStringLiteral("  Zulu "));
    EXPECT_EQ(empty->title(), QStringLiteral("No locales match \"Zulu\""));
    EXPECT_TRUE(empty->subtitle().isEmpty());
    ASSERT_TRUE(testsupport::click(child<QPushButton>("clearFiltersButton")));
    EXPECT_TRUE(empty->isHidden());
    EXPECT_TRUE(child<QLineEdit>("searchField")->text().isEmpty());
    EXPECT_FALSE(addRow->isHidden());

    // A search of spaces filters nothing and keeps the row.
    QTest::keyClicks(child<QLineEdit>("searchField"), QStringLiteral("   "));
    EXPECT_FALSE(addRow->isHidden());

    AppRecord* bare = addApp(ctx(), QStringLiteral("en-US"), Storefront::playStore, QStringLiteral("play-1"));
    show(bare, {.onAddLocale = [] {}});
    EXPECT_EQ(child<EditorEmptyState>("editorEmptyState")->title(), QStringLiteral("No locales match the current filter."));
    EXPECT_FALSE(child<AddLocaleRow>("addLocaleButton")->isHidden()) << "both show with no filter and no card";
    EXPECT_EQ(child<AddLocaleRow>("addLocaleButton")->subtitle(),
              QStringLiteral("Pick a Google Play listing to add to this app"));
}

TEST_F(ListingEditorViewTest, ASingleLocaleEditorShowsItsCardOrSaysTheLocaleIsMissing)
{
    AppRecord* app = makeApp(QStringLiteral("en-US"), {"en-US", "de-DE"});
    show(app, {.pinnedLocale = QStringLiteral("de-DE")});
    EXPECT_EQ(view->toolbar(), nullptr);
    ASSERT_TRUE(view->cardFor(QStringLiteral("de-DE")));
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("localeNotFound")));

    show(app, {.pinnedLocale = QStringLiteral("pt-BR")});
    EXPECT_TRUE(child<QWidget>("localeNotFound"));
}

TEST_F(ListingEditorViewTest, TheTrashOfALocaleOtherThanThePrimaryOpensItsRemovalSheet)
{
    AppRecord* app = makeApp(QStringLiteral("en-US"), {"en-US", "de-DE"});
    show(app);
    QWidget* card = view->cardFor(QStringLiteral("de-DE"));
    ASSERT_TRUE(card);
    auto* trash = card->findChild<QToolButton*>(QStringLiteral("removeButton"));
    ASSERT_TRUE(trash);
    EXPECT_TRUE(trash->isEnabled());
    EXPECT_FALSE(view->cardFor(QStringLiteral("en-US"))->findChild<QToolButton*>(QStringLiteral("removeButton"))
                     ->isVisible());
    ASSERT_TRUE(testsupport::click(trash));
    auto* sheet = view->window()->findChild<LocaleRemovalSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(&sheet->removal().localization(), app->localization(QStringLiteral("de-DE")));
    sheet->reject();
    EXPECT_TRUE(waitUntil([&] { return !view->window()->findChild<LocaleRemovalSheet*>(); }));
}

TEST_F(ListingEditorViewTest, GenerateAsksForABriefFirstThenOpensTheGenerateListingSheetOnItsLocale)
{
    AppRecord* app = makeApp(QStringLiteral("en-US"), {"en-US", "de-DE"});
    show(app, {.pinnedLocale = QStringLiteral("de-DE")});
    QWidget* card = view->cardFor(QStringLiteral("de-DE"));
    ASSERT_TRUE(card);
    auto* generate = card->findChild<QPushButton*>(QStringLiteral("generateButton"));
    ASSERT_TRUE(generate);
    ASSERT_TRUE(testsupport::click(generate));
    auto* alert = view->findChild<QMessageBox*>(QStringLiteral("briefRequiredAlert"));
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->text().contains(QStringLiteral("you can also press Ctrl+Shift+B from any workspace")));
    ASSERT_TRUE(testsupport::click(alert->findChild<QPushButton*>(QStringLiteral("openBriefEditorButton"))));
    EXPECT_EQ(nav.activeView(), AppView::overview);
    EXPECT_EQ(nav.requestBriefEdit(), 1);
    EXPECT_FALSE(view->controller().briefRequiredLocale());

    EXPECT_FALSE(view->window()->findChild<GenerateListingSheet*>());

    app->setAppBrief(QStringLiteral("Offline trail maps"));
    ASSERT_TRUE(testsupport::click(generate));
    auto* sheet = view->window()->findChild<GenerateListingSheet*>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->selectedLocale(), QStringLiteral("de-DE"));
    const QPointer<GenerateListingSheet> closing(sheet);
    sheet->reject();
    EXPECT_TRUE(waitUntil([&] { return closing.isNull(); }));
}

// A card of a fixed height: 40 px closed, its own height open, laid out at exactly that.
class FixedCard : public QWidget {
public:
    FixedCard(int openHeight, QWidget* parent) : QWidget(parent), m_openHeight(openHeight)
    {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return {300, m_open ? m_openHeight : 40}; }
    void setOpen(bool open)
    {
        m_open = open;
        updateGeometry();
    }

private:
    int m_openHeight;
    bool m_open = false;
};

// Twenty open locales of different heights: what is at the top of the view stays there while the cards above
// it open as they come near, and the end of the list is where the scroll bar ends.
TEST_F(ListingEditorViewTest, OpeningCardsAboveTheViewNeverMovesWhatIsReadAndTheEndIsReached)
{
    QStringList codes;
    for (int i = 0; i < 20; ++i)
        codes << QStringLiteral("l%1").arg(i, 2, 10, QLatin1Char('0'));
    AppRecord* app = makeApp(codes.first(), codes);
    int made = 0;
    LocaleCardFactory cards = [&made](Localization&, ListingEditorController&, QWidget* parent) {
        auto* card = new FixedCard(700 + 40 * (made++ % 5), parent);
        return LocaleCard{card, [card](bool open) { card->setOpen(open); }};
    };
    view = std::make_unique<ListingEditorView>(*app, nav, cards);
    view->resize(1000, 700);
    view->show();
    view->controller().expandAllVisible();
    ASSERT_TRUE(waitUntil([&] { return view->controller().allVisibleExpanded(); }));
    QScrollArea* area = view->scrollArea();
    QScrollBar* bar = area->verticalScrollBar();
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const auto top = [&](const QWidget* card) { return card->mapTo(area->viewport(), QPoint(0, 0)).y(); };
    // Where each card in view is, by code.
    const auto inView = [&] {
        QMap<QString, int> tops;
        for (const QString& code : codes) {
            const QWidget* card = view->cardFor(code);
            if (top(card) < area->viewport()->height() && top(card) + card->height() > 0)
                tops.insert(code, top(card));
        }
        return tops;
    };

    // The thumb dragged to the end twice, then up to the top 200 px at a time: every card in view moves by the
    // scroll only.
    for (int drag = 0; drag < 2; ++drag) {
        bar->setValue(bar->maximum());
        settle();
    }
    for (int step = 0; step < 200 && bar->value() > 0; ++step) {
        const QMap<QString, int> before = inView();
        ASSERT_FALSE(before.isEmpty());
        const int scrolled = std::min(200, bar->value());
        bar->setValue(bar->value() - scrolled);
        settle();
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            EXPECT_EQ(top(view->cardFor(it.key())), it.value() + scrolled)
                << it.key().toStdString() << " at step " << step;
        }
    }

    bar->setValue(bar->maximum());
    settle();
    EXPECT_EQ(bar->value(), bar->maximum());
    QWidget* last = view->cardFor(codes.last());
    EXPECT_EQ(last->height(), 700 + 40 * (19 % 5)) << "the last card open";
    EXPECT_LE(top(last) + last->height(), area->viewport()->height()) << "the last card in view";
}

// A long list as people have it: 40 locales, a few with unpushed edits, one over its budget.
TEST_F(ListingEditorViewTest, AFullListOfFortyLocalesAndOneLocaleRender)
{
    const QStringList codes = {"en-US", "ar-SA", "ca", "cs", "da", "de-DE", "el", "en-AU", "en-CA", "en-GB",
                               "es-ES", "es-MX", "fi", "fr-CA", "fr-FR", "he", "hi", "hr", "hu", "id",
                               "it", "ja", "ko", "ms", "nl-NL", "no", "pl", "pt-BR", "pt-PT", "ro",
                               "ru", "sk", "sv", "th", "tr", "uk", "vi", "zh-Hans", "zh-Hant", "bn-BD"};
    AppRecord* app = makeApp(QStringLiteral("en-US"), codes);
    app->localization(QStringLiteral("ar-SA"))->setSubtitle(QStringLiteral("خرائط لكل طريق"));
    app->localization(QStringLiteral("ja"))->setKeywords(QStringLiteral("地図,ハイキング,オフライン"));
    app->localization(QStringLiteral("ca"))->setTitle(QStringLiteral("Atlas — mapes de senderisme sense connexió"));
    ctx().save();
    int bulk = 0;
    show(app, {.onAddLocale = [] {}, .onOpenBulkURLs = [&] { ++bulk; }}, 1180);
    view->resize(1180, 1400);
    ASSERT_TRUE(waitUntil([&] { return view->controller().attentionCount() == 3; }));
    EXPECT_EQ(view->stack()->cardCount(), 40);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The open cards near the screen show their editors; the rest wait until they are scrolled to.
    const int open = view->stack()->openCardCount();
    EXPECT_GE(open, 1);
    EXPECT_LT(open, 4);
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(view->stack()->openCardCount(), 4) << "the primary and the three with unpushed edits";
    bar->setValue(0);
    QCoreApplication::processEvents();
    testsupport::shoot(view.get(), QStringLiteral("full-list-first-showing.png"));
    view->controller().collapseAll();
    view->resize(1180, 2600);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    testsupport::shoot(view.get(), QStringLiteral("full-list.png"));

    show(app, {.pinnedLocale = QStringLiteral("fr-FR")}, 1000);
    view->resize(1000, 900);
    QCoreApplication::processEvents();
    testsupport::shoot(view.get(), QStringLiteral("single-locale.png"));
}

} // namespace
