#include "platform/http/RemoteImages.h"
#include "support/FakeHttpServer.h"
#include "support/TestImages.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QScreen>

namespace {

// An icon on a screen of scale 2 is kept at twice the side, four times the bytes. The bound grows with it, so a list
// of as many icons as the bound holds at scale 1 is served from memory on its second pass, as it is at scale 1.
TEST(RemoteImagesOnASharpScreen, ASecondPassOverAsManyIconsAsTheBoundHoldsAtScaleOneFetchesNoneAgain)
{
    qreal scale = 0;
    for (const QScreen* screen : QGuiApplication::screens())
        scale = std::max(scale, screen->devicePixelRatio());
    ASSERT_EQ(scale, 2.0) << "runs on a screen of scale 2: its CTest entry sets QT_SCALE_FACTOR=2";

    constexpr qsizetype kBound = qsizetype(1) << 20;
    constexpr int kSide = RemoteImages::kLargestDrawnSide;
    // What the bound holds at scale 1: icons of four bytes a pixel, with a kilobyte each for address and bookkeeping.
    constexpr int kIcons = int(kBound / (kSide * kSide * 4 + 1024));
    fake::FakeHttpServer server;
    const QByteArray png = testsupport::pngBytes(128);
    const auto path = [](int i) { return QStringLiteral("/icons/%1.png").arg(i); };
    for (int i = 0; i < kIcons; ++i) {
        server.route("GET", path(i), [png](const fake::RecordedRequest&) {
            fake::Reply reply(200);
            reply.body = png;
            return reply;
        });
    }
    QNetworkAccessManager network;
    RemoteImages images(&network, nullptr, kBound);

    QObject receiver;
    QList<QSize> sizes;
    // One pass down the list: every icon asked for, then waited for; returns how many were there at once.
    const auto pass = [&] {
        int atOnce = 0, arrived = 0, asked = 0;
        for (int i = 0; i < kIcons; ++i) {
            const QImage ready = images.request(QUrl(server.origin() + path(i)), &receiver, [&](const QImage& image) {
                ++arrived;
                sizes.append(image.size());
            });
            if (ready.isNull())
                ++asked;
            else
                ++atOnce;
        }
        EXPECT_TRUE(testsupport::waitUntil([&] { return arrived == asked; })) << arrived << " of " << asked;
        return atOnce;
    };

    EXPECT_EQ(pass(), 0);
    ASSERT_EQ(server.requestCount(), kIcons);
    EXPECT_EQ(sizes.value(0), QSize(2 * kSide, 2 * kSide));
    EXPECT_EQ(pass(), kIcons);
    EXPECT_EQ(server.requestCount(), kIcons) << "fetched again on the second pass";
    EXPECT_LE(images.keptBytes(), 4 * kBound);
}

} // namespace
