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
using Attributes = QMap<QString, QString>;  // attribute name → text; an empty text is sent as "", never null

struct RequestSpec {
    QByteArray method;
    QString path;
    QueryItems query;
    std::optional<QByteArray> body;
};

RequestSpec listAppsRequest();
RequestSpec listAppInfosRequest(const QString& appId);
RequestSpec listAppInfoLocalizationsRequest(const QString& appInfoId);
RequestSpec listAppStoreVersionsRequest(const QString& appId);
RequestSpec listAppStoreVersionLocalizationsRequest(const QString& versionId);

RequestSpec createAppStoreVersionRequest(const QString& appId, const QString& versionString, const QString& platform);
// A given attribute named "locale" replaces the locale member.
RequestSpec createAppInfoLocalizationRequest(const QString& appInfoId, const QString& locale,
                                             const Attributes& attributes);
RequestSpec createAppStoreVersionLocalizationRequest(const QString& versionId, const QString& locale,
                                                     const Attributes& attributes);
RequestSpec updateAppInfoLocalizationRequest(const QString& localizationId, const Attributes& attributes);
RequestSpec updateAppStoreVersionLocalizationRequest(const QString& localizationId, const Attributes& attributes);
RequestSpec deleteAppInfoLocalizationRequest(const QString& localizationId);
RequestSpec deleteAppStoreVersionLocalizationRequest(const QString& localizationId);

// base + path (characters a path may not hold are percent-encoded) and the query items in the given order;
// an empty list adds no "?".
QUrl requestUrl(const QString& baseUrl, const QString& path, const QueryItems& query);

} // namespace asc
