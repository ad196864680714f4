#include "platform/http/RemoteImages.h"
#include "platform/http/SharedUrlCache.h"
#include "support/FakeHttpServer.h"
#include "support/PeakMemory.h"
#include "support/QStringPrinter.h"
#include "support/TestImages.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

using fake::FakeHttpServer;
using fake::Reply;
using testsupport::waitUntil;

class RemoteImagesTest : public ::testing::Test {
protected:
    QUrl url(const char* path) const { return QUrl(server.origin() + QLatin1String(path)); }
    qsizetype requestsFor(const char* path) const
    {
        qsizetype count = 0;
        for (const fake::RecordedRequest& r : server.requests())
            count += r.path == QLatin1String(path) ? 1 : 0;
        return count;
    }

    FakeHttpServer server;
    QNetworkAccessManager network;
    RemoteImages images{&network};
};

TEST_F(RemoteImagesTest, AnAddressIsFetchedOnceAndEveryoneWhoAsksMeanwhileShares)
{
    server.route("GET", QStringLiteral("/icon.png"), [](const fake::RecordedRequest&) {
        Reply reply(200);
        reply.body = testsupport::pngBytes(2);
        return reply;
    });
    QObject first;
    QObject second;
    QList<QSize> delivered;
    const auto keep = [&delivered](const QImage& image) { delivered.append(image.size()); };
    EXPECT_TRUE(images.request(url("/icon.png"), &first, keep).isNull());
    {
        QObject gone;  // asks, then goes before the answer: never called
        images.request(url("/icon.png"), &gone, [](const QImage&) { ADD_FAILURE() << "called after it went"; });
    }
    EXPECT_TRUE(images.request(url("/icon.png"), &second, keep).isNull());

    ASSERT_TRUE(waitUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(delivered, (QList<QSize>{QSize(2, 2), QSize(2, 2)}));
    EXPECT_EQ(images.request(url("/icon.png"), &first, keep).size(), QSize(2, 2));  // at once, from memory
    EXPECT_EQ(requestsFor("/icon.png"), 1);
}

TEST_F(RemoteImagesTest, AFailedAddressIsRememberedAndNotAskedAgain)
{
    server.route("GET", QStringLiteral("/missing.png"), [](const fake::RecordedRequest&) { return Reply(404); });
    server.route("GET", QStringLiteral("/junk.png"),
                 [](const fake::RecordedRequest&) { return Reply::text(200, "not an image"); });
    server.route("GET", QStringLiteral("/dropped.png"), [](const fake::RecordedRequest&) { return Reply::dropped(); });
    // A few kilobytes that say an image far larger than any icon: refused before it is decoded.
    for (const auto& [path, size] : {std::pair{"/huge.png", QSize(3000, 3000)}, std::pair{"/strip.png", QSize(1, 60000)}}) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        server.route("GET", QString::fromLatin1(path), [bytes = testsupport::pngOf(image)](const fake::RecordedRequest&) {
            Reply reply(200);
            reply.body = bytes;
            return reply;
        });
    }
    for (const char* path : {"/missing.png", "/junk.png", "/dropped.png", "/huge.png", "/strip.png"}) {
        QObject receiver;
        int calls = 0;
        bool gotNull = false;
        images.request(url(path), &receiver, [&](const QImage& image) {
            ++calls;
            gotNull = image.isNull();
        });
        ASSERT_TRUE(waitUntil([&] { return calls == 1; })) << path;
        EXPECT_TRUE(gotNull) << path;
        EXPECT_TRUE(images.hasFailed(url(path))) << path;

        EXPECT_TRUE(images.request(url(path), &receiver, [&](const QImage&) { ++calls; }).isNull()) << path;
        QCoreApplication::processEvents();
        EXPECT_EQ(calls, 1) << path;
        EXPECT_EQ(requestsFor(path), 1) << path;
    }
}

// Icons are drawn at a few dozen points, and a search answer can name any number of addresses: what is kept of
// 200 distinct 2048-pixel icons stays within the bound, and one that had to go is fetched again when asked for.
TEST_F(RemoteImagesTest, IconsAreKeptAtTheirDrawnSizeWithinABoundOfBytes)
{
    constexpr qsizetype kBound = 512 * 1024;
    constexpr int kIcons = 200;
    RemoteImages bounded(&network, nullptr, kBound);
    QImage large(2048, 2048, QImage::Format_ARGB32);
    large.fill(Qt::darkGreen);
    const QByteArray bytes = testsupport::pngOf(large);
    const auto path = [](int i) { return QStringLiteral("/icons/%1.png").arg(i); };
    for (int i = 0; i < kIcons; ++i) {
        server.route("GET", path(i), [bytes](const fake::RecordedRequest&) {
            Reply reply(200);
            reply.body = bytes;
            return reply;
        });
    }
    const int allocationLimit = QImageReader::allocationLimit();

    QObject receiver;
    int delivered = 0;
    QSize largestKept;
    qsizetype mostKept = 0;
    const qint64 peak = testsupport::peakKilobytes([&] {
        for (int i = 0; i < kIcons; ++i) {
            bounded.request(QUrl(server.origin() + path(i)), &receiver, [&](const QImage& image) {
                ++delivered;
                largestKept = largestKept.expandedTo(image.size());
                mostKept = std::max(mostKept, bounded.keptBytes());
            });
        }
        // Each icon is decoded whole, one at a time, a few dozen milliseconds of a core each: a busy machine that
        // lends a fraction of one stretches the whole past any fixed time. So the wait fails when icons stop coming,
        // not when they come slowly.
        while (delivered < kIcons) {
            const int before = delivered;
            ASSERT_TRUE(waitUntil([&] { return delivered > before; }, std::chrono::minutes(1)))
                << "no icon came for a minute after " << before << " of " << kIcons;
        }
    });
    EXPECT_EQ(largestKept, QSize(RemoteImages::kLargestDrawnSide, RemoteImages::kLargestDrawnSide));
    EXPECT_LE(mostKept, kBound);
    // All of them as decoded would be 3.2 GB; one decode at a time takes 16 MB.
    EXPECT_LT(peak, 128 * 1024) << peak << " KB";
    EXPECT_EQ(QImageReader::allocationLimit(), allocationLimit);  // a process-wide setting no icon may change

    // The first icon was used least recently: it went, and comes back with one more request.
    const QUrl first(server.origin() + path(0));
    QImage again;
    EXPECT_TRUE(bounded.request(first, &receiver, [&](const QImage& image) { again = image; }).isNull());
    ASSERT_TRUE(waitUntil([&] { return !again.isNull(); }));
    EXPECT_EQ(bounded.request(first, &receiver, [](const QImage&) {}).size(), again.size());
    EXPECT_EQ(requestsFor("/icons/0.png"), 2);
}

// Icons stored by an earlier start and gone stale cost one conditional request each at the next start, answered with
// a 304 and no body; each is shown from the stored copy, never asked for a second time in full.
TEST_F(RemoteImagesTest, ASecondStartConfirmsEachStoredIconOnce)
{
    constexpr int kIcons = 5;
    const QByteArray bytes = testsupport::pngBytes(8);
    const QByteArray lastModified = "Mon, 01 Jan 2024 00:00:00 GMT";
    QList<int> statuses;  // what the server answered, in order
    qsizetype bodyBytes = 0;
    for (int i = 0; i < kIcons; ++i) {
        server.route("GET", QStringLiteral("/icons/%1.png").arg(i), [&](const fake::RecordedRequest& request) {
            Reply reply(request.header("If-Modified-Since") == lastModified ? 304 : 200);
            if (reply.status == 200)
                reply.body = bytes;
            statuses.append(reply.status);
            bodyBytes += reply.body.size();
            return reply.withHeader("Last-Modified", lastModified).withHeader("Cache-Control", "max-age=0");
        });
    }
    QTemporaryDir cacheDir;
    for (const int expected : {200, 304}) {
        SCOPED_TRACE(expected);
        statuses.clear();
        bodyBytes = 0;
        // A start of its own: a new network manager, cache and image store over the folder the last one left.
        QNetworkAccessManager started;
        started.setCache(new SharedUrlCache(cacheDir.path(), SharedUrlCache::kMemoryCapacity, SharedUrlCache::kDiskCapacity));
        RemoteImages icons(&started);
        QObject receiver;
        int shown = 0;
        for (int i = 0; i < kIcons; ++i) {
            icons.request(QUrl(server.origin() + QStringLiteral("/icons/%1.png").arg(i)), &receiver,
                          [&](const QImage& image) { shown += image.size() == QSize(8, 8) ? 1 : 0; });
        }
        ASSERT_TRUE(waitUntil([&] { return shown == kIcons; })) << shown;
        QCoreApplication::processEvents();
        EXPECT_EQ(statuses, QList<int>(kIcons, expected));
        EXPECT_EQ(bodyBytes, expected == 200 ? kIcons * bytes.size() : 0);
    }
}

// Icons stored fresh by an earlier start need no request at the next: each download ends on the spot, and a decode can
// finish before the download waits for it, while the request is still under way. What ended so is the returned
// image, never told to `done` inside the request, where the caller then overwrites it with the null image returned:
// every stored icon shows at every start, and nothing is asked of the server.
TEST_F(RemoteImagesTest, IconsStoredFreshShowAtEveryLaterStartWithoutARequest)
{
    constexpr int kIcons = 24;
    constexpr int kLaterStarts = 30;
    QStringList paths;
    for (int i = 0; i < kIcons; ++i) {
        paths << QStringLiteral("/fresh/%1.png").arg(i);
        server.route("GET", paths.last(), [i](const fake::RecordedRequest&) {
            Reply reply(200);
            reply.body = testsupport::pngBytes(4 + i);
            return reply.withHeader("Cache-Control", "max-age=600");
        });
    }
    QTemporaryDir cacheDir;
    for (int start = 0; start <= kLaterStarts; ++start) {
        SCOPED_TRACE(start);
        server.clearRequests();
        QNetworkAccessManager started;
        started.setCache(new SharedUrlCache(cacheDir.path(), SharedUrlCache::kMemoryCapacity,
                                            SharedUrlCache::kDiskCapacity));
        RemoteImages icons(&started);
        QObject receiver;
        QStringList toldInside;  // told before their request returned
        QHash<QString, QImage> drawn;
        // As a view asks, one a turn as rows are made: what the request returns is drawn, and what it is told later
        // replaces that.
        for (const QString& path : std::as_const(paths)) {
            const auto returned = std::make_shared<bool>(false);
            const QImage now = icons.request(QUrl(server.origin() + path), &receiver,
                                             [&toldInside, &drawn, path, returned](const QImage& image) {
                                                 if (!*returned)
                                                     toldInside << path;
                                                 if (!image.isNull())
                                                     drawn[path] = image;
                                             });
            *returned = true;
            drawn[path] = now;
            QCoreApplication::processEvents();
        }
        const auto ended = [&](const QString& path) {
            return !icons.request(QUrl(server.origin() + path), &receiver, [](const QImage&) {}).isNull();
        };
        ASSERT_TRUE(waitUntil([&] { return std::all_of(paths.cbegin(), paths.cend(), ended); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(toldInside, QStringList());
        QStringList undrawn;
        for (int i = 0; i < kIcons; ++i) {
            if (drawn.value(paths[i]).size() != QSize(4 + i, 4 + i))
                undrawn << paths[i];
        }
        EXPECT_EQ(undrawn, QStringList());
        EXPECT_EQ(server.requestCount(), start == 0 ? kIcons : 0);
    }
}

TEST_F(RemoteImagesTest, OnlyWebAddressesAreFetched)
{
    // An icon address comes from a store's answer: a local file or another scheme is never read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("icon.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testsupport::pngBytes(2));
    file.close();
    QObject receiver;
    int calls = 0;
    for (const QUrl& address : {QUrl::fromLocalFile(path), QUrl(QStringLiteral("ftp://127.0.0.1/icon.png")),
                                QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(testsupport::pngBytes(2).toBase64())),
                                QUrl(QStringLiteral("http:///icon.png"))}) {
        EXPECT_TRUE(images.request(address, &receiver, [&](const QImage&) { ++calls; }).isNull()) << address.toString().toStdString();
        EXPECT_TRUE(images.hasFailed(address)) << address.toString().toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
