#pragma once

#include "clients/asc/ASCResources.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class AppRecord;
class SyncHolder;

// The state of the workspace frame's versions popover: whether it is open, the app's App Store versions newest
// first as the last load found them, the load under way and the last load's failure. The list belongs to one
// app: showing another app empties it, and a load that answers for an app no longer shown is dropped. Uses the
// frame's own pull service; without one it loads nothing. Main thread only; no widget.
class VersionPicker : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(VersionPicker)
public:
    explicit VersionPicker(SyncHolder& sync, QObject* parent = nullptr);

    void setApp(AppRecord* app);

    bool isMenuShown() const { return m_menuShown; }
    // Opens the popover, and loads the list when it is still empty.
    void openMenu();
    void closeMenu();

    const QList<ASCAppStoreVersion>& versions() const { return m_versions; }
    const std::optional<QString>& fetchError() const { return m_fetchError; }
    bool isFetching() const { return m_fetches > 0; }

    // Lists the app's versions again; a failure keeps the previous list and says why.
    QCoro::Task<> load();
    void startLoad();
    // Makes the version the app's edited one; the popover closes at once, while the pull runs on.
    void use(const ASCAppStoreVersion& version);
    bool isPinning() const { return m_pins > 0; }

signals:
    void changed();

private:
    QCoro::Task<> pin(QString versionId, AppRecord* app);

    SyncHolder& m_sync;
    AppRecord* m_app = nullptr;
    bool m_menuShown = false;
    QList<ASCAppStoreVersion> m_versions;
    std::optional<QString> m_fetchError;
    int m_fetches = 0;
    int m_pins = 0;
};
