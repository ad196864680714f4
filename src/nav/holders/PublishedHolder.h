#pragma once

#include <QList>
#include <QObject>

#include <memory>
#include <type_traits>

// The non-template half of PublishedHolder: its signal and its subscription to a service.
class PublishedHolderBase : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(PublishedHolderBase)
signals:
    // Emitted one event-loop turn after each change the held service announces, and once after each install,
    // so a view reads the service after the service has applied its change. Never emitted by a holder that
    // has been destroyed in the meantime.
    void changed();

protected:
    explicit PublishedHolderBase(QObject* parent);
    // Subscribes to every signal of `service` whose name ends in "Changed" (its change announcements),
    // ending the previous subscription.
    void subscribe(QObject* service);
    void unsubscribe();

private slots:
    void serviceAnnounced();

private:
    void announceLater();

    QList<QMetaObject::Connection> m_subscription;
};

// How a view owns a long-running service: the holder lives as long as the view, starts empty, receives its
// service on first need and re-announces the service's changes as its own `changed`. The service is shared
// so that a running task can keep it alive (copy `sharedService()` into the task); the holder releases its
// reference and its subscription when it is destroyed. Main thread only.
template <typename S>
class PublishedHolder : public PublishedHolderBase {
    static_assert(std::is_base_of_v<QObject, S>, "a held service is a QObject that announces its changes");

public:
    explicit PublishedHolder(QObject* parent = nullptr) : PublishedHolderBase(parent) {}
    ~PublishedHolder() override { unsubscribe(); }

    S* service() const { return m_service.get(); }
    std::shared_ptr<S> sharedService() const { return m_service; }
    bool hasService() const { return m_service != nullptr; }

    // Holds `service` in place of any previous one, whose announcements no longer reach the holder.
    void install(std::shared_ptr<S> service)
    {
        m_service = std::move(service);
        subscribe(m_service.get());
    }

protected:
    // For the kinds that build their own service: builds it with `build()` only while the holder is empty,
    // so views may call this every time they are shown.
    template <typename Build>
    void ensureWith(Build&& build)
    {
        if (!m_service)
            install(std::forward<Build>(build)());
    }

private:
    std::shared_ptr<S> m_service;
};
