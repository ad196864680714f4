#include "support/Click.h"
#include "support/Wait.h"
#include "ui/content/SheetPresenter.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Also runs the deletions that deleteLater() queued, which processEvents() alone leaves pending.
template <typename Pred>
bool waitWithDeletions(Pred pred)
{
    return testsupport::waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pred();
    });
}

QDialog* makeSheet(const QString& name, QPushButton** confirm = nullptr)
{
    auto* sheet = new QDialog;
    sheet->setObjectName(name);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet);
    QObject::connect(buttons, &QDialogButtonBox::accepted, sheet, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(buttons);
    if (confirm)
        *confirm = buttons->button(QDialogButtonBox::Ok);
    return sheet;
}

class SheetPresenterTest : public ::testing::Test {
protected:
    QWidget window;
    SheetPresenter* sheets = new SheetPresenter(&window);
    void SetUp() override
    {
        window.resize(600, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST_F(SheetPresenterTest, OpensWindowModalWithoutBlockingAndQueuesTheNext)
{
    QPointer<QDialog> first = makeSheet("first");
    QPointer<QDialog> second = makeSheet("second");
    sheets->present(first);
    sheets->present(second);  // returns at once: no nested event loop
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(first->parentWidget(), &window);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(sheets->current(), first);
    EXPECT_EQ(sheets->waiting(), 1);

    ASSERT_TRUE(testsupport::click(first->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)));
    ASSERT_TRUE(waitWithDeletions([&] { return second && second->isVisible(); }));
    EXPECT_EQ(sheets->current(), second);
    EXPECT_TRUE(waitWithDeletions([&] { return first.isNull(); }));  // a closed sheet is deleted
    second->accept();
    EXPECT_TRUE(waitWithDeletions([&] { return second.isNull() && sheets->current() == nullptr; }));
}

TEST_F(SheetPresenterTest, ButtonsAreNotDefaultUnlessMarked)
{
    QPushButton* ok = nullptr;
    QPointer<QDialog> plain = makeSheet("plain", &ok);
    sheets->present(plain);
    for (QPushButton* button : plain->findChildren<QPushButton*>())
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << button->text().toStdString();
    QTest::keyClick(plain, Qt::Key_Return);
    EXPECT_TRUE(plain->isVisible());  // Enter presses nothing
    plain->reject();
    ASSERT_TRUE(waitWithDeletions([&] { return sheets->current() == nullptr; }));

    QPointer<QDialog> marked = makeSheet("marked", &ok);
    SheetPresenter::markDefault(ok);
    bool accepted = false;
    QObject::connect(marked, &QDialog::accepted, [&accepted] { accepted = true; });
    sheets->present(marked);
    ASSERT_TRUE(waitWithDeletions([&] { return marked && marked->isVisible(); }));
    EXPECT_TRUE(ok->isDefault());
    QTest::keyClick(marked, Qt::Key_Return);
    EXPECT_TRUE(accepted);
}

TEST_F(SheetPresenterTest, ASheetPresentedRightAfterAnotherClosedOpensOnce)
{
    QPointer<QDialog> first = makeSheet("first");
    sheets->present(first);
    first->reject();
    QPointer<QDialog> second = makeSheet("second");
    int opened = 0;
    QObject::connect(sheets, &SheetPresenter::sheetOpened, sheets, [&opened] { ++opened; });
    sheets->present(second);  // before the presenter's own next turn
    ASSERT_TRUE(waitWithDeletions([&] { return first.isNull(); }));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(sheets->current(), second);
    second->accept();
    EXPECT_TRUE(waitWithDeletions([&] { return second.isNull(); }));
    EXPECT_EQ(opened, 1);
}

TEST_F(SheetPresenterTest, ASheetDeletedByItsOwnerFreesTheLine)
{
    QPointer<QDialog> first = makeSheet("first");
    QPointer<QDialog> second = makeSheet("second");
    sheets->present(first);
    sheets->present(second);
    delete first.data();
    ASSERT_TRUE(waitWithDeletions([&] { return second && second->isVisible(); }));
    second->reject();
}

} // namespace
