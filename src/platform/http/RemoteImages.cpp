#include "platform/http/RemoteImages.h"

#include "platform/http/Http.h"
#include "platform/http/SharedNetwork.h"
#include "platform/system/Desktop.h"
#include "platform/system/Log.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkRequest>

#include <utility>

namespace {

// Twice the largest artwork the stores serve for an icon. An image is decoded on the main thread, and a few
// kilobytes of compressed data can say an image of any size: the size its header gives is checked first.
constexpr int kIconSideLimit = 2048;

// The image in `bytes` when it is one no larger than an icon can be; null otherwise.
QImage decodedIcon(const QByteArray& bytes, const QUrl& url)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.width() > kIconSideLimit || size.height() > kIconSideLimit) {
        diag::log(QStringLiteral("RemoteImages"), QStringLiteral("image from %1 not loaded: %2 × %3 pixels is larger "
                                                                 "than an icon can be")
                                                      .arg(url.host())
                                                      .arg(size.width())
                                                      .arg(size.height()));
        return {};
    }
    // Also for a format whose header does not give its size.
    reader.setAllocationLimit(int(qint64(kIconSideLimit) * kIconSideLimit * 4 / (1024 * 1024)));
    return reader.read();
}

} // namespace

RemoteImages::RemoteImages(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent)
    , m_network(network)
{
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
    auto it = m_entries.find(key);
    // Addresses come from stores' answers: a file, data or other scheme is never read, only remembered as failed.
    if (it == m_entries.end() && !desktop::isWebAddress(url)) {
        diag::log(QStringLiteral("RemoteImages"), QStringLiteral("refused an image address that is not a web address"));
        m_entries.insert(key, Entry{State::failed, {}, {}});
        return {};
    }
    if (it == m_entries.end()) {
        it = m_entries.insert(key, Entry{});
        it->waiters.append(Waiter{receiver, std::move(done)});
        fetch(url);
        return {};
    }
    switch (it->state) {
    case State::loaded:
        return it->image;
    case State::loading:
        it->waiters.append(Waiter{receiver, std::move(done)});
        return {};
    case State::failed:
        return {};
    }
    return {};
}

bool RemoteImages::hasFailed(const QUrl& url) const
{
    const auto it = m_entries.constFind(url.toString());
    return it != m_entries.constEnd() && it->state == State::failed;
}

QCoro::Task<> RemoteImages::fetch(QUrl url)
{
    const QPointer<RemoteImages> self(this);
    // The task's own client: it lives as long as the request, whatever happens to this object meanwhile.
    const http::Client client(m_network, http::Limits::images());
    QImage image;
    try {
        const http::Response response = co_await client.send(QNetworkRequest(url), "GET");
        if (response.isSuccess())
            image = decodedIcon(response.body, url);
    } catch (const http::TransportError& e) {
        // Remembered as failed below, like an error answer.
        diag::log(QStringLiteral("RemoteImages"), QStringLiteral("image not loaded: %1").arg(e.description));
    }
    if (!self)
        co_return;
    Entry& entry = m_entries[url.toString()];
    entry.state = image.isNull() ? State::failed : State::loaded;
    entry.image = image;
    const QList<Waiter> waiters = std::exchange(entry.waiters, {});
    for (const Waiter& waiter : waiters) {
        if (waiter.receiver)
            waiter.done(image);
    }
}
