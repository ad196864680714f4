/*
 * Answers API requests out of a resource store: GET lists a page, POST creates, PATCH changes
 * attributes and other methods remove. Each operation looks up the resources it names, applies the
 * rules on duplicates and editable states, and writes to the store only once these have passed, so
 * a refused request leaves it unchanged. Refusals become an error document with a single entry.
 * Query and body schemas are not consulted here, so a request has to be matched to its operation
 * and checked against it beforehand.
 */
#include "support/asc/AscRequestHandler.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

namespace fake {

namespace {

// A service list without a limit answers this many.
constexpr int kDefaultLimit = 50;

// The locales a new localization may have. The match is exact, so "de" is refused where "de-DE" is
// accepted.
const QStringList kKnownLocales{
    QStringLiteral("ar-SA"), QStringLiteral("ca"),      QStringLiteral("cs"),     QStringLiteral("da"),
    QStringLiteral("de-DE"), QStringLiteral("el"),      QStringLiteral("en-AU"),  QStringLiteral("en-CA"),
    QStringLiteral("en-GB"), QStringLiteral("en-US"),   QStringLiteral("es-ES"),  QStringLiteral("es-MX"),
    QStringLiteral("fi"),    QStringLiteral("fr-CA"),   QStringLiteral("fr-FR"),  QStringLiteral("he"),
    QStringLiteral("hi"),    QStringLiteral("hr"),      QStringLiteral("hu"),     QStringLiteral("id"),
    QStringLiteral("it"),    QStringLiteral("ja"),      QStringLiteral("ko"),     QStringLiteral("ms"),
    QStringLiteral("nl-NL"), QStringLiteral("no"),      QStringLiteral("pl"),     QStringLiteral("pt-BR"),
    QStringLiteral("pt-PT"), QStringLiteral("ro"),      QStringLiteral("ru"),     QStringLiteral("sk"),
    QStringLiteral("sv"),    QStringLiteral("th"),      QStringLiteral("tr"),     QStringLiteral("uk"),
    QStringLiteral("vi"),    QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")};

// For a conflict that can be pinned to one member of the body; `pointer` is its JSON pointer.
AscProblem pointerProblem(const QString& code, const QString& title, const QString& detail, const QString& pointer)
{
    return {409, code, title, detail, QJsonObject{{QStringLiteral("pointer"), pointer}}};
}

// For a conflict with what the store already holds. No member of the body is to blame, so the
// source stays empty and ascErrorReply leaves it out.
AscProblem stateProblem(const QString& detail)
{
    return {409,
            QStringLiteral("STATE_ERROR"),
            QStringLiteral("The request cannot be fulfilled because of the state of another resource."),
            detail,
            {}};
}

// Also used when the id exists but belongs to another type, so a client can't tell the two cases
// apart.
Reply notFound(const QString& type, const QString& id)
{
    return ascErrorReply({404,
                          QStringLiteral("NOT_FOUND"),
                          QStringLiteral("The specified resource does not exist"),
                          QStringLiteral("There is no resource of type '%1' with id '%2'").arg(type, id),
                          {}});
}

// Reads relationships.<name>.data.id. A missing step on the way gives an empty object and the next
// lookup goes on from there, so the result is then an empty string and no step needs its own
// check.
QString relationshipId(const QJsonObject& data, const QString& name)
{
    return data.value(QLatin1String("relationships"))
        .toObject()
        .value(name)
        .toObject()
        .value(QLatin1String("data"))
        .toObject()
        .value(QLatin1String("id"))
        .toString();
}

// Keeps the order and repetitions of the parameters. Names and values are both encoded, so a "&"
// or "=" inside them can't split the query, and "fields[apps]" becomes "fields%5Bapps%5D".
QByteArray encodeQuery(const QList<QPair<QString, QString>>& query)
{
    QByteArray out;
    for (const auto& [key, value] : query)
        out += (out.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    return out;
}

// The offset is stored as text, {"offset":"50"}, and decodeCursor reads it as text: a JSON number
// in its place would be refused. The URL-safe alphabet without padding lets the cursor pass
// through a query unescaped.
QString encodeCursor(int offset)
{
    return QString::fromLatin1(QJsonDocument(QJsonObject{{QStringLiteral("offset"), QString::number(offset)}})
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Gives nothing for text that is not base64, for content without a numeric "offset" text and for a
// negative offset. An offset past the end of the list is accepted here and leads to an empty page
// in list().
std::optional<int> decodeCursor(const QString& cursor)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        cursor.toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors | QByteArray::OmitTrailingEquals);
    if (!decoded)
        return std::nullopt;
    bool ok = false;
    const int offset = QJsonDocument::fromJson(*decoded).object().value(QLatin1String("offset")).toString().toInt(&ok);
    if (!ok || offset < 0)
        return std::nullopt;
    return offset;
}

} // namespace

// The status goes out twice, as the number of the HTTP reply and as text within the error entry.
// Each reply gets a fresh random id, so two replies to the same fault are not equal byte for byte.
Reply ascErrorReply(const AscProblem& problem)
{
    QJsonObject error{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                      {QStringLiteral("status"), QString::number(problem.status)},
                      {QStringLiteral("code"), problem.code},
                      {QStringLiteral("title"), problem.title},
                      {QStringLiteral("detail"), problem.detail}};
    if (!problem.source.isEmpty())
        error.insert(QStringLiteral("source"), problem.source);
    return Reply::json(problem.status, QJsonDocument(QJsonObject{{QStringLiteral("errors"), QJsonArray{error}}}));
}

// `origin` is put directly before paths that begin with a slash when links are built, so it should
// not end in one.
AscRequestHandler::AscRequestHandler(AscResourceStore& store, QString origin)
    : m_store(store)
    , m_origin(std::move(origin))
    , m_locales(kKnownLocales.begin(), kKnownLocales.end())
{
}

// Tells two things: whether the localizations of a version may change, and whether the version
// stands in the way of a new one on its platform. A state added here loosens the first rule and
// tightens the second.
bool AscRequestHandler::isEditableVersionState(const QString& state)
{
    static const QStringList editable{QStringLiteral("PREPARE_FOR_SUBMISSION"),
                                      QStringLiteral("DEVELOPER_REJECTED"),
                                      QStringLiteral("REJECTED"),
                                      QStringLiteral("METADATA_REJECTED"),
                                      QStringLiteral("WAITING_FOR_EXPORT_COMPLIANCE"),
                                      QStringLiteral("INVALID_BINARY"),
                                      QStringLiteral("DEVELOPER_REMOVED_FROM_SALE")};
    return editable.contains(state);
}

// Each of these states is in the version list as well, and lockedProblem() accepts either list for
// an app info.
bool AscRequestHandler::isEditableAppInfoState(const QString& state)
{
    static const QStringList editable{QStringLiteral("PREPARE_FOR_SUBMISSION"), QStringLiteral("DEVELOPER_REJECTED"),
                                      QStringLiteral("REJECTED")};
    return editable.contains(state);
}

// Of `op` only the method is read. Whatever is not GET, POST or PATCH ends in a removal, so the
// method must have been matched to a described operation before this call. `id` is the one
// captured from the path, empty for a path without one.
Reply AscRequestHandler::handle(const AscApiDescription::Operation& op, const QString& id,
                                const RecordedRequest& request)
{
    // The leading slash makes section 0 empty and section 1 the API version, so
    // "/v1/appStoreVersions/7" gives "appStoreVersions".
    const QString type = request.path.section(u'/', 2, 2);
    const QJsonObject data = request.json().object().value(QLatin1String("data")).toObject();
    if (op.method == "GET")
        return list(id, request);
    // Types other than versions are created as localizations; createLocalization() then goes by
    // the type in the body.
    if (op.method == "POST")
        return type == QLatin1String("appStoreVersions") ? createVersion(data) : createLocalization(data);
    if (op.method == "PATCH")
        return update(type, id, data);
    return remove(type, id);
}

// Serves both a whole collection and the children of one resource. "/v1/apps/42/appInfos" lists
// the "appInfos" under "42", with "apps" as the type the parent must have; "/v1/apps" lists "apps"
// under an empty parent id and skips the parent check.
Reply AscRequestHandler::list(const QString& id, const RecordedRequest& request)
{
    const QStringList segments = request.path.split(u'/', Qt::SkipEmptyParts); // v1, type[, id, child]
    const QString childType = segments.last();
    if (!id.isEmpty()) {
        const AscResource* parent = m_store.find(id);
        if (!parent || parent->type != segments.at(1))
            return notFound(segments.at(1), id);
    }
    // A parameter can be valid for the service and still have no effect here. Answering 501 makes
    // that visible, where ignoring a filter would return resources the client had asked to leave
    // out.
    for (const auto& [name, value] : request.query) {
        static const QStringList implemented{QStringLiteral("limit"), QStringLiteral("cursor")};
        if (!implemented.contains(name) && !name.startsWith(QLatin1String("fields[")))
            return ascErrorReply({501,
                                  QStringLiteral("NOT_IMPLEMENTED"),
                                  QStringLiteral("Not implemented"),
                                  QStringLiteral("The fake App Store Connect does not implement '%1'").arg(name),
                                  {}});
    }
    const QString limitText = request.queryValue(QStringLiteral("limit"));
    // The limit has to be at least 1, as checkQuery() demands. With 0 the page would stay empty
    // and the next link would repeat the same offset.
    const int limit = limitText.isEmpty() ? kDefaultLimit : limitText.toInt();
    // A positive m_pageSize cuts pages shorter than the client asked for: with a limit of 200 and
    // a page size of 2, two resources go out at a time. This brings paging about with only a few
    // resources in the store.
    const int pageSize = m_pageSize > 0 ? std::min(limit, m_pageSize) : limit;
    int offset = 0;
    if (const QString cursor = request.queryValue(QStringLiteral("cursor")); !cursor.isEmpty()) {
        const auto decoded = decodeCursor(cursor);
        if (!decoded)
            return ascErrorReply({400, QStringLiteral("PARAMETER_ERROR.INVALID"),
                                  QStringLiteral("A parameter has an invalid value"),
                                  QStringLiteral("'%1' is not a valid cursor for this request").arg(cursor),
                                  QJsonObject{{QStringLiteral("parameter"), QStringLiteral("cursor")}}});
        offset = *decoded;
    }
    // Only the field list of the listed type counts; "fields[…]" for another type is accepted
    // above and not used.
    const QStringList fields
        = request.queryValue(QStringLiteral("fields[%1]").arg(childType)).split(u',', Qt::SkipEmptyParts);
    const QList<AscResource> all = m_store.children(childType, id);
    QJsonArray page;
    // An offset at or past the end runs no turn, and the reply is an empty page with status 200.
    for (qsizetype i = offset; i < all.size() && i < offset + pageSize; ++i)
        page.append(m_store.render(all.at(i), m_origin, fields));

    const QString base = m_origin + request.path;
    QJsonObject links{
        {QStringLiteral("self"),
         base + (request.query.isEmpty() ? QString() : u'?' + QString::fromLatin1(encodeQuery(request.query)))}};
    // With 5 resources and pages of 2, offset 0 links to 2 and offset 2 to 4; at 4 the sum is 6,
    // not below 5, and the link is left out. With 4 resources the page at offset 2 is the last, so
    // a client following the links is not sent to an empty page.
    if (offset + pageSize < all.size()) {
        QList<QPair<QString, QString>> next;
        next.append({QStringLiteral("cursor"), encodeCursor(offset + pageSize)});
        // The limit and field lists are carried over so that the next page has the same form. The
        // old cursor is dropped, or the link would hold two.
        for (const auto& item : request.query) {
            if (item.first != QLatin1String("cursor"))
                next.append(item);
        }
        links.insert(QStringLiteral("next"), base + u'?' + QString::fromLatin1(encodeQuery(next)));
    }
    // "total" counts the whole list, not this page, and "limit" is what was asked for, even when
    // m_pageSize made the page shorter.
    const QJsonObject meta{{QStringLiteral("paging"),
                            QJsonObject{{QStringLiteral("total"), int(all.size())}, {QStringLiteral("limit"), limit}}}};
    return Reply::json(200,
                       QJsonDocument(QJsonObject{{QStringLiteral("data"), page},
                                                 {QStringLiteral("links"), links},
                                                 {QStringLiteral("meta"), meta}}));
}

// Versions are compared within one platform, so the same number may exist on another. With 1.0 in
// a state that is not editable and 1.1 in PREPARE_FOR_SUBMISSION, asking for 1.0 or 1.1 reports a
// used number, while 1.2 gets past both comparisons and is stopped by the state of 1.1.
Reply AscRequestHandler::createVersion(const QJsonObject& data)
{
    const QString appId = relationshipId(data, QStringLiteral("app"));
    const AscResource* app = m_store.find(appId);
    if (!app || app->type != QLatin1String("apps"))
        return ascErrorReply(pointerProblem(
            QStringLiteral("ENTITY_ERROR.RELATIONSHIP.INVALID"),
            QStringLiteral("The provided entity includes a relationship with an invalid value"),
            QStringLiteral("There is no app with id '%1'").arg(appId), QStringLiteral("/data/relationships/app")));
    const QJsonObject attributes = data.value(QLatin1String("attributes")).toObject();
    const QString platform = attributes.value(QLatin1String("platform")).toString();
    std::optional<AscResource> previous;
    for (const AscResource& version : m_store.children(QStringLiteral("appStoreVersions"), appId)) {
        if (version.text(QStringLiteral("platform")) != platform)
            continue;
        if (version.text(QStringLiteral("versionString"))
            == attributes.value(QLatin1String("versionString")).toString())
            return ascErrorReply(pointerProblem(QStringLiteral("ENTITY_ERROR.ATTRIBUTE.INVALID"),
                                                QStringLiteral("An attribute value is invalid."),
                                                QStringLiteral("The version number has been previously used."),
                                                QStringLiteral("/data/attributes/versionString")));
        if (isEditableVersionState(version.text(QStringLiteral("appStoreState"))))
            return ascErrorReply(
                stateProblem(QStringLiteral("You cannot create a new version of the App in the current state.")));
        // Overwritten on each turn, so after the loop it holds the platform's last version in the
        // order of the store. It is a copy and does not depend on the store staying unchanged
        // while the new version is added.
        previous = version;
    }
    // Starts from the attributes as sent; the inserts below replace a state or creation date the
    // client may have put in. The date moves from UTC to seven hours behind it: 12:00:00 UTC is
    // written as 05:00:00-07:00.
    QJsonObject created = attributes;
    created.insert(QStringLiteral("appStoreState"), QStringLiteral("PREPARE_FOR_SUBMISSION"));
    created.insert(QStringLiteral("appVersionState"), QStringLiteral("PREPARE_FOR_SUBMISSION"));
    // The service writes its dates to the whole second, in its own offset.
    created.insert(QStringLiteral("createdDate"),
                   QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(-7 * 3600)).toString(Qt::ISODate));
    // Only the id is kept. The version is looked up again for the reply, so nothing rests on a
    // reference staying good while localizations are added.
    const QString versionId = m_store.add(QStringLiteral("appStoreVersions"), appId, created).id;
    // A new version starts with the texts of the one before it, all but its what's-new text.
    if (previous) {
        // The first version on a platform has no predecessor and starts without localizations.
        for (const AscResource& localization :
             m_store.children(QStringLiteral("appStoreVersionLocalizations"), previous->id)) {
            QJsonObject copied = localization.attributes;
            // Set to null rather than removed, so the attribute is still there, without a text.
            copied.insert(QStringLiteral("whatsNew"), QJsonValue::Null);
            m_store.add(QStringLiteral("appStoreVersionLocalizations"), versionId, copied);
        }
    }
    return single(201, *m_store.find(versionId));
}

// The type comes from the body here, not from the path, and decides which relationship must name
// the parent. The checks run in a fixed order, parent, locale, state, duplicate, and the first
// that fails is the one reported.
Reply AscRequestHandler::createLocalization(const QJsonObject& data)
{
    const QString type = data.value(QLatin1String("type")).toString();
    const bool forAppInfo = type == QLatin1String("appInfoLocalizations");
    const QString relationship = forAppInfo ? QStringLiteral("appInfo") : QStringLiteral("appStoreVersion");
    const QString parentType = forAppInfo ? QStringLiteral("appInfos") : QStringLiteral("appStoreVersions");
    const QString parentId = relationshipId(data, relationship);
    const AscResource* parent = m_store.find(parentId);
    if (!parent || parent->type != parentType)
        return ascErrorReply(
            pointerProblem(QStringLiteral("ENTITY_ERROR.RELATIONSHIP.INVALID"),
                           QStringLiteral("The provided entity includes a relationship with an invalid value"),
                           QStringLiteral("There is no resource of type '%1' with id '%2'").arg(parentType, parentId),
                           QStringLiteral("/data/relationships/") + relationship));
    const QJsonObject attributes = data.value(QLatin1String("attributes")).toObject();
    const QString locale = attributes.value(QLatin1String("locale")).toString();
    if (!m_locales.contains(locale))
        return ascErrorReply(pointerProblem(
            QStringLiteral("ENTITY_ERROR.ATTRIBUTE.INVALID"), QStringLiteral("An attribute value is invalid."),
            QStringLiteral("'%1' is not a valid locale").arg(locale), QStringLiteral("/data/attributes/locale")));
    // Naming the locale as the changed attribute keeps the exception for promotional text from
    // applying, so the state of the parent alone decides.
    if (auto problem = lockedProblem(*parent, {QStringLiteral("locale")}))
        return ascErrorReply(*problem);
    // The search covers one parent only: two versions can each have "de-DE", one version can't
    // have it twice.
    for (const AscResource& existing : m_store.children(type, parentId)) {
        if (existing.text(QStringLiteral("locale")) == locale)
            return ascErrorReply(pointerProblem(
                QStringLiteral("ENTITY_ERROR.ATTRIBUTE.INVALID.DUPLICATE"),
                QStringLiteral("The provided entity includes an attribute with a value that has already been used"),
                QStringLiteral("The locale '%1' has already been used for this resource.").arg(locale),
                QStringLiteral("/data/attributes/locale")));
    }
    const QString id = m_store.add(type, parentId, attributes).id;
    return single(201, *m_store.find(id));
}

// Changes the stored resource in place through the pointer find() returns. The id must be the same
// in path and body, and a body without one is refused as a mismatch.
Reply AscRequestHandler::update(const QString& type, const QString& id, const QJsonObject& data)
{
    AscResource* resource = m_store.find(id);
    if (!resource || resource->type != type)
        return notFound(type, id);
    if (data.value(QLatin1String("id")).toString() != id)
        return ascErrorReply(pointerProblem(
            QStringLiteral("ENTITY_ERROR.ID.INVALID"), QStringLiteral("The provided entity id is invalid"),
            QStringLiteral("The id in the body does not match the id in the path"), QStringLiteral("/data/id")));
    const QJsonObject attributes = data.value(QLatin1String("attributes")).toObject();
    if (const AscResource* parent = m_store.find(resource->parentId)) {
        // Runs before the first write, so a request that mixes allowed and locked attributes
        // changes none of them.
        if (auto problem = lockedProblem(*parent, attributes.keys()))
            return ascErrorReply(*problem);
    }
    // A merge: attributes that were not sent keep their values, and one sent as null is stored as
    // null, not removed.
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        resource->attributes.insert(it.key(), it.value());
    return single(200, *resource);
}

// The lock on the parent is reported before the rule on the primary language. Both need the
// parent; without one in the store neither applies and the resource is removed.
Reply AscRequestHandler::remove(const QString& type, const QString& id)
{
    const AscResource* resource = m_store.find(id);
    if (!resource || resource->type != type)
        return notFound(type, id);
    if (const AscResource* parent = m_store.find(resource->parentId)) {
        if (auto problem = lockedProblem(*parent, {QStringLiteral("locale")}))
            return ascErrorReply(*problem);
        // Two steps up from a localization: its parent is a version or an app info, and the parent
        // of that is the app. With a primaryLocale of "en-US", the "en-US" localization can't be
        // deleted and the others can.
        const AscResource* app = m_store.find(parent->parentId);
        if (app && app->text(QStringLiteral("primaryLocale")) == resource->text(QStringLiteral("locale")))
            return ascErrorReply(
                stateProblem(QStringLiteral("The localization of the primary language can't be deleted.")));
    }
    m_store.remove(id);
    return Reply::noContent();
}

// Returns nothing when the change is allowed. `changed` holds attribute names only; whether their
// values differ from the stored ones plays no part.
std::optional<AscProblem> AscRequestHandler::lockedProblem(const AscResource& parent, const QStringList& changed) const
{
    if (parent.type == QLatin1String("appStoreVersions")) {
        // Promotional text may change whatever the version's state.
        const bool onlyPromotion = !changed.isEmpty() && changed == QStringList{QStringLiteral("promotionalText")};
        // The exception needs promotionalText to be the sole name: sent together with a
        // description, it is held to the version's state like the rest.
        if (onlyPromotion || isEditableVersionState(parent.text(QStringLiteral("appStoreState"))))
            return std::nullopt;
        return stateProblem(
            QStringLiteral("The version '%1' is in the state '%2' and its localizations can't be changed.")
                .arg(parent.text(QStringLiteral("versionString")), parent.text(QStringLiteral("appStoreState"))));
    }
    // An app info may hold its state under either name; "state" wins when it is present. As the
    // fallback can bring in a version's state, both lists are accepted below.
    const QString state = parent.value(QStringLiteral("state")).value_or(parent.text(QStringLiteral("appStoreState")));
    if (isEditableAppInfoState(state) || isEditableVersionState(state))
        return std::nullopt;
    return stateProblem(
        QStringLiteral("The app info is in the state '%1' and its localizations can't be changed.").arg(state));
}

// The self link is built from the resource, not the request, so the reply to a POST on
// "/v1/appStoreVersions" links to the new version by its own id.
Reply AscRequestHandler::single(int status, const AscResource& resource) const
{
    const QJsonObject links{
        {QStringLiteral("self"), QStringLiteral("%1/v1/%2/%3").arg(m_origin, resource.type, resource.id)}};
    return Reply::json(status,
                       QJsonDocument(QJsonObject{{QStringLiteral("data"), m_store.render(resource, m_origin)},
                                                 {QStringLiteral("links"), links}}));
}

} // namespace fake
