// Every toast and passing banner of the program, in the running program: one that goes away by itself while a control
// on it has the keyboard focus gives the focus back to the field the user left, its caret and selection as they
// were, so that the next key typed lands where it would have before the toast came.
#include "app/FloatingMessages.h"
#include "nav/AppNavigationModel.h"
#include "previews/PreviewsController.h"
#include "previews/views/PreviewsView.h"
#include "support/Click.h"
#include "support/ClippedText.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QSet>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class ToastFocusTest : public floating::ProgramTest {
protected:
    void SetUp() override
    {
        floating::ProgramTest::SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    template<class W>
    W* shown(const char* name) const
    {
        return testsupport::shownChild<W>(*window, name);
    }
    PreviewsController& previews() const { return window->findChild<PreviewsView*>()->controller(); }
};

TEST_F(ToastFocusTest, EveryToastGivesTheFocusBackWhenItGoesByItself)
{
    QDateTime clock = QDateTime::currentDateTimeUtc();
    // The line edit the user types in before each comes.
    const auto fieldOf = [](AppView view) { return view == AppView::research ? "newKeywordField" : "headlineField"; };
    QSet<QString> walked;
    for (const floating::Message& toast : floating::messages()) {
        SCOPED_TRACE(toast.kind);
        walked.insert(QString::fromLatin1(toast.name));
        root->nav().setActiveView(toast.view);
        testsupport::settle();
        if (toast.view == AppView::previews)
            previews().setClock([&clock] { return clock; });
        // "CD" typed, and the "D" selected from its end, so the caret stands between the two.
        auto* field = shown<QLineEdit>(fieldOf(toast.view));
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(testsupport::click(field));
        field->clear();
        QTest::keyClicks(field, QStringLiteral("CD"));
        QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
        ASSERT_EQ(field->selectedText(), QStringLiteral("D"));

        ASSERT_NO_FATAL_FAILURE(toast.show(*window));
        QWidget* floating = shown<QWidget>(toast.name);
        ASSERT_NE(floating, nullptr);
        // Shift+Tab onto the last control on it, as a person reaching its ✕ does.
        QAbstractButton* last = nullptr;
        for (QAbstractButton* button : floating->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && (button->focusPolicy() & Qt::TabFocus))
                last = button;
        }
        ASSERT_NE(last, nullptr) << "nothing on it takes the focus";
        last->setFocus(Qt::BacktabFocusReason);
        ASSERT_TRUE(last->hasFocus());

        // As its clock runs out; a banner goes on a timer of its own, of a few seconds.
        if (toast.staysMs > 0) {
            clock = clock.addMSecs(toast.staysMs + 1);
            previews().expireToasts();
        }
        ASSERT_TRUE(waitUntil([&] { return !floating->isVisible(); }, std::chrono::seconds(15)));
        EXPECT_EQ(QApplication::focusWidget(), field)
            << "the focus went to " << (QApplication::focusWidget()
                                            ? testsupport::clipped::where(QApplication::focusWidget()).toStdString()
                                            : std::string("nothing"));
        EXPECT_EQ(field->selectedText(), QStringLiteral("D"));
        EXPECT_EQ(field->cursorPosition(), 1);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Z"));
        EXPECT_EQ(field->text(), QStringLiteral("CZ"));
    }
    // Read in the Previews workspace, shown again: the one left for the last message is gone with its workspace.
    root->nav().setActiveView(AppView::previews);
    ASSERT_TRUE(waitUntil([this] {
        auto* view = window->findChild<PreviewsView*>();
        return view && view->isVisible();
    }));
    EXPECT_EQ(previews().slotList().first()->headline(), QStringLiteral("CZ"));

    // Every floating widget that keeps to this rule, in every workspace, is one the walk above let go.
    const QStringList unwalked = floating::unwalkedFloatingWidgets(*window, *root, walked);
    EXPECT_TRUE(unwalked.isEmpty()) << unwalked.join(u' ').toStdString() << " not walked";
}

} // namespace
