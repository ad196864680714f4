#include "ui/content/DesktopChooser.h"

#include "support/DesktopChoosers.h"
#include "support/Wait.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// A form whose "Choose…" button opens Qt's own file chooser; an answer can hide that button, as a form that shows
// the chosen file in its place does.
class ChooserForm : public QWidget {
public:
    explicit ChooserForm(bool answerHidesTheButton)
    {
        auto* column = new QVBoxLayout(this);
        name = new QLineEdit(this);
        choose = new QPushButton(QStringLiteral("Choose…"), this);
        column->addWidget(name);
        column->addWidget(choose);
        connect(choose, &QPushButton::clicked, this, [this, answerHidesTheButton] {
            auto* chooser = new QFileDialog(this);
            chooser->setOption(QFileDialog::DontUseNativeDialog);
            // As a desktop without a window manager does: the chooser goes and no window is active.
            connect(chooser, &QDialog::finished, this, [] { QApplication::setActiveWindow(nullptr); });
            desktopchooser::open(chooser, this, [this, answerHidesTheButton] {
                if (answerHidesTheButton)
                    choose->hide();
            });
        });
    }
    QLineEdit* name;
    QPushButton* choose;
};

// However a chooser closes, the window that asked is active again and the keyboard is back on the control that
// opened it; when the answer took that control away, on the window's first control. (A closed window-modal dialog
// leaves no window active by itself where no window manager picks one, and Tab then reaches nothing.)
TEST(DesktopChooserTest, TheKeyboardComesBackToTheControlThatOpenedIt)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("AuthKey.p8"));
    QFile(file).open(QIODevice::WriteOnly);
    struct Case {
        const char* name;
        bool accept;
        bool answerHidesTheButton;
        bool backOnTheButton;
    };
    const Case cases[] = {
        {"cancelled", false, false, true},
        {"answered", true, false, true},
        {"answered, the button gone", true, true, false},
    };
    for (const Case& c : cases) {
        ChooserForm form(c.answerHidesTheButton);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form)) << c.name;
        form.choose->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.choose, Qt::Key_Space);
        auto* chooser = testsupport::shownChooser<QFileDialog>(form);
        ASSERT_NE(chooser, nullptr) << c.name;
        if (c.accept)
            testsupport::chooseFiles(*chooser, {file});
        else
            chooser->reject();
        QWidget* expected = c.backOnTheButton ? static_cast<QWidget*>(form.choose) : form.name;
        EXPECT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &form; })) << c.name;
        EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == expected; }))
            << c.name << ": the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    }
}

} // namespace
