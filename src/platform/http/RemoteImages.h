#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

class QNetworkAccessManager;

// Images at web addresses (app icons), each fetched once while it is kept: a loaded image is kept, an address
// that failed (no answer, an error status, data that is no image) is remembered and not asked again, and
// whoever asks while an address's download runs waits for that same download. Views that are rebuilt, or
// many rows showing one icon, therefore cost one request per address. Only http and https addresses with a host
// are fetched; any other counts as failed at once. Main thread only.
//
// Icons are drawn in squares no larger than `kLargestDrawnSide` points, so an image is kept cut to its centre
// square and no larger than that side at the screens' scale. What is kept is bounded by `cacheBytes` at a scale of
// 1, and by that times the square of the scale on a sharper screen, so that as many icons are kept at every scale:
// the address used least recently goes first, and is fetched again (from the HTTP cache) when it is next asked for.
class RemoteImages : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(RemoteImages)
public:
    static constexpr int kLargestDrawnSide = 42;
    static constexpr qsizetype kDefaultCacheBytes = qsizetype(24) << 20;

    explicit RemoteImages(QNetworkAccessManager* network, QObject* parent = nullptr,
                          qsizetype cacheBytes = kDefaultCacheBytes);

    // The program's own, over the shared network manager; made on first use and owned by the application.
    static RemoteImages& shared();

    // The image when the address has loaded, or loads at once (from a fresh stored copy). Otherwise a null image, and
    // `done` runs once the address's one download ends, with the image or, when it failed, a null one; not when
    // `receiver` is gone by then. `done` never runs before this returns. For an address that failed before, or fails
    // at once, a null image and `done` never runs.
    QImage request(const QUrl& url, QObject* receiver, std::function<void(const QImage&)> done);
    bool hasFailed(const QUrl& url) const;
    // The bytes the kept images and remembered failures take, at most the bound at the screens' scale.
    qsizetype keptBytes() const { return m_done.totalCost(); }

private:
    struct Waiter {
        QPointer<QObject> receiver;
        std::function<void(const QImage&)> done;
    };
    // A finished address: its image, or a null one when it failed.
    struct Done {
        QImage image;
    };

    QCoro::Task<> fetch(QUrl url);
    // Keeps what came of `key`, within the bound for icons kept `side` pixels a side.
    void keep(const QString& key, const QImage& image, int side);

    QNetworkAccessManager* m_network;
    qsizetype m_cacheBytes;  // the bound at a scale of 1
    QHash<QString, QList<Waiter>> m_loading;  // by the address as text
    QCache<QString, Done> m_done;             // by the address as text, cost in bytes
    // One decode at a time, off the main thread: each may briefly take a full-size image.
    QThreadPool m_decoder;
};
