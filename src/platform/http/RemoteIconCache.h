#pragma once

#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QImage;
class QObject;

// The icons a painted list shows for addresses out of a store's answers: each address is asked of
// `RemoteImages::shared()` once, only when it is a web address, and kept as `shape` makes it (a rounded crop, say).
// `arrived` runs when an icon comes in after its first paint, so the owner repaints what shows it. Painting asks
// again on every pass, which is why a miss costs a hash look-up and nothing more. Main thread only.
class RemoteIconCache {
public:
    using Shape = std::function<QPixmap(const QImage&)>;
    // Late icons reach the cache only while `receiver` lives; it is the owner of the cache.
    RemoteIconCache(QObject* receiver, Shape shape, std::function<void()> arrived);

    // The icon once loaded; null while it loads, after a failure, and for no address or one that is not a web
    // address.
    QPixmap icon(const std::optional<QString>& address);
    QPixmap loaded(const QString& address) const { return m_icons.value(address); }

private:
    QObject* m_receiver;
    Shape m_shape;
    std::function<void()> m_arrived;
    QHash<QString, QPixmap> m_icons;  // by address, shaped
    QSet<QString> m_asked;            // addresses asked for once already
};
