#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

// The pure half of talking to App Store Connect: which path, query and JSON:API body each operation sends.
// Paths are relative to the "/v1" base; identifiers are used as the service gave them.
namespace asc {

using QueryItems = QList<QPair<QString, QString>>;
// Attribute name → text; an empty text is sent as "", never null, and so is a blank one (text::emptyIfBlank).
using Attributes = QMap<QString, QString>;

struct Request {
    QByteArray method;
    QString path;
    QueryItems query;
    std::optional<QByteArray> body;
};

Request listAppsRequest();
Request listAppInfosRequest(const QString& appId);
Request listAppInfoLocalizationsRequest(const QString& appInfoId);
Request listAppStoreVersionsRequest(const QString& appId);
Request listAppStoreVersionLocalizationsRequest(const QString& versionId);

Request createAppStoreVersionRequest(const QString& appId, const QString& versionString, const QString& platform);
// A given attribute named "locale" replaces the locale member.
Request createAppInfoLocalizationRequest(const QString& appInfoId, const QString& locale, const Attributes& attributes);
Request createAppStoreVersionLocalizationRequest(const QString& versionId, const QString& locale,
                                                 const Attributes& attributes);
Request updateAppInfoLocalizationRequest(const QString& localizationId, const Attributes& attributes);
Request updateAppStoreVersionLocalizationRequest(const QString& localizationId, const Attributes& attributes);
Request deleteAppInfoLocalizationRequest(const QString& localizationId);
Request deleteAppStoreVersionLocalizationRequest(const QString& localizationId);

// base + path (characters a path may not hold are percent-encoded) and the query items in the given order;
// an empty list adds no "?".
QUrl requestUrl(const QString& baseUrl, const QString& path, const QueryItems& query);

} // namespace asc
