#pragma once

#include "settings/CheckStatus.h"
#include "settings/CredentialServices.h"

#include <QObject>

#include <optional>

// The OpenRouter part of the credentials form: the API key as typed, saved to the secret store and proved
// by listing the models it can reach. The key is always used trimmed of white space and line breaks at its
// ends; one holding a control character inside is refused before it is stored. Saving announces the new key
// at once, before the check, since every AI view reacts to the key being there. Main thread only.
class OpenRouterKeySection : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(OpenRouterKeySection)
public:
    using Status = CheckStatus<int>;  // ok: the number of models listed

    explicit OpenRouterKeySection(CredentialServices services, QObject* parent = nullptr);

    const QString& key() const { return m_key; }
    void setKey(const QString& value);
    bool showsKey() const { return m_showKey; }
    void toggleShowKey();
    const Status& status() const { return m_status; }
    bool isVerifying() const { return m_isVerifying; }

    // The key as it is saved and compared: trimmed, and empty when nothing in it reads (credentialinput).
    QString trimmedKey() const;
    // An advice, never a block, when the key does not start as OpenRouter keys do.
    std::optional<QString> keyWarning() const;
    // The field holds exactly the stored key (reads the secret store).
    bool keyMatchesStored() const;
    // When the key last passed a check, "credentials.openRouterVerifiedAt"; none for never.
    std::optional<QDateTime> verifiedAt() const;
    // "5 min. ago" for verifiedAt against the clock; none for never.
    std::optional<QString> verifiedAgo() const;
    std::optional<QString> disabledReason() const;
    bool canSave() const { return !m_isVerifying && !trimmedKey().isEmpty(); }
    // The save button's hover help for the present state.
    QString saveHelp() const;

    void load(const QString& storedKey);
    QCoro::Task<> save();
    // Lists the models with the stored key; writes and announces nothing.
    QCoro::Task<> testConnection();

signals:
    void changed();

private:
    QCoro::Task<> verify();
    void setStatus(const Status& status);
    void setVerifying(bool verifying);

    CredentialServices m_services;
    QString m_key;
    bool m_showKey = false;
    Status m_status;
    bool m_isVerifying = false;
};
