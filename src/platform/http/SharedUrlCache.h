#pragma once

#include <QAbstractNetworkCache>
#include <QHash>
#include <QList>
#include <QNetworkCacheMetaData>
#include <QUrl>

class QNetworkDiskCache;

// The HTTP cache of the one shared network manager: a disk cache with a memory layer in front of it. An
// answer read from disk is kept in memory too (most recently used first) while it fits the memory capacity,
// so images and lists that several views ask for in a row are not read from disk again.
class SharedUrlCache : public QAbstractNetworkCache {
    Q_OBJECT
    Q_DISABLE_COPY(SharedUrlCache)
public:
    static constexpr qint64 kMemoryCapacity = 32 * 1024 * 1024;
    static constexpr qint64 kDiskCapacity = 256 * 1024 * 1024;
    static constexpr const char* kDirectoryName = "quorvix-shared-urlcache";

    SharedUrlCache(const QString& directory, qint64 memoryCapacity, qint64 diskCapacity, QObject* parent = nullptr);
    ~SharedUrlCache() override;

    QString directory() const;
    qint64 memoryCapacity() const { return m_memoryCapacity; }
    qint64 diskCapacity() const;
    qint64 memoryUsage() const { return m_memoryUsage; }
    bool isInMemory(const QUrl& url) const { return m_memory.contains(url); }

    QNetworkCacheMetaData metaData(const QUrl& url) override;
    void updateMetaData(const QNetworkCacheMetaData& metaData) override;
    QIODevice* data(const QUrl& url) override;
    bool remove(const QUrl& url) override;
    qint64 cacheSize() const override;
    QIODevice* prepare(const QNetworkCacheMetaData& metaData) override;
    void insert(QIODevice* device) override;

public slots:
    void clear() override;

private:
    struct MemoryEntry {
        QNetworkCacheMetaData metaData;
        QByteArray body;
    };
    void keepInMemory(const QUrl& url, const QNetworkCacheMetaData& metaData, const QByteArray& body);
    void dropFromMemory(const QUrl& url);
    void touch(const QUrl& url);

    QNetworkDiskCache* m_disk;
    qint64 m_memoryCapacity;
    qint64 m_memoryUsage = 0;
    QHash<QUrl, MemoryEntry> m_memory;
    QList<QUrl> m_recent;  // most recently used last
    QHash<QIODevice*, QUrl> m_preparing;
};
