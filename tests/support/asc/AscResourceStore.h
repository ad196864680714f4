#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace fake {

// One resource the fake App Store Connect holds. `parentId` ties an app info or a version to its app and a
// localization to its app info or version; apps have none.
struct AscResource {
    QString type; // "apps", "appInfos", "appInfoLocalizations", "appStoreVersions", …
    QString id;
    QString parentId;
    QJsonObject attributes; // every attribute of the type; null when unset

    std::optional<QString> value(const QString& name) const; // nothing when null or missing
    QString text(const QString& name) const { return value(name).value_or(QString()); }
};

// The fake's state: resources per type in the order they were made, with ids unique across all types.
class AscResourceStore {
public:
    // Adds a resource with every attribute of its type set to null, then `attributes` over them.
    AscResource& add(const QString& type, const QString& parentId, const QJsonObject& attributes);
    AscResource* find(const QString& id);
    const AscResource* find(const QString& id) const;
    QList<AscResource> children(const QString& type, const QString& parentId) const; // all of `type` when empty
    void remove(const QString& id);                                                  // with everything below it

    // The resource as the service shows it: type, id, attributes (only `fields` when given) and its own link.
    QJsonObject render(const AscResource& resource, const QString& origin, const QStringList& fields = {}) const;

private:
    QString nextId(const QString& type);

    QHash<QString, QList<AscResource>> m_byType;
    int m_sequence = 0;
};

} // namespace fake
