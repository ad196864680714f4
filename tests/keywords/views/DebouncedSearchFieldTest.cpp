#include "keywords/views/DebouncedSearchField.h"

#include "support/Click.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using testsupport::waitUntil;
using namespace std::chrono_literals;

class DebouncedSearchFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field.setDebounce(30ms);
        field.show();
    }
    QStringList publications() const
    {
        QStringList texts;
        for (const QList<QVariant>& signal : spy)
            texts << signal.at(0).toString();
        return texts;
    }
    // Lets the pause run out.
    bool settled() { return waitUntil([&] { return !field.isPending(); }); }

    DebouncedSearchField field;
    QSignalSpy spy{&field, &DebouncedSearchField::published};
};

TEST_F(DebouncedSearchFieldTest, ThreeQuickKeysPublishOnceWithAllThree)
{
    QTest::keyClicks(field.field(), QStringLiteral("not"));
    EXPECT_TRUE(publications().isEmpty());  // not while the keys come
    ASSERT_TRUE(settled());
    EXPECT_EQ(publications(), QStringList{"not"});
    EXPECT_EQ(field.publishedText(), QStringLiteral("not"));
}

TEST_F(DebouncedSearchFieldTest, TypingAndDeletingBackToThePublishedTextPublishesNothing)
{
    field.setPublishedText(QStringLiteral("note"));  // the screen's search, shown in a new field
    QTest::keyClicks(field.field(), QStringLiteral("s"));
    QTest::keyClick(field.field(), Qt::Key_Backspace);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(publications().isEmpty());
    EXPECT_EQ(field.liveText(), QStringLiteral("note"));
}

TEST_F(DebouncedSearchFieldTest, TheClearButtonPublishesTheEmptyTextAtOnceAndHides)
{
    QTest::keyClicks(field.field(), QStringLiteral("journal"));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(field.clearButton()->isVisible());
    QTest::keyClicks(field.field(), QStringLiteral("s"));  // a publication is pending
    ASSERT_TRUE(testsupport::click(field.clearButton()));

    EXPECT_EQ(publications(), (QStringList{"journal", ""}));  // at once, without waiting for a pause
    EXPECT_FALSE(field.isPending());
    EXPECT_FALSE(field.clearButton()->isVisible());
    EXPECT_TRUE(field.field()->text().isEmpty());
}

TEST_F(DebouncedSearchFieldTest, TheScreensResetEmptiesTheFieldAtOnceAndDropsWhatWasPending)
{
    QTest::keyClicks(field.field(), QStringLiteral("diary"));
    ASSERT_TRUE(settled());
    QTest::keyClicks(field.field(), QStringLiteral(" app"));
    field.setPublishedText(QString());

    EXPECT_TRUE(field.field()->text().isEmpty());
    EXPECT_FALSE(field.isPending());
    EXPECT_FALSE(field.clearButton()->isVisible());
    EXPECT_EQ(publications(), QStringList{"diary"});  // the reset is the screen's, not a publication
}

TEST_F(DebouncedSearchFieldTest, TheSameSearchHandedAgainLeavesWhatIsBeingTypedAndResetEmptiesIt)
{
    QTest::keyClicks(field.field(), QStringLiteral("jo"));
    field.setPublishedText(QString());  // the screen redrew (a scan ended) with the search it holds
    EXPECT_EQ(field.liveText(), QStringLiteral("jo"));
    EXPECT_TRUE(field.isPending());

    field.reset();  // nothing was published, yet the reset empties the field and drops the pending text
    EXPECT_TRUE(field.liveText().isEmpty());
    EXPECT_FALSE(field.isPending());
    EXPECT_TRUE(publications().isEmpty());
}

} // namespace
