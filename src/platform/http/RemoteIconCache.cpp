/*
 * A lookup tries the shaped icons, then the set of addresses already asked for; only a first ask
 * reaches the shared loader, whose image is stored at once or by callback.
 */
#include "platform/http/RemoteIconCache.h"

#include "platform/system/Desktop.h"
#include "platform/http/RemoteImages.h"

#include <QImage>
#include <QUrl>

RemoteIconCache::RemoteIconCache(QObject* receiver, Shape shape, std::function<void()> arrived)
    : m_receiver(receiver), m_shape(std::move(shape)), m_arrived(std::move(arrived))
{
}

QPixmap RemoteIconCache::icon(const std::optional<QString>& address)
{
    if (!address)
        return {};
    if (const auto found = m_icons.constFind(*address); found != m_icons.constEnd())
        return *found;
    if (m_asked.contains(*address))
        return {};
    // Marked before the address check and the request, so a refused or failed address is not tried
    // again on later paints.
    m_asked.insert(*address);
    // The address came from a store's answer: only web addresses are fetched.
    const QUrl url(*address, QUrl::StrictMode);
    if (!desktop::isWebAddress(url))
        return {};
    const QString key = *address;
    const QImage ready = RemoteImages::shared().request(url, m_receiver, [this, key](const QImage& image) {
        if (image.isNull())
            return;  // the placeholder stays
        m_icons.insert(key, m_shape(image));
        m_arrived();
    });
    // An image ready now goes back from this same call, so `m_arrived` is not run and no extra
    // repaint follows.
    if (!ready.isNull())
        m_icons.insert(key, m_shape(ready));
    return m_icons.value(key);
}
