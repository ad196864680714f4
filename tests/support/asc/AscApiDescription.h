#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace fake {

// One entry of a JSON:API error document, as App Store Connect writes it.
struct AscProblem {
    int status = 400;
    QString code;
    QString title;
    QString detail;
    QJsonObject source; // {"pointer": …} or {"parameter": …}; empty when none
};

// The part of App Store Connect's published OpenAPI description that the fake serves (extracted by
// asc/extract_api.py): for each operation its query parameters and request-body schema, and for each resource
// type its attribute names. It judges requests the way the service does.
class AscApiDescription {
public:
    struct Operation {
        QByteArray method;
        QString pathTemplate;       // "/v1/apps/{id}/appInfos"
        QRegularExpression pattern; // the template with {id} captured
        QJsonObject query;          // parameter name → schema
        QJsonObject body;           // request-body schema; empty when the operation takes none
    };

    static const AscApiDescription& instance();

    // The operation for method and path, with the path's {id} in `id`. When none matches, `pathKnown` says
    // whether another method serves the path.
    const Operation* find(const QByteArray& method, const QString& path, QString* id, bool* pathKnown) const;

    // Parameters the operation does not take, values outside their enumerations, a limit outside 1…maximum.
    // "cursor", which only appears in the service's own next-page links, is always accepted.
    std::optional<AscProblem> checkQuery(const Operation& op, const QList<QPair<QString, QString>>& query) const;

    // The body against the operation's schema: parse errors, missing, unknown and mistyped members.
    std::optional<AscProblem> checkBody(const Operation& op, const QByteArray& body) const;

    // The attribute names of a resource type ("appInfoLocalizations"), sorted.
    QStringList attributes(const QString& resourceType) const;

private:
    AscApiDescription();
    QList<Operation> m_operations;
    QJsonObject m_resources;
};

} // namespace fake
