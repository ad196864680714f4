/*
 * Exports panels into a temporary directory and then checks the files on disk against the returned
 * paths, error, stop flag and list of panels without a screenshot. Tests about pixels use the
 * exporter's own painting, while those about file layout, failures and stopping pass in a small
 * render function that can also fail, wait or request a stop. Both the direct call and the awaited
 * one are covered; the awaited one is driven to its end by testsupport::run. The last test saves
 * its panels in a store and reopens it before exporting, so that screenshots can go missing
 * underneath them.
 */
#include "model/records/PreviewSlot.h"
#include "platform/http/RemoteImages.h"
#include "previews/PanelImages.h"
#include "previews/PreviewExporter.h"
#include "support/FakeHttpServer.h"
#include "support/StoreFixture.h"
#include "support/TestImages.h"
#include "support/Wait.h"

#include "PreviewsFixture.h"

#include <gtest/gtest.h>

#include <atomic>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QTimer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

namespace {

using previewexporter::ExportError;
using previewexporter::exportPanels;

// Owns the slots of one test and offers them as the raw pointer list the exporter takes. Each slot
// sits behind a unique_ptr, so its address stays valid when the vector grows; the list must not be
// used after this object is gone.
struct Panels {
    std::vector<std::unique_ptr<PreviewSlot>> owned;
    QList<PreviewSlot*> list;

    // Appends in call order and does not sort by orderIndex, so a test can hand the exporter a
    // list that is out of order.
    PreviewSlot* add(qint64 orderIndex, const QString& headline)
    {
        owned.push_back(std::make_unique<PreviewSlot>(QStringLiteral("app"), QStringLiteral("en-US"), orderIndex));
        owned.back()->setHeadline(headline);
        list << owned.back().get();
        return owned.back().get();
    }
};

// A plain image of the asked size: the file layout is under test here, not the pixels.
QImage flatRender(const PanelValues&, QSize size)
{
    // A sixteenth of each side keeps the files small while the size still tells the devices apart.
    // QSize division rounds: 1242 x 2208 becomes 78 x 138.
    QImage image(size / 16, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it is filled before it is written.
    image.fill(Qt::darkCyan);
    return image;
}

QStringList filesIn(const QString& dir)
{
    // Sorted by name so that results compare with fixed lists. Subdirectories are left out, and a
    // folder that does not exist also gives an empty list.
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// The panels are added with order 2, 0, 1 and must come out as 01, 02, 03, numbered from one by
// sorted position. The headline becomes a lower-case name with dashes and without the exclamation
// mark; an empty headline becomes "panel".
TEST(PreviewExporter, WritesEveryPanelPerDeviceAtTheExactPixelSizeInPresetFolders)
{
    QTemporaryDir dir;
    Panels panels;
    panels.add(2, QStringLiteral("Third"));
    panels.add(0, QStringLiteral("Track your habits!"));
    panels.add(1, QString());
    const auto result =
        exportPanels(panels.list, {PreviewDevicePreset::iPhone6_9, PreviewDevicePreset::iPad13}, dir.path());
    ASSERT_FALSE(result.error.has_value()) << result.error->description().toStdString();
    const QString phone = dir.filePath(QStringLiteral("iphone-6.9"));
    const QString pad = dir.filePath(QStringLiteral("ipad-13"));
    const QStringList expected{
        phone + QStringLiteral("/01-track-your-habits.png"), phone + QStringLiteral("/02-panel.png"),
        phone + QStringLiteral("/03-third.png"),            pad + QStringLiteral("/01-track-your-habits.png"),
        pad + QStringLiteral("/02-panel.png"),              pad + QStringLiteral("/03-third.png"),
    };
    // Compares the order as well as the names: all panels of the first requested device, then all
    // panels of the second.
    EXPECT_EQ(result.paths, expected);
    for (const QString& path : expected) {
        QImageReader reader(path);
        EXPECT_EQ(QString::fromLatin1(reader.format()), QStringLiteral("png"));
        EXPECT_EQ(reader.size(), path.startsWith(phone) ? QSize(1290, 2796) : QSize(2064, 2752)) << path.toStdString();
    }
}

// Allows a difference of one per colour channel for rounding while painting, but demands full
// opacity: a red of 0xe0 passes as 0xdf or 0xe1, and an alpha of 254 fails.
bool near(QColor actual, QColor expected)
{
    return std::abs(actual.red() - expected.red()) <= 1 && std::abs(actual.green() - expected.green()) <= 1
        && std::abs(actual.blue() - expected.blue()) <= 1 && actual.alpha() == 255;
}

TEST(PreviewExporter, TheWrittenPixelsAreWhereTheLayoutsNumbersPutThem)
{
    // A solid background, a solid screenshot and a caption of one space: every colour below follows from the
    // layout's fractions of W and H, without asking the painter.
    const QColor background(0x33, 0x66, 0x99), shot(0xe0, 0x70, 0x20);
    // The screenshot has the same pixel size as the exported panel, hence the same proportions as
    // the 2796 / 1290 used for the device height below.
    QImage screenshot(1290, 2796, QImage::Format_RGB32);
    screenshot.fill(shot);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    screenshot.save(&buffer, "PNG");
    PreviewSlot panel(QStringLiteral("app"), QStringLiteral("en-US"), 0, png, 1290, 2796);
    panel.setBackgroundHex(background.name());
    panel.setHeadline(QStringLiteral(" "));

    QTemporaryDir dir;
    // No render function is passed, so the exporter's own painting is what gets measured.
    const auto result = exportPanels({&panel}, {PreviewDevicePreset::iPhone6_9}, dir.path());
    ASSERT_FALSE(result.error.has_value());
    ASSERT_EQ(result.paths.size(), 1);
    const QImage image(result.paths.first());
    ASSERT_EQ(image.size(), QSize(1290, 2796));

    const double W = 1290, H = 2796;
    // In numbers: D is 1083.6, E is 2348.64 and the bezel is about 23.8 wide. The device centre is
    // then at y = 1174.32 + 894.72 = 2069.04, its left edge at x = 103.2 and its top at y =
    // 894.72.
    const double D = 0.84 * W, E = D * 2796 / 1290, bezel = 0.022 * D;
    const double centreX = W / 2, centreY = E / 2 + 0.32 * H;  // headline above: the device moved down 0.32 H
    const double left = centreX - D / 2, top = centreY - E / 2;
    // The bezel is sampled at half its width, about 12 pixels inside the device's edge (x near 115
    // on the left, 1175 on the right), so that rounding cannot move the sample onto the background
    // or the screen. H - 1 is the last valid row, 2795.
    struct Point {
        const char* what;
        QPointF at;
        QColor colour;
    } const points[] = {
        {"background left of the device", {10, centreY}, background},
        {"background right of the device", {W - 10, centreY}, background},
        {"background above the device", {centreX, top - 0.08 * H}, background},
        {"screen centre", {centreX, centreY}, shot},
        {"screen where the panel's edge cuts the device", {centreX, H - 1}, shot},
        {"bezel", {left + bezel / 2, centreY}, Qt::black},
        {"bezel on the right", {left + D - bezel / 2, centreY}, Qt::black},
    };
    // The device ends at y = 3243.36, below the panel's 2796 rows. Without this the sample in the
    // last row would not show that the screen is cut off by the panel's edge.
    ASSERT_GT(top + E, H);  // the device runs past the bottom edge
    for (const Point& p : points) {
        const QColor actual = image.pixelColor(p.at.toPoint());
        EXPECT_TRUE(near(actual, p.colour)) << p.what << ": " << actual.name().toStdString() << " instead of "
                                            << p.colour.name().toStdString();
    }
}

// Screenshots decode to more than an icon ever may (a 16-bit phone screenshot is 29 MB decoded): bounding the
// icons' decode must leave every other decode of the program as it was.
TEST(PreviewExporter, ScreenshotsOfEverySizeAreDrawnAfterAnIconHasLoaded)
{
    fake::FakeHttpServer server;
    // Serves the icon from a local server, so the image passes through the real download and
    // decode path of RemoteImages.
    server.route("GET", QStringLiteral("/icon.png"), [](const fake::RecordedRequest&) {
        fake::Reply reply(200);
        reply.body = testsupport::pngBytes(64);
        return reply;
    });
    QNetworkAccessManager network;
    RemoteImages icons(&network);
    QObject receiver;
    QImage icon;
    icons.request(QUrl(server.origin() + QStringLiteral("/icon.png")), &receiver, [&](const QImage& image) { icon = image; });
    // The icon must have arrived before the first screenshot is decoded; otherwise the test would
    // not cover what loading an icon does to later decodes.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !icon.isNull(); }));

    const QColor shot(0xe0, 0x70, 0x20);
    struct Case {
        const char* what;
        QImage::Format format;
        QSize size;
        PreviewDevicePreset device;
    } const cases[] = {
        {"iPad 13-inch screenshot", QImage::Format_RGB32, QSize(2064, 2752), PreviewDevicePreset::iPad13},
        {"16-bit phone screenshot", QImage::Format_RGBA64, QSize(1290, 2796), PreviewDevicePreset::iPhone6_9},
    };
    for (const Case& c : cases) {
        QImage screenshot(c.size, c.format);
        screenshot.fill(shot);
        const QByteArray png = testsupport::pngOf(screenshot);
        // Checks the decode on its own first, so a failure here can be told from a failure in
        // painting or writing.
        EXPECT_EQ(panelimages::decoded(png).size(), c.size) << c.what;

        PreviewSlot panel(QStringLiteral("app"), QStringLiteral("en-US"), 0, png, c.size.width(), c.size.height());
        panel.setHeadline(QStringLiteral(" "));
        QTemporaryDir dir;
        const auto result = exportPanels({&panel}, {c.device}, dir.path());
        ASSERT_FALSE(result.error.has_value()) << c.what;
        ASSERT_EQ(result.paths.size(), 1) << c.what;
        const QImage image(result.paths.first());
        // The screen takes a good part of the panel; a panel drawn without its screenshot has none of its colour.
        int onScreen = 0;
        // Samples a 40 x 40 grid. The integer division keeps each index inside the image: at width
        // 1290 the last column is 1290 * 39 / 40 = 1257.
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 40; ++x)
                onScreen += near(image.pixelColor(image.width() * x / 40, image.height() * y / 40), shot) ? 1 : 0;
        }
        // More than 320 of the 1600 samples must have the screenshot's colour.
        EXPECT_GT(onScreen, 40 * 40 / 5) << c.what;
    }
}

// Numbering starts again in each device folder, so a single panel is 01-only.png in all five.
// Results are matched to presets by index, which relies on the exporter keeping the requested
// device order.
TEST(PreviewExporter, EveryPresetIsPaintedAtItsExactPixelSize)
{
    QTemporaryDir dir;
    Panels panels;
    panels.add(0, QStringLiteral("Only"));
    const auto result = exportPanels(panels.list, previewdevicepreset::allCases(), dir.path());
    ASSERT_FALSE(result.error.has_value());
    ASSERT_EQ(result.paths.size(), 5);
    for (qsizetype i = 0; i < 5; ++i) {
        const PreviewDevicePreset preset = previewdevicepreset::allCases()[i];
        EXPECT_EQ(result.paths[i], dir.filePath(previewdevicepreset::exportFolderName(preset) + QStringLiteral("/01-only.png")));
        EXPECT_EQ(QImage(result.paths[i]).size(), previewdevicepreset::pixelSize(preset));
    }
}

TEST(PreviewExporter, ASecondExportReplacesSameNamesAndKeepsOlderFiles)
{
    QTemporaryDir dir;
    const QString phone = dir.filePath(QStringLiteral("iphone-5.5"));
    ASSERT_TRUE(QDir().mkpath(phone));
    QFile old(phone + QStringLiteral("/04-old.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The file holds text that is no image, so the size read back at the end can only come from a
    // newly written PNG. The other file, 04-old.png, matches no exported panel and must survive.
    QFile same(phone + QStringLiteral("/01-first.png"));
    ASSERT_TRUE(same.open(QIODevice::WriteOnly));
    same.write("stale");
    same.close();

    Panels panels;
    panels.add(0, QStringLiteral("First"));
    const auto result = exportPanels(panels.list, {PreviewDevicePreset::iPhone5_5}, dir.path(), &flatRender);
    ASSERT_FALSE(result.error.has_value());
    EXPECT_EQ(filesIn(phone), (QStringList{QStringLiteral("01-first.png"), QStringLiteral("04-old.png")}));
    EXPECT_EQ(QImageReader(phone + QStringLiteral("/01-first.png")).size(), QSize(1242, 2208) / 16);
}

// The sort must be stable: A has order 1 and goes first, then B, C and D, which share order 5,
// stay as they were added. The gap between 1 and 5 leaves no gap in the file numbers.
TEST(PreviewExporter, EqualOrderKeepsTheCallersOrder)
{
    QTemporaryDir dir;
    Panels panels;
    panels.add(5, QStringLiteral("B"));
    panels.add(1, QStringLiteral("A"));
    panels.add(5, QStringLiteral("C"));
    panels.add(5, QStringLiteral("D"));
    const auto result = exportPanels(panels.list, {PreviewDevicePreset::iPad12_9}, dir.path(), &flatRender);
    EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("ipad-12.9"))),
              (QStringList{QStringLiteral("01-a.png"), QStringLiteral("02-b.png"), QStringLiteral("03-c.png"),
                           QStringLiteral("04-d.png")}));
}

TEST(PreviewExporter, NoDevicesCreateNothingAndNoPanelsCreateOnlyTheFolders)
{
    QTemporaryDir dir;
    Panels panels;
    panels.add(0, QStringLiteral("One"));
    auto result = exportPanels(panels.list, {}, dir.path(), &flatRender);
    EXPECT_TRUE(result.paths.isEmpty());
    EXPECT_FALSE(result.error.has_value());
    // With no devices asked for, not even a folder may appear.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    result = exportPanels({}, {PreviewDevicePreset::iPhone6_5, PreviewDevicePreset::iPad13}, dir.path(), &flatRender);
    EXPECT_TRUE(result.paths.isEmpty());
    EXPECT_FALSE(result.error.has_value());
    // The folders are listed by name, so ipad-13 comes first although the phone was requested
    // first. This check also gives the next one its meaning, since filesIn is empty for a missing
    // folder too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("ipad-13"), QStringLiteral("iphone-6.5")}));
    EXPECT_TRUE(filesIn(dir.filePath(QStringLiteral("ipad-13"))).isEmpty());
}

TEST(PreviewExporter, ADirectoryInAFilesPlaceIsAWriteFailureNamingThePath)
{
    QTemporaryDir dir;
    const QString blocked = dir.filePath(QStringLiteral("iphone-6.9/02-two.png"));
    // mkpath also creates iphone-6.9 itself, so the exporter finds its device folder already there
    // and fails only at the second file, whose name is taken by a directory.
    ASSERT_TRUE(QDir().mkpath(blocked));
    Panels panels;
    panels.add(0, QStringLiteral("One"));
    panels.add(1, QStringLiteral("Two"));
    panels.add(2, QStringLiteral("Three"));
    const auto result = exportPanels(panels.list, {PreviewDevicePreset::iPhone6_9}, dir.path(), &flatRender);
    ASSERT_TRUE(result.error.has_value());
    // On an error the path list is empty even though files were written, so a caller cannot learn
    // from it what is on disk.
    EXPECT_TRUE(result.paths.isEmpty());
    EXPECT_EQ(result.error->kind, ExportError::Kind::writeFailed);
    EXPECT_TRUE(result.error->description().startsWith(QStringLiteral("Couldn't write ") + blocked + QStringLiteral(": ")))
        << result.error->description().toStdString();
    // Something must follow the colon: the description has to carry a reason and not just the
    // path.
    EXPECT_GT(result.error->description().size(), (QStringLiteral("Couldn't write ") + blocked + QStringLiteral(": ")).size());
    // The first file was written before the failure; the third never is.
    EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("iphone-6.9"))), QStringList{QStringLiteral("01-one.png")});
}

TEST(PreviewExporter, ARenderFailureLeavesExactlyTheEarlierFiles)
{
    QTemporaryDir dir;
    Panels panels;
    panels.add(0, QStringLiteral("One"));
    panels.add(1, QStringLiteral("Two"));
    panels.add(2, QStringLiteral("Three"));
    panels.add(3, QStringLiteral("Four"));
    const QSize pad = previewdevicepreset::pixelSize(PreviewDevicePreset::iPad13);
    // A null image is how a render function reports failure. The condition on the size lets the
    // phone's "Three" succeed, so the failure comes in the second device, after four phone files
    // and two iPad files.
    auto failing = [pad](const PanelValues& v, QSize size) {
        return size == pad && v.headline == QStringLiteral("Three") ? QImage() : flatRender(v, size);
    };
    const auto result = exportPanels(panels.list, {PreviewDevicePreset::iPhone6_9, PreviewDevicePreset::iPad13},
                                     dir.path(), failing);
    ASSERT_TRUE(result.error.has_value());
    // The message counts panels from one, so the panel with order 2 is panel 3, matching the
    // number in its file name.
    EXPECT_EQ(result.error->description(), QStringLiteral("Couldn't render panel 3."));
    EXPECT_TRUE(result.paths.isEmpty());
    EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("iphone-6.9"))).size(), 4);
    EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("ipad-13"))),
              (QStringList{QStringLiteral("01-one.png"), QStringLiteral("02-two.png")}));
}

TEST(PreviewExporter, AStoppedExportEndsAfterTheFileUnderWayAndListsWhatItWrote)
{
    QTemporaryDir dir;
    Panels panels;
    panels.add(0, QStringLiteral("One"));
    panels.add(1, QStringLiteral("Two"));
    panels.add(2, QStringLiteral("Three"));
    // The test and the render function share ownership of the flag, and it is atomic because
    // painting may run on a worker thread while the export reads it.
    const previewexporter::StopFlag stop = std::make_shared<std::atomic<bool>>(false);
    const QSize pad = previewdevicepreset::pixelSize(PreviewDevicePreset::iPad13);
    // The stop arrives while the second device is being painted.
    auto stoppingRender = [stop, pad](const PanelValues& v, QSize size) {
        // The render still returns a valid image after setting the flag, so the missing iPad files
        // are due to the stop and not to a render failure.
        if (size == pad)
            stop->store(true);
        return flatRender(v, size);
    };
    const auto result = testsupport::run(previewexporter::exportPanelsAwaited(
        panels.list, {PreviewDevicePreset::iPhone6_9, PreviewDevicePreset::iPad13, PreviewDevicePreset::iPhone5_5},
        dir.path(), stoppingRender, stop));
    // A stop is not an error. Unlike after a failure, the paths are kept, here the three phone
    // files finished before the flag was set.
    EXPECT_FALSE(result.error.has_value());
    EXPECT_TRUE(result.stopped);
    const QStringList phone{QStringLiteral("01-one.png"), QStringLiteral("02-two.png"), QStringLiteral("03-three.png")};
    EXPECT_EQ(result.paths.size(), 3);
    EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("iphone-6.9"))), phone);
    // Nothing of the device under way, not even its folder, and no half-written or temporary file; the next
    // device is never begun.
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("ipad-13"))).exists());
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("iphone-5.5"))).exists());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("iphone-6.9")});
}

TEST(PreviewExporter, TheAwaitedExportKeepsTheMainThreadServingEventsAndWritesTheSameFiles)
{
    QTemporaryDir dir;
    Panels panels;
    panels.add(0, QStringLiteral("One"));
    panels.add(1, QStringLiteral("Two"));
    // Workers paint only after the main thread has handled an event; a blocked main thread fails the render.
    std::atomic<bool> served = false;
    auto waitingRender = [&served](const PanelValues& v, QSize size) {
        // The 20-second limit turns a blocked main thread into a null image, and so into a failed
        // assertion, instead of a test that hangs.
        QDeadlineTimer deadline(std::chrono::seconds(20));
        while (!served.load() && !deadline.hasExpired())
            QThread::msleep(1);
        return served.load() ? flatRender(v, size) : QImage();
    };
    // A zero timer fires only once the event loop runs. It is queued before the export starts, so
    // it is handled while the export is being awaited, and that releases the waiting renders.
    QTimer::singleShot(0, [&served] { served = true; });
    const auto result = testsupport::run(previewexporter::exportPanelsAwaited(
        panels.list, {PreviewDevicePreset::iPhone6_9, PreviewDevicePreset::iPhone5_5}, dir.path(), waitingRender));
    ASSERT_FALSE(result.error.has_value()) << result.error->description().toStdString();
    // The paths follow the requested device order and the panel order, whichever worker finishes
    // first.
    EXPECT_EQ(result.paths,
              (QStringList{dir.filePath(QStringLiteral("iphone-6.9/01-one.png")),
                           dir.filePath(QStringLiteral("iphone-6.9/02-two.png")),
                           dir.filePath(QStringLiteral("iphone-5.5/01-one.png")),
                           dir.filePath(QStringLiteral("iphone-5.5/02-two.png"))}));
}

TEST(PreviewExporter, AFolderThatCannotBeCreatedEndsTheExportWithTheFileSystemsReason)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("ipad-13")));
    // Opening for writing creates an empty file under the folder's name, so the folder cannot be
    // made. The phone comes first in the request and is complete by then, which is why its file is
    // still expected at the end.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Panels panels;
    panels.add(0, QStringLiteral("One"));
    const auto result = exportPanels(panels.list, {PreviewDevicePreset::iPhone6_9, PreviewDevicePreset::iPad13},
                                     dir.path(), &flatRender);
    ASSERT_TRUE(result.error.has_value());
    EXPECT_EQ(result.error->kind, ExportError::Kind::folderFailed);
    EXPECT_TRUE(result.error->description().contains(dir.filePath(QStringLiteral("ipad-13"))));
    EXPECT_FALSE(result.error->reason.isEmpty());
    EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("iphone-6.9"))), QStringList{QStringLiteral("01-one.png")});
}

class PreviewExporterStoreTest : public testsupport::StoreTest {
protected:
    // Adds a panel to the store's context. A screenshot of nullopt leaves the image data
    // untouched, which is a different case from setting data that cannot be drawn.
    PreviewSlot* addPanel(qint64 orderIndex, const QString& headline, std::optional<QByteArray> screenshot)
    {
        PreviewSlot* panel = previewstest::addPanel(ctx(), QStringLiteral("app-1"), QStringLiteral("en-US"),
                                                    orderIndex, headline);
        if (screenshot)
            panel->setSourceImageData(*screenshot);
        return panel;
    }
};

// A panel whose screenshot is set but does not draw is written with the placeholder screen, so the folders stay
// whole, and the result names it for each device with why; a panel without a screenshot is not named.
TEST_F(PreviewExporterStoreTest, APanelWhoseScreenshotDoesNotDrawIsWrittenAndNamedWithWhy)
{
    const QByteArray png = testsupport::pngBytes(64);
    // The red image has other bytes than the first one. That matters because the stored copy is
    // later deleted by its content, and the other panels' data must stay.
    const QByteArray lost = testsupport::pngBytes(64, Qt::red);
    addPanel(0, QStringLiteral("Drawn"), png);
    // Dropping the last 20 bytes leaves data that starts as a PNG but ends too early, which is to
    // be reported as damaged.
    addPanel(1, QStringLiteral("Cut short"), png.left(png.size() - 20));
    addPanel(2, QStringLiteral("Empty slot"), std::nullopt);
    addPanel(3, QStringLiteral("Lost"), lost);
    ctx().save();
    // The stored copy of one screenshot goes missing, as a damaged store would leave it.
    reopen();
    // Runs after the save and the reopen, so the row exists and the image has to be read from the
    // store again. The bytes are written as a hex blob literal to match the row by content.
    exec(QStringLiteral("DELETE FROM ExternalData WHERE bytes = x'%1'").arg(QString::fromLatin1(lost.toHex())));
    // Fetches the panels anew after the reopen instead of using the pointers addPanel returned
    // earlier.
    const QList<PreviewSlot*> panels = ctx().fetch<PreviewSlot>();
    ASSERT_EQ(panels.size(), 4);

    QTemporaryDir dir;
    const auto result = testsupport::run(previewexporter::exportPanelsAwaited(
        panels, {PreviewDevicePreset::iPhone6_9, PreviewDevicePreset::iPad13}, dir.path(), &flatRender));
    ASSERT_FALSE(result.error.has_value()) << result.error->description().toStdString();
    // Four panels for two devices: the undrawable screenshots do not reduce the number of files.
    EXPECT_EQ(result.paths.size(), 8);
    EXPECT_EQ(filesIn(dir.filePath(QStringLiteral("ipad-13"))),
              (QStringList{QStringLiteral("01-drawn.png"), QStringLiteral("02-cut-short.png"),
                           QStringLiteral("03-empty-slot.png"), QStringLiteral("04-lost.png")}));

    const QString damaged = panelimages::failureText(panelimages::Failure::damaged);
    const QString noData = panelimages::failureText(panelimages::Failure::noData);
    struct Named {
        PreviewDevicePreset device;
        // Counts from one in export order, so the panels with order 1 and 3 are expected as 2 and
        // 4.
        int panel;
        QString reason;
    };
    const Named expected[] = {{PreviewDevicePreset::iPhone6_9, 2, damaged},
                              {PreviewDevicePreset::iPhone6_9, 4, noData},
                              {PreviewDevicePreset::iPad13, 2, damaged},
                              {PreviewDevicePreset::iPad13, 4, noData}};
    // The entries are grouped by device, then by panel. flatRender ignores the values it is given,
    // so these reasons are found outside the render function.
    ASSERT_EQ(result.withoutScreenshot.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const previewexporter::WithoutScreenshot& file = result.withoutScreenshot[qsizetype(i)];
        EXPECT_EQ(file.locale, QStringLiteral("en-US")) << i;
        EXPECT_EQ(file.device, expected[i].device) << i;
        EXPECT_EQ(file.panel, expected[i].panel) << i;
        EXPECT_EQ(file.reason, expected[i].reason) << i;
    }
    // Entries that differ only in the device are joined into one line, so the four entries above
    // become two lines, each naming both folders.
    EXPECT_EQ(previewexporter::withoutScreenshotLines(result.withoutScreenshot),
              (QStringList{QStringLiteral("Panel 2 (en-US) in iphone-6.9 and ipad-13: ") + damaged,
                           QStringLiteral("Panel 4 (en-US) in iphone-6.9 and ipad-13: ") + noData}));
}

} // namespace
