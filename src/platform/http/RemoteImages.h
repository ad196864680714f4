#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

class QNetworkAccessManager;

// Images at web addresses (app icons), each fetched at most once per run: a loaded image is kept, an address
// that failed (no answer, an error status, data that is no image) is remembered and not asked again, and
// whoever asks while an address's download runs waits for that same download. Views that are rebuilt, or
// many rows showing one icon, therefore cost one request per address. Only http and https addresses with a host
// are fetched; any other counts as failed at once. Main thread only.
class RemoteImages : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(RemoteImages)
public:
    explicit RemoteImages(QNetworkAccessManager* network, QObject* parent = nullptr);

    // The program's own, over the shared network manager; made on first use and owned by the application.
    static RemoteImages& shared();

    // The image when the address has loaded. Otherwise a null image, and `done` runs once the address's one
    // download ends, with the image or, when it failed, a null one; not when `receiver` is gone by then. For an
    // address that failed before, a null image at once and `done` never runs.
    QImage request(const QUrl& url, QObject* receiver, std::function<void(const QImage&)> done);
    bool hasFailed(const QUrl& url) const;

private:
    enum class State { loading, loaded, failed };
    struct Waiter {
        QPointer<QObject> receiver;
        std::function<void(const QImage&)> done;
    };
    struct Entry {
        State state = State::loading;
        QImage image;
        QList<Waiter> waiters;
    };

    QCoro::Task<> fetch(QUrl url);

    QNetworkAccessManager* m_network;
    QHash<QString, Entry> m_entries;  // by the address as text
};
