// What is asked for while a sheet is up, in every sheet the running program opens: the command palette's shortcut,
// which every window takes, and a prompt that work in the window under the sheet raises (a pull or an export
// failing meanwhile). Each shows at once or not at all; nothing waits behind the sheet to pop up once it closes.
#include "app/MainWindow.h"
#include "app/SheetWalk.h"
#include "app/root/RootController.h"
#include "nav/AppNavigationModel.h"
#include "support/Wait.h"
#include "ui/content/SheetPresenter.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using sheetwalk::quiesce;
using testsupport::waitUntil;

class AskedWhileASheetIsUpTest : public sheetwalk::SheetProgramTest {
protected:
    // A command palette on screen other than `besides`.
    static QWidget* shownPalette(const QWidget* besides = nullptr)
    {
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            if (shown != besides && shown->isVisible() && shown->inherits("CommandPaletteView"))
                return shown;
        }
        return nullptr;
    }

    // Whether `dialog` was raised from `owner` (from a window raised from it, at any depth).
    static bool raisedFrom(const QWidget& dialog, const QWidget& owner)
    {
        for (const QWidget* above = dialog.parentWidget(); above; above = above->window()->parentWidget()) {
            if (above->window() == &owner)
                return true;
        }
        return false;
    }

    // Ctrl+K in the sheet: the palette shows at once, or nothing is left asking for it.
    void pressPaletteShortcut(QDialog& sheet, const QString& name, QStringList& faults)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == &sheet ? focus : static_cast<QWidget*>(&sheet), Qt::Key_K,
                        Qt::ControlModifier);
        quiesce();
        if (QWidget* palette = shownPalette(&sheet)) {
            palette->close();
            quiesce();
        } else if (!sheet.inherits("CommandPaletteView") && root->nav().showCommandPalette()) {
            faults.append(name + QStringLiteral(": Ctrl+K left the palette waiting, unseen"));
        }
    }

    // A prompt the window under the sheet raises: shown at once, over the sheet that covers the window.
    void raisePrompt(QDialog& sheet, const QString& name, QStringList& faults)
    {
        QPointer<QMessageBox> prompt = new QMessageBox(QMessageBox::Warning, QStringLiteral("Export failed"),
                                                       QStringLiteral("The folder is not writable."),
                                                       QMessageBox::Ok, window->centralWidget());
        SheetPresenter::of(window->centralWidget()).present(prompt);
        if (!waitUntil([&] { return prompt && prompt->isVisible(); }, std::chrono::seconds(3)))
            faults.append(name + QStringLiteral(": a prompt from the window waits behind the sheet"));
        else if (raisedFrom(sheet, *window) && !raisedFrom(*prompt, sheet))
            faults.append(name + QStringLiteral(": a prompt from the window shows under the sheet, not over it"));
        if (prompt)
            prompt->reject();
        quiesce();
    }
};

TEST_F(AskedWhileASheetIsUpTest, NothingAskedForWaitsUnseenBehindASheet)
{
    QStringList faults;
    int sheets = 0;
    sheetwalk::walkEverySheet(*this, [&](sheetwalk::Visit& visit) {
        ++sheets;
        const QPointer<QDialog> sheet = visit.sheet;
        pressPaletteShortcut(*sheet, visit.name, faults);
        if (!sheet || !sheet->isVisible())
            return;
        raisePrompt(*sheet, visit.name, faults);
        if (!sheet || !sheet->isVisible())
            return;
        // Closed, the sheet leaves nothing behind it to show up now.
        sheet->reject();
        quiesce();
        if (shownPalette())
            faults.append(visit.name + QStringLiteral(": the palette showed up once the sheet had closed"));
    });
    EXPECT_GE(sheets, 30);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

} // namespace
