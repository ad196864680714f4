#include "nav/Notifications.h"

#include <QCoreApplication>
#include <QPointer>

Notifications::Notifications(QObject* parent)
    : QObject(parent)
{
}

Notifications& Notifications::center()
{
    static QPointer<Notifications> instance;
    if (!instance)
        instance = new Notifications(QCoreApplication::instance());
    return *instance;
}

void Notifications::post(const QString& name, const QVariant& object)
{
    emit posted(name, object);
}

void postMenuNotification(const QString& name)
{
    Notifications::center().post(name);
}
