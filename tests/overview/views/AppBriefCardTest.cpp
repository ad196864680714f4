#include "overview/views/AppBriefCard.h"

#include "editor/EditorFixture.h"
#include "model/records/AppRecord.h"
#include "support/AccessibilityProblems.h"
#include "support/BlankTexts.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "support/Wait.h"
#include "ui/theme/ColorRole.h"
#include "ui/widgets/ErrorLine.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::child;
using testsupport::shoot;

class AppBriefCardTest : public testsupport::StoreTest {
protected:
    void TearDown() override
    {
        card.reset();
        StoreTest::TearDown();
    }
    void show(const QString& brief)
    {
        app = editortest::addSavedApp(ctx(), "en-US", {"en-US"});
        app->setAppBrief(brief);
        ctx().save();
        card = std::make_unique<AppBriefCard>(*app, ctx());
        card->resize(760, 300);
        card->setWindowTitle(QStringLiteral("Overview"));  // a window of its own here
        card->show();
    }
    QPlainTextEdit* field() const { return child<QPlainTextEdit>(*card, "briefField"); }
    QPushButton* save() const { return child<QPushButton>(*card, "saveBriefButton"); }
    QString text(const char* name) const { return child<QLabel>(*card, name)->text(); }
    bool shown(const char* name) const { return child<QWidget>(*card, name)->isVisible(); }

    AppRecord* app = nullptr;
    std::unique_ptr<AppBriefCard> card;
};

TEST_F(AppBriefCardTest, AddingABriefStoresItTrimmedAndShowsTheSummary)
{
    show(QString());
    EXPECT_TRUE(shown("briefInvitation"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*card, "addBriefButton")));
    ASSERT_TRUE(card->isEditing());
    EXPECT_FALSE(save()->isEnabled());

    field()->setPlainText(QStringLiteral("  ") + QString(1198, u'a'));
    EXPECT_EQ(text("briefCounterLabel"), "1200 / 1500");
    EXPECT_TRUE(text("briefHintLabel").startsWith("Approaching the 1500-char soft limit"));
    shoot(card.get(), QStringLiteral("brief-editor-1200.png"));
    ASSERT_TRUE(testsupport::click(save()));

    EXPECT_FALSE(card->isEditing());
    EXPECT_EQ(app->appBrief(), QString(1198, u'a'));
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_TRUE(shown("briefSummaryButton"));
    EXPECT_EQ(text("briefSummaryCountLabel"), "1198 chars");
}

// A brief in which nothing reads is no brief: the card invites one instead of summing up an empty body, the
// editor opens on the stored text and counts nothing, and Save stays off for such a draft.
TEST_F(AppBriefCardTest, ABlankBriefIsNoneAndCannotBeSaved)
{
    show(QString());
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        const QString stored = blank.text + blank.text;
        app->setAppBrief(stored);
        ctx().save();
        EXPECT_TRUE(testsupport::waitUntil([&] { return shown("briefInvitation"); }));
        EXPECT_FALSE(shown("briefSummaryButton"));

        card->openEditor();
        EXPECT_EQ(field()->toPlainText(), stored);  // as stored, untrimmed
        EXPECT_EQ(text("briefCounterLabel"), "0 / 1500");
        EXPECT_EQ(child<QLabel>(*card, "briefCounterLabel")->accessibleName(), "0 of 1500 characters used");
        EXPECT_FALSE(save()->isEnabled());
        field()->setPlainText(blank.text);
        EXPECT_FALSE(save()->isEnabled());
        QTest::keyClick(field(), Qt::Key_Escape);
        EXPECT_FALSE(card->isEditing());
        EXPECT_EQ(app->appBrief(), stored);
    }
}

// The field that opens in place is named by the heading over it, in its words (the heading draws them in capitals),
// for a screen reader.
TEST_F(AppBriefCardTest, TheOpenedEditorIsNamedByItsHeading)
{
    show(QStringLiteral("Tide tables."));
    card->openEditor();
    ASSERT_TRUE(field()->isVisible());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field())->text(QAccessible::Name), QStringLiteral("App brief"));
    EXPECT_EQ(testsupport::accessibilityProblems(*card), QStringList());
}

TEST_F(AppBriefCardTest, CancelDropsTheDraftAndReopeningShowsTheStoredBrief)
{
    show(QStringLiteral("Tide tables."));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*card, "briefSummaryButton")));
    QTest::keyClicks(field(), QStringLiteral(" For sailors."));
    card->openEditor();  // a second request keeps the draft in progress
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("Tide tables. For sailors."));
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_FALSE(card->isEditing());
    EXPECT_EQ(app->appBrief(), QStringLiteral("Tide tables."));
    card->openEditor();
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("Tide tables."));
}

TEST_F(AppBriefCardTest, ClearingTheBriefTurnsTheCardBackIntoTheInvitation)
{
    show(QStringLiteral("Tide tables."));
    card->openEditor();
    field()->clear();
    ASSERT_TRUE(save()->isEnabled());
    QTest::keyClick(field(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(app->appBrief(), QString());
    EXPECT_TRUE(shown("briefInvitation"));
}

// A failed save neither closes the editor nor loses the draft: it says why, and a later save stores it.
TEST_F(AppBriefCardTest, AFailedSaveKeepsTheEditorOpenWithTheDraftAndSaysWhy)
{
    show(QStringLiteral("Tide tables."));
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON AppRecord BEGIN SELECT RAISE(ABORT, 'disk "
                        "full'); END"));
    card->openEditor();
    field()->setPlainText(QStringLiteral("Tide tables for sailors."));
    ASSERT_TRUE(testsupport::click(save()));

    EXPECT_TRUE(card->isEditing());
    EXPECT_EQ(field()->toPlainText(), QStringLiteral("Tide tables for sailors."));
    ASSERT_TRUE(shown("briefSaveErrorLabel"));
    EXPECT_TRUE(child<ErrorLine>(*card, "briefSaveErrorLabel")->text().startsWith("Couldn't save: "));
    EXPECT_TRUE(child<ErrorLine>(*card, "briefSaveErrorLabel")->text().contains("disk full"));
    EXPECT_TRUE(save()->isEnabled());

    exec(QStringLiteral("DROP TRIGGER refuse"));
    ASSERT_TRUE(testsupport::click(save()));
    EXPECT_FALSE(card->isEditing());
    EXPECT_FALSE(shown("briefSaveErrorLabel"));
    EXPECT_FALSE(ctx().hasChanges());
    card.reset();
    reopen();
    EXPECT_EQ(ctx().fetchFirst<AppRecord>()->appBrief(), QStringLiteral("Tide tables for sailors."));
}

// The counter rests at 70 % of the secondary colour and speaks up, in orange at full strength, near the limit.
TEST_F(AppBriefCardTest, TheCounterRestsQuietAndSpeaksUpNearTheLimit)
{
    show(QStringLiteral("Tide tables."));
    card->openEditor();
    auto* counter = child<QLabel>(*card, "briefCounterLabel");
    const QColor secondary = colors::color(ColorRole::Secondary, QApplication::palette(counter));
    EXPECT_NEAR(counter->palette().color(QPalette::WindowText).alphaF(), secondary.alphaF() * 0.7, 0.01);
    EXPECT_EQ(counter->palette().color(QPalette::WindowText).rgb(), secondary.rgb());
    field()->setPlainText(QString(1200, u'a'));
    const QColor orange = colors::color(ColorRole::Orange, QApplication::palette(counter));
    EXPECT_EQ(counter->palette().color(QPalette::WindowText), orange);
}

// A long brief shows three lines in the summary, the last ending in "…"; a short one shows whole.
TEST_F(AppBriefCardTest, TheSummaryEndsInAnEllipsisWhenCutAtThreeLines)
{
    QString brief;
    while (brief.size() < 1500)
        brief += QStringLiteral("Tide tables, moon phases and harbour weather for sailors who plan a day ahead. ");
    show(brief.trimmed());
    QCoreApplication::processEvents();
    auto* summary = child<QLabel>(*card, "briefSummaryLabel");
    EXPECT_TRUE(summary->text().endsWith(QChar(0x2026))) << summary->text().size();
    EXPECT_TRUE(brief.startsWith(summary->text().left(40)));
    const int needed = summary->heightForWidth(summary->width());
    EXPECT_LE(needed, 3 * summary->fontMetrics().lineSpacing() + 4);
    EXPECT_GE(summary->height(), needed);
    shoot(card.get(), QStringLiteral("brief-summary-long.png"));

    app->setAppBrief(QStringLiteral("Tide tables."));
    QCoreApplication::processEvents();
    EXPECT_EQ(summary->text(), "Tide tables.");
}

} // namespace
