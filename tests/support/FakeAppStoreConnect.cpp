#include "support/FakeAppStoreConnect.h"

#include "clients/secrets/KeychainStore.h"
#include "support/Archives.h"
#include "support/TestKeys.h"
#include "support/asc/AscApiDescription.h"
#include "support/asc/AscRequestHandler.h"
#include "support/asc/AscTokenVerifier.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTimeZone>

namespace fake {

namespace {

QString describe(const Reply& reply)
{
    const QJsonObject error
        = QJsonDocument::fromJson(reply.body).object().value(QLatin1String("errors")).toArray().at(0).toObject();
    return QStringLiteral("%1 %2: %3")
        .arg(QString::number(reply.status), error.value(QLatin1String("code")).toString(),
             error.value(QLatin1String("detail")).toString());
}

Reply unauthorized()
{
    return ascErrorReply({401,
                          QStringLiteral("NOT_AUTHORIZED"),
                          QStringLiteral("Authentication credentials are missing or invalid."),
                          QStringLiteral("Provide a properly configured and signed bearer token, and make sure that it "
                                         "has not expired."),
                          {}});
}

} // namespace

FakeAppStoreConnect::FakeAppStoreConnect(QObject* parent)
    : QObject(parent)
{
    const ASCCredentials accepted = credentials();
    m_verifier = std::make_unique<AscTokenVerifier>(accepted.keyId, accepted.issuerId, testkeys::p256().publicPem);
    m_handler = std::make_unique<AscRequestHandler>(m_store, m_server.origin());
    m_server.setFallback([this](const RecordedRequest& request) { return answer(request); });
}

FakeAppStoreConnect::~FakeAppStoreConnect()
{
    if (m_installed) {
        if (m_previousOrigin)
            qputenv("QUORVIX_ASC_ORIGIN", *m_previousOrigin);
        else
            qunsetenv("QUORVIX_ASC_ORIGIN");
    }
}

ASCCredentials FakeAppStoreConnect::credentials()
{
    return {QStringLiteral("2X9R4HXF34"), QStringLiteral("57246542-96fe-1a63-e053-0824d011072a"),
            QString::fromLatin1(testkeys::p256().privatePem)};
}

void FakeAppStoreConnect::installAsOrigin()
{
    if (!m_installed) {
        if (qEnvironmentVariableIsSet("QUORVIX_ASC_ORIGIN"))
            m_previousOrigin = qgetenv("QUORVIX_ASC_ORIGIN");
        m_installed = true;
    }
    qputenv("QUORVIX_ASC_ORIGIN", origin().toUtf8());
}

QString FakeAppStoreConnect::addApp(const QString& name, const QString& bundleId, const QString& primaryLocale,
                                    const QString& sku)
{
    return m_store
        .add(QStringLiteral("apps"), {},
             {{QStringLiteral("name"), name},
              {QStringLiteral("bundleId"), bundleId},
              {QStringLiteral("primaryLocale"), primaryLocale},
              {QStringLiteral("sku"), sku.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(sku)}})
        .id;
}

QString FakeAppStoreConnect::addAppInfo(const QString& appId, const QString& state)
{
    return m_store.add(QStringLiteral("appInfos"), appId, {{QStringLiteral("state"), state}}).id;
}

QString FakeAppStoreConnect::addVersion(const QString& appId, const QString& versionString, const QString& state,
                                        const QString& platform, const QString& createdDate)
{
    // Seeded versions are a minute apart, in the order they were added, unless the test names the date.
    const QString created = !createdDate.isEmpty() ? createdDate
                                                   : QDateTime(QDate(2024, 1, 1), QTime(9, 0), QTimeZone(-7 * 3600))
                                                         .addSecs(60 * ++m_versionSequence)
                                                         .toString(Qt::ISODate);
    return m_store
        .add(QStringLiteral("appStoreVersions"), appId,
             {{QStringLiteral("versionString"), versionString},
              {QStringLiteral("appStoreState"), state},
              {QStringLiteral("platform"), platform},
              {QStringLiteral("createdDate"), created}})
        .id;
}

QString FakeAppStoreConnect::addAppInfoLocalization(const QString& appInfoId, const QString& locale,
                                                    const QJsonObject& attributes)
{
    QJsonObject all = attributes;
    all.insert(QStringLiteral("locale"), locale);
    return m_store.add(QStringLiteral("appInfoLocalizations"), appInfoId, all).id;
}

QString FakeAppStoreConnect::addVersionLocalization(const QString& versionId, const QString& locale,
                                                    const QJsonObject& attributes)
{
    QJsonObject all = attributes;
    all.insert(QStringLiteral("locale"), locale);
    return m_store.add(QStringLiteral("appStoreVersionLocalizations"), versionId, all).id;
}

void FakeAppStoreConnect::setAttributes(const QString& id, const QJsonObject& attributes)
{
    if (AscResource* resource = m_store.find(id)) {
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            resource->attributes.insert(it.key(), it.value());
    }
}

void FakeAppStoreConnect::remove(const QString& id)
{
    m_store.remove(id);
}
void FakeAppStoreConnect::addLocale(const QString& locale)
{
    m_handler->addLocale(locale);
}

std::optional<AscResource> FakeAppStoreConnect::resource(const QString& id) const
{
    const AscResource* found = m_store.find(id);
    return found ? std::optional(*found) : std::nullopt;
}

QList<AscResource> FakeAppStoreConnect::apps() const
{
    return m_store.children(QStringLiteral("apps"), {});
}

QList<AscResource> FakeAppStoreConnect::appInfos(const QString& appId) const
{
    return m_store.children(QStringLiteral("appInfos"), appId);
}

QList<AscResource> FakeAppStoreConnect::versions(const QString& appId) const
{
    return m_store.children(QStringLiteral("appStoreVersions"), appId);
}

QList<AscResource> FakeAppStoreConnect::appInfoLocalizations(const QString& appInfoId) const
{
    return m_store.children(QStringLiteral("appInfoLocalizations"), appInfoId);
}

QList<AscResource> FakeAppStoreConnect::versionLocalizations(const QString& versionId) const
{
    return m_store.children(QStringLiteral("appStoreVersionLocalizations"), versionId);
}

QList<RecordedRequest> FakeAppStoreConnect::requests(const QByteArray& method, const QString& pathPattern) const
{
    const QRegularExpression path(QRegularExpression::anchoredPattern(pathPattern));
    QList<RecordedRequest> out;
    for (const RecordedRequest& request : m_server.requests()) {
        if (request.method == method && path.match(request.path).hasMatch())
            out.append(request);
    }
    return out;
}

void FakeAppStoreConnect::setPageSize(int pageSize)
{
    m_handler->setPageSize(pageSize);
}

void FakeAppStoreConnect::throttle(int times, std::optional<QByteArray> retryAfter)
{
    m_throttled = times;
    m_retryAfter = std::move(retryAfter);
}

void FakeAppStoreConnect::answerNth(int n, Reply reply)
{
    answerNth(n, {}, QStringLiteral(".*"), std::move(reply));
}

void FakeAppStoreConnect::answerNth(int n, const QByteArray& method, const QString& pathPattern, Reply reply)
{
    m_injections.append(
        {n, method, QRegularExpression(QRegularExpression::anchoredPattern(pathPattern)), std::move(reply)});
}

Reply FakeAppStoreConnect::errorReply(int status, const QString& code, const QString& title, const QString& detail)
{
    return ascErrorReply({status, code, title, detail, {}});
}

std::optional<Reply> FakeAppStoreConnect::injected(const RecordedRequest& request)
{
    if (m_throttled > 0) {
        --m_throttled;
        Reply reply = errorReply(
            429, QStringLiteral("RATE_LIMIT_EXCEEDED"), QStringLiteral("The request rate limit has been reached."),
            QStringLiteral("We've received too many requests for this API. Please wait and try again "
                           "or slow down your request rate."));
        if (m_retryAfter)
            reply.withHeader("Retry-After", *m_retryAfter);
        return reply;
    }
    std::optional<Reply> chosen;
    for (qsizetype i = 0; i < m_injections.size();) {
        Injection& injection = m_injections[i];
        const bool matches = (injection.method.isEmpty() || injection.method == request.method)
            && injection.path.match(request.path).hasMatch();
        if (matches && --injection.remaining <= 0 && !chosen) {
            chosen = injection.reply;
            m_injections.removeAt(i);
            continue;
        }
        ++i;
    }
    return chosen;
}

Reply FakeAppStoreConnect::answer(const RecordedRequest& request)
{
    if (auto reply = injected(request))
        return *reply;
    // A report that does not exist is the service's ordinary answer for a quiet day, not a refusal.
    if (request.path == QLatin1String("/v1/salesReports"))
        return serveSalesReport(request);
    Reply reply = judge(request);
    if (reply.status >= 300)
        m_refusals.append(
            QStringLiteral("%1 %2 → %3").arg(QString::fromLatin1(request.method), request.path, describe(reply)));
    return reply;
}

std::optional<Reply> FakeAppStoreConnect::authorize(const RecordedRequest& request)
{
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return unauthorized();
    if (const QString problem = m_verifier->problem(authorization.mid(7), QDateTime::currentSecsSinceEpoch());
        !problem.isEmpty()) {
        m_refusals.append(QStringLiteral("token refused: ") + problem);
        return unauthorized();
    }
    return std::nullopt;
}

void FakeAppStoreConnect::addSalesReport(const QString& reportType, const QString& reportSubType,
                                         const QString& version, const QString& reportDate, const QByteArray& tsv)
{
    m_salesReports.insert(QStringList{reportType, reportSubType, version, reportDate}.join(u'|'), archives::gzip(tsv));
}

void FakeAppStoreConnect::answerSalesReport(const QString& reportType, const QString& reportDate, Reply reply)
{
    m_salesReportAnswers.insert(reportType + u'|' + reportDate, std::move(reply));
}

Reply FakeAppStoreConnect::serveSalesReport(const RecordedRequest& request)
{
    if (std::optional<Reply> refused = authorize(request))
        return *refused;
    // The parameters of GET /v1/salesReports in the published API description.
    struct Parameter {
        const char* name;
        bool required;
        QStringList values;  // empty: any text
    };
    static const QList<Parameter> kParameters{
        {"filter[frequency]", true, {"DAILY", "WEEKLY", "MONTHLY", "YEARLY"}},
        {"filter[reportDate]", false, {}},
        {"filter[reportSubType]", true,
         {"SUMMARY", "DETAILED", "SUMMARY_INSTALL_TYPE", "SUMMARY_TERRITORY", "SUMMARY_CHANNEL"}},
        {"filter[reportType]", true,
         {"SALES", "PRE_ORDER", "NEWSSTAND", "SUBSCRIPTION", "SUBSCRIPTION_EVENT", "SUBSCRIBER",
          "SUBSCRIPTION_OFFER_CODE_REDEMPTION", "INSTALLS", "FIRST_ANNUAL", "WIN_BACK_ELIGIBILITY"}},
        {"filter[vendorNumber]", true, {}},
        {"filter[version]", false, {}},
    };
    const auto refuse = [this, &request](const QString& parameter, const QString& detail) {
        m_refusals.append(QStringLiteral("GET /v1/salesReports → 400 PARAMETER_ERROR: ") + detail);
        return ascErrorReply({400, QStringLiteral("PARAMETER_ERROR.INVALID"),
                              QStringLiteral("A parameter has an invalid value"), detail,
                              QJsonObject{{QStringLiteral("parameter"), parameter}}});
    };
    QSet<QString> seen;
    for (const auto& [key, value] : request.query) {
        const auto known = std::find_if(kParameters.begin(), kParameters.end(),
                                        [&key](const Parameter& p) { return key == QLatin1String(p.name); });
        if (known == kParameters.end())
            return refuse(key, QStringLiteral("'%1' is not a valid filter type").arg(key));
        if (!known->values.isEmpty() && !known->values.contains(value))
            return refuse(key, QStringLiteral("'%1' is not a valid value for %2").arg(value, key));
        seen.insert(key);
    }
    for (const Parameter& p : kParameters) {
        if (p.required && !seen.contains(QLatin1String(p.name)))
            return refuse(QLatin1String(p.name), QStringLiteral("%1 is required").arg(QLatin1String(p.name)));
    }
    const QString date = request.queryValue(QStringLiteral("filter[reportDate]"));
    if (request.queryValue(QStringLiteral("filter[frequency]")) == QLatin1String("DAILY")
        && !QDate::fromString(date, Qt::ISODate).isValid())
        return refuse(QStringLiteral("filter[reportDate]"), QStringLiteral("'%1' is not a valid date").arg(date));
    if (request.queryValue(QStringLiteral("filter[vendorNumber]")) != vendorNumber())
        return errorReply(403, QStringLiteral("FORBIDDEN_ERROR"),
                          QStringLiteral("This request is forbidden for security reasons"),
                          QStringLiteral("You are not permitted to view this vendor's reports."));

    const QString type = request.queryValue(QStringLiteral("filter[reportType]"));
    if (const auto it = m_salesReportAnswers.constFind(type + u'|' + date); it != m_salesReportAnswers.cend())
        return *it;
    const QString key = QStringList{type, request.queryValue(QStringLiteral("filter[reportSubType]")),
                                    request.queryValue(QStringLiteral("filter[version]")), date}
                            .join(u'|');
    const auto report = m_salesReports.constFind(key);
    if (report == m_salesReports.cend())
        return errorReply(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The request cannot be fulfilled."),
                          QStringLiteral("There were no sales for the date specified."));
    Reply reply(200);
    reply.body = *report;
    return reply.withHeader("Content-Type", "application/a-gzip");
}

Reply FakeAppStoreConnect::notPublishedYetReply()
{
    return errorReply(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The request cannot be fulfilled."),
                      QStringLiteral("Report is not available yet. Daily reports for the Americas are available by "
                                     "approximately 5 am Pacific Time."));
}

void FakeAppStoreConnect::notPublishedYet(const QString& reportDate)
{
    for (const QString& type : {QStringLiteral("SALES"), QStringLiteral("SUBSCRIPTION_EVENT"), QStringLiteral("SUBSCRIPTION")})
        answerSalesReport(type, reportDate, notPublishedYetReply());
}

Reply FakeAppStoreConnect::judge(const RecordedRequest& request)
{
    if (std::optional<Reply> refused = authorize(request))
        return *refused;
    const QByteArray accept = request.header("Accept");
    if (!accept.isEmpty() && !accept.contains("application/json") && !accept.contains("*/*"))
        return errorReply(406, QStringLiteral("NOT_ACCEPTABLE"),
                          QStringLiteral("The requested media type is not available"),
                          QStringLiteral("The API answers only application/json"));

    const AscApiDescription& api = AscApiDescription::instance();
    QString id;
    bool pathKnown = false;
    const AscApiDescription::Operation* op = api.find(request.method, request.path, &id, &pathKnown);
    if (!op && pathKnown)
        return errorReply(405, QStringLiteral("METHOD_NOT_ALLOWED"),
                          QStringLiteral("The request method is not valid for the resource path."),
                          QStringLiteral("The resource '%1' does not allow '%2'")
                              .arg(request.path, QString::fromLatin1(request.method)));
    if (!op)
        return errorReply(404, QStringLiteral("NOT_FOUND"), QStringLiteral("The specified resource does not exist"),
                          QStringLiteral("The path provided does not match a defined resource type."));
    if (auto problem = api.checkQuery(*op, request.query))
        return ascErrorReply(*problem);
    if (!op->body.isEmpty()) {
        if (!request.header("Content-Type").startsWith("application/json"))
            return errorReply(415, QStringLiteral("UNSUPPORTED_MEDIA_TYPE"),
                              QStringLiteral("The request entity has an unsupported media type"),
                              QStringLiteral("Send the body as application/json"));
        if (auto problem = api.checkBody(*op, request.body))
            return ascErrorReply(*problem);
    }
    return m_handler->handle(*op, id, request);
}

} // namespace fake

void testsupport::storeAscCredentials()
{
    const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
    KeychainStore::shared().set(keys.keyId, KeychainStore::Key::ascKeyId);
    KeychainStore::shared().set(keys.issuerId, KeychainStore::Key::ascIssuerId);
    KeychainStore::shared().set(keys.privateKeyPEM, KeychainStore::Key::ascPrivateKey);
}
