#include "onboarding/views/KeyboardShortcutsSheet.h"

#include "support/Click.h"
#include "support/Wait.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class KeyboardShortcutsSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 700);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        sheet = new KeyboardShortcutsSheet(&window);
        sheet->open();
    }
    void TearDown() override { delete sheet; }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (const QLabel* label : sheet->findChildren<QLabel*>("shortcutTitle")) {
            if (label->isVisibleTo(sheet))
                titles << label->text();
        }
        return titles;
    }
    QLineEdit* field() const { return sheet->findChild<QLineEdit*>("filterField"); }
    QToolButton* clearButton() const { return sheet->findChild<QToolButton*>("clearFilterButton"); }

    QWidget window;
    KeyboardShortcutsSheet* sheet = nullptr;
};

TEST_F(KeyboardShortcutsSheetTest, TypingFiltersAndTheEmptyStateQuotesTheFilter)
{
    ASSERT_TRUE(waitUntil([&] { return field()->hasFocus(); }));
    EXPECT_EQ(shownTitles().size(), 26);
    EXPECT_FALSE(clearButton()->isVisibleTo(sheet));

    QTest::keyClicks(field(), QStringLiteral("PALETTE"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownTitles(), (QStringList{"Command palette", "Move selection"}));
    EXPECT_TRUE(clearButton()->isVisibleTo(sheet));

    field()->clear();
    QTest::keyClicks(field(), QStringLiteral(" zz "));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QWidget* empty = sheet->findChild<QWidget*>("noMatchPanel");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->findChild<QLabel*>("emptyStateTitleLabel")->text(), "No shortcuts match \" zz \"");
    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>("clearFilterEmptyButton")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet->query(), "");
    EXPECT_EQ(shownTitles().size(), 26);
    EXPECT_FALSE(clearButton()->isVisibleTo(sheet));

    QTest::keyClicks(field(), QStringLiteral("   "));
    EXPECT_EQ(shownTitles().size(), 26);
    EXPECT_TRUE(clearButton()->isVisibleTo(sheet));
    ASSERT_TRUE(testsupport::click(clearButton()));
    EXPECT_EQ(sheet->query(), "");
}

} // namespace
