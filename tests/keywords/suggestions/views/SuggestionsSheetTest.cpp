/*
 * Opens the suggestions sheet from a real keywords view against a fake iTunes server and checks
 * which names it offers, which it marks as tracked and what its buttons add. Each test sets the
 * fake's answer for the seed "tide" before opening the sheet, because opening is what sends the
 * search. It then waits for loading to end and works through child widgets found by object name.
 * Results are read back from the app's keywords as well as from the sheet. The seed decides both
 * the search term and the country that picks are added to.
 */
#include "keywords/suggestions/views/SuggestionsSheet.h"

#include "keywords/views/KeywordsView.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "nav/AppNavigationModel.h"
#include "support/Click.h"
#include "support/FakeItunes.h"
#include "support/PromptFixture.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/widgets/EmptyStatePanel.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

using testsupport::PromptFixture;
using testsupport::waitUntil;

// Ids run from 701 upwards, one per name, so two names that differ only in case still arrive as
// separate results.
QJsonArray resultTitles(const QStringList& names)
{
    QJsonArray list;
    qint64 id = 700;
    for (const QString& name : names)
        list.append(QJsonObject{{"trackId", ++id}, {"trackName", name}});
    return list;
}

// The sheet as the keywords screen opens it, its picks going through the screen's add.
class SuggestionsSheetTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Set before the view is built, so that its searches go to the fake server.
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        app = PromptFixture::addBareApp(ctx());
        seed = PromptFixture::addKeyword(ctx(), app, QStringLiteral("tide"), QStringLiteral("de"), false);
        // Two tracked neighbours for the seed: "moon phase" shares its country and "Surf" does
        // not, which lets a test tell tracking here from tracking elsewhere.
        PromptFixture::addKeyword(ctx(), app, QStringLiteral("moon phase"), QStringLiteral("de"), false);
        PromptFixture::addKeyword(ctx(), app, QStringLiteral("Surf"), QStringLiteral("us"), false);
        ctx().save();
        view = std::make_unique<KeywordsView>(*app, ctx(), nav, [] {});
        view->resize(900, 600);
        view->show();
    }
    void TearDown() override
    {
        // The view was handed the app and the context, so it is destroyed before the base class
        // tears down.
        view.reset();
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }
    // Opens the sheet for whatever seed currently points at; a test may reassign it first.
    // findChild returns a single match, so an earlier sheet has to be gone before a second one is
    // opened.
    SuggestionsSheet* open()
    {
        view->openSuggestions(seed);
        auto* sheet = view->findChild<SuggestionsSheet*>();
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }
    // Matches the checkbox's "term" property exactly, so "Photo" and "photo" are two rows, and a
    // name that is cut short on screen is still found. Gives nullptr when no row carries the name.
    static QWidget* row(SuggestionsSheet* sheet, const QString& name)
    {
        for (QCheckBox* box : sheet->findChildren<QCheckBox*>(QStringLiteral("suggestionCheck"))) {
            if (box->property("term").toString() == name)
                return box->parentWidget();
        }
        return nullptr;
    }
    // Keeps the order of the app's keywords, which is how a test sees the order in which picks
    // were added.
    QStringList termsIn(const QString& country) const
    {
        QStringList out;
        for (const Keyword* keyword : app->keywords()) {
            if (keyword->country() == country)
                out << keyword->term();
        }
        return out;
    }

    fake::FakeItunes itunes;
    AppNavigationModel nav;
    AppRecord* app = nullptr;
    Keyword* seed = nullptr;
    std::unique_ptr<KeywordsView> view;
};

TEST_F(SuggestionsSheetTest, NamesTrackedInTheSeedsCountryAreMarkedAndTheRestAddInSortedOrder)
{
    itunes.setSearchResults(QStringLiteral("tide"), QStringLiteral("de"),
                            resultTitles({"Moon Phase", "surf", "photo", "Photo", "Tide Chart"}));
    SuggestionsSheet* sheet = open();
    // An empty sheet that is not loading would meet the first condition alone, hence the second.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isLoading() && !sheet->suggestions().isEmpty(); }));
    EXPECT_EQ(itunes.searches().first().queryValue(QStringLiteral("country")), QStringLiteral("de"));
    QWidget* moon = row(sheet, QStringLiteral("Moon Phase"));
    ASSERT_NE(moon, nullptr);
    EXPECT_NE(moon->findChild<QWidget*>(QStringLiteral("trackedMark")), nullptr);
    EXPECT_FALSE(moon->findChild<QCheckBox*>()->isEnabled());
    // Surf is tracked only in us: addable here.
    EXPECT_NE(row(sheet, QStringLiteral("surf"))->findChild<QPushButton*>(QStringLiteral("addRowButton")), nullptr);
    auto* count = sheet->findChild<QLabel*>(QStringLiteral("selectionCount"));
    // Five names came back; "Moon Phase" is tracked in de whatever its case, which leaves four to
    // pick.
    EXPECT_EQ(count->text(), QStringLiteral("0 of 4 selected"));
    auto* add = sheet->findChild<QPushButton*>(QStringLiteral("addSelectedButton"));
    EXPECT_EQ(add->toolTip(), QStringLiteral("Add every selected suggestion to your tracked keywords for DE."));
    testsupport::shoot(sheet, QStringLiteral("seed-suggestions.png"));

    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("selectAllButton"))));
    EXPECT_EQ(count->text(), QStringLiteral("4 of 4 selected"));
    // The button counts picks, not the keywords they will make: both spellings of photo are among
    // the four, and only three keywords result.
    EXPECT_EQ(add->text(), QStringLiteral("Add 4"));
    ASSERT_TRUE(testsupport::click(add));
    // Photo sorts before photo, and photo is tracked once Photo is.
    EXPECT_EQ(termsIn(QStringLiteral("de")),
              (QStringList{"tide", "moon phase", "Photo", "Tide Chart", "surf"}));
    // Adding clears the selection but leaves the sheet open. By now all five names count as
    // tracked.
    EXPECT_TRUE(sheet->selected().isEmpty());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("selectionCount"))->isVisibleTo(sheet));
    EXPECT_NE(row(sheet, QStringLiteral("photo"))->findChild<QWidget*>(QStringLiteral("trackedMark")), nullptr);
    // The add has saved its keywords itself; nothing is left pending in the context.
    EXPECT_FALSE(ctx().hasChanges());
}

// App names from the store search are offered as terms: each as one clean line, a name longer than the keyword
// field left out, and a long one cut short in its row (whole in its tooltip) so that the row's Add stays inside the
// sheet at its narrowest.
TEST_F(SuggestionsSheetTest, NamesAreOfferedAsCleanLinesThatFitTheKeywordFieldAndTheSheet)
{
    // An escape control character and a right-to-left override: neither shows as text, and both
    // must be gone from the offered name.
    const QString esc(QChar(0x1B));
    const QString rlo(QChar(0x202E));
    // 5 + 95 = 100 characters, the longest name still offered.
    const QString longest = QStringLiteral("Tide ") + QString(95, u'w');
    // Length is judged after cleaning: longest plus two stripped characters is 102 long as
    // answered, yet is offered at 100, while one more visible letter makes 101 and drops the name.
    // A line break inside a name turns into a space, and one at the end disappears.
    const struct {
        QString answered;
        QString offered;  // empty when the name is left out
    } cases[] = {
        {"Tide" + esc + " Chart" + rlo, "Tide Chart"},
        {"Surf\nForecast\r\n", "Surf Forecast"},
        {longest + esc + rlo, longest},
        {esc + rlo + "Sea " + QString(400, u'x') + "\nLog", {}},
        {longest + u'w', {}},
    };
    QStringList answered;
    QStringList offered;
    for (const auto& c : cases) {
        answered << c.answered;
        if (!c.offered.isEmpty())
            offered << c.offered;
    }
    itunes.setSearchResults(QStringLiteral("tide"), QStringLiteral("de"), resultTitles(answered));
    SuggestionsSheet* sheet = open();
    ASSERT_TRUE(waitUntil([&] { return !sheet->isLoading() && !sheet->suggestions().isEmpty(); }));
    // Comparing whole lists also proves that the two overlong names are absent and that the
    // answer's order is kept.
    EXPECT_EQ(sheet->suggestions(), offered);

    sheet->resize(sheet->minimumSize());
    // A window may take its new size only once events are handled, and the geometry checks below
    // need the final layout.
    ASSERT_TRUE(waitUntil([&] { return sheet->size() == sheet->minimumSize(); }));
    testsupport::shoot(sheet, QStringLiteral("seed-suggestions-long-name.png"));
    for (const QString& name : offered) {
        QWidget* shown = row(sheet, name);
        ASSERT_NE(shown, nullptr) << name.toStdString();
        auto* box = shown->findChild<QCheckBox*>();
        // The rich-text form lets a long name wrap in the tooltip and escapes characters that
        // would read as markup.
        EXPECT_EQ(box->toolTip(), Qt::convertFromPlainText(name, Qt::WhiteSpaceNormal));
        auto* add = shown->findChild<QPushButton*>(QStringLiteral("addRowButton"));
        // The button's rectangle in the sheet's own coordinates; it must lie inside as a whole.
        const QRect inSheet(add->mapTo(sheet, QPoint(0, 0)), add->size());
        EXPECT_TRUE(sheet->rect().contains(inSheet)) << name.toStdString() << " add at " << inSheet.x() << "+"
                                                     << inSheet.width() << " in " << sheet->width();
    }
    ASSERT_TRUE(testsupport::click(row(sheet, longest)->findChild<QPushButton*>(QStringLiteral("addRowButton"))));
    EXPECT_TRUE(termsIn(QStringLiteral("de")).contains(longest));

    // The added name is a seed of its own: its sheet can be as narrow as any, its title ending in "…".
    const QPointer<SuggestionsSheet> closing(sheet);
    sheet->close();
    // Waits for the sheet to be deleted, not just hidden, as open() could otherwise find the old
    // one.
    ASSERT_TRUE(waitUntil([&] { return closing.isNull(); }));
    seed = app->keywords().last();
    ASSERT_EQ(seed->term(), longest);
    SuggestionsSheet* seeded = open();
    // No answer was set for this seed, so the wait asks only for the end of loading and not for
    // names.
    ASSERT_TRUE(waitUntil([&] { return seeded->isVisible() && !seeded->isLoading(); }));
    EXPECT_LE(seeded->minimumSizeHint().width(), seeded->minimumWidth());
}

TEST_F(SuggestionsSheetTest, AFailedSearchOffersTryAgain)
{
    itunes.failSearch(QStringLiteral("tide"), 500);
    SuggestionsSheet* sheet = open();
    // The panel is fetched once and watched: it is already there while the search runs, and a
    // failure makes it visible.
    auto* empty = sheet->findChild<EmptyStatePanel*>(QStringLiteral("noSuggestionsState"));
    ASSERT_TRUE(waitUntil([&] { return !sheet->isLoading() && empty->isVisible(); }));
    EXPECT_EQ(empty->title(), QStringLiteral("No suggestions for \"tide\""));
    EXPECT_TRUE(empty->description().startsWith(QStringLiteral("iTunes Search didn't return apps ranking for this term in DE.")));

    // The failure is lifted and an answer set before the click, since the click sends the new
    // search at once.
    itunes.clearSearchFailures();
    itunes.setSearchResults(QStringLiteral("tide"), QStringLiteral("de"), resultTitles({"Tide Chart"}));
    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("tryAgainButton"))));
    ASSERT_TRUE(waitUntil([&] { return sheet->suggestions() == QStringList{"Tide Chart"}; }));
    // Adds through the row's own button, with nothing selected. The row is looked up again
    // afterwards, so the check holds even if the add rebuilds the rows.
    ASSERT_TRUE(testsupport::click(
        row(sheet, QStringLiteral("Tide Chart"))->findChild<QPushButton*>(QStringLiteral("addRowButton"))));
    EXPECT_TRUE(termsIn(QStringLiteral("de")).contains(QStringLiteral("Tide Chart")));
    EXPECT_NE(row(sheet, QStringLiteral("Tide Chart"))->findChild<QWidget*>(QStringLiteral("trackedMark")), nullptr);
}

} // namespace
