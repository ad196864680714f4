#pragma once

#include "support/FakeHttpServer.h"
#include "support/asc/AscApiDescription.h"
#include "support/asc/AscResourceStore.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

namespace fake {

// An App Store Connect error document with one error.
Reply ascErrorReply(const AscProblem& problem);

// What the service does with a request that passed the checks of the request line, headers, token, query and
// body: lists with paging, creation with its duplicate and state rules, updates and deletions.
class AscRequestHandler {
public:
    AscRequestHandler(AscResourceStore& store, QString origin);

    void setPageSize(int pageSize) { m_pageSize = pageSize; }
    // The service accepts only locales it knows; tests may add their own.
    void addLocale(const QString& locale) { m_locales.insert(locale); }

    Reply handle(const AscApiDescription::Operation& op, const QString& id, const RecordedRequest& request);

    static bool isEditableVersionState(const QString& state);
    static bool isEditableAppInfoState(const QString& state);

private:
    Reply list(const QString& id, const RecordedRequest& request);
    Reply createVersion(const QJsonObject& data);
    Reply createLocalization(const QJsonObject& data);
    Reply update(const QString& type, const QString& id, const QJsonObject& data);
    Reply remove(const QString& type, const QString& id);
    std::optional<AscProblem> lockedProblem(const AscResource& parent, const QStringList& changed) const;
    Reply single(int status, const AscResource& resource) const;

    AscResourceStore& m_store;
    QString m_origin;
    int m_pageSize = 0;
    QSet<QString> m_locales;
};

} // namespace fake
