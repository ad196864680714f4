#include "keywords/tools/views/KeywordOptimizerSheet.h"

#include "keywords/engine/EngineFixture.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "support/Click.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

using namespace enginetest;

class KeywordOptimizerSheetTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"));
        locale = addLocale(ctx(), app, QStringLiteral("en-US"), QStringLiteral("Lens"), QStringLiteral("Snap"),
                           QStringLiteral("filter,collage"));
        locale->markSynced();
        ctx().save();
    }
    void open()
    {
        sheet = std::make_unique<KeywordOptimizerSheet>(*app, *locale, ctx(), nav);
        sheet->show();
    }
    QPushButton* button(const char* name) const { return sheet->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString slackChip() const
    {
        QWidget* chip = sheet->findChild<QWidget*>(QStringLiteral("slackChip"));
        if (!chip)
            return QStringLiteral("none");
        const QList<QLabel*> labels = chip->findChildren<QLabel*>();
        return labels.isEmpty() ? QString() : labels.last()->text();
    }

    AppNavigationModel nav;
    AppRecord* app = nullptr;
    Localization* locale = nullptr;
    std::unique_ptr<KeywordOptimizerSheet> sheet;
};

TEST_F(KeywordOptimizerSheetTest, WithoutTrackedKeywordsItOffersResearch)
{
    addKeyword(ctx(), app, QStringLiteral("kamera"), QStringLiteral("de"), false, 60, 20);
    open();
    EXPECT_FALSE(sheet->session().plan());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("optimizerStorefront"))->text(),
              QStringLiteral("storefront US · 0 tracked"));
    EXPECT_EQ(sheet->footerStatus(), QString());
    EXPECT_FALSE(button("applyButton")->isEnabled());
    ASSERT_TRUE(testsupport::click(button("openResearchButton")));
    EXPECT_EQ(nav.activeView(), AppView::research);
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(KeywordOptimizerSheetTest, ApplyUndoAndRecomputeMoveThroughTheStates)
{
    addKeyword(ctx(), app, QStringLiteral("collage"), QStringLiteral("us"), true, 60, 20);
    addKeyword(ctx(), app, QStringLiteral("filter"), QStringLiteral("us"), false, 62.5, 10);
    addKeyword(ctx(), app, QStringLiteral("photo editor"), QStringLiteral("us"), false, 70, 40);
    ctx().save();
    const QDateTime before = locale->updatedAt();
    open();
    ASSERT_TRUE(sheet->session().plan());
    EXPECT_EQ(sheet->session().plan()->proposedField, QStringLiteral("collage,filter,photo editor"));
    EXPECT_EQ(sheet->footerStatus(), QStringLiteral("Proposal fills 27/100 chars using 3 tracked terms."));
    EXPECT_EQ(slackChip(), QStringLiteral("73 chars unused"));
    testsupport::shoot(sheet.get(), QStringLiteral("keyword-optimizer.png"));

    ASSERT_TRUE(testsupport::click(button("applyButton")));
    EXPECT_EQ(locale->keywords(), QStringLiteral("collage,filter,photo editor"));
    EXPECT_TRUE(locale->isKeywordsDirty());
    EXPECT_FALSE(button("applyButton")->isEnabled());
    EXPECT_TRUE(button("undoButton")->isVisible());
    EXPECT_EQ(sheet->footerStatus(), QStringLiteral("Applied — close to review other locales."));

    ASSERT_TRUE(testsupport::click(button("undoButton")));
    EXPECT_EQ(locale->keywords(), QStringLiteral("filter,collage"));
    EXPECT_EQ(locale->updatedAt(), before);
    EXPECT_FALSE(locale->isKeywordsDirty());
    EXPECT_TRUE(button("applyButton")->isEnabled());

    // Recompute after Apply drops the undo point; the field now matches.
    sheet->apply();
    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("recomputeButton"))));
    EXPECT_FALSE(button("undoButton")->isVisible());
    EXPECT_EQ(sheet->footerStatus(), QStringLiteral("Your keyword field already matches the optimized order."));
    EXPECT_FALSE(button("applyButton")->isEnabled());
}

TEST_F(KeywordOptimizerSheetTest, AReorderedFieldCanBeAppliedAndALowPriorityPoolEmptiesIt)
{
    // The same two terms, in the other order: nothing added or dropped, yet the text differs.
    addKeyword(ctx(), app, QStringLiteral("collage"), QStringLiteral("us"), true, 60, 20);
    addKeyword(ctx(), app, QStringLiteral("filter"), QStringLiteral("us"), false, 62.5, 10);
    ctx().save();
    open();
    ASSERT_TRUE(sheet->session().plan());
    EXPECT_TRUE(sheet->session().plan()->added.isEmpty());
    EXPECT_TRUE(sheet->session().plan()->dropped.isEmpty());
    EXPECT_TRUE(button("applyButton")->isEnabled());

    // Only Low Priority terms: the proposal is empty, the field's terms are dropped, Apply empties it.
    for (Keyword* keyword : app->keywords())
        ctx().remove(keyword);
    addKeyword(ctx(), app, QStringLiteral("filter"), QStringLiteral("us"), false, 0, 50);
    ctx().save();
    sheet->recompute();
    ASSERT_TRUE(sheet->session().plan());
    EXPECT_EQ(sheet->session().plan()->proposedField, QString());
    EXPECT_EQ(sheet->session().plan()->dropped, (QStringList{"filter", "collage"}));
    sheet->apply();
    EXPECT_EQ(locale->keywords(), QString());
}

TEST_F(KeywordOptimizerSheetTest, UnusedBudgetChipsFollowTheSlack)
{
    const struct {
        int termLength;  // one favourite of this many letters fills 100 − slack
        const char* chip;
    } cases[] = {{100, "none"}, {90, "10 chars unused"}, {89, "11 chars unused"}};
    for (const auto& c : cases) {
        for (Keyword* keyword : app->keywords())
            ctx().remove(keyword);
        addKeyword(ctx(), app, QString(c.termLength, u'q'), QStringLiteral("us"), true, 50, 20);
        ctx().save();
        open();
        EXPECT_EQ(slackChip(), QString::fromLatin1(c.chip)) << c.termLength;
    }
}

} // namespace
