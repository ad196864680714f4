/*
 * Checks the small widgets that show how much of a character budget is used, and the flag label of
 * a locale. The counter and the fill bar take new counts through setCounts() and ease towards
 * them, so a test either looks at once, to catch the animation under way, or waits for it to end.
 * The strip is bound to a Localization instead and catches up with it through the event loop.
 */
#include "editor/EditorFixture.h"
#include "editor/views/LocaleFieldStrip.h"
#include "platform/prefs/PrefKeys.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/CharacterFillBar.h"
#include "ui/widgets/LocaleFlagLabel.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class BudgetWidgetsTest : public testsupport::StoreTest {};

TEST_F(BudgetWidgetsTest, TheCounterShowsItsLookAndItsBadge)
{
    // 31 of 30 is one over, which gives the red text and the "1 over the limit." tooltip.
    CharacterCounter counter(31, 30, 30);
    counter.show();
    EXPECT_EQ(counter.findChild<QLabel*>("counterText")->text(), QStringLiteral("31/30"));
    EXPECT_EQ(counter.textColour(), colors::color(ColorRole::Red, counter.palette()));
    EXPECT_EQ(counter.accessibleName(), QStringLiteral("31 of 30 characters used"));
    EXPECT_TRUE(counter.toolTip().startsWith(QStringLiteral("1 over the limit.")));
    ASSERT_TRUE(counter.badge()->isVisible());
    EXPECT_TRUE(counter.badge()->toolTip().startsWith(QStringLiteral("This text contains non-Latin")));

    counter.setCounts(3, 30, 3);
    EXPECT_TRUE(waitUntil([&] { return !counter.isAnimating(); }));
    EXPECT_FALSE(counter.badge()->isVisible());
    counter.setCounts(3, 0, 3);  // no budget: nothing at all
    EXPECT_FALSE(counter.isVisible());

    CharacterFillBar bar(0, 0);
    EXPECT_TRUE(bar.isHidden());
}

TEST_F(BudgetWidgetsTest, ChangesEaseInUnlessMotionIsReduced)
{
    CharacterCounter counter(10, 30, 10);
    CharacterFillBar bar(10, 30);
    counter.show();
    bar.show();
    const QColor red = colors::color(ColorRole::Red, counter.palette());

    counter.setCounts(31, 30, 31);
    bar.setCounts(31, 30);
    // No event-loop turn has passed since setCounts(), so both animations are still near their
    // start: the text is not red yet and the bar is still on its way up from 10/30.
    EXPECT_TRUE(counter.isAnimating());
    EXPECT_TRUE(bar.isAnimating());
    EXPECT_NE(counter.textColour(), red);
    EXPECT_LT(bar.shownFraction(), 1.0);
    ASSERT_TRUE(waitUntil([&] { return !counter.isAnimating() && !bar.isAnimating(); }));
    EXPECT_EQ(counter.textColour(), red);
    // 31/30 is more than a full bar, so the fraction stops at 1.0.
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 1.0);

    // With reduced motion the same calls must land on their final look before they return, hence
    // no waiting from here on.
    prefs().set(pref::ReduceMotion, true);
    counter.setCounts(5, 30, 5);
    bar.setCounts(5, 30);
    EXPECT_FALSE(counter.isAnimating());
    EXPECT_FALSE(bar.isAnimating());
    EXPECT_EQ(counter.textColour(), colors::color(ColorRole::Secondary, counter.palette()));
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 5.0 / 30);
    EXPECT_EQ(bar.shownColour(), colors::color(ColorRole::Green, bar.palette()));
}

TEST_F(BudgetWidgetsTest, TheStripFollowsTheLocale)
{
    AppRecord* app = editortest::addApp(ctx(), QStringLiteral("en-US"));
    Localization* loc = editortest::addLocale(ctx(), app, QStringLiteral("de-DE"));
    LocaleFieldStrip strip(Storefront::appStore, *loc);
    const QList<QWidget*> cells = strip.cells();
    ASSERT_EQ(cells.size(), 6);
    // The five characters are the text "Title" that the new locale starts with.
    EXPECT_EQ(cells[0]->toolTip(), QStringLiteral("Title: 5 of 30 characters"));
    EXPECT_EQ(cells[2]->accessibleName(), QStringLiteral("Keywords: empty"));

    // 29 letters and one emoji look like 30 characters, but the emoji takes two UTF-16 units, so
    // the count is 31 and over the limit.
    loc->setTitle(QString(29, u'a') + QString::fromUtf16(u"\U0001F44D"));
    EXPECT_TRUE(waitUntil([&] {
        return cells[0]->toolTip() == QString::fromUtf8("Title: 31 of 30 characters — over the limit");
    }));

    LocaleFieldStrip play(Storefront::playStore, *loc);
    // The same localization gives six cells for the App Store and three for Google Play.
    EXPECT_EQ(play.cells().size(), 3);
}

TEST_F(BudgetWidgetsTest, TheFlagLabelShowsTheFlagAndSaysTheName)
{
    LocaleFlagLabel flag(QStringLiteral("pt-br"));
    // The two code points are the regional indicators B and R, so the lower-case region of "pt-br"
    // is understood too.
    EXPECT_EQ(flag.text(), QString::fromUtf16(u"\U0001F1E7\U0001F1F7"));
    EXPECT_EQ(flag.accessibleName(), QStringLiteral("Portuguese (Brazil)"));
    flag.setCode(QStringLiteral("zh-Hans"));
    // "zh-Hans" names a script and no region, so there is no country to show and a white flag
    // stands in.
    EXPECT_EQ(flag.text(), QString::fromUtf16(u"\U0001F3F3\uFE0F"));
}

} // namespace
