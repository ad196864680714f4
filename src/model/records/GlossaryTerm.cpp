/*
 * Links a glossary rule to its app through the record's owner and reads its per-locale
 * translations out of JSON text.
 */
#include "model/records/GlossaryTerm.h"

#include "model/FieldVisitor.h"
#include "model/records/AppRecord.h"

#include <QJsonDocument>
#include <QJsonObject>

void GlossaryTerm::visitFields(FieldVisitor& v)
{
    v.field("term", m_term);
    v.field("modeRaw", m_modeRaw);
    v.field("notes", m_notes);
    v.field("translationsJSON", m_translationsJSON);
    v.field("createdAt", m_createdAt);
}

AppRecord* GlossaryTerm::app() const
{
    // The cast relies on setApp, which accepts only an AppRecord as owner.
    return static_cast<AppRecord*>(owner());
}

void GlossaryTerm::setApp(AppRecord* app)
{
    setOwner(app);
}

QMap<QString, QString> GlossaryTerm::translations() const
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(m_translationsJSON.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return {};
    QMap<QString, QString> map;
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that is not a string discards the entries gathered so far:
        // {"de":"Hallo","fr":1} gives an empty map, not just "de".
        if (!it.value().isString())
            return {};
        map.insert(it.key(), it.value().toString());
    }
    return map;
}
