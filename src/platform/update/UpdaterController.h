#pragma once

#include "platform/update/UpdateFeed.h"

#include <QObject>
#include <QUrl>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace http {
struct Response;
}

// The program's software-update controller, made once at launch. It reads the release feed named by
// QUORVIX_UPDATE_FEED when the user asks for a check; a build without a feed says that the system's package
// manager updates it. `canCheckForUpdates` is false until the controller has started (one turn of the main
// event loop after construction) and while a check is running; the menu item follows it.
class UpdaterController : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(UpdaterController)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
public:
    static constexpr const char* kFeedVariable = "QUORVIX_UPDATE_FEED";
    // A feed is a few lines of JSON; a larger answer is not read.
    static constexpr qint64 kFeedAnswerLimit = 64 * 1024;

    // `feed` empty: no feed configured. `currentVersion`: the running program's version.
    UpdaterController(QNetworkAccessManager* network, const QUrl& feed, const QString& currentVersion,
                      QObject* parent = nullptr);
    // The feed from QUORVIX_UPDATE_FEED and the application's version.
    explicit UpdaterController(QNetworkAccessManager* network, QObject* parent = nullptr);

    bool canCheckForUpdates() const { return m_canCheck; }

    // A check the user asked for: starts it and returns; `checkFinished` carries the outcome. Ignored while
    // a check may not start.
    void checkForUpdates();

signals:
    void canCheckForUpdatesChanged(bool canCheck);
    void checkFinished(const update::CheckResult& result);

private:
    QCoro::Task<> runCheck();
    // Static: the controller may be gone when the answer comes back.
    static QCoro::Task<update::CheckResult> fetch(QNetworkAccessManager* network, QUrl feed, QString currentVersion);
    // "the update feed answered HTTP 500: <what its body says>", the body quoted as every HTTP error quotes it.
    static QString httpFailure(const http::Response& response);
    void setCanCheck(bool canCheck);

    QNetworkAccessManager* m_network;
    QUrl m_feed;
    QString m_currentVersion;
    bool m_canCheck = false;
};
