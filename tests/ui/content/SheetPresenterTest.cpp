#include "support/Click.h"
#include "support/ElidedText.h"
#include "support/Shot.h"
#include "support/ToolTips.h"
#include "support/Wait.h"
#include "ui/content/SheetPresenter.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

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

TEST_F(SheetPresenterTest, OpensWindowModalWithoutBlockingAndTheNextOverIt)
{
    QPointer<QDialog> first = makeSheet("first");
    QPointer<QDialog> second = makeSheet("second");
    sheets->present(first);
    sheets->present(second);  // returns at once: no nested event loop
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(first->parentWidget(), &window);
    // A dialog to the desktop (its dialog type, transient for the window), not a tool palette.
    EXPECT_EQ(first->windowType(), Qt::Dialog);
    EXPECT_EQ(sheets->current(), first);

    // Asked for while the first is up (background work ending), it shows at once over it, not once it has closed.
    ASSERT_TRUE(waitWithDeletions([&] { return second && second->isVisible(); }));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(second->parentWidget(), first.data());
    EXPECT_EQ(second->windowModality(), Qt::WindowModal);
    EXPECT_EQ(second->windowType(), Qt::Dialog);
    EXPECT_EQ(sheets->current(), first);

    ASSERT_TRUE(testsupport::click(second->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)));
    EXPECT_TRUE(waitWithDeletions([&] { return second.isNull(); }));  // a closed sheet is deleted
    EXPECT_TRUE(first->isVisible());
    first->accept();
    EXPECT_TRUE(waitWithDeletions([&] { return first.isNull() && sheets->current() == nullptr; }));
}

// A sheet that asks for the next one and closes itself (the palette running a row, the getting-started tour
// opening the palette): the next opens on the window, and does not go with the one that asked.
TEST_F(SheetPresenterTest, ASheetAskedForByOneThatThenClosesOpensOnTheWindow)
{
    QPointer<QDialog> asking = makeSheet("asking");
    sheets->present(asking);
    QPointer<QDialog> next = makeSheet("next");
    sheets->present(next);
    asking->accept();
    ASSERT_TRUE(waitWithDeletions([&] { return asking.isNull() && next && next->isVisible(); }));
    EXPECT_EQ(next->parentWidget(), &window);
    EXPECT_EQ(sheets->current(), next);
    next->reject();
    EXPECT_TRUE(waitWithDeletions([&] { return next.isNull() && sheets->current() == nullptr; }));
}

// A sheet that acts on the window under every sheet is turned down while one covers the window, there and then:
// it never shows up once that sheet has closed.
TEST_F(SheetPresenterTest, ASheetTurnedDownWhileCoveredNeverShowsLater)
{
    for (const bool coverCloses : {false, true}) {
        SCOPED_TRACE(coverCloses ? "the sheet up closes in the same turn" : "the sheet up stays");
        QPointer<QDialog> cover = makeSheet("cover");
        sheets->present(cover);
        QPointer<QDialog> palette = makeSheet("palette");
        std::optional<int> result;
        QObject::connect(palette, &QDialog::finished, [&result](int code) { result = code; });
        sheets->present(palette, SheetPresenter::WhenCovered::turnDown);
        if (coverCloses) {
            cover->reject();
            ASSERT_TRUE(waitWithDeletions([&] { return palette && palette->isVisible(); }));
            EXPECT_EQ(palette->parentWidget(), &window);
            palette->reject();
            EXPECT_TRUE(waitWithDeletions([&] { return palette.isNull(); }));
            continue;
        }
        ASSERT_TRUE(waitWithDeletions([&] { return palette.isNull(); }));
        EXPECT_EQ(result, QDialog::Rejected);  // the asker hears of it
        cover->reject();
        EXPECT_TRUE(waitWithDeletions([&] { return cover.isNull(); }));
        QCoreApplication::processEvents();
        for (QWidget* shown : QApplication::topLevelWidgets())
            EXPECT_FALSE(shown->isVisible() && shown != &window) << shown->objectName().toStdString();
    }
}

// A prompt shown over a sheet is still the asker's: the sheet under it closing on its own (its work done) moves it
// back over the window instead of taking it along unanswered, and the asker going takes it.
TEST_F(SheetPresenterTest, APromptOverASheetOutlivesTheSheetAndGoesWithItsAsker)
{
    auto* view = new QWidget(&window);
    QPointer<QDialog> sheet = makeSheet("sheet");
    sheets->present(sheet);
    QPointer<QDialog> prompt = makeSheet("prompt");
    prompt->setParent(view, prompt->windowFlags());
    SheetPresenter::of(view).present(prompt);
    ASSERT_TRUE(waitWithDeletions([&] { return prompt && prompt->isVisible(); }));
    ASSERT_EQ(prompt->parentWidget(), sheet.data());

    bool answered = false;
    QObject::connect(prompt, &QDialog::finished, [&answered] { answered = true; });
    sheet->accept();
    ASSERT_TRUE(waitWithDeletions([&] { return sheet.isNull(); }));
    ASSERT_FALSE(prompt.isNull());
    EXPECT_TRUE(waitWithDeletions([&] { return prompt->isVisible(); }));
    EXPECT_EQ(prompt->parentWidget(), view);
    EXPECT_EQ(prompt->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheets->current(), prompt);
    EXPECT_FALSE(answered);
    prompt->accept();
    ASSERT_TRUE(waitWithDeletions([&] { return prompt.isNull(); }));

    // Over a sheet, a prompt goes with the view that asked for it.
    QPointer<QDialog> again = makeSheet("again");
    sheets->present(again);
    ASSERT_TRUE(waitWithDeletions([&] { return again && again->isVisible(); }));
    QPointer<QDialog> second = makeSheet("second prompt");
    second->setParent(view, second->windowFlags());
    sheets->present(second);
    ASSERT_TRUE(waitWithDeletions([&] { return second && second->isVisible(); }));
    delete view;
    EXPECT_TRUE(second.isNull());
    ASSERT_FALSE(again.isNull());
    again->reject();
    EXPECT_TRUE(waitWithDeletions([&] { return again.isNull(); }));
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

// A marked button is the default while it can act: disabled, it is drawn as none, and enabled again it is the default
// again, so a sheet never shows a greyed-out answer framed as what Return does.
TEST_F(SheetPresenterTest, AMarkedButtonIsTheDefaultOnlyWhileEnabled)
{
    for (const bool disabledFirst : {false, true}) {
        SCOPED_TRACE(disabledFirst ? "disabled before it is presented" : "disabled while it shows");
        QPushButton* ok = nullptr;
        QPointer<QDialog> sheet = makeSheet("sheet", &ok);
        // The keyboard on a field whose Return is the default button's, as in most sheets.
        auto* field = new QLineEdit(sheet);
        sheet->layout()->addWidget(field);
        SheetPresenter::markDefault(ok);
        if (disabledFirst)
            ok->setEnabled(false);
        sheets->present(sheet);
        ASSERT_TRUE(waitWithDeletions([&] { return sheet && sheet->isVisible(); }));
        field->setFocus();
        ok->setEnabled(false);
        EXPECT_FALSE(ok->isDefault());
        ok->setEnabled(true);
        EXPECT_TRUE(ok->isDefault());
        sheet->reject();
        ASSERT_TRUE(waitWithDeletions([&] { return sheet.isNull() && sheets->current() == nullptr; }));
    }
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

TEST_F(SheetPresenterTest, AViewFindsItsWindowsPresenterAndASheetItsOwn)
{
    auto* view = new QWidget(&window);
    auto* deep = new QLineEdit(view);
    EXPECT_EQ(&SheetPresenter::of(deep), sheets);  // the one the window has, not a second

    QPointer<QDialog> sheet = makeSheet("sheet");
    SheetPresenter::of(view).present(sheet);
    ASSERT_TRUE(sheet->isVisible());
    // A prompt the sheet raises shows over the sheet at once: the window's line holds the sheet, not the prompt.
    auto* field = new QLineEdit(sheet);
    QPointer<QDialog> prompt = makeSheet("prompt");
    SheetPresenter& over = SheetPresenter::of(field);
    EXPECT_NE(&over, sheets);
    over.present(prompt);
    ASSERT_TRUE(waitWithDeletions([&] { return prompt && prompt->isVisible(); }));
    EXPECT_EQ(prompt->parentWidget(), sheet.data());
    EXPECT_EQ(prompt->windowModality(), Qt::WindowModal);
    EXPECT_EQ(&SheetPresenter::of(sheet), &over);
    prompt->reject();
    sheet->reject();
    EXPECT_TRUE(waitWithDeletions([&] { return prompt.isNull() && sheet.isNull(); }));
}

TEST_F(SheetPresenterTest, ASheetBuiltInsideTheWindowGoesWithItsOwner)
{
    auto* view = new QWidget(&window);
    QPointer<QDialog> sheet = makeSheet("owned");
    sheet->setParent(view, sheet->windowFlags());
    sheets->present(sheet);
    ASSERT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), view);
    delete view;  // the view that asked has gone (its app removed): its sheet with it, and the line is free
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(sheets->current(), nullptr);
}

TEST_F(SheetPresenterTest, ASheetClosedBeforeItOpensNeverOpens)
{
    QPointer<QDialog> first = makeSheet("first");
    QPointer<QDialog> withdrawn = makeSheet("withdrawn");
    QPointer<QDialog> rejected = makeSheet("rejected");
    QPointer<QDialog> last = makeSheet("last");
    for (QDialog* sheet : {first.data(), withdrawn.data(), rejected.data(), last.data()})
        sheets->present(sheet);
    withdrawn->close();  // what asked for it no longer needs it
    rejected->reject();
    EXPECT_TRUE(waitWithDeletions([&] { return withdrawn.isNull() && rejected.isNull(); }));
    ASSERT_TRUE(waitWithDeletions([&] { return last && last->isVisible(); }));
    EXPECT_EQ(last->parentWidget(), first.data());
    last->reject();
    first->reject();
    EXPECT_TRUE(waitWithDeletions([&] { return last.isNull() && first.isNull(); }));
}

TEST_F(SheetPresenterTest, RecordsWhereEachSheetWasPresented)
{
    QPointer<QDialog> sheet = makeSheet("sheet");
    EXPECT_EQ(SheetPresenter::presentedFrom(sheet), QString());
    const int line = __LINE__ + 1;
    sheets->present(sheet);
    EXPECT_TRUE(SheetPresenter::presentedFrom(sheet).endsWith(
        QStringLiteral("tests/ui/content/SheetPresenterTest.cpp:%1").arg(line)))
        << SheetPresenter::presentedFrom(sheet).toStdString();
    sheet->reject();
}

// Return in a sheet's field presses its marked button only, also after a button the sheet made once it was open
// has had the focus: Qt makes such a button the dialog's default for good.
TEST_F(SheetPresenterTest, AButtonMadeAfterOpeningNeverBecomesTheDefault)
{
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "with a marked button" : "with none marked");
        QPushButton* ok = nullptr;
        QPointer<QDialog> sheet = makeSheet("sheet", &ok);
        auto* field = new QLineEdit(sheet);
        sheet->layout()->addWidget(field);
        if (marked)
            SheetPresenter::markDefault(ok);
        sheets->present(sheet);
        sheet->activateWindow();  // the offscreen platform activates no window of its own
        ASSERT_TRUE(testsupport::waitUntil([&] { return QApplication::activeWindow() == sheet; }));
        auto* later = new QPushButton(QStringLiteral("Later"), sheet);
        sheet->layout()->addWidget(later);
        later->show();
        QStringList pressed;
        QObject::connect(later, &QPushButton::clicked, [&pressed] { pressed.append(QStringLiteral("later")); });
        QObject::connect(ok, &QPushButton::clicked, [&pressed] { pressed.append(QStringLiteral("ok")); });
        later->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(later->hasFocus());
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(pressed, marked ? QStringList{QStringLiteral("ok")} : QStringList{});
        EXPECT_FALSE(later->isDefault());
        if (sheet)
            sheet->reject();
        ASSERT_TRUE(waitWithDeletions([&] { return sheet.isNull() && sheets->current() == nullptr; }));
    }
}

// A prompt opens with the keyboard on the answer it marks, whatever order its buttons are laid out in, so that
// Return alone never takes the destructive one.
TEST_F(SheetPresenterTest, APromptOpensWithTheFocusOnItsMarkedAnswer)
{
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete?"), QStringLiteral("Delete?"),
                                QMessageBox::NoButton, &window);
    QPushButton* remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton* keep = box->addButton(QStringLiteral("Keep"), QMessageBox::RejectRole);
    SheetPresenter::markDefault(keep);
    bool removed = false;
    QObject::connect(remove, &QPushButton::clicked, [&removed] { removed = true; });
    QPointer<QMessageBox> shown(box);
    sheets->present(box);
    box->activateWindow();  // the offscreen platform activates no window of its own
    ASSERT_TRUE(testsupport::waitUntil([box] { return QApplication::activeWindow() == box; }));
    EXPECT_EQ(QApplication::focusWidget(), keep);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(removed);
    EXPECT_TRUE(waitWithDeletions([&] { return shown.isNull(); }));
}

// A prompt's texts quote names without a space in them, far longer than a line: each shows whole, wrapped inside
// the prompt (inside the long word too), the prompt within the screen; what assistive tools read holds the text whole.
TEST_F(SheetPresenterTest, APromptsTextsWrapInsideItWholeHoweverLongTheirWords)
{
    const QString text = QStringLiteral("Restore '%1'?").arg(QString(300, u'S'));
    const QString more = QStringLiteral("Your current state is saved first as 'Before restoring %1', so restoring that "
                                        "snapshot undoes this.")
                             .arg(QString(300, u'D'));
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Restore this snapshot?"), text,
                                QMessageBox::NoButton, &window);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(more);
    box->addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
    SheetPresenter::markDefault(box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
    QPointer<QMessageBox> shown(box);
    sheets->present(box);
    ASSERT_TRUE(testsupport::waitUntil([box] { return box->isVisible(); }));
    QCoreApplication::processEvents();

    const QRect screen = window.screen()->availableGeometry();
    EXPECT_LE(box->frameGeometry().width(), screen.width());
    EXPECT_LE(box->frameGeometry().height(), screen.height());
    QString painted;
    QList<QWidget*> widgets = box->findChildren<QWidget*>();
    widgets.prepend(box);
    for (QWidget* widget : std::as_const(widgets)) {
        if (!widget->isVisible())
            continue;
        for (const testsupport::elided::PaintedLine& line : testsupport::elided::paintedLines(widget)) {
            EXPECT_LE(line.left + line.width, widget->width() + 1) << line.text.left(40).toStdString();
            painted += line.text;
        }
    }
    for (const QString& whole : {text, more}) {
        EXPECT_TRUE(testsupport::withoutSpaces(painted).contains(testsupport::withoutSpaces(whole)))
            << whole.left(40).toStdString();
    }
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Value), text);
    testsupport::shoot(box, QStringLiteral("prompt-long-names.png"));
    box->reject();
    EXPECT_TRUE(waitWithDeletions([&] { return shown.isNull(); }));
}

// A sheet sized for a larger screen, or one that grows while it shows (its work filling it), stands inside the
// screen's available geometry, its frame and its button row included, moved back inside when it grew past an edge.
TEST_F(SheetPresenterTest, ASheetLargerThanTheScreenIsHeldInsideItAlsoWhenItGrows)
{
    const QRect area = window.screen()->availableGeometry();
    QPushButton* ok = nullptr;
    QPointer<QDialog> sheet = makeSheet("tall", &ok);
    sheet->setMinimumSize(300, area.height() + 40);
    sheet->resize(area.width() + 200, area.height() + 200);
    sheets->present(sheet);
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(sheet->frameGeometry()))
        << sheet->frameGeometry().width() << "×" << sheet->frameGeometry().height();
    EXPECT_TRUE(sheet->rect().contains(QRect(ok->mapTo(sheet, QPoint()), ok->size())));

    sheet->setMinimumHeight(0);
    sheet->resize(300, 200);
    sheet->move(area.left(), area.bottom() - 250);
    QCoreApplication::processEvents();
    sheet->setMinimumHeight(area.height() + 100);
    EXPECT_TRUE(testsupport::waitUntil([&] { return area.contains(sheet->frameGeometry()); }))
        << sheet->frameGeometry().y() << " " << sheet->frameGeometry().height();
    EXPECT_GT(sheet->height(), 200);
    sheet->reject();
    EXPECT_TRUE(waitWithDeletions([&] { return sheet.isNull(); }));
}

} // namespace
