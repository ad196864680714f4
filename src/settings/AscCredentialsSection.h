#pragma once

#include "settings/CheckStatus.h"
#include "settings/CredentialServices.h"
#include "settings/KeyFile.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <optional>

// The App Store Connect part of the credentials form: the Key ID, the Issuer ID and the ".p8" private key as
// the user typed, chose or dropped them, saving them to the secret store and proving them by listing the
// user's apps. Main thread only; the flows are tasks that the form starts and does not wait for.
//
// The Key ID and Issuer ID are stored without white space or line breaks at their ends, and one holding a
// control character inside, or longer than any real one, is refused before anything is written. The key file
// is stored as read, once it has been read as a P-256 private key.
class AscCredentialsSection : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(AscCredentialsSection)
public:
    using VerifyStatus = CheckStatus<int>;  // ok: the number of apps listed
    using OpenRouterKey = std::function<QString()>;

    // `openRouterKey` gives the form's OpenRouter field, which a save also stores when it is filled.
    // `savedAndVerified` runs after a successful save-and-verify, before the credentials are announced.
    AscCredentialsSection(CredentialServices services, OpenRouterKey openRouterKey,
                          std::function<void()> savedAndVerified, QObject* parent = nullptr);

    const QString& keyId() const { return m_keyId; }
    void setKeyId(const QString& value);
    const QString& issuerId() const { return m_issuerId; }
    void setIssuerId(const QString& value);
    const QString& privateKeyPEM() const { return m_privateKeyPEM; }
    const QString& p8Filename() const { return m_p8Filename; }
    bool isVerifying() const { return m_isVerifying; }
    const VerifyStatus& verifyStatus() const { return m_verifyStatus; }

    // All three parts are there (the two ids not blank).
    bool canSave() const;
    // What is missing, while saving is not possible and nothing runs: "Add Key ID and .p8 file to verify."
    std::optional<QString> disabledReason() const;

    // The stored values, replacing what the fields held; the chosen file's name is forgotten.
    void load(const QString& keyId, const QString& issuerId, const QString& privateKeyPEM);

    QCoro::Task<> pickP8File();
    // A drop of these file addresses; only the first is looked at.
    QCoro::Task<> handleP8Drop(QList<QUrl> urls);
    // Writes the three entries (and the OpenRouter key when its field is filled), then lists the apps with
    // what was stored. Announces the credentials only when that succeeds.
    QCoro::Task<> saveAndVerify();
    // Lists the apps with the stored credentials; writes and announces nothing.
    QCoro::Task<> testConnection();

signals:
    void changed();

private:
    QCoro::Task<std::optional<int>> listApps();
    void setStatus(const VerifyStatus& status);
    void setVerifying(bool verifying);
    void takeKeyFile(const keyfile::Outcome& outcome, bool dropped);
    std::optional<QString> unusableField() const;

    CredentialServices m_services;
    OpenRouterKey m_openRouterKey;
    std::function<void()> m_savedAndVerified;
    QString m_keyId;
    QString m_issuerId;
    QString m_privateKeyPEM;
    QString m_p8Filename;
    bool m_isVerifying = false;
    VerifyStatus m_verifyStatus;
};
