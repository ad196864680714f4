#pragma once

#include "settings/CheckStatus.h"
#include "settings/CredentialServices.h"
#include "settings/KeyFile.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <optional>

// The Google Play part of the credentials form: the service-account JSON key chosen or dropped as a file,
// saved to the secret store as read and proved by asking Google for an access token with it. Main thread only.
//
// "Test connection" asks with the stored key, so it is offered only while the form holds exactly the stored
// text: the account it reports is then the one it tested.
class PlayAccountSection : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(PlayAccountSection)
public:
    using Status = CheckStatus<QString>;  // ok: the account's e-mail address

    // `savedAndVerified` runs after a successful save-and-connect, before the credentials are announced.
    PlayAccountSection(CredentialServices services, std::function<void()> savedAndVerified, QObject* parent = nullptr);

    const QString& json() const { return m_json; }
    const QString& fileName() const { return m_fileName; }
    const Status& status() const { return m_status; }
    bool isConnecting() const { return m_isConnecting; }

    bool canSave() const;
    std::optional<QString> disabledReason() const;
    // The form holds the stored key and nothing runs (reads the secret store).
    bool canTest() const;

    // The stored key, replacing the form's; a key that reads as a service account shows as connected.
    void load(const QString& storedJson);

    QCoro::Task<> pickJsonFile();
    // A drop of these file addresses; only the first is looked at.
    QCoro::Task<> handleJsonDrop(QList<QUrl> urls);
    QCoro::Task<> saveAndConnect();
    QCoro::Task<> testConnection();

signals:
    void changed();

private:
    // The form's key read as a service account whose private key parses: its e-mail address, or nothing after
    // showing why it is none.
    std::optional<QString> accountEmail();
    // The token exchange with the stored key: nothing on success, else the failure's description.
    QCoro::Task<std::optional<QString>> requestToken();
    void setStatus(const Status& status);
    void setConnecting(bool connecting);
    void takeKeyFile(const keyfile::Outcome& outcome, bool dropped);

    CredentialServices m_services;
    std::function<void()> m_savedAndVerified;
    QString m_json;
    QString m_fileName;
    Status m_status;
    bool m_isConnecting = false;
};
