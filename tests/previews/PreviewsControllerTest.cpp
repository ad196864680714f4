/*
 * Drives a PreviewsController against a store-backed context and checks what a user would see: the
 * gallery list and selection, screenshot imports, toasts, header commands, and the result of
 * moving and editing panels. The fixture gives each test a fresh controller on one app record,
 * plus a clock the test sets by hand, so stamps and toast expiry depend on assignments and not on
 * waiting. Most tests seed panels, locales or files, act on the controller, and call settle() so
 * that the context announces its changes before the list is read. Imports are asynchronous and are
 * run to their end by import().
 */
#include "model/RecordListModel.h"
#include "previews/GalleryRowText.h"
#include "previews/PanelEdits.h"
#include "previews/PreviewsController.h"
#include "previews/ScreenshotImport.h"
#include "support/BlankTexts.h"
#include "support/StoreFixture.h"
#include "support/TestImages.h"
#include "support/Wait.h"

#include "PreviewsFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

using namespace previewstest;

namespace {

// Holds what the tests share: the app record "app-1" panels belong to, the controller under test,
// its clock, and a folder for files to import. Nothing carries over between tests, as googletest
// builds a new fixture for each.
class PreviewsControllerTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since the lines after it already use ctx().
        StoreTest::SetUp();
        app = addApp(ctx());
        // The lambda captures the fixture, not a copy of the time, so assigning to clock changes
        // what the controller reads at its next call.
        controller = std::make_unique<PreviewsController>(*app, ctx(), [this] { return clock; });
    }
    void TearDown() override
    {
        // The controller works on the context, so it goes before the base class tears down. A test
        // may have reset it already; a second reset() does nothing.
        controller.reset();
        StoreTest::TearDown();
    }
    // Lets the context announce this turn's changes, as the event loop does between user actions.
    void settle() { QCoreApplication::processEvents(); }
    // The order indices of the shown locale's panels, left in the order slotList() gives them, so
    // a comparison checks the gallery's order as well as its content.
    QList<qint64> indices() const
    {
        QList<qint64> list;
        for (PreviewSlot* slot : controller->slotList())
            list.append(slot->orderIndex());
        return list;
    }
    // Runs the import task to its end and returns how many panels it made; files passed over are
    // not counted.
    int import(const QStringList& paths) { return testsupport::run(controller->importFiles(paths)); }
    // A file one byte above the import's bound, sparse: no disk is filled.
    QString writeTooLarge(const QDir& dir, const char* name)
    {
        QFile big(dir.filePath(QString::fromLatin1(name)));
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function
        // returning QString cannot do.
        EXPECT_TRUE(big.open(QIODevice::WriteOnly));
        EXPECT_TRUE(big.resize(screenshotimport::kMaxFileBytes + 1));
        return big.fileName();
    }

    // A fixed start in UTC, so no result depends on the day or the time zone of the machine.
    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    AppRecord* app = nullptr;
    std::unique_ptr<PreviewsController> controller;
    // Removed with all it contains when the fixture goes, so tests can reuse names such as a.png.
    QTemporaryDir files;
};

TEST_F(PreviewsControllerTest, TheGalleryListsThisAppAndLocaleInIndexOrder)
{
    // Added as 5, 0, 2, so the order of insertion cannot pass for the order of indices.
    addPanel(ctx(), "app-1", "en-US", 5, "five");
    addPanel(ctx(), "app-1", "en-US", 0, "zero");
    addPanel(ctx(), "app-2", "en-US", 1, "other app");
    addPanel(ctx(), "app-1", "de-DE", 2, "other locale");
    addPanel(ctx(), "app-1", "en-US", 2, "two");
    settle();
    EXPECT_EQ(indices(), (QList<qint64>{0, 2, 5}));
    controller->setLocale("de-DE");
    settle();
    ASSERT_EQ(controller->slotList().size(), 1);
    EXPECT_EQ(controller->slotList().first()->headline(), "other locale");
    // appSlots() spans the locales but not the apps: three en-US panels and one de-DE panel make
    // 4, and the panel of app-2 is left out.
    EXPECT_EQ(controller->appSlots().size(), 4);
}

// The steps form one sequence: each starts from the selection, locale and panels the step before
// it left, so they cannot be reordered or run alone.
TEST_F(PreviewsControllerTest, SelectionFollowsItsRule)
{
    PreviewSlot* b = addPanel(ctx(), "app-1", "en-US", 1, "b");
    PreviewSlot* a = addPanel(ctx(), "app-1", "en-US", 0, "a");
    PreviewSlot* c = addPanel(ctx(), "app-1", "en-US", 2, "c");
    addPanel(ctx(), "app-1", "fr-FR", 0, "fr");
    settle();
    struct Case {
        const char* name;
        std::function<void()> act;
        PreviewSlot* expected;
    };
    // The fallback to the lowest index holds only while no id is set. With c's id set, fr-FR
    // selects nothing although it has a panel, and switching back to en-US finds c again. Deleting
    // c drops the id, and the fallback then gives a.
    const Case cases[] = {
        {"no id: the lowest index", [] {}, a},
        {"an id of this locale", [&] { controller->setSelectedSlotId(c->id()); }, c},
        {"a stale id after a locale switch", [&] { controller->setLocale("fr-FR"); }, nullptr},
        {"back on the locale of the id", [&] { controller->setLocale("en-US"); }, c},
        {"deleting another panel keeps it", [&] { controller->deleteSlot(b); }, c},
        {"deleting the selected one: the first remaining", [&] { controller->deleteSlot(c); }, a},
    };
    for (const Case& test : cases) {
        test.act();
        // Checked before and after the turn: the selection must be right at once, without waiting
        // for the context to announce the change, and the announcement must not disturb it.
        EXPECT_EQ(controller->selectedSlot(), test.expected) << test.name;
        settle();
        EXPECT_EQ(controller->selectedSlot(), test.expected) << test.name << " (after the turn)";
    }
    // The selected panel is now a, yet no id is stored: a comes from the fallback.
    EXPECT_FALSE(controller->selectedSlotId().has_value());
    // The remaining panels keep their numbers: nothing is renumbered on delete.
    EXPECT_EQ(indices(), (QList<qint64>{0}));
}

TEST_F(PreviewsControllerTest, TheNextIndexCountsOnlyThisAppAndLocale)
{
    struct Case {
        QList<qint64> own;
        qint64 expected;
    };
    // The next index is the highest one in use plus one, and 0 for an empty locale. Gaps are not
    // filled: {0, 1, 5} gives 6, not 2.
    const Case cases[] = {{{}, 0}, {{0}, 1}, {{0, 1, 5}, 6}};
    for (const Case& test : cases) {
        // The cases share one store, so the panels of the case before, of whatever app or locale,
        // are removed first.
        for (PreviewSlot* slot : ctx().fetch<PreviewSlot>())
            ctx().remove(slot);
        for (qint64 index : test.own)
            addPanel(ctx(), "app-1", "en-US", index);
        // Decoys with higher indices: counting the other app would give 41, counting the other
        // locale 31.
        addPanel(ctx(), "app-2", "en-US", 40);
        addPanel(ctx(), "app-1", "de-DE", 30);
        // No settle() comes before this, so nextIndex() has to take in panels added and removed in
        // the same turn.
        EXPECT_EQ(controller->nextIndex(), test.expected) << test.own.size();
    }
}

TEST_F(PreviewsControllerTest, AnImportAppendsConsecutiveIndicesSelectsTheFirstAndToastsItsCount)
{
    for (qint64 index : {0, 1, 5})
        addPanel(ctx(), "app-1", "en-US", index);
    // A higher index in another locale; if it counted, the new panels would start at 10.
    addPanel(ctx(), "app-1", "de-DE", 9);
    const QDir dir(files.path());
    const QStringList paths{writePng(dir, "a.png"), writePng(dir, "b.png"), writePng(dir, "c.png")};
    // Clears the stored id. selectedSlot() would still fall back to the panel at index 0, but for
    // the import this counts as nothing selected.
    controller->setSelectedSlotId(std::nullopt);
    EXPECT_EQ(import(paths), 3);
    settle();
    // The highest index was 5, so three files get 6, 7 and 8, in the place after it, and the gap
    // from 2 to 4 stays.
    EXPECT_EQ(indices(), (QList<qint64>{0, 1, 5, 6, 7, 8}));
    // An import selects only when nothing was selected; the first new panel then.
    ASSERT_TRUE(controller->selectedSlotId());
    EXPECT_EQ(controller->selectedSlot()->orderIndex(), 6);
    EXPECT_EQ(controller->importToastText(), "Imported 3 screenshots");
    EXPECT_FALSE(ctx().hasChanges());  // saved once at the end

    // Kept by value to compare after the next import, which finds a selection and must leave it
    // alone. The ASSERT above guards the dereference.
    const QUuid selected = *controller->selectedSlotId();
    EXPECT_EQ(import({writePng(dir, "d.png")}), 1);
    EXPECT_EQ(*controller->selectedSlotId(), selected);
    EXPECT_EQ(controller->importToastText(), "Imported 1 screenshot");
}

TEST_F(PreviewsControllerTest, TwoImportsStartedTogetherNeverShareAnIndex)
{
    const QDir dir(files.path());
    // Both imports are made before either is waited for. If each settled on its indices from the
    // same empty list, both would begin at 0.
    auto first = controller->importFiles({writePng(dir, "a.png"), writePng(dir, "b.png")});
    auto second = controller->importFiles({writePng(dir, "c.png")});
    testsupport::run(std::move(first));
    testsupport::run(std::move(second));
    settle();
    QList<qint64> got = indices();
    // Which import gets the lower numbers is left open, so the list is sorted before comparing; a
    // shared index would show up as a repeat, as in {0, 0, 1}.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (QList<qint64>{0, 1, 2}));
}

TEST_F(PreviewsControllerTest, TheImportTakesFilesByExtensionAndKeepsTheirBytes)
{
    const QDir dir(files.path());
    const QByteArray png = testsupport::pngBytes(8);
    QByteArray jpeg;
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QBuffer buffer(&jpeg);
        // QImage::save() needs a device open for writing; the buffer then writes straight into
        // jpeg, and its scope ends before those bytes are used.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        bool imported;
        QSize size;
    };
    // The name alone decides, whatever the case of its letters: valid PNG bytes are refused as
    // .gif, .tiff or without an extension, while plain text named x.png is taken. Bytes that do
    // not decode give a panel of size 0 by 0. The size in the refused rows is not looked at.
    const Case cases[] = {
        {"Shot.PNG", png, true, {8, 8}},
        {"shot.gif", png, false, {}},
        {"shot.tiff", png, false, {}},
        {"shot", png, false, {}},
        {"x.png", "not an image, only text", true, {0, 0}},
        {"empty.png", QByteArray(), true, {0, 0}},
        // Cut off: kept as they are, of no size, like any bytes that do not decode.
        {"cut.png", png.left(png.size() / 2), true, {0, 0}},
        {"cut.jpg", jpeg.left(jpeg.size() * 3 / 5), true, {0, 0}},
    };
    for (const Case& test : cases) {
        // Panels pile up from case to case, so the count is compared with the one just before the
        // import.
        const qsizetype before = controller->slotList().size();
        EXPECT_EQ(import({writeBytes(dir, test.name, test.bytes)}), test.imported ? 1 : 0) << test.name;
        settle();
        ASSERT_EQ(controller->slotList().size(), before + (test.imported ? 1 : 0)) << test.name;
        if (!test.imported)
            continue;
        // A new panel gets the highest index plus one, so in a list ordered by index it is the
        // last.
        PreviewSlot* slot = controller->slotList().last();
        // Compared byte for byte: a screenshot that was decoded and encoded anew would fail here
        // even if it looked the same.
        EXPECT_EQ(slot->sourceImageData(), test.bytes) << test.name;
        EXPECT_EQ(QSize(int(slot->sourceWidth()), int(slot->sourceHeight())), test.size) << test.name;
    }
}

TEST_F(PreviewsControllerTest, OnlyRegularFilesAreReadAndTheToastNamesTheOthers)
{
    const QDir dir(files.path());
    const QString before = writeBytes(dir, "a.png", testsupport::pngBytes(4));
    // Opening a FIFO for reading waits for a writer: the import must not, and must go on with the batch.
    const QString fifo = dir.filePath("pipe.png");
    // A system call takes the path as bytes in the file system's encoding, which encodeName()
    // gives. 0600 lets the owner read and write.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A folder whose name passes the check by extension, so it has to be turned down for what it
    // is.
    ASSERT_TRUE(dir.mkdir("folder.png"));
    const QString after = writeBytes(dir, "b.png", testsupport::pngBytes(4));
    // Starts at another reason than the expected one, which shows that read() sets it.
    screenshotimport::Skip skipped = screenshotimport::Skip::notTaken;
    EXPECT_FALSE(screenshotimport::read(fifo, &skipped));
    EXPECT_EQ(skipped, screenshotimport::Skip::notRegularFile);

    // The two odd entries stand between good files: a count of 2 means the import went on past
    // them.
    EXPECT_EQ(import({before, fifo, dir.filePath("folder.png"), after}), 2);
    settle();
    // Files passed over use up no index: b.png, fourth in the batch, becomes panel 1.
    EXPECT_EQ(indices(), (QList<qint64>{0, 1}));
    EXPECT_TRUE(controller->importToastShown());
    EXPECT_EQ(controller->importToastText().toStdString(),
              "Imported 2 screenshots\nPassed over, not regular files: pipe.png, folder.png");

    // Nothing made, yet the toast says what was passed over.
    EXPECT_EQ(import({fifo}), 0);
    EXPECT_EQ(controller->importToastText().toStdString(), "Passed over, not regular files: pipe.png");
}

TEST_F(PreviewsControllerTest, APanelHoldsThePixelSizeOfAHighDensityScreenshot)
{
    // The density written into the file must not scale its size. Both the size read() reports and
    // the one stored in the panel have to be the full 1290 by 2796 pixels.
    const QString path = writePng(QDir(files.path()), "retina.png", {1290, 2796}, 144);
    const std::optional<screenshotimport::ReadFile> file = screenshotimport::read(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->pixelSize, QSize(1290, 2796));
    EXPECT_EQ(import({path}), 1);
    settle();
    EXPECT_EQ(controller->slotList().first()->sourceWidth(), 1290);
    EXPECT_EQ(controller->slotList().first()->sourceHeight(), 2796);
}

TEST_F(PreviewsControllerTest, AFileAboveTheBoundIsSkippedLikeAnUnreadableOne)
{
    const QDir dir(files.path());
    const QString small = writeBytes(dir, "small.png", testsupport::pngBytes(4));
    // The two files that cannot be imported come first, so the good one ends up at index 0 only if
    // they reserve none.
    EXPECT_EQ(import({writeTooLarge(dir, "huge.png"), dir.filePath("missing.png"), small}), 1);
    settle();
    ASSERT_EQ(controller->slotList().size(), 1);
    EXPECT_EQ(controller->slotList().first()->orderIndex(), 0);
    // One row of image data for the one panel: nothing of the oversized file reached the store.
    EXPECT_EQ(storedRows("ExternalData"), 1);
}

// Files the import skips are named in its toast, by reason, also when no file at all was imported.
TEST_F(PreviewsControllerTest, WhenEveryFileIsSkippedTheToastNamesThemAndWhy)
{
    const QDir dir(files.path());
    const QString big = writeTooLarge(dir, "huge.png");
    ASSERT_TRUE(dir.mkdir("folder.png"));
    const QString gif = writeBytes(dir, "shot.gif", testsupport::pngBytes(4));
    struct Case {
        QStringList paths;
        const char* toast;
    };
    // The last case mixes three reasons. The toast groups the files by reason in an order of its
    // own, not that of the paths: the first path is missing, yet the unreadable files come last. A
    // line names three files at most, so four missing ones read as three names "and 1 more".
    const Case cases[] = {
        {{big}, "Skipped, larger than 64 MiB: huge.png"},
        {{dir.filePath("missing.png")}, "Skipped, unreadable: missing.png"},
        {{gif}, "Skipped, not PNG, JPEG or HEIC files: shot.gif"},
        {{dir.filePath("gone-1.png"), dir.filePath("folder.png"), big, dir.filePath("gone-2.png"),
          dir.filePath("gone-3.png"), dir.filePath("gone-4.png")},
         "Passed over, not regular files: folder.png\nSkipped, larger than 64 MiB: huge.png\n"
         "Skipped, unreadable: gone-1.png, gone-2.png, gone-3.png and 1 more"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(import(c.paths), 0) << c.toast;
        EXPECT_TRUE(controller->importToastShown()) << c.toast;
        EXPECT_EQ(controller->importToastText().toStdString(), c.toast);
    }
    EXPECT_TRUE(controller->slotList().isEmpty());
}

// A stopped export offers only the files it wrote: none, when it stopped before the first.
TEST_F(PreviewsControllerTest, AStoppedExportOffersOnlyWhatItWrote)
{
    // An earlier export leaves a path behind, so the checks below show that a stopped export
    // replaces the list, even with an empty one, and does not add to it.
    controller->exportFinished({files.filePath("earlier/iphone-6.9/01-a.png")});
    controller->exportStopped({files.filePath("later/iphone-6.9/01-a.png")}, files.filePath("later"));
    EXPECT_EQ(controller->lastExportPaths(), QStringList{files.filePath("later/iphone-6.9/01-a.png")});
    controller->exportStopped({}, files.filePath("elsewhere"));
    EXPECT_TRUE(controller->lastExportPaths().isEmpty());
    EXPECT_TRUE(controller->exportToastShown());
    EXPECT_EQ(controller->exportToastText(), "Export stopped: 0 PNGs written to " + files.filePath("elsewhere"));
}

// Files written without their screenshot turn the export's toast into a warning that names each panel, a few
// of them at most, and stays longer than a plain success.
TEST_F(PreviewsControllerTest, AnExportWithPanelsWithoutTheirScreenshotWarnsAndNamesThem)
{
    const QStringList paths{"a/01.png", "a/02.png", "a/03.png", "a/04.png", "a/05.png", "b/01.png", "b/02.png"};
    // Describes one written file that lacks its screenshot; the locale is the same throughout, so
    // entries differ by device, panel and reason.
    const auto file = [](PreviewDevicePreset device, int panel, const char* reason) {
        return previewexporter::WithoutScreenshot{QStringLiteral("de-DE"), device, panel, QString::fromUtf8(reason)};
    };
    using P = PreviewDevicePreset;
    const QDateTime start = clock;
    // Five files but four panels: panel 1 is damaged on both devices, and its two files share one
    // line of the toast. The head counts files, 5 of 7. Three panels are named, which leaves 4 - 3
    // = 1 for the closing line.
    controller->exportFinished(paths, {file(P::iPhone6_9, 1, "Damaged."), file(P::iPhone6_9, 3, "Gone."),
                                       file(P::iPhone6_9, 4, "Damaged."), file(P::iPhone6_9, 5, "Damaged."),
                                       file(P::iPad13, 1, "Damaged.")});
    EXPECT_TRUE(controller->exportToastWarns());
    EXPECT_EQ(controller->exportToastText(), "Exported 7 PNGs, 5 of them without their screenshots:\n"
                                             "Panel 1 (de-DE) in iphone-6.9 and ipad-13: Damaged.\n"
                                             "Panel 3 (de-DE) in iphone-6.9: Gone.\n"
                                             "Panel 4 (de-DE) in iphone-6.9: Damaged.\n"
                                             "Also without its screenshot: 1 more panel");
    // Both times are counted from the moment the toast was shown. When a plain success would be
    // gone the warning is still up, and it goes at exactly its own limit.
    clock = start.addMSecs(PreviewsController::kExportToastMs);
    controller->expireToasts();
    EXPECT_TRUE(controller->exportToastShown());
    clock = start.addMSecs(PreviewsController::kExportWarningToastMs);
    controller->expireToasts();
    EXPECT_FALSE(controller->exportToastShown());

    controller->exportStopped(paths.mid(0, 2), "out", {file(P::iPhone6_9, 1, "Damaged.")});
    EXPECT_EQ(controller->exportToastText(), "Export stopped: 2 PNGs written to out, 1 of them without its "
                                             "screenshot:\nPanel 1 (de-DE) in iphone-6.9: Damaged.");
    // The next export without such files is a plain success again.
    controller->exportFinished(paths.mid(0, 1));
    // The warning belongs to the latest export and does not stick to the controller.
    EXPECT_FALSE(controller->exportToastWarns());
    EXPECT_EQ(controller->exportToastText(), "Exported 1 PNG");
}

// "its screenshot" for one file or panel, "their screenshots" for more; a lone file is not "1 of them".
TEST_F(PreviewsControllerTest, TheExportToastsWordsAgreeWithTheirCounts)
{
    // One file per panel, numbered from 1, so here the count of files and the count of panels are
    // the same.
    const auto missing = [](int panels) {
        QList<previewexporter::WithoutScreenshot> files;
        for (int panel = 1; panel <= panels; ++panel)
            files.append({QStringLiteral("de-DE"), PreviewDevicePreset::iPhone6_9, panel, QStringLiteral("Gone.")});
        return files;
    };
    const QString three = "\nPanel 1 (de-DE) in iphone-6.9: Gone.\nPanel 2 (de-DE) in iphone-6.9: Gone."
                          "\nPanel 3 (de-DE) in iphone-6.9: Gone.";
    // "its" or "their" follows the number of files without a screenshot, not the number written: 1
    // of 3 has "its". "of them" appears once more than one file was written, even for 5 of 5. With
    // five panels and three named, the last line speaks of 5 - 3 = 2 more.
    const struct {
        const char* name;
        int written;
        int without;
        const char* stoppedIn;
        QString text;
    } cases[] = {
        {"oneFile", 1, 1, "", "Exported 1 PNG without its screenshot:\nPanel 1 (de-DE) in iphone-6.9: Gone."},
        {"oneFileStopped", 1, 1, "out",
         "Export stopped: 1 PNG written to out without its screenshot:\nPanel 1 (de-DE) in iphone-6.9: Gone."},
        {"oneOfThree", 3, 1, "",
         "Exported 3 PNGs, 1 of them without its screenshot:\nPanel 1 (de-DE) in iphone-6.9: Gone."},
        {"twoMorePanels", 6, 5, "",
         "Exported 6 PNGs, 5 of them without their screenshots:" + three
             + "\nAlso without their screenshots: 2 more panels"},
        {"twoMorePanelsStopped", 5, 5, "out",
         "Export stopped: 5 PNGs written to out, 5 of them without their screenshots:" + three
             + "\nAlso without their screenshots: 2 more panels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList paths;
        for (int i = 0; i < c.written; ++i)
            paths << QStringLiteral("a/%1.png").arg(i + 1);
        // A folder name selects the stopped export; without one the export counts as finished.
        if (*c.stoppedIn)
            controller->exportStopped(paths, QString::fromUtf8(c.stoppedIn), missing(c.without));
        else
            controller->exportFinished(paths, missing(c.without));
        EXPECT_TRUE(controller->exportToastWarns());
        EXPECT_EQ(controller->exportToastText(), c.text);
    }
}

// A toast whose text runs to several lines says in one what matters: its counts, and for a warning the first
// panel it names and how many more; its details name every file and every panel.
TEST_F(PreviewsControllerTest, AToastTooLongForOneLineSaysItsCountsAndItsDetailsNameEverything)
{
    using screenshotimport::Skip;
    const auto damaged = [](int panels) {
        QList<previewexporter::WithoutScreenshot> files;
        for (int panel = 1; panel <= panels; ++panel)
            files.append({QStringLiteral("de-DE"), PreviewDevicePreset::iPhone6_9, panel, QStringLiteral("Gone.")});
        return files;
    };
    // The details expected for 25 panels: the head and then a line for each, where the toast's own
    // text stops after three.
    QStringList everyPanel{"Exported 25 PNGs, 25 of them without their screenshots:"};
    for (int panel = 1; panel <= 25; ++panel)
        everyPanel << QStringLiteral("Panel %1 (de-DE) in iphone-6.9: Gone.").arg(panel);
    // Five names, more than the three a line of the toast shows, so the details have to go beyond
    // its text.
    PreviewsController::Skipped unreadable;
    for (int i = 1; i <= 5; ++i)
        unreadable.append({Skip::unreadable, QStringLiteral("gone-%1.png").arg(i)});
    // The texts are functions because they must be read after show() has raised the toast; plain
    // values would be taken while the table is built. Import and export toasts have separate
    // getters, so each row brings its own.
    const struct {
        const char* name;
        std::function<void()> show;
        std::function<QString()> brief;
        std::function<QString()> details;
        QString wantBrief;
        QStringList wantDetails;
    } cases[] = {
        {"importWithSkips", [&] { controller->showImportToast(2, unreadable); },
         [&] { return controller->importToastShortText(); }, [&] { return controller->importToastDetails(); },
         "Imported 2 screenshots, 5 files skipped",
         {"Imported 2 screenshots", "Skipped, unreadable: gone-1.png, gone-2.png, gone-3.png, gone-4.png, gone-5.png"}},
        {"onlySkipsForTwoReasons",
         [&] { controller->showImportToast(0, {{Skip::tooLarge, "huge.png"}, {Skip::notTaken, "shot.gif"}}); },
         [&] { return controller->importToastShortText(); }, [&] { return controller->importToastDetails(); },
         "Skipped 2 files", {"Skipped, larger than 64 MiB: huge.png", "Skipped, not PNG, JPEG or HEIC files: shot.gif"}},
        {"oneLineImport", [&] { controller->showImportToast(3); }, [&] { return controller->importToastShortText(); },
         [&] { return controller->importToastDetails(); }, "Imported 3 screenshots", {"Imported 3 screenshots"}},
        {"warningNaming25Panels", [&] { controller->exportFinished(QStringList(25, "a/01.png"), damaged(25)); },
         [&] { return controller->exportToastShortText(); }, [&] { return controller->exportToastDetails(); },
         "Exported 25 PNGs, 25 of them without their screenshots: Panel 1 (de-DE) and 24 more", everyPanel},
        {"warningNamingOnePanel", [&] { controller->exportFinished({"a/01.png"}, damaged(1)); },
         [&] { return controller->exportToastShortText(); }, [&] { return controller->exportToastDetails(); },
         "Exported 1 PNG without its screenshot: Panel 1 (de-DE)",
         {"Exported 1 PNG without its screenshot:", "Panel 1 (de-DE) in iphone-6.9: Gone."}},
        {"stoppedExport", [&] { controller->exportStopped({"a/01.png"}, "out"); },
         [&] { return controller->exportToastShortText(); }, [&] { return controller->exportToastDetails(); },
         "Export stopped: 1 PNG written to out", {"Export stopped: 1 PNG written to out"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        EXPECT_EQ(c.brief(), c.wantBrief);
        // Split into lines, so that a missing or extra line fails as well as a wrong one.
        EXPECT_EQ(c.details().split(u'\n'), c.wantDetails);
    }
}

TEST_F(PreviewsControllerTest, ASaveAfterAnEditNeverWritesTheScreenshotAgain)
{
    EXPECT_EQ(import({writePng(QDir(files.path()), "a.png")}), 1);
    settle();
    // Made after the import, which has to insert the screenshot itself. From here on any INSERT
    // into ExternalData aborts, REPLACE included, so a save that wrote the bytes again would fail.
    exec("CREATE TEMP TRIGGER noRewrite BEFORE INSERT ON ExternalData BEGIN SELECT RAISE(ABORT, 'rewritten'); END");
    PreviewSlot* slot = controller->slotList().first();
    controller->edit(*slot, [](PreviewSlot& s) { s.setHeadline("Count anything"); });
    EXPECT_FALSE(ctx().hasChanges());  // the save went through the trigger
}

TEST_F(PreviewsControllerTest, ANewerToastReplacesTheCountAndRestartsItsTime)
{
    const QDateTime start = clock;
    controller->showImportToast(2);
    clock = start.addMSecs(1000);
    controller->showImportToast(4);
    EXPECT_EQ(controller->importToastCount(), 4);
    // The second toast was shown at 1000, so at 2600 it is 1600 ms old and must stay. It is still
    // there at 3499, aged 2499 ms, and gone at 3500: an import toast lasts 2500 ms, and the limit
    // itself counts as expired.
    clock = start.addMSecs(2600);  // past the first toast's time
    controller->expireToasts();
    EXPECT_EQ(controller->importToastCount(), 4);
    clock = start.addMSecs(3499);
    controller->expireToasts();
    EXPECT_EQ(controller->importToastCount(), 4);
    clock = start.addMSecs(3500);
    controller->expireToasts();
    EXPECT_EQ(controller->importToastCount(), 0);

    controller->showImportToast(0);  // nothing to say
    EXPECT_EQ(controller->importToastCount(), 0);
    controller->showExportToast(1);
    EXPECT_EQ(controller->exportToastText(), "Exported 1 PNG");
    // Added to the current clock, since the export toast was shown at that time and not at start.
    // It outlasts an import toast: after 5999 ms it is still up.
    clock = clock.addMSecs(5999);
    controller->expireToasts();
    EXPECT_EQ(controller->exportToastCount(), 1);
    // The new count takes the place of the old: 10, not 11.
    controller->showExportToast(10);
    EXPECT_EQ(controller->exportToastText(), "Exported 10 PNGs");
}

TEST_F(PreviewsControllerTest, TheToastTimerHidesOnItsOwn)
{
    // Built without a clock, and expireToasts() is not called here, so the toast can go only by
    // the controller's own timer.
    auto real = std::make_unique<PreviewsController>(*app, ctx());
    real->showImportToast(1);
    EXPECT_TRUE(testsupport::waitUntil([&] { return real->importToastCount() == 0; }));
}

TEST_F(PreviewsControllerTest, HeaderCommandsExplainThemselvesByTheFirstConditionThatHolds)
{
    const QString busy = "AI is busy — wait for the current batch to finish.";
    struct Case {
        int panels;
        int locales;
        bool busy;
        bool generate, translate, apply, exporting;
        QString generateHelp, translateHelp, applyHelp, exportHelp;
    };
    // The first row is busy as well as empty, and the help speaks of the missing panels: that
    // condition comes before the busy one. Being busy disables generating and translating but not
    // applying the layout or exporting, as the third row shows. A missing second locale stops
    // translating and applying only.
    const Case cases[] = {
        {0, 3, true, false, false, false, false, "Add at least one screenshot panel before generating headlines.",
         "Add panels to this locale first, then translate them to other locales.",
         "Add panels first, then apply this locale's layout to others.",
         "Add at least one screenshot panel before exporting."},
        {2, 1, false, true, false, false, true,
         "AI-draft a headline for every panel based on what the screenshot shows.",
         "Add a second locale on the Markets tab so there's somewhere to translate to.",
         "Add a second locale on Markets first, otherwise there's nothing to apply the layout to.",
         "Pick device sizes and export App Store-ready PNGs."},
        {2, 2, true, false, false, true, true, busy, busy,
         "Push this locale's image, layout, colors, and phone/headline positions to every other locale's matching "
         "panels — without re-translating any text. Can't be undone.",
         "Pick device sizes and export App Store-ready PNGs."},
        {1, 2, false, true, true, true, true,
         "AI-draft a headline for every panel based on what the screenshot shows.",
         "Translate this locale's panels into other locales — preserves images, layout, and transforms; only the "
         "headlines change.",
         "Push this locale's image, layout, colors, and phone/headline positions to every other locale's matching "
         "panels — without re-translating any text. Can't be undone.",
         "Pick device sizes and export App Store-ready PNGs."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.panels << " panels, " << test.locales << " locales");
        for (PreviewSlot* slot : ctx().fetch<PreviewSlot>())
            ctx().remove(slot);
        // Loops over a copy of the list, because removing a localization can change the app's own
        // list during the loop.
        for (Localization* loc : QList<Localization*>(app->localizations()))
            ctx().remove(loc);
        // The names run out after three, so a case can ask for 3 locales at most.
        for (int i = 0; i < test.locales; ++i)
            addLocale(ctx(), app, QStringList{"en-US", "de-DE", "fr-FR"}[i]);
        for (int i = 0; i < test.panels; ++i)
            addPanel(ctx(), "app-1", "en-US", i);
        // The commands are read after the context has announced the new panels and locales.
        settle();
        // A label means AI is running, no value means idle. The type is spelled out because a
        // string and std::nullopt have no common type for the conditional.
        controller->setAiRunning(test.busy ? std::optional<QString>("Analyzing screenshot") : std::nullopt);
        // Compares a command's state and its help together; the expected help in the message tells
        // which of the four failed.
        const auto check = [](const PreviewsController::Command& c, bool enabled, const QString& help) {
            EXPECT_EQ(c.enabled, enabled) << help.toStdString();
            EXPECT_EQ(c.help, help);
        };
        check(controller->generateHeadlinesCommand(), test.generate, test.generateHelp);
        check(controller->translateCommand(), test.translate, test.translateHelp);
        check(controller->applyLayoutCommand(), test.apply, test.applyHelp);
        check(controller->exportCommand(), test.exporting, test.exportHelp);
    }
}

TEST_F(PreviewsControllerTest, TheOverwriteCountsSayHowManyOtherLocales)
{
    addPanel(ctx(), "app-1", "en-US", 0);
    struct Case {
        QStringList locales;
        bool badge;
        QString title, badgeText, badgeHelp, dialog;
    };
    // The shown locale, en-US, is not counted: one locale leaves 0 others and no badge, four leave
    // 3. With 0 the title falls back to its wording without a number. The empty texts in the first
    // two rows are not compared.
    const Case cases[] = {
        {{}, false, "Apply layout to other locales", {}, {}, {}},
        {{"en-US"}, false, "Apply layout to other locales", {}, {}, {}},
        {{"en-US", "de-DE"}, true, "Apply layout to 1 other locale", "affects 1",
         "Clicking Apply layout will overwrite 1 other locale with this locale's image, colors, and positions.",
         "Apply this locale's layout to 1 other locale?"},
        {{"en-US", "de-DE", "fr-FR", "ja"}, true, "Apply layout to 3 other locales", "affects 3",
         "Clicking Apply layout will overwrite 3 other locales with this locale's image, colors, and positions.",
         "Apply this locale's layout to 3 other locales?"},
    };
    for (const Case& test : cases) {
        for (Localization* loc : QList<Localization*>(app->localizations()))
            ctx().remove(loc);
        for (const QString& code : test.locales)
            addLocale(ctx(), app, code);
        settle();
        EXPECT_EQ(controller->showsOverwriteBadge(), test.badge) << test.title.toStdString();
        EXPECT_EQ(controller->applyLayoutTitle(), test.title);
        if (!test.badge)
            continue;
        EXPECT_EQ(controller->overwriteBadgeText(), test.badgeText);
        EXPECT_EQ(controller->overwriteBadgeHelp(), test.badgeHelp);
        EXPECT_EQ(controller->applyLayoutConfirmTitle(), test.dialog);
    }
    // The locales of the last case are still there. They come back sorted by code, not in the
    // order added, and en-US, which has a panel and a localization, is listed once.
    EXPECT_EQ(controller->availableLocales(), (QStringList{"de-DE", "en-US", "fr-FR", "ja"}));
}

TEST_F(PreviewsControllerTest, LocalesModelAndLocalizationFallBackAsTheyShould)
{
    // An app without localizations still offers en-US, so there is a locale to show, but it has no
    // localization to return.
    EXPECT_EQ(controller->availableLocales(), QStringList{"en-US"});
    EXPECT_EQ(controller->currentLocalization(), nullptr);
    EXPECT_EQ(controller->aiModel(), "anthropic/claude-sonnet-4.5");
    Localization* primary = addLocale(ctx(), app, "en-US");
    // de-DE has no localization yet, so the app's existing one, en-US, stands in. Once a German
    // one is added the exact match wins, at once and without settle().
    controller->setLocale("de-DE");
    EXPECT_EQ(controller->currentLocalization(), primary);
    Localization* german = addLocale(ctx(), app, "de-DE");
    EXPECT_EQ(controller->currentLocalization(), german);
}

TEST_F(PreviewsControllerTest, GalleryRowsSayWhatAPanelStillMisses)
{
    struct Case {
        QString headline, description;
        QString title;
        std::optional<QString> hint;
        QString accessible;
    };
    const Case cases[] = {
        {"", "", "Untitled panel", "Missing headline + description",
         "Untitled panel. Missing headline + description."},
        {"Scan", "A list of receipts", "Scan", std::nullopt, "Scan"},
        // A headline or description in which nothing reads is none: the row names no invisible title.
        {"   ", "A list", "Untitled panel", "Missing headline", "Untitled panel. Missing headline."},
        {"Scan", " \n", "Scan", "Missing description", "Scan. Missing description."},
    };
    QList<Case> all(std::cbegin(cases), std::cend(cases));
    // Each kind of blank text is tried in both places, as the headline and as the description, and
    // must count as missing just like an empty string.
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        all.append({blank.text, "A list", "Untitled panel", "Missing headline", "Untitled panel. Missing headline."});
        all.append({"Scan", blank.text, "Scan", "Missing description", "Scan. Missing description."});
    }
    for (const Case& test : all) {
        SCOPED_TRACE((test.headline + u'|' + test.description).toStdString());
        // Every round adds another panel at index 0. That does no harm, as the checks read this
        // panel and not the gallery.
        PreviewSlot* slot = addPanel(ctx(), "app-1", "en-US", 0, test.headline);
        slot->setAiDescription(test.description);
        EXPECT_EQ(GalleryRowText::title(*slot), test.title);
        EXPECT_EQ(GalleryRowText::titleIsPlaceholder(*slot), test.title == "Untitled panel");
        EXPECT_EQ(GalleryRowText::missingHint(*slot), test.hint);
        EXPECT_EQ(GalleryRowText::accessibilityText(*slot), test.accessible);
        // The row shows the stored description unless the hint lists it as missing; then a prompt
        // takes its place.
        const bool undescribed = test.hint && test.hint->contains("description");
        EXPECT_EQ(GalleryRowText::description(*slot),
                  undescribed ? "No AI description yet — click Describe in the editor" : test.description);
    }
}

TEST_F(PreviewsControllerTest, MovingPanelsNumbersTheWholeListAndStampsIt)
{
    PreviewSlot* a = addPanel(ctx(), "app-1", "en-US", 0, "a");
    PreviewSlot* b = addPanel(ctx(), "app-1", "en-US", 2, "b");
    PreviewSlot* c = addPanel(ctx(), "app-1", "en-US", 5, "c");
    PreviewSlot* other = addPanel(ctx(), "app-1", "de-DE", 7, "other");
    // Saved first, so that the later check for unsaved changes is about the move alone.
    ctx().save();
    settle();
    // A minute later, so a stamp from the move cannot be mistaken for one from the panel's
    // creation.
    clock = clock.addSecs(60);
    // Positions in the list, not order indices: 2 is the third panel, c, whose index is 5. It goes
    // to the front and the list is numbered anew from 0.
    controller->moveSlots({2}, 0);
    settle();
    EXPECT_EQ(controller->slotList(), (QList<PreviewSlot*>{c, a, b}));
    EXPECT_EQ(indices(), (QList<qint64>{0, 1, 2}));
    // All three are stamped, even b, whose index was 2 before the move and is 2 after it.
    for (PreviewSlot* slot : {a, b, c})
        EXPECT_EQ(slot->updatedAt(), clock);
    EXPECT_EQ(other->orderIndex(), 7);
    EXPECT_FALSE(ctx().hasChanges());
    // The destination is an offset before the move: the first of three to offset 3 goes last.
    controller->moveSlots({0}, 3);
    settle();
    EXPECT_EQ(controller->slotList(), (QList<PreviewSlot*>{a, b, c}));
}

TEST_F(PreviewsControllerTest, EditorRulesCountCharactersAndWriteColoursAsTheyAre)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xB8");  // one character, two UTF-16 units
    // 29 letters and the emoji are 30 characters but 31 UTF-16 units. The limit is 30 characters
    // inclusive, so counting with QString::size() would wrongly refuse this headline.
    EXPECT_FALSE(paneledits::headlineTooLong(QString(29, u'a') + emoji));
    EXPECT_TRUE(paneledits::headlineTooLong(QString(30, u'a') + emoji));
    EXPECT_EQ(paneledits::characterCount(QString(29, u'a') + emoji), 30);

    EXPECT_EQ(paneledits::hexFromColor(Qt::white), "#FFFFFF");
    EXPECT_EQ(paneledits::hexFromColor(QColor::fromRgbF(1, 0, 0)), "#FF0000");
    // Half of 255 is 127.5 and is written as 80, which is 128, so channels are rounded and not cut
    // off.
    EXPECT_EQ(paneledits::hexFromColor(QColor::fromRgbF(0.5f, 0.0f, 1.0f)), "#8000FF");
    // A default QColor is invalid and gives no text at all, rather than black.
    EXPECT_EQ(paneledits::hexFromColor(QColor()), std::nullopt);
    EXPECT_EQ(paneledits::scaleText(1.25), QString::fromUtf8("1.25×"));

    PreviewSlot* slot = addPanel(ctx(), "app-1", "en-US", 0);
    // Names that match no layout or font: the editor shows the defaults for them instead of
    // failing.
    slot->setLayoutRaw("banner");
    slot->setFontName("Comic");
    EXPECT_EQ(paneledits::shownLayout(*slot), PreviewLayout::headlineTop);
    EXPECT_EQ(paneledits::shownFont(*slot), PreviewFontOption::system);
    controller->edit(*slot, [](PreviewSlot& s) { s.setBackgroundHex("#12"); });
    EXPECT_EQ(slot->backgroundHex(), "#12");  // stored as typed; nothing is rejected

    EXPECT_TRUE(paneledits::phoneIsDefault(*slot));
    slot->setPhoneOffsetX(0.1);
    EXPECT_FALSE(paneledits::phoneIsDefault(*slot));
    // Moving the phone leaves the headline at its default: the two are judged apart.
    EXPECT_TRUE(paneledits::headlineIsDefault(*slot));
    paneledits::resetPhone(*slot);
    EXPECT_TRUE(paneledits::phoneIsDefault(*slot));
}

TEST_F(PreviewsControllerTest, EveryEditIsStampedAndSaved)
{
    PreviewSlot* slot = addPanel(ctx(), "app-1", "en-US", 0);
    ctx().save();
    for (double scale : {1.05, 1.10, 1.15, 1.20, 1.25}) {
        // The time moves before each edit, so every stamp differs from the last and an edit that
        // kept the old one would fail.
        clock = clock.addMSecs(16);
        controller->edit(*slot, [scale](PreviewSlot& s) { s.setPhoneScale(scale); });
        EXPECT_EQ(slot->updatedAt(), clock);
        // Checked inside the loop: each edit saves by itself, not just the last of the series.
        EXPECT_FALSE(ctx().hasChanges()) << scale;
    }
    // The controller goes before the store is reopened, as it works on the context in use until
    // then. slot is not used after this either; the panel is fetched afresh, so 1.25, the last of
    // the five scales, must come from the store.
    controller.reset();
    reopen();
    EXPECT_DOUBLE_EQ(ctx().fetchFirst<PreviewSlot>()->phoneScale(), 1.25);
}

} // namespace
