#include "nav/holders/PublishedHolder.h"

#include <QMetaMethod>

PublishedHolderBase::PublishedHolderBase(QObject* parent)
    : QObject(parent)
{
}

void PublishedHolderBase::subscribe(QObject* service)
{
    unsubscribe();
    if (service) {
        const QMetaObject* meta = service->metaObject();
        const QMetaMethod receiver = metaObject()->method(metaObject()->indexOfSlot("serviceAnnounced()"));
        // QObject's own signals (objectNameChanged, destroyed) are not announcements of the service's state.
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name().endsWith("Changed"))
                m_subscription.append(connect(service, method, this, receiver));
        }
    }
    // The owning view refreshes once with the new service even if it never announces anything.
    announceLater();
}

void PublishedHolderBase::unsubscribe()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_subscription))
        disconnect(connection);
    m_subscription.clear();
}

void PublishedHolderBase::serviceAnnounced()
{
    announceLater();
}

void PublishedHolderBase::announceLater()
{
    // Posted to this holder: Qt drops the call if the holder is destroyed before it runs.
    QMetaObject::invokeMethod(this, &PublishedHolderBase::changed, Qt::QueuedConnection);
}
