/*
 * Keeps the fake's resources in one list per type, linked only by parent id. Adding gives a
 * resource its id and a full set of attributes. Look-ups by id scan the lists of all types, and
 * removal follows the parent links downwards.
 */
#include "support/asc/AscResourceStore.h"

#include "support/asc/AscApiDescription.h"

#include <QJsonValue>

namespace fake {

// An empty string counts as a value; a number or a boolean gives nothing, just as null does.
std::optional<QString> AscResource::value(const QString& name) const
{
    const QJsonValue v = attributes.value(name);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

QString AscResourceStore::nextId(const QString& type)
{
    // One counter serves all types: an app added first gets 6400000001, and a version added next
    // gets an id ending in 000000000002.
    ++m_sequence;
    // Apps have numeric ids on the service, everything else UUIDs; the shapes help when reading a log.
    if (type == QLatin1String("apps"))
        return QString::number(6400000000LL + m_sequence);
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(m_sequence, 12, 10, QLatin1Char('0'));
}

// The reference points into the type's list, so use it before resources of that type are added or
// removed.
AscResource& AscResourceStore::add(const QString& type, const QString& parentId, const QJsonObject& attributes)
{
    AscResource resource{type, nextId(type), parentId, {}};
    for (const QString& name : AscApiDescription::instance().attributes(type))
        resource.attributes.insert(name, QJsonValue::Null);
    // Runs after the nulls so that given values replace them; a name the type does not list is
    // stored too.
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        resource.attributes.insert(it.key(), it.value());
    QList<AscResource>& list = m_byType[type];
    list.append(resource);
    return list.last();
}

AscResource* AscResourceStore::find(const QString& id)
{
    for (auto& list : m_byType) {
        for (AscResource& resource : list) {
            if (resource.id == id)
                return &resource;
        }
    }
    return nullptr;
}

const AscResource* AscResourceStore::find(const QString& id) const
{
    return const_cast<AscResourceStore*>(this)->find(id);
}

QList<AscResource> AscResourceStore::children(const QString& type, const QString& parentId) const
{
    QList<AscResource> out;
    for (const AscResource& resource : m_byType.value(type)) {
        if (parentId.isEmpty() || resource.parentId == parentId)
            out.append(resource);
    }
    return out;
}

void AscResourceStore::remove(const QString& id)
{
    QStringList below;
    for (auto& list : m_byType) {
        list.removeIf([&](const AscResource& r) {
            if (r.parentId == id)
                below.append(r.id);
            return r.id == id;
        });
    }
    // The recursion waits until the scan is over because it changes the same lists. Removing an
    // app takes its versions, and each version its localizations.
    for (const QString& child : below)
        remove(child);
}

QJsonObject AscResourceStore::render(const AscResource& resource, const QString& origin,
                                     const QStringList& fields) const
{
    QJsonObject attributes;
    for (auto it = resource.attributes.begin(); it != resource.attributes.end(); ++it) {
        // Requested names that the resource lacks are left out without an error.
        if (fields.isEmpty() || fields.contains(it.key()))
            attributes.insert(it.key(), it.value());
    }
    return {
        {QStringLiteral("type"), resource.type},
        {QStringLiteral("id"), resource.id},
        {QStringLiteral("attributes"), attributes},
        {QStringLiteral("links"),
         QJsonObject{{QStringLiteral("self"), QStringLiteral("%1/v1/%2/%3").arg(origin, resource.type, resource.id)}}}};
}

} // namespace fake
