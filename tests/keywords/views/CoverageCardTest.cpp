#include "keywords/views/CoverageCard.h"

#include "keywords/engine/EngineFixture.h"
#include "keywords/views/KeywordGauges.h"
#include "keywords/views/KeywordTableModel.h"
#include "keywords/views/KeywordsView.h"
#include "nav/AppNavigationModel.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/PopoverProblems.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/Wait.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace enginetest;
using testsupport::child;
using testsupport::waitUntil;

class CoverageCardTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"));
    }
    void TearDown() override
    {
        card.reset();
        StoreTest::TearDown();
    }

    CoverageCard& show()
    {
        CoverageCard::Options options;
        // The banner's timers are kept here and fired by the test, in the order a clock would fire them.
        options.schedule = [this](std::chrono::milliseconds delay, std::function<void()> task) {
            delays.append(delay);
            timers.append(std::move(task));
        };
        options.now = [] { return utc(2026, 3, 4, 12); };
        card = std::make_unique<CoverageCard>(*app, ctx(), nav, std::move(options));
        card->resize(720, card->sizeHint().height());
        card->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(card.get()));
        return *card;
    }
    QString text(const char* name) const { return child<QLabel>(*card, name)->text(); }
    QString errorText() const { return child<ErrorLine>(*card, "applyErrorLabel")->text(); }
    bool shown(const char* name) const { return child<QWidget>(*card, name)->isVisibleTo(card.get()); }
    // The top of the keyword table's first row in the window; the card spans the width, so only its height could move
    // it.
    static int firstRowTop(KeywordsView& view)
    {
        QCoreApplication::processEvents();  // a layout that was asked for is done
        QTableView* table = view.table();
        return table->viewport()->mapTo(&view, table->visualRect(view.model().index(0, 0)).topLeft()).y();
    }
    // Runs the banner's fade to its end through the animation itself, not by waiting for it.
    void endFade() const
    {
        auto* fade = child<QPropertyAnimation>(*card, "packBannerFade");
        fade->setCurrentTime(fade->duration());
    }

    AppRecord* app = nullptr;
    AppNavigationModel nav;
    std::unique_ptr<CoverageCard> card;
    QList<std::chrono::milliseconds> delays;
    QList<std::function<void()>> timers;
};

TEST_F(CoverageCardTest, PacksShowsTheBannerAndHidesItAfterItsDelay)
{
    Localization* en = addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("photo, editor"));
    addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("us"), false, 50, 50);
    addKeyword(ctx(), app, QStringLiteral("collage"), QStringLiteral("us"), true, 45, 10);
    addKeyword(ctx(), app, QStringLiteral("filters"), QStringLiteral("us"), false, 45, 10);
    addKeyword(ctx(), app, QStringLiteral("retouch"), QStringLiteral("us"), false, 80, 90);
    ctx().save();
    show();
    EXPECT_EQ(text("coverageTitle"), "Keyword coverage · English (United States)");
    EXPECT_EQ(text("coverageSummary"), "1 of 4 tracked terms deployed · 1 favorite missing");
    EXPECT_EQ(child<MetricRing>(*card, "coverageRing")->face().value, 25.0);
    EXPECT_EQ(child<QPushButton>(*card, "missingButton")->text(), "3 missing");

    // The popover groups what is missing: favourites, priority targets, the rest.
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*card, "missingButton")));
    QFrame* popover = card->missingPopover();
    ASSERT_TRUE(popover);
    ASSERT_TRUE(waitUntil([&] { return popover->isVisible(); }));
    QStringList groups;
    for (const QLabel* header : popover->findChildren<QLabel*>("missingGroupHeader"))
        groups.append(header->text());
    EXPECT_EQ(groups, (QStringList{"★ Favorites", "Priority targets", "Other tracked terms"}));
    EXPECT_EQ(popover->findChild<QLabel*>("missingCount")->text(), "3");
    testsupport::shoot(popover, "coverage-card-popover.png");
    popover->hide();

    ASSERT_TRUE(testsupport::click(child<QPushButton>(*card, "packButton")));
    EXPECT_EQ(en->keywords(), "photo,editor,collage,filters,retouch");
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_TRUE(shown("packBanner"));
    EXPECT_EQ(text("bannerText"), "Added 3 keywords to English (United States)");
    ASSERT_EQ(delays, QList<std::chrono::milliseconds>{std::chrono::milliseconds(3500)});
    ASSERT_TRUE(waitUntil([&] { return card->findChild<QWidget*>("allDeployedLabel")->isVisibleTo(card.get()); }));
    endFade();  // the banner fully in
    testsupport::shoot(card.get(), "coverage-card-banner.png");

    timers.takeFirst()();
    endFade();
    EXPECT_FALSE(shown("packBanner"));
    EXPECT_EQ(card->packSuccessCount(), 0);
}

// The card's "missing" button near the screen's right or bottom edge (where Research puts it on a laptop's
// 1280-pixel screen): the 320×380 popover opens inside the screen, every "Tough" badge in view, instead of running
// past its edge.
TEST_F(CoverageCardTest, TheMissingPopoverOpensInsideTheScreen)
{
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("photo"));
    for (const char* term : {"collage", "filters", "retouch", "lens"})
        addKeyword(ctx(), app, QString::fromLatin1(term), QStringLiteral("us"), false, 80, 90);
    ctx().save();
    show();
    const QRect area = card->screen()->availableGeometry();
    auto* button = child<QPushButton>(*card, "missingButton");
    const QPoint inCard = button->mapTo(card.get(), QPoint(0, 0));
    const QList<QPoint> buttonPlaces{QPoint(area.right() - 254, area.top() + 120),
                                     QPoint(area.right() - 254, area.bottom() - 60)};
    for (const QPoint& place : buttonPlaces) {
        card->move(place - inCard);
        QCoreApplication::processEvents();
        ASSERT_TRUE(testsupport::click(button));
        QFrame* popover = card->missingPopover();
        ASSERT_TRUE(popover);
        ASSERT_TRUE(waitUntil([&] { return popover->isVisible(); }));
        EXPECT_EQ(popover->size(), QSize(320, 380));
        EXPECT_TRUE(area.contains(popover->frameGeometry()))
            << "the popover spans " << popover->frameGeometry().left() << ".." << popover->frameGeometry().right()
            << " × " << popover->frameGeometry().top() << ".." << popover->frameGeometry().bottom() << " of a screen "
            << area.width() << "×" << area.height();
        popover->hide();
    }
}

// The popover is a list to read: Tab comes to every missing term in turn, each read by its term and its target and
// showing the focus ring, and the keyboard never rests on the page that scrolls them (which shows nothing and reads
// as a nameless filler); more terms than the popover shows are reached all the same.
TEST_F(CoverageCardTest, TheKeyboardReachesEveryMissingTerm)
{
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("photo"));
    QStringList terms;
    for (int i = 0; i < 16; ++i) {
        terms.append(QStringLiteral("term %1").arg(i));
        addKeyword(ctx(), app, terms.last(), QStringLiteral("us"), i % 5 == 0, 40 + i, 10 + i);
    }
    ctx().save();
    show();
    card->activateWindow();
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*card, "missingButton")));
    QFrame* popover = card->missingPopover();
    ASSERT_TRUE(popover && waitUntil([&] { return popover->isVisible(); }));

    EXPECT_EQ(testsupport::popoverProblems(*popover), QStringList());
    QStringList read;
    for (const QPointer<QWidget>& stop : testsupport::popovercheck::tabStops(*popover)) {
        const QString name = stop ? testsupport::accessibilitycheck::nameOf(stop) : QString();
        for (const QString& term : std::as_const(terms)) {
            if (name.startsWith(term + u','))
                read.append(term);
        }
    }
    read.sort();
    terms.sort();
    EXPECT_EQ(read, terms);
    popover->hide();
}

TEST_F(CoverageCardTest, ASecondPackKeepsTheBannerForItsOwnDelay)
{
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QString());
    addKeyword(ctx(), app, QStringLiteral("alpha"), QStringLiteral("us"), false, 45, 10);
    ctx().save();
    show();
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*card, "packButton")));
    EXPECT_EQ(text("bannerText"), "Added 1 keyword to English (United States)");

    addKeyword(ctx(), app, QStringLiteral("beta"), QStringLiteral("us"), false, 45, 10);
    addKeyword(ctx(), app, QStringLiteral("gamma"), QStringLiteral("us"), false, 45, 10);
    ASSERT_TRUE(waitUntil([&] { return child<QPushButton>(*card, "missingButton")->text() == "2 missing"; }));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*card, "packButton")));
    EXPECT_EQ(text("bannerText"), "Added 2 keywords to English (United States)");
    ASSERT_EQ(timers.size(), 2);

    // The first pack's timer comes due and leaves the second banner alone; the second one's hides it.
    timers[0]();
    EXPECT_TRUE(shown("packBanner"));
    EXPECT_EQ(card->packSuccessCount(), 2);
    timers[1]();
    endFade();
    EXPECT_FALSE(shown("packBanner"));
}

TEST_F(CoverageCardTest, ReviewInMarketsHidesTheBannerAndOpensThePrimaryLocale)
{
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QString());
    addKeyword(ctx(), app, QStringLiteral("alpha"), QStringLiteral("us"), false, 45, 10);
    ctx().save();
    show();
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*card, "packButton")));
    QStringList written;
    QObject::connect(&nav, &AppNavigationModel::activeViewChanged, [&] { written.append("activeView"); });
    QObject::connect(&nav, &AppNavigationModel::marketsSelectedLocaleChanged,
                     [&] { written.append("marketsSelectedLocale"); });
    QObject::connect(&nav, &AppNavigationModel::pendingLocaleChanged, [&] { written.append("pendingLocale"); });
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*card, "reviewInMarketsButton")));
    EXPECT_EQ(written, (QStringList{"activeView", "marketsSelectedLocale", "pendingLocale"}));
    EXPECT_EQ(nav.activeView(), AppView::markets);
    EXPECT_EQ(nav.marketsSelectedLocale(), QStringLiteral("en-US"));
    EXPECT_EQ(nav.pendingLocale(), QStringLiteral("en-US"));
    endFade();
    EXPECT_FALSE(shown("packBanner"));
    // The timer of the banner that Review hid finds nothing to do.
    timers.takeFirst()();
    EXPECT_EQ(card->packSuccessCount(), 0);
}

// The banner floats over the card's bottom edge: the keyword table under the card stands where it stood before,
// while and after the banner shows, at either window size. Its fades are read from the animation itself.
TEST_F(CoverageCardTest, TheBannerMovesNothingOnTheScreen)
{
    Localization* en = addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QString());
    addKeyword(ctx(), app, QStringLiteral("alpha"), QStringLiteral("us"), false, 45, 10);
    addKeyword(ctx(), app, QStringLiteral("beta"), QStringLiteral("us"), false, 60, 20);
    ctx().save();
    for (const QSize size : {QSize(1280, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        en->setKeywords(QString());
        ctx().save();
        KeywordsView view(*app, ctx(), nav);
        view.resize(size);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const auto firstRow = [&] { return firstRowTop(view); };
        const int before = firstRow();

        ASSERT_TRUE(testsupport::click(child<QPushButton>(view, "packButton")));
        auto* banner = child<QWidget>(view, "packBanner");
        EXPECT_TRUE(banner->isVisibleTo(&view));
        EXPECT_EQ(firstRow(), before);
        auto* fade = view.findChild<QPropertyAnimation*>("packBannerFade");
        ASSERT_TRUE(fade);
        EXPECT_EQ(fade->startValue().toDouble(), 0.0);
        EXPECT_EQ(fade->endValue().toDouble(), 1.0);
        fade->setCurrentTime(fade->duration());
        EXPECT_EQ(firstRow(), before);
        // Inside the card, its bottom lifted 6 points above the card's.
        const auto* coverage = child<CoverageCard>(view, "coverageCard");
        EXPECT_TRUE(coverage->rect().contains(banner->geometry()));
        EXPECT_EQ(banner->geometry().bottom() + 1, coverage->height() - 6);

        ASSERT_TRUE(testsupport::click(child<QPushButton>(view, "reviewInMarketsButton")));
        EXPECT_EQ(fade->startValue().toDouble(), 1.0);
        EXPECT_EQ(fade->endValue().toDouble(), 0.0);
        EXPECT_EQ(firstRow(), before);
        fade->setCurrentTime(fade->duration());
        EXPECT_FALSE(banner->isVisibleTo(&view));
        EXPECT_EQ(firstRow(), before);
    }
}

// A failed pack says why over the card's bottom edge, as the banner does: the keyword table under the card stays where
// it stood when the text comes, and when the next pack takes it away.
TEST_F(CoverageCardTest, AFailureFloatsOverTheCardAndMovesNothing)
{
    Localization* en = addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QString(49, u'a') + u',' + QString(49, u'b'));
    addKeyword(ctx(), app, QStringLiteral("x"), QStringLiteral("us"), false, 45, 10);
    addKeyword(ctx(), app, QStringLiteral("y"), QStringLiteral("us"), false, 60, 20);
    ctx().save();
    KeywordsView view(*app, ctx(), nav);
    view.resize(1280, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto firstRow = [&] { return firstRowTop(view); };
    const int before = firstRow();

    ASSERT_TRUE(testsupport::click(child<QPushButton>(view, "packButton")));
    auto* error = child<ErrorLine>(view, "applyErrorLabel");
    ASSERT_TRUE(error->isVisibleTo(&view));
    EXPECT_EQ(firstRow(), before);
    const auto* coverage = child<CoverageCard>(view, "coverageCard");
    EXPECT_TRUE(coverage->rect().contains(error->geometry()));
    EXPECT_GE(error->height(), error->heightForWidth(error->width()));  // every line of it

    en->setKeywords(QStringLiteral("alpha"));
    ctx().save();
    ASSERT_TRUE(testsupport::click(child<QPushButton>(view, "packButton")));
    EXPECT_FALSE(error->isVisibleTo(&view));
    EXPECT_EQ(firstRow(), before);
}

TEST_F(CoverageCardTest, FailuresStayUnderTheCardUntilTheNextAttempt)
{
    const QString ninetyNine = QString(49, u'a') + u',' + QString(49, u'b');
    Localization* en = addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, ninetyNine);
    addKeyword(ctx(), app, QStringLiteral("x"), QStringLiteral("us"), false, 45, 10);
    ctx().save();
    show();
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*card, "packButton")));
    EXPECT_EQ(errorText(), "Nothing to add — everything that fits is already in your keywords field.");
    EXPECT_TRUE(shown("applyErrorLabel"));
    EXPECT_TRUE(timers.isEmpty());

    // Room again, but the store refuses the save: the field keeps the packed text and the card says why.
    en->setKeywords(QStringLiteral("alpha"));
    ctx().save();
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Localization BEGIN "
                        "SELECT RAISE(ABORT, 'disk full'); END"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*card, "packButton")));
    EXPECT_TRUE(errorText().startsWith("Couldn't save: ")) << errorText().toStdString();
    EXPECT_FALSE(shown("packBanner"));
    EXPECT_EQ(en->keywords(), "alpha,x");
    EXPECT_TRUE(ctx().hasChanges());
    exec(QStringLiteral("DROP TRIGGER refuse"));
}

TEST_F(CoverageCardTest, WithoutTermsInThePrimaryCountryTheCardOffersNothing)
{
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("photo"));
    addKeyword(ctx(), app, QStringLiteral("fotos"), QStringLiteral("de"), true, 45, 10);
    ctx().save();
    show();
    EXPECT_EQ(text("coverageSummary"), "No keywords tracked for US yet. Add a few to see coverage.");
    EXPECT_EQ(child<MetricRing>(*card, "coverageRing")->face().value, std::nullopt);
    EXPECT_FALSE(shown("missingButton"));
    EXPECT_FALSE(shown("allDeployedLabel"));

    // Only Low Priority terms missing: nothing to pack, yet the summary still counts them.
    addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("us"), false, 50, 50);
    addKeyword(ctx(), app, QStringLiteral("cheap"), QStringLiteral("us"), false, 10, 10);
    ASSERT_TRUE(waitUntil([&] { return shown("allDeployedLabel"); }));
    EXPECT_EQ(text("coverageSummary"), "1 of 2 tracked terms deployed");
}

// Low Priority terms are never missing yet count as not deployed: after a scan made every term Low Priority, the
// card said "0 of 6 tracked terms deployed" beside "All tracked terms deployed".
TEST_F(CoverageCardTest, TheLineBesideTheSummaryAgreesWithIt)
{
    Localization* en = addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QString());
    const QStringList terms{"alpha", "beta", "gamma", "delta", "epsilon", "zeta"};
    for (const QString& term : terms)
        addKeyword(ctx(), app, term, QStringLiteral("us"), false, 10, 10);  // Low Priority
    ctx().save();
    show();
    const auto line = [&] { return child<SymbolTextLabel>(*card, "allDeployedLabel"); };
    const struct {
        const char* field;
        const char* summary;
        const char* line;
        ColorRole role;
    } cases[] = {
        {"", "0 of 6 tracked terms deployed", "Only Low Priority terms not deployed", ColorRole::Secondary},
        {"alpha,beta,gamma", "3 of 6 tracked terms deployed", "Only Low Priority terms not deployed",
         ColorRole::Secondary},
        {"alpha,beta,gamma,delta,epsilon,zeta", "6 of 6 tracked terms deployed", "All tracked terms deployed",
         ColorRole::Green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        en->setKeywords(QString::fromLatin1(c.field));
        ASSERT_TRUE(waitUntil([&] { return text("coverageSummary") == QString::fromLatin1(c.summary); }));
        EXPECT_TRUE(shown("allDeployedLabel"));
        EXPECT_FALSE(shown("missingButton"));
        EXPECT_EQ(line()->text(), QString::fromLatin1(c.line));
        EXPECT_EQ(line()->role(), c.role);
    }
}

TEST_F(CoverageCardTest, TheTrackedKeywordsScreenShowsItWhileTheAppTracksAKeyword)
{
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QString());
    ctx().save();
    KeywordsView view(*app, ctx(), nav);
    view.resize(1200, 600);
    view.show();
    QWidget* holder = child<QWidget>(view, "coverageCardHolder");
    EXPECT_FALSE(holder->isVisibleTo(&view));
    addKeyword(ctx(), app, QStringLiteral("alpha"), QStringLiteral("us"), false, 45, 10);
    ctx().save();
    ASSERT_TRUE(waitUntil([&] { return holder->isVisibleTo(&view); }));
    EXPECT_TRUE(holder->findChild<CoverageCard*>());
    testsupport::shoot(&view, "coverage-card-on-keywords-screen.png");
}

} // namespace
