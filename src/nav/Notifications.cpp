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

void postWindowCommand(const QString& name, QObject* window)
{
    Notifications::center().post(name, QVariant::fromValue(window));
}

bool notify::reachesWindow(const QVariant& object, const QObject* window, bool windowIsActive)
{
    if (const std::optional<QObject*> addressed = objectAs<QObject*>(object))
        return *addressed == window;
    return !object.isValid() && windowIsActive;
}
