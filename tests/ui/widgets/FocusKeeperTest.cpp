// The keyboard stays in the view that replaced the one it was in: a control deleted or hidden with the keyboard leaves
// it to the first control of what took its place, not to nothing nor to the window's first control (a sidebar
// standing before it); a view still being built holds it for its first control; where Qt or the program put it on
// purpose inside the new view, it stays; a window the replacement happened behind gets it back there when it returns
// to the front.
#include "support/Wait.h"
#include "support/WindowWalk.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QListView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// A window with a sidebar's field first in its focus chain, then a view that shows one page at a time, and a button
// after it.
class FocusKeeperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sidebar = new QLineEdit(&window);
        sidebar->setObjectName(QStringLiteral("sidebarFilter"));
        view = new QWidget(&window);
        view->setObjectName(QStringLiteral("view"));
        new QVBoxLayout(view);
        after = new QPushButton(QStringLiteral("After"), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(sidebar);
        layout->addWidget(view);
        layout->addWidget(after);
        page = showPage(QStringLiteral("Pull"));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        page->findChild<QPushButton*>()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), page->findChild<QPushButton*>());
    }

    // A page of the view, holding a button for each title (none: a page still loading), shown in the view.
    QWidget* showPage(const QStringList& buttons)
    {
        auto* shown = new QWidget(view);
        auto* column = new QVBoxLayout(shown);
        for (const QString& title : buttons) {
            auto* button = new QPushButton(title, shown);
            button->setObjectName(title);
            column->addWidget(button);
        }
        view->layout()->addWidget(shown);
        shown->show();
        return shown;
    }
    QWidget* showPage(const QString& button) { return showPage(QStringList{button}); }

    static QString focusName()
    {
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("nothing");
    }

    QWidget window;
    QLineEdit* sidebar = nullptr;
    QWidget* view = nullptr;
    QPushButton* after = nullptr;
    QPointer<QWidget> page;
};

// How the page with the keyboard goes: deleted at once, deleted later from inside an event (as a view replaced while
// one of its own controls is pressed lets it go), or hidden and then deleted.
struct Going {
    const char* name;
    std::function<void(QWidget*)> go;
};

TEST_F(FocusKeeperTest, TheKeyboardGoesToTheViewThatReplacedTheOneItWasIn)
{
    const Going ways[] = {
        {"deleted", [](QWidget* old) { delete old; }},
        {"deleted later", [](QWidget* old) { QTimer::singleShot(0, old, [old] { old->deleteLater(); }); }},
        {"hidden", [](QWidget* old) {
             old->hide();
             old->deleteLater();
         }},
    };
    for (const Going& way : ways) {
        SCOPED_TRACE(way.name);
        page->findChild<QPushButton*>()->setFocus(Qt::TabFocusReason);
        QWidget* old = page;
        page = showPage({QStringLiteral("Localizations"), QStringLiteral("Next")});
        way.go(old);
        EXPECT_TRUE(waitUntil([&] { return focusName() == QLatin1String("Localizations"); })) << focusName().toStdString();
        // And Tab goes on from there, inside the new view.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focusName(), QStringLiteral("Next"));
        delete page;
        page = showPage(QStringLiteral("Pull"));
    }
}

// A pull's button gives way to its progress, which has no control, and that to the listing: the view holds the
// keyboard meanwhile and hands it to the listing's first control.
TEST_F(FocusKeeperTest, AViewStillBeingBuiltHoldsTheKeyboardForItsFirstControl)
{
    QWidget* pulling = showPage(QStringList{});
    delete page;
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == view; })) << focusName().toStdString();
    testsupport::settle();
    EXPECT_EQ(QApplication::focusWidget(), view);
    delete pulling;
    page = showPage(QStringLiteral("Listing"));
    EXPECT_TRUE(waitUntil([&] { return focusName() == QLatin1String("Listing"); })) << focusName().toStdString();
}

// Where Qt puts the keyboard inside the new view (the next row), or where the program puts it once the control went
// (the button after the view), it stays.
TEST_F(FocusKeeperTest, TheKeyboardStaysWhereItWasPutOnPurpose)
{
    delete page;
    page = showPage({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
    page->findChild<QPushButton*>(QStringLiteral("Second"))->setFocus(Qt::TabFocusReason);
    page->findChild<QPushButton*>(QStringLiteral("Second"))->hide();
    ASSERT_EQ(focusName(), QStringLiteral("Third"));
    testsupport::settle();
    EXPECT_EQ(focusName(), QStringLiteral("Third"));

    page->findChild<QPushButton*>(QStringLiteral("Third"))->hide();
    after->setFocus(Qt::OtherFocusReason);
    testsupport::settle();
    EXPECT_EQ(QApplication::focusWidget(), after);
}

// The page is replaced while a dialog covers the window: once the dialog closes, the window's keyboard is in the new
// page, not on the sidebar that Qt would pick.
TEST_F(FocusKeeperTest, AWindowBackInFrontFindsTheKeyboardInTheNewView)
{
    auto* dialog = new QDialog(&window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* field = new QLineEdit(dialog);
    (new QVBoxLayout(dialog))->addWidget(field);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; })) << focusName().toStdString();
    delete page;
    page = showPage(QStringLiteral("Listing"));
    dialog->reject();
    // As a window manager brings the window under a closed dialog back to the front; the offscreen platform does not.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_TRUE(waitUntil([&] { return focusName() == QLatin1String("Listing"); })) << focusName().toStdString();
}

// Qt's file chooser moves its keyboard itself when it swaps its views (list for details): where Qt put it, it stays,
// not taken to the chooser's page that held the view.
TEST_F(FocusKeeperTest, QtsOwnChooserKeepsItsKeyboardWhereQtPutsIt)
{
    QFileDialog chooser;
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setViewMode(QFileDialog::List);
    chooser.show();
    chooser.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &chooser; }));
    auto* list = chooser.findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_TRUE(list && list->isVisible());
    list->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), list) << focusName().toStdString();
    list->hide();
    QWidget* placedByQt = QApplication::focusWidget();
    testsupport::settle();
    EXPECT_EQ(QApplication::focusWidget(), placedByQt) << focusName().toStdString();
}

} // namespace
