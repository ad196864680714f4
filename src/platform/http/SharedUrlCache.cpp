/*
 * Reads look in a hash of whole bodies first and in the disk cache behind it second, and a body
 * found on disk is kept in memory on its way out. New answers go to disk alone, through prepare
 * and then insert, with m_preparing holding the device's URL between the two so that insert can
 * drop the outdated entry. m_memory, m_recent and m_memoryUsage describe the same entries and have
 * to change together.
 */
#include "platform/http/SharedUrlCache.h"

#include <QBuffer>
#include <QNetworkDiskCache>

#include <memory>

SharedUrlCache::SharedUrlCache(const QString& directory, qint64 memoryCapacity, qint64 diskCapacity,
                               QObject* parent)
    : QAbstractNetworkCache(parent)
    , m_disk(new QNetworkDiskCache(this))
    , m_memoryCapacity(memoryCapacity)
{
    m_disk->setCacheDirectory(directory);
    m_disk->setMaximumCacheSize(diskCapacity);
}

SharedUrlCache::~SharedUrlCache() = default;

QString SharedUrlCache::directory() const
{
    return m_disk->cacheDirectory();
}

qint64 SharedUrlCache::diskCapacity() const
{
    return m_disk->maximumCacheSize();
}

// Looking at the metadata does not count as a use: the order of eviction changes only when data
// asks for the body.
QNetworkCacheMetaData SharedUrlCache::metaData(const QUrl& url)
{
    const auto found = m_memory.constFind(url);
    if (found != m_memory.constEnd())
        return found->metaData;
    return m_disk->metaData(url);
}

void SharedUrlCache::updateMetaData(const QNetworkCacheMetaData& metaData)
{
    // Both layers are updated, because metaData prefers the memory entry and an old one there
    // would hide what the disk now holds.
    m_disk->updateMetaData(metaData);
    auto found = m_memory.find(metaData.url());
    if (found != m_memory.end())
        found->metaData = metaData;
}

QIODevice* SharedUrlCache::data(const QUrl& url)
{
    QByteArray body;
    const auto found = m_memory.constFind(url);
    if (found != m_memory.constEnd()) {
        body = found->body;
        touch(url);
    } else {
        std::unique_ptr<QIODevice> stored(m_disk->data(url));
        if (!stored)
            return nullptr;
        // The body is read whole, so it can be returned even when keepInMemory finds it too large
        // to hold.
        body = stored->readAll();
        keepInMemory(url, m_disk->metaData(url), body);
    }
    // The caller owns the device and deletes it; the body is shared, not copied.
    auto* device = new QBuffer;
    device->setData(body);
    device->open(QIODevice::ReadOnly);
    return device;
}

bool SharedUrlCache::remove(const QUrl& url)
{
    dropFromMemory(url);
    // An answer abandoned half-way is removed by URL; forget the device that was being written for it.
    for (auto it = m_preparing.begin(); it != m_preparing.end();)
        it = it.value() == url ? m_preparing.erase(it) : std::next(it);
    return m_disk->remove(url);
}

qint64 SharedUrlCache::cacheSize() const
{
    return m_disk->cacheSize();
}

QIODevice* SharedUrlCache::prepare(const QNetworkCacheMetaData& metaData)
{
    QIODevice* device = m_disk->prepare(metaData);
    if (device)
        m_preparing.insert(device, metaData.url());
    return device;
}

void SharedUrlCache::insert(QIODevice* device)
{
    // A newer answer replaces what memory holds; it is read into memory again at its first use.
    dropFromMemory(m_preparing.take(device));
    m_disk->insert(device);
}

void SharedUrlCache::clear()
{
    m_memory.clear();
    m_recent.clear();
    m_memoryUsage = 0;
    m_disk->clear();
}

void SharedUrlCache::keepInMemory(const QUrl& url, const QNetworkCacheMetaData& metaData, const QByteArray& body)
{
    // Dropping an entry already held for this URL keeps its size from being counted twice and its
    // URL from standing twice in m_recent.
    dropFromMemory(url);
    if (body.size() > m_memoryCapacity)
        return;
    // The least recently used entries go first. With a capacity of 32 MiB, 30 MiB held and a body
    // of 5 MiB, entries are dropped until at most 27 MiB remain.
    while (m_memoryUsage + body.size() > m_memoryCapacity && !m_recent.isEmpty())
        dropFromMemory(m_recent.first());
    m_memory.insert(url, MemoryEntry{metaData, body});
    m_recent.append(url);
    m_memoryUsage += body.size();
}

void SharedUrlCache::dropFromMemory(const QUrl& url)
{
    const auto found = m_memory.constFind(url);
    if (found == m_memory.constEnd())
        return;
    // The size is subtracted while the entry still exists, since erase ends the life of what found
    // points to.
    m_memoryUsage -= found->body.size();
    m_memory.erase(found);
    m_recent.removeOne(url);
}

void SharedUrlCache::touch(const QUrl& url)
{
    m_recent.removeOne(url);
    m_recent.append(url);
}
