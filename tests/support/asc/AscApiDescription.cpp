/*
 * Judges requests against an API description compiled into the program. The JSON text is parsed
 * once, its path templates become regular expressions, and each operation keeps the schemas of its
 * query and body. A caller first finds the operation for a method and path, then hands it to the
 * query check and the body check. Both stop at the first thing that does not fit and return it as
 * a problem; an empty optional means the request passed. The body check walks value and schema
 * together, building the JSON pointer it reports on the way down.
 */
#include "support/asc/AscApiDescription.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <limits>

namespace fake {

namespace {

// The included text has to consist of string literals, which the compiler joins into this one
// array, so no file is needed at run time.
const char kDescription[] =
#include "support/asc/AscApiDescription.inc"
    ;

AscProblem parameterProblem(const QString& code, const QString& title, const QString& detail, const QString& name)
{
    return {400, code, title, detail, QJsonObject{{QStringLiteral("parameter"), name}}};
}

AscProblem invalidParameter(const QString& name, const QString& detail)
{
    return parameterProblem(QStringLiteral("PARAMETER_ERROR.INVALID"),
                            QStringLiteral("A parameter has an invalid value"), detail, name);
}

// The kind of a body problem decides its code, as the service words them.
enum class Fault { required, unknown, invalid };

// The pointer's start picks the area and its last segment the field: a missing
// "/data/attributes/platform" gives 409 with ENTITY_ERROR.ATTRIBUTE.REQUIRED and names "platform".
// The relationships prefix has no closing slash, so a fault in the relationships object itself
// counts as RELATIONSHIP, while one in "/data/attributes" itself, or at the root, is a fault of
// shape and gives 422 whatever its kind.
AscProblem entityProblem(Fault fault, const QString& pointer)
{
    const QString member = pointer.section(u'/', -1);
    QString area;
    if (pointer.startsWith(QLatin1String("/data/attributes/")))
        area = QStringLiteral("ATTRIBUTE");
    else if (pointer.startsWith(QLatin1String("/data/relationships")))
        area = QStringLiteral("RELATIONSHIP");
    else
        return {422, QStringLiteral("ENTITY_UNPROCESSABLE"), QStringLiteral("The request entity is not valid"),
                QStringLiteral("The document does not have the expected shape at '%1'").arg(pointer),
                QJsonObject{{QStringLiteral("pointer"), pointer}}};
    switch (fault) {
    case Fault::required:
        return {409, QStringLiteral("ENTITY_ERROR.%1.REQUIRED").arg(area),
                QStringLiteral("The provided entity is missing a required field"),
                QStringLiteral("You must provide a value for the field '%1' with this request").arg(member),
                QJsonObject{{QStringLiteral("pointer"), pointer}}};
    case Fault::unknown:
        return {409, QStringLiteral("ENTITY_ERROR.%1.UNKNOWN").arg(area),
                QStringLiteral("The provided entity includes an unknown field"),
                QStringLiteral("'%1' is not a field of this resource").arg(member),
                QJsonObject{{QStringLiteral("pointer"), pointer}}};
    // Leaves the switch for the return below it, so the function returns a problem for each kind
    // of fault.
    case Fault::invalid: break;
    }
    return {409, QStringLiteral("ENTITY_ERROR.%1.INVALID").arg(area),
            QStringLiteral("The provided entity includes a field with an invalid value"),
            QStringLiteral("The value of '%1' is not valid for this field").arg(member),
            QJsonObject{{QStringLiteral("pointer"), pointer}}};
}

// Checks depth first and returns the first fault. `pointer` is where `value` stands in the body;
// each level adds "/" and a member name or an array index before it calls itself again.
std::optional<AscProblem> checkValue(const QJsonValue& value, const QJsonObject& schema, const QString& pointer)
{
    // Null is settled before the type is looked at, since it would fail each of the type tests
    // below. A schema that does not mention "nullable" refuses it.
    if (value.isNull())
        return schema.value(QLatin1String("nullable")).toBool() ? std::nullopt
                                                                : std::optional(entityProblem(Fault::invalid, pointer));
    const QString type = schema.value(QLatin1String("type")).toString();
    if (type == QLatin1String("object")) {
        if (!value.isObject())
            return entityProblem(Fault::invalid, pointer);
        const QJsonObject object = value.toObject();
        const QJsonObject properties = schema.value(QLatin1String("properties")).toObject();
        // Missing members are looked for before the present ones are checked, so a body with both
        // a missing and an unknown member is answered with the missing one.
        for (const QJsonValue name : schema.value(QLatin1String("required")).toArray()) {
            if (!object.contains(name.toString()))
                return entityProblem(Fault::required, pointer + u'/' + name.toString());
        }
        // QJsonObject iterates in key order, so among several bad members the one whose name sorts
        // first is reported, not the one sent first.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!properties.contains(it.key()))
                return entityProblem(Fault::unknown, pointer + u'/' + it.key());
            if (auto problem = checkValue(it.value(), properties.value(it.key()).toObject(), pointer + u'/' + it.key()))
                return problem;
        }
        return std::nullopt;
    }
    if (type == QLatin1String("array")) {
        if (!value.isArray())
            return entityProblem(Fault::invalid, pointer);
        const QJsonArray items = value.toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (auto problem = checkValue(items.at(i), schema.value(QLatin1String("items")).toObject(),
                                          pointer + u'/' + QString::number(i)))
                return problem;
        }
        return std::nullopt;
    }
    // JSON has one number type, so an integer is told by its value: 3.0 converts to 3 and passes,
    // 2.5 has no exact integer, toInteger() falls back to 0 and the comparison fails. A schema
    // without a type takes a value of any kind.
    const bool typeOk = (type == QLatin1String("string") && value.isString())
        || (type == QLatin1String("boolean") && value.isBool())
        || (type == QLatin1String("integer") && value.isDouble() && value.toDouble() == double(value.toInteger()))
        || (type == QLatin1String("number") && value.isDouble()) || type.isEmpty();
    if (!typeOk)
        return entityProblem(Fault::invalid, pointer);
    const QJsonArray allowed = schema.value(QLatin1String("enum")).toArray();
    if (!allowed.isEmpty() && !allowed.contains(value))
        return entityProblem(Fault::invalid, pointer);
    // An address must be absolute; the empty text clears the field.
    if (schema.value(QLatin1String("format")).toString() == QLatin1String("uri") && !value.toString().isEmpty()) {
        // Asking for a host as well as a scheme refuses addresses that are valid but name no
        // server, such as a "mailto:" one.
        const QUrl url(value.toString(), QUrl::StrictMode);
        if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
            return entityProblem(Fault::invalid, pointer);
    }
    return std::nullopt;
}

} // namespace

// Built on the first call and kept until the program ends, so pointers that find() returns into it
// stay good.
const AscApiDescription& AscApiDescription::instance()
{
    static const AscApiDescription description;
    return description;
}

// Text that does not parse gives an empty object here, not an error: there would be no operations,
// and find() would match nothing.
AscApiDescription::AscApiDescription()
{
    const QJsonObject root = QJsonDocument::fromJson(QByteArray(kDescription)).object();
    m_resources = root.value(QLatin1String("resources")).toObject();
    for (const QJsonValue value : root.value(QLatin1String("operations")).toArray()) {
        const QJsonObject op = value.toObject();
        const QString path = op.value(QLatin1String("path")).toString();
        // The whole path is escaped first, so its other characters match literally, and the
        // placeholder is then looked for in its escaped form. It captures one segment:
        // "/v1/apps/{id}/appInfos" matches "/v1/apps/42/appInfos" with "42". Anchoring keeps
        // "/v1/apps/42" from matching the start of a longer path.
        QString pattern = QRegularExpression::escape(path);
        pattern.replace(QRegularExpression::escape(QStringLiteral("{id}")), QStringLiteral("([^/]+)"));
        m_operations.append({op.value(QLatin1String("method")).toString().toLatin1(), path,
                             QRegularExpression(QRegularExpression::anchoredPattern(pattern)),
                             op.value(QLatin1String("query")).toObject(), op.value(QLatin1String("body")).toObject()});
    }
}

// The search goes on after a path match with another method, because one path can be listed once
// per method. `id` is written only on a full match and is empty when the template has no
// placeholder.
const AscApiDescription::Operation* AscApiDescription::find(const QByteArray& method, const QString& path, QString* id,
                                                            bool* pathKnown) const
{
    *pathKnown = false;
    for (const Operation& op : m_operations) {
        const QRegularExpressionMatch match = op.pattern.match(path);
        if (!match.hasMatch())
            continue;
        *pathKnown = true;
        if (op.method == method) {
            *id = match.captured(1);
            return &op;
        }
    }
    return nullptr;
}

std::optional<AscProblem> AscApiDescription::checkQuery(const Operation& op,
                                                        const QList<QPair<QString, QString>>& query) const
{
    // Parameters are judged in the order they were sent.
    for (const auto& [name, value] : query) {
        if (name == QLatin1String("cursor"))
            continue;
        if (!op.query.contains(name))
            return parameterProblem(QStringLiteral("PARAMETER_ERROR.ILLEGAL"),
                                    QStringLiteral("A parameter is not allowed for this request"),
                                    QStringLiteral("The parameter '%1' can not be used with this request").arg(name),
                                    name);
        const QJsonObject schema = op.query.value(name).toObject();
        const QString type = schema.value(QLatin1String("type")).toString();
        if (type == QLatin1String("array")) {
            const QJsonArray allowed
                = schema.value(QLatin1String("items")).toObject().value(QLatin1String("enum")).toArray();
            // Splitting keeps empty parts, so "a,,b", a trailing comma and a wholly empty value
            // are refused even when the schema lists no allowed values.
            for (const QString& item : value.split(u',')) {
                if (item.isEmpty() || (!allowed.isEmpty() && !allowed.contains(item)))
                    return invalidParameter(name, QStringLiteral("'%1' is not a valid value for '%2'").arg(item, name));
            }
        } else if (type == QLatin1String("integer")) {
            bool ok = false;
            // Text that is no number, or too large for an int, clears `ok`. With a maximum of 200,
            // "0" and "201" are refused and "200" passes; without a maximum the int range is the
            // bound.
            const int number = value.toInt(&ok);
            const int maximum = schema.value(QLatin1String("maximum")).toInt(std::numeric_limits<int>::max());
            // The three texts go in with one call, so a "%2" inside the sent value is not taken
            // for a placeholder.
            if (!ok || number < 1 || number > maximum)
                return invalidParameter(name,
                                        QStringLiteral("'%1' is not a valid value for '%2'; the maximum is %3")
                                            .arg(value, name, QString::number(maximum)));
        } else if (type == QLatin1String("boolean") && value != QLatin1String("true")
                   && value != QLatin1String("false")) {
            return invalidParameter(name, QStringLiteral("'%1' is not a valid value for '%2'").arg(value, name));
        }
    }
    return std::nullopt;
}

// An empty body is a parse error too, so it gets the 400 as well. The walk starts with an empty
// pointer, which makes the first level "/data".
std::optional<AscProblem> AscApiDescription::checkBody(const Operation& op, const QByteArray& body) const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return AscProblem{400,
                          QStringLiteral("ENTITY_UNPARSABLE"),
                          QStringLiteral("The request entity is not parsable"),
                          QStringLiteral("The request body is not a JSON object: %1").arg(error.errorString()),
                          {}};
    return checkValue(document.object(), op.body, QString());
}

// Keeps the order of the description; an unknown type gives an empty list.
QStringList AscApiDescription::attributes(const QString& resourceType) const
{
    QStringList names;
    for (const QJsonValue name : m_resources.value(resourceType).toArray())
        names.append(name.toString());
    return names;
}

} // namespace fake
