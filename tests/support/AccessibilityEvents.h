#pragma once

#include <QAccessible>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtCore/private/qobject_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>

#include <algorithm>
#include <iterator>

// What a screen reader hears from the program: the accessibility events its widgets raise. A test that includes this
// links Qt6::GuiPrivate (only the platform's private interface turns accessibility on offscreen).
namespace testsupport {

// Turns the platform's accessibility on for as long as it lives, as a screen reader would, so that widgets report
// their changes (and read themselves while doing so).
class AccessibilityOn {
public:
    AccessibilityOn() : m_platform(QGuiApplicationPrivate::platformIntegration()->accessibility())
    {
        if (m_platform)
            m_platform->setActive(true);
    }
    ~AccessibilityOn()
    {
        if (m_platform)
            m_platform->setActive(false);
    }
    AccessibilityOn(const AccessibilityOn&) = delete;
    AccessibilityOn& operator=(const AccessibilityOn&) = delete;

private:
    QPlatformAccessibility* m_platform;
};

// Every accessibility event raised while it lives (accessibility on), as the platform's bridge would receive it,
// instead of the bridge.
class AccessibilityEvents {
public:
    struct Event {
        QAccessible::Event type = QAccessible::InvalidEvent;
        QPointer<QObject> object;
        // Raised by an object on its way out (from its destructor): nothing a reader could still ask about.
        bool fromDying = false;
        QAccessible::Role role = QAccessible::NoRole;
        QString name;  // the object's accessible name when the event came
    };

    AccessibilityEvents() : m_previous(QAccessible::installUpdateHandler(handle)) { current() = this; }
    ~AccessibilityEvents()
    {
        QAccessible::installUpdateHandler(m_previous);
        current() = nullptr;
    }
    AccessibilityEvents(const AccessibilityEvents&) = delete;
    AccessibilityEvents& operator=(const AccessibilityEvents&) = delete;

    const QList<Event>& events() const { return m_events; }
    QList<Event> ofType(QAccessible::Event type) const
    {
        QList<Event> found;
        std::copy_if(m_events.cbegin(), m_events.cend(), std::back_inserter(found),
                     [type](const Event& event) { return event.type == type; });
        return found;
    }
    void clear() { m_events.clear(); }

    // The events a reader is told for nothing, one line each: one from a widget deleted since (made and gone between
    // two looks: a reader told of it finds nothing), and a name announced as changed to the name it had.
    QStringList needless() const
    {
        QStringList found;
        QHash<const QObject*, QString> names;
        for (const Event& event : m_events) {
            if (event.fromDying || !event.object) {
                found.append(QStringLiteral("an event (0x%1) from a widget deleted since").arg(int(event.type), 0, 16));
                continue;
            }
            if (event.type != QAccessible::NameChanged)
                continue;
            const auto known = names.constFind(event.object.data());
            if (known != names.cend() && *known == event.name) {
                found.append(QStringLiteral("%1 %2 named again \"%3\"")
                                 .arg(QString::fromLatin1(event.object->metaObject()->className()),
                                      event.object->objectName(), event.name));
            }
            names.insert(event.object.data(), event.name);
        }
        return found;
    }

private:
    static AccessibilityEvents*& current()
    {
        static AccessibilityEvents* events = nullptr;
        return events;
    }
    static void handle(QAccessibleEvent* event)
    {
        AccessibilityEvents* self = current();
        if (!self)
            return;
        QObject* object = event->object();
        Event seen;
        seen.type = event->type();
        seen.object = object;
        seen.fromDying = object && QObjectPrivate::get(object)->wasDeleted;
        if (!seen.fromDying) {
            if (QAccessibleInterface* face = event->accessibleInterface()) {
                seen.role = face->role();
                seen.name = face->text(QAccessible::Name);
            }
        }
        self->m_events.append(seen);
    }

    QAccessible::UpdateHandler m_previous;
    QList<Event> m_events;
};

} // namespace testsupport
