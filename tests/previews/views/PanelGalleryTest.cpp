#include "model/records/PreviewSlot.h"
#include "previews/PanelImages.h"
#include "previews/PreviewsController.h"
#include "previews/views/PanelGallery.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include "../PreviewsFixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThreadPool>

using namespace previewstest;
using testsupport::waitUntil;

namespace {

// A screenshot of one colour under a band of noise, so each one is new content for the decoder and takes it a
// moment.
QByteArray screenshotPng(QColor colour, quint32 seed)
{
    QImage image(645, 1398, QImage::Format_RGB32);
    image.fill(colour);
    QRandomGenerator random(seed);
    for (int y = 0; y < 200; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class PanelGalleryTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx());
        addLocale(ctx(), app, QStringLiteral("en-US"));
    }
    PreviewSlot* addShot(int index, QColor colour)
    {
        PreviewSlot* slot = addPanel(ctx(), app->ascId(), QStringLiteral("en-US"), index,
                                     QStringLiteral("Panel %1").arg(index + 1));
        // The seed makes the bytes differ from every other test's and run's in this process.
        slot->setSourceImageData(screenshotPng(colour, QRandomGenerator::global()->generate()));
        slot->setSourceWidth(645);
        slot->setSourceHeight(1398);
        return slot;
    }

    AppRecord* app = nullptr;
};

TEST_F(PanelGalleryTest, AThumbnailIsMadeOnAWorkerAndItsRowDrawnWhenItArrives)
{
    PreviewSlot* slot = addShot(0, QColor(0xd0, 0x20, 0x20));
    ctx().save();
    PreviewsController controller(*app, ctx());
    PanelGallery gallery(controller);
    gallery.resize(260, 300);
    gallery.show();
    GalleryList* list = gallery.list();
    // Asked first, the gallery does not decode on the window's thread: the row shows the placeholder meanwhile.
    EXPECT_TRUE(list->thumbnail(*slot).isNull());
    ASSERT_TRUE(waitUntil([&] { return !list->thumbnail(*slot).isNull(); }));
    // The row is drawn again with it: the middle of the thumbnail is the screenshot's red.
    EXPECT_TRUE(waitUntil([&] {
        const QColor middle = list->viewport()->grab().toImage().pixelColor(24, 34);
        return middle.red() > 180 && middle.green() < 80 && middle.blue() < 80;
    }));
}

TEST_F(PanelGalleryTest, AGalleryClosedWhileItsThumbnailsAreMadeIsLeftAlone)
{
    QList<PreviewSlot*> panels;
    for (int i = 0; i < 6; ++i)
        panels << addShot(i, QColor::fromHsv(i * 60, 200, 200));
    ctx().save();
    PreviewsController controller(*app, ctx());
    {
        PanelGallery gallery(controller);
        gallery.resize(260, 500);
        gallery.show();
        gallery.grab();
        EXPECT_TRUE(gallery.list()->thumbnail(*panels.last()).isNull());
    }
    // The workers end after the gallery has gone, and what they post finds nothing to call.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // What they made is kept all the same: a gallery opened again shows every thumbnail at once.
    PanelGallery again(controller);
    for (PreviewSlot* slot : std::as_const(panels))
        EXPECT_FALSE(again.list()->thumbnail(*slot).isNull()) << slot->headline().toStdString();
}

} // namespace
