#include "platform/http/RemoteImages.h"

#include "platform/http/Http.h"
#include "platform/http/SharedNetwork.h"
#include "platform/system/Desktop.h"
#include "platform/system/Log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QNetworkRequest>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Twice the largest artwork the stores serve for an icon. A few kilobytes of compressed data can say an image of
// any size, so the size the header gives is checked before anything is decoded: the decode then allocates no
// more than this side squared. Qt's own allocation limit is process-wide, so it is not the bound here.
constexpr int kIconSideLimit = 2048;

// What a finished fetch keeps besides its image: a failure's key still takes memory.
constexpr qsizetype kEntryOverhead = 128;

struct Decoded {
    QImage image;
    QString refusal;  // why nothing was decoded, for the log
};

// The centre square of `image`, no larger than `side` a side: the part of an icon any square shows.
QImage keptSquare(const QImage& image, int side)
{
    const int shorter = std::min(image.width(), image.height());
    QImage square = image.width() == image.height()
        ? image
        : image.copy((image.width() - shorter) / 2, (image.height() - shorter) / 2, shorter, shorter);
    if (shorter > side)
        square = square.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return square;
}

// The icon in `bytes`, kept as `keptSquare` makes it; null with a refusal when it is none or larger than an icon
// can be. Runs on a worker: it touches nothing but its arguments.
Decoded decodedIcon(const QByteArray& bytes, int keptSide)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) {
        // Without a size from the header nothing bounds what the decode would allocate.
        return {{}, reader.canRead() ? QStringLiteral("its format does not give its size before it is decoded")
                                     : QStringLiteral("it is no image")};
    }
    if (size.width() > kIconSideLimit || size.height() > kIconSideLimit)
        return {{}, QStringLiteral("%1 × %2 pixels is larger than an icon can be").arg(size.width()).arg(size.height())};
    const int shorter = std::min(size.width(), size.height());
    if (shorter > keptSide) {
        // A format that can decode smaller (JPEG) then never makes the full-size image.
        const auto scaledSide = [&](int side) { return std::max(1, int(std::lround(double(side) * keptSide / shorter))); };
        reader.setScaledSize(QSize(scaledSide(size.width()), scaledSide(size.height())));
    }
    const QImage image = reader.read();
    if (image.isNull())
        return {{}, QStringLiteral("it could not be decoded: %1").arg(reader.errorString())};
    return {keptSquare(image, keptSide), {}};
}

// The side an icon is kept at: the largest it is drawn, at the scale of the sharpest screen.
int keptSide()
{
    qreal scale = 1;
    for (const QScreen* screen : QGuiApplication::screens())
        scale = std::max(scale, screen->devicePixelRatio());
    return int(std::ceil(RemoteImages::kLargestDrawnSide * scale));
}

} // namespace

RemoteImages::RemoteImages(QNetworkAccessManager* network, QObject* parent, qsizetype cacheBytes)
    : QObject(parent)
    , m_network(network)
    , m_cacheBytes(cacheBytes)
    , m_done(cacheBytes)
{
    m_decoder.setMaxThreadCount(1);
}

RemoteImages& RemoteImages::shared()
{
    static QPointer<RemoteImages> images;
    if (!images)
        images = new RemoteImages(http::sharedNetwork(), QCoreApplication::instance());
    return *images;
}

QImage RemoteImages::request(const QUrl& url, QObject* receiver, std::function<void(const QImage&)> done)
{
    const QString key = url.toString();
    if (const Done* finished = m_done.object(key))
        return finished->image;
    if (const auto loading = m_loading.find(key); loading != m_loading.end()) {
        loading->append(Waiter{receiver, std::move(done)});
        return {};
    }
    // Addresses come from stores' answers: a file, data or other scheme is never read, only remembered as failed.
    if (!desktop::isWebAddress(url)) {
        diag::log(QStringLiteral("RemoteImages"), QStringLiteral("refused an image address that is not a web address"));
        keep(key, {}, keptSide());
        return {};
    }
    // A fresh stored copy needs no request, so its download can end before fetch() returns: a stored answer that is
    // no image fails at once, and a decode can finish before the fetch waits for it. What ends here is returned, never
    // told through `done`: a caller sets up what it draws from the returned image, and would overwrite an image told
    // to it meanwhile with the null one returned.
    const auto endedAtOnce = std::make_shared<std::optional<QImage>>();
    m_loading.insert(key, {Waiter{this, [endedAtOnce](const QImage& image) { *endedAtOnce = image; }}});
    fetch(url);
    if (*endedAtOnce)
        return **endedAtOnce;  // a failure: null, and `done` never runs, as for an address that failed before
    m_loading[key].append(Waiter{receiver, std::move(done)});
    return {};
}

bool RemoteImages::hasFailed(const QUrl& url) const
{
    const Done* finished = m_done.object(url.toString());
    return finished && finished->image.isNull();
}

void RemoteImages::keep(const QString& key, const QImage& image, int side)
{
    // An icon at twice the scale takes four times the bytes: a bound that did not grow with it would keep a quarter
    // as many, and a list longer than that would fetch and decode most of its icons again on every pass.
    const double scale = double(side) / kLargestDrawnSide;
    m_done.setMaxCost(qsizetype(double(m_cacheBytes) * std::max(1.0, scale * scale)));
    // An image larger than the whole bound is dropped by the cache and simply fetched again when asked for.
    m_done.insert(key, new Done{image}, image.sizeInBytes() + key.size() * qsizetype(sizeof(QChar)) + kEntryOverhead);
}

QCoro::Task<> RemoteImages::fetch(QUrl url)
{
    const QPointer<RemoteImages> self(this);
    const int side = keptSide();
    // The task's own client: it lives as long as the request, whatever happens to this object meanwhile.
    const http::Client client(m_network, http::Limits::images());
    QImage image;
    try {
        const http::Response response = co_await client.send(QNetworkRequest(url), "GET");
        if (!self)
            co_return;
        if (response.isSuccess()) {
            // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary's captures twice.
            const std::function<Decoded()> work = [bytes = response.body, side] { return decodedIcon(bytes, side); };
            QFuture<Decoded> future = QtConcurrent::run(&m_decoder, work);
            const Decoded decoded = co_await future;
            image = decoded.image;
            if (image.isNull()) {
                diag::log(QStringLiteral("RemoteImages"),
                          QStringLiteral("image from %1 not loaded: %2").arg(url.host(), decoded.refusal));
            }
        }
    } catch (const http::TransportError& e) {
        // Remembered as failed below, like an error answer.
        diag::log(QStringLiteral("RemoteImages"), QStringLiteral("image not loaded: %1").arg(e.description));
    }
    if (!self)
        co_return;
    const QString key = url.toString();
    const QList<Waiter> waiters = m_loading.take(key);
    keep(key, image, side);
    for (const Waiter& waiter : waiters) {
        if (waiter.receiver)
            waiter.done(image);
    }
}
