#pragma once

#include "clients/asc/ASCResources.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AppRecord;
class SyncService;

// The Releases workspace's version timeline without its widgets: the app's App Store versions newest first,
// the last failure of a fetch or a switch, and which fetch or switch runs. Each run keeps the service alive
// and checks the app still exists after its wait; the timeline itself may go first (the run then writes
// nothing).
class VersionTimeline : public QObject {
    Q_OBJECT
public:
    explicit VersionTimeline(AppRecord* app, QObject* parent = nullptr);

    void setService(std::shared_ptr<SyncService> service) { m_service = std::move(service); }

    const QList<ASCAppStoreVersion>& versions() const { return m_versions; }
    // The red header line: the last failed fetch's text, or the last failed switch's.
    const std::optional<QString>& error() const { return m_error; }
    bool isFetching() const { return m_fetching; }
    const std::optional<QString>& pinningVersionId() const { return m_pinningVersionId; }
    // While one switch runs the other rows cannot start a second.
    bool canSwitch() const { return !m_pinningVersionId.has_value(); }

    // Replaces the list in timeline order on success; on failure keeps it and shows the client's text.
    QCoro::Task<> load();
    // Makes `versionId` the edited version through the service; a switch that ends with the service's phase
    // of this app in error shows that text as a failed fetch does.
    QCoro::Task<> pin(QString versionId);

signals:
    void changed();
    // A switch ended, whatever its outcome: the merged texts may have changed which locales are ready.
    void switchEnded();

private:
    AppRecord* m_app;  // the context keeps it valid; isDeleted() tells after a wait
    std::shared_ptr<SyncService> m_service;
    QList<ASCAppStoreVersion> m_versions;
    std::optional<QString> m_error;
    bool m_fetching = false;
    std::optional<QString> m_pinningVersionId;
};
