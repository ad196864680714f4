/*
 * Runs the export sheet for real: the tests click its buttons, answer the folder chooser and
 * compare the signals it emits with the files in a temporary folder. SheetFixture owns the panels
 * and that folder, and pressExport() gets an export going. It returns as soon as the chooser is
 * answered, so a test that lets the export start must wait for `exported`, `stopped` or `failed`,
 * or for isExporting() to turn false, before it looks at the files.
 */
#include "model/records/PreviewSlot.h"
#include "platform/system/QuitWindDown.h"
#include "previews/views/ExportSheet.h"
#include "support/Click.h"
#include "support/DesktopChoosers.h"
#include "support/Shot.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QDirIterator>
#include <QImage>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Has to outlive the sheet, which is given plain pointers to the panels owned here. Tests declare
// the fixture first, so the sheet is destroyed before it. The temporary folder is removed together
// with the fixture.
struct SheetFixture {
    std::vector<std::unique_ptr<PreviewSlot>> owned;
    QList<PreviewSlot*> panels;
    QTemporaryDir dir;
    int chooserCalls = 0;
    // The folder to answer the chooser with; empty means the chooser is cancelled.
    QString chosen;

    explicit SheetFixture(int count)
    {
        for (int i = 0; i < count; ++i) {
            owned.push_back(std::make_unique<PreviewSlot>(QStringLiteral("app"), QStringLiteral("en-US"), i));
            // The headline ends up in the file name: the first panel, "Panel 1", is written as
            // "01-panel-1.png".
            owned.back()->setHeadline(QStringLiteral("Panel %1").arg(i + 1));
            panels << owned.back().get();
        }
        chosen = dir.path();
    }

    std::unique_ptr<ExportSheet> sheet()
    {
        auto s = std::make_unique<ExportSheet>(panels);
        s->show();
        return s;
    }

    // Presses Export and answers the folder chooser it opens over the sheet with `chosen`, or cancels it.
    bool pressExport(ExportSheet* sheet)
    {
        if (!testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("exportButton"))))
            return false;
        // False is returned when the button can't be clicked or no chooser appears, so a test's
        // ASSERT stops there and does not wait for an export that never began.
        auto* chooser = testsupport::shownChooser<QFileDialog>(*sheet);
        if (!chooser)
            return false;
        ++chooserCalls;
        EXPECT_EQ(chooser->windowModality(), Qt::WindowModal);
        EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
        if (chosen.isEmpty())
            chooser->reject();
        else
            testsupport::chooseFiles(*chooser, {chosen});
        return true;
    }
};

template <typename T>
T* child(QWidget* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// On its box: a check box stretched across the row answers clicks only on its box and title.
void clickToggle(QCheckBox* toggle)
{
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(testsupport::click(toggle, {}, QPoint(6, toggle->height() / 2)));
}

QString count(ExportSheet* sheet)
{
    return child<QLabel>(sheet, "countLabel")->text();
}

TEST(ExportSheet, OpensWithEveryDeviceAndNoneClearsTheSelection)
{
    SheetFixture f(2);
    auto sheet = f.sheet();
    EXPECT_EQ(count(sheet.get()), QStringLiteral("5 of 5 selected"));
    EXPECT_FALSE(child<QPushButton>(sheet.get(), "allDevicesButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(sheet.get(), "noDevicesButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(sheet.get(), "exportButton")->isEnabled());
    EXPECT_EQ(child<QCheckBox>(sheet.get(), "iPad13Toggle")->text(), QStringLiteral("iPad 13\u2033 (2064 \u00d7 2752)"));
    // Remembered while devices are selected, to show below that the label changes colour once the
    // count falls to 0.
    const QColor accent = child<QLabel>(sheet.get(), "countLabel")->palette().color(QPalette::WindowText);

    ASSERT_TRUE(testsupport::click(child<QPushButton>(sheet.get(), "noDevicesButton")));
    EXPECT_EQ(count(sheet.get()), QStringLiteral("0 of 5 selected"));
    EXPECT_NE(child<QLabel>(sheet.get(), "countLabel")->palette().color(QPalette::WindowText), accent);
    EXPECT_FALSE(child<QPushButton>(sheet.get(), "noDevicesButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(sheet.get(), "exportButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(sheet.get(), "allDevicesButton")->isEnabled());

    // A single device is enough to enable the export again.
    clickToggle(child<QCheckBox>(sheet.get(), "iPhone5_5Toggle"));
    EXPECT_EQ(count(sheet.get()), QStringLiteral("1 of 5 selected"));
    EXPECT_TRUE(child<QPushButton>(sheet.get(), "exportButton")->isEnabled());
}

TEST(ExportSheet, NoPanelsDisableExportWhateverTheSelection)
{
    // All devices start selected, so the missing panels alone must be what disables the button.
    SheetFixture f(0);
    auto sheet = f.sheet();
    EXPECT_FALSE(child<QPushButton>(sheet.get(), "exportButton")->isEnabled());
}

TEST(ExportSheet, ACancelledChooserLeavesTheSheetAsItWas)
{
    SheetFixture f(1);
    f.chosen.clear();
    auto sheet = f.sheet();
    QSignalSpy exported(sheet.get(), &ExportSheet::exported);
    QSignalSpy failed(sheet.get(), &ExportSheet::failed);
    ASSERT_TRUE(f.pressExport(sheet.get()));
    EXPECT_EQ(f.chooserCalls, 1);
    EXPECT_FALSE(sheet->isExporting());
    EXPECT_TRUE(sheet->isVisible());
    // Gives signals that were queued a chance to arrive; otherwise the zero count could pass too
    // early.
    QCoreApplication::processEvents();
    EXPECT_EQ(exported.count() + failed.count(), 0);
    EXPECT_TRUE(QDir(f.dir.path()).isEmpty());
}

TEST(ExportSheet, ASuccessfulExportReportsItsPathsAndStaysOpen)
{
    SheetFixture f(3);
    auto sheet = f.sheet();
    // Clearing first and then ticking one device leaves exactly that one, so 3 panels make 3
    // files.
    ASSERT_TRUE(testsupport::click(child<QPushButton>(sheet.get(), "noDevicesButton")));
    clickToggle(child<QCheckBox>(sheet.get(), "iPhone6_9Toggle"));
    QSignalSpy exported(sheet.get(), &ExportSheet::exported);
    ASSERT_TRUE(f.pressExport(sheet.get()));
    // The chooser has only just been answered, so this and the next checks see the sheet in the
    // middle of the export.
    EXPECT_TRUE(sheet->isExporting());
    EXPECT_EQ(child<QPushButton>(sheet.get(), "exportButton")->text(), QStringLiteral("Exporting\u2026"));
    EXPECT_FALSE(child<QPushButton>(sheet.get(), "exportButton")->isEnabled());
    testsupport::shoot(sheet.get(), QStringLiteral("export-sheet-exporting.png"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return exported.count() == 1; }, std::chrono::seconds(60)));
    const QStringList paths = exported.first().first().toStringList();
    EXPECT_EQ(paths.size(), 3);
    EXPECT_TRUE(paths.first().endsWith(QStringLiteral("iphone-6.9/01-panel-1.png")));
    EXPECT_FALSE(sheet->isExporting());
    EXPECT_TRUE(sheet->isVisible());
    // The "&" is shown as written, not taken for a shortcut mark (which would draw an underlined space).
    QPushButton* button = child<QPushButton>(sheet.get(), "exportButton");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
              QStringLiteral("Choose folder & export"));
    EXPECT_TRUE(button->shortcut().isEmpty());
}

QStringList filesUnder(const QString& dir)
{
    QStringList found;
    // Hidden and system files are included so that a leftover temporary file would show up and
    // fail the comparison.
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    // Directory iteration has no fixed order, so both sides of the comparison are sorted.
    found.sort();
    return found;
}

TEST(ExportSheet, DuringAnExportOnlyTheStopIsTakenAndItSaysWhatWasWritten)
{
    enum class Way { cancelButton, escape, closeWindow };
    // Each way of stopping gets its own fixture, so the folder is empty and the signal counts
    // start at 0.
    for (const Way way : {Way::cancelButton, Way::escape, Way::closeWindow}) {
        SheetFixture f(8);
        auto sheet = f.sheet();
        QSignalSpy exported(sheet.get(), &ExportSheet::exported);
        QSignalSpy stopped(sheet.get(), &ExportSheet::stopped);
        ASSERT_TRUE(f.pressExport(sheet.get()));
        ASSERT_TRUE(sheet->isExporting());
        // No other input while it runs.
        EXPECT_FALSE(child<QPushButton>(sheet.get(), "noDevicesButton")->isEnabled());
        EXPECT_FALSE(child<QCheckBox>(sheet.get(), "iPad13Toggle")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(sheet.get(), "cancelButton")->isEnabled());
        switch (way) {
        case Way::cancelButton:
            ASSERT_TRUE(testsupport::click(child<QPushButton>(sheet.get(), "cancelButton")));
            break;
        case Way::escape:
            QTest::keyClick(sheet.get(), Qt::Key_Escape);
            break;
        case Way::closeWindow:
            // A close request during an export only asks it to stop; the sheet is expected to be
            // still visible afterwards.
            sheet->close();
            break;
        }
        // The sheet stays until the export has said what it wrote.
        EXPECT_TRUE(sheet->isVisible()) << int(way);
        // `stopped` carries two arguments: the list of files written and the folder that was
        // chosen.
        ASSERT_TRUE(testsupport::waitUntil([&] { return stopped.count() == 1; }, std::chrono::seconds(60)));
        EXPECT_EQ(exported.count(), 0);
        EXPECT_FALSE(sheet->isExporting());
        const QStringList paths = stopped.first().at(0).toStringList();
        EXPECT_EQ(stopped.first().at(1).toString(), f.dir.path());
        // 8 panels on 5 devices would make 40 files. Fewer than that shows that the stop really
        // cut the export short.
        EXPECT_LT(paths.size(), 8 * 5);
        // Every file on disk is one it lists, and each is a whole PNG: no half-written or temporary file.
        QStringList listed = paths;
        listed.sort();
        EXPECT_EQ(filesUnder(f.dir.path()), listed);
        for (const QString& path : paths)
            EXPECT_FALSE(QImage(path).isNull()) << path.toStdString();
        // Now Cancel closes it.
        ASSERT_TRUE(testsupport::click(child<QPushButton>(sheet.get(), "cancelButton")));
        EXPECT_FALSE(sheet->isVisible());
    }
}

// A quit that can wait no longer stops the export and takes the sheet down at once, whatever the export is still
// painting; the folders the export made and had not written to are gone, and each one left holds every panel.
TEST(ExportSheet, AQuitThatCannotWaitClosesTheSheetAndLeavesEveryFolderWhole)
{
    QuitWindDown windDown;
    // With no patience left, the close below must succeed at once, unlike a close during an
    // ordinary export, which leaves the sheet up.
    windDown.limitPatience(std::chrono::milliseconds(0));
    SheetFixture f(8);
    auto sheet = f.sheet();
    ASSERT_TRUE(f.pressExport(sheet.get()));
    ASSERT_TRUE(sheet->isExporting());

    windDown.begin();
    EXPECT_TRUE(sheet->close());
    EXPECT_FALSE(sheet->isVisible());
    // The sheet is hidden but its export may still be finishing. The sheet object must stay alive
    // until then, and the folders are settled only afterwards.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->isExporting(); }, std::chrono::seconds(60)));
    // Finding no folder at all passes too: it means that the export was stopped before any device
    // was complete.
    for (const QString& device : QDir(f.dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_EQ(QDir(f.dir.filePath(device)).entryList(QDir::Files).size(), 8) << device.toStdString();
}

TEST(ExportSheet, AFileThatCannotBeWrittenIsReportedAsFailed)
{
    SheetFixture f(1);
    // Creates a folder with the very name the export wants for its file, so writing that file has
    // to fail.
    ASSERT_TRUE(QDir().mkpath(f.dir.filePath(QStringLiteral("iphone-5.5/01-panel-1.png"))));
    auto sheet = f.sheet();
    ASSERT_TRUE(testsupport::click(child<QPushButton>(sheet.get(), "noDevicesButton")));
    // One panel on this one device makes the blocked file the only one to be written.
    clickToggle(child<QCheckBox>(sheet.get(), "iPhone5_5Toggle"));
    QSignalSpy exported(sheet.get(), &ExportSheet::exported);
    QSignalSpy failed(sheet.get(), &ExportSheet::failed);
    ASSERT_TRUE(f.pressExport(sheet.get()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return failed.count() == 1; }, std::chrono::seconds(60)));
    EXPECT_TRUE(failed.first().first().toString().startsWith(QStringLiteral("Couldn't write ")));
    EXPECT_EQ(exported.count(), 0);
    EXPECT_FALSE(sheet->isExporting());
}

} // namespace
