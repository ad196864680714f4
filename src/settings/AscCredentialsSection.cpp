#include "settings/AscCredentialsSection.h"

#include "clients/asc/ASCClient.h"
#include "clients/asc/JWTGenerator.h"
#include "clients/secrets/KeychainStore.h"
#include "platform/crypto/PrivateKey.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "settings/BusyFlag.h"
#include "settings/CredentialInput.h"
#include "settings/KeyFile.h"
#include "sync/FailureText.h"

#include <QPointer>

namespace {

// A Key ID has 10 characters and an Issuer ID is a UUID of 36: anything longer than this is something else
// pasted by mistake (a page, a whole key file), which would be stored and sent in every token.
constexpr qsizetype kMaxIdLength = 64;

QString notAP8File()
{
    return AscCredentialsSection::tr("Couldn't read this as a .p8 file. Re-download the key from App Store Connect "
                                     "(Users and Access → Integrations → API keys) and try again.");
}

// Only a key that can sign may replace the stored one: a page saved under the key's name would otherwise
// replace a working key and make every later request fail.
bool signsTokens(const QString& pem)
{
    try {
        JWTGenerator::importPrivateKey(pem);
        return true;
    } catch (const JWTError&) {
        return false;
    }
}

} // namespace

AscCredentialsSection::AscCredentialsSection(CredentialServices services, OpenRouterKey openRouterKey,
                                             std::function<void()> savedAndVerified, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_openRouterKey(std::move(openRouterKey))
    , m_savedAndVerified(std::move(savedAndVerified))
{
}

void AscCredentialsSection::setKeyId(const QString& value)
{
    if (m_keyId == value)
        return;
    m_keyId = value;
    emit changed();
}

void AscCredentialsSection::setIssuerId(const QString& value)
{
    if (m_issuerId == value)
        return;
    m_issuerId = value;
    emit changed();
}

bool AscCredentialsSection::canSave() const
{
    return credentialinput::holdsCredential(m_keyId) && credentialinput::holdsCredential(m_issuerId)
        && credentialinput::holdsCredential(m_privateKeyPEM);
}

std::optional<QString> AscCredentialsSection::disabledReason() const
{
    if (canSave() || m_isVerifying)
        return std::nullopt;
    QStringList missing;
    if (!credentialinput::holdsCredential(m_keyId))
        missing.append(tr("Key ID"));
    if (!credentialinput::holdsCredential(m_issuerId))
        missing.append(tr("Issuer ID"));
    if (!credentialinput::holdsCredential(m_privateKeyPEM))
        missing.append(tr(".p8 file"));
    if (missing.isEmpty())
        return std::nullopt;
    return tr("Add %1 to verify.").arg(text::joinAsList(missing));
}

void AscCredentialsSection::load(const QString& keyId, const QString& issuerId, const QString& privateKeyPEM)
{
    m_keyId = keyId;
    m_issuerId = issuerId;
    m_privateKeyPEM = privateKeyPEM;
    m_p8Filename.clear();
    emit changed();
}

QCoro::Task<> AscCredentialsSection::pickP8File()
{
    const QPointer<AscCredentialsSection> self(this);
    const std::optional<keyfile::Outcome> outcome = co_await keyfile::chooseAndRead(m_services.pickFile,
                                                                                    KeyFileKind::ascPrivateKey);
    if (self && outcome)
        takeKeyFile(*outcome, false);
}

QCoro::Task<> AscCredentialsSection::handleP8Drop(QList<QUrl> urls)
{
    const QPointer<AscCredentialsSection> self(this);
    const keyfile::Outcome outcome = co_await keyfile::readDropped(urls, QStringLiteral("p8"));
    if (self)
        takeKeyFile(outcome, true);
}

void AscCredentialsSection::takeKeyFile(const keyfile::Outcome& outcome, bool dropped)
{
    if (const auto* read = std::get_if<keyfile::Text>(&outcome)) {
        m_privateKeyPEM = read->text;
        m_p8Filename = read->fileName;
        emit changed();  // an earlier message stays until the next save or test
        return;
    }
    const keyfile::Failure& failure = std::get<keyfile::Failure>(outcome);
    using Problem = keyfile::Failure::Problem;
    if (!dropped) {
        setStatus(VerifyStatus::error(notAP8File()));
    } else if (failure.problem == Problem::notAFile) {
        setStatus(VerifyStatus::error(tr("Couldn't read the dropped file. Try the Choose button instead.")));
    } else if (failure.problem == Problem::wrongExtension) {
        setStatus(VerifyStatus::error(
            tr("That looks like a %1 file. The App Store Connect API key file must end in .p8 — re-download it from "
               "Users and Access → Integrations → API keys.")
                .arg(failure.reason)));
    } else {
        setStatus(VerifyStatus::error(tr("Couldn't read this as a .p8 file. Re-download from App Store Connect and "
                                         "try again.")));
    }
}

std::optional<QString> AscCredentialsSection::unusableField() const
{
    // A line break or another control character inside an id would be sent in every token; refused before it
    // is stored rather than failing later in a way the user cannot see.
    const QString keyId = credentialinput::typedValue(m_keyId);
    const QString issuerId = credentialinput::typedValue(m_issuerId);
    if (text::containsControlCharacter(keyId))
        return tr("The Key ID holds a line break or another control character. Paste it again without it.");
    if (text::containsControlCharacter(issuerId))
        return tr("The Issuer ID holds a line break or another control character. Paste it again without it.");
    if (const qsizetype length = keyId.size(); length > kMaxIdLength)
        return tr("The Key ID is %1 characters long, but an App Store Connect Key ID has 10. Paste only the Key ID.")
            .arg(length);
    if (const qsizetype length = issuerId.size(); length > kMaxIdLength)
        return tr("The Issuer ID is %1 characters long, but an Issuer ID has 36. Paste only the Issuer ID.")
            .arg(length);
    const QString openRouterKey = m_openRouterKey ? credentialinput::typedValue(m_openRouterKey()) : QString();
    if (text::containsControlCharacter(openRouterKey))
        return tr("The OpenRouter key holds a line break or another control character. Paste it again without it, "
                  "or clear it, and save again.");
    return std::nullopt;
}

QCoro::Task<> AscCredentialsSection::saveAndVerify()
{
    // A part missing, or one in which nothing reads, would be stored over a working one.
    if (m_isVerifying || !canSave())
        co_return;
    const BusyFlag busy(this, [this](bool on) { setVerifying(on); });
    setStatus(VerifyStatus::idle());
    if (const std::optional<QString> problem = unusableField()) {
        setStatus(VerifyStatus::error(*problem));
        co_return;
    }
    if (!signsTokens(m_privateKeyPEM)) {
        diag::log(QStringLiteral("Settings"), QStringLiteral("the .p8 text holds no P-256 private key; not stored"));
        setStatus(VerifyStatus::error(notAP8File()));
        co_return;
    }
    const QString keyId = credentialinput::typedValue(m_keyId);
    const QString issuerId = credentialinput::typedValue(m_issuerId);
    // A field in which nothing reads is an empty one: it leaves the stored OpenRouter key as it was.
    const QString openRouterKey = m_openRouterKey ? credentialinput::typedValue(m_openRouterKey()) : QString();
    try {
        KeychainStore& store = KeychainStore::shared();
        // The key first: the largest entry, so a refusal of its size leaves the stored ids with their key.
        store.set(m_privateKeyPEM, KeychainStore::Key::ascPrivateKey);
        store.set(keyId, KeychainStore::Key::ascKeyId);
        store.set(issuerId, KeychainStore::Key::ascIssuerId);
        if (!openRouterKey.isEmpty())
            store.set(openRouterKey, KeychainStore::Key::openRouterApiKey);
    } catch (const KeychainError& e) {
        setStatus(VerifyStatus::error(tr("Could not save to the credentials file: %1").arg(e.description())));
        co_return;
    }
    m_keyId = keyId;
    m_issuerId = issuerId;
    emit changed();

    // Copies: the host's callback may close the form, and the announcement must go out all the same.
    const std::function<void()> savedAndVerified = m_savedAndVerified;
    const std::function<void()> announce = m_services.announceCredentialsChanged;
    const QPointer<AscCredentialsSection> self(this);
    const std::optional<int> count = co_await listApps();
    if (!count)
        co_return;
    if (self) {
        setStatus(VerifyStatus::ok(*count));
        // A host that has gone with its form is not told; the rest of the program is.
        if (savedAndVerified)
            savedAndVerified();
    }
    if (announce)
        announce();
}

QCoro::Task<> AscCredentialsSection::testConnection()
{
    if (m_isVerifying)
        co_return;
    const BusyFlag busy(this, [this](bool on) { setVerifying(on); });
    setStatus(VerifyStatus::idle());
    const QPointer<AscCredentialsSection> self(this);
    const std::optional<int> count = co_await listApps();
    if (self && count)
        setStatus(VerifyStatus::ok(*count));
}

QCoro::Task<std::optional<int>> AscCredentialsSection::listApps()
{
    // Credentials as stored, read afresh by the client: what was just written, or for a test what is saved.
    ASCClient client(m_services.networkOrShared());
    const QPointer<AscCredentialsSection> self(this);
    std::exception_ptr failure;
    int count = 0;
    try {
        count = int((co_await client.listApps()).size());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return count;
    if (self)
        setStatus(VerifyStatus::error(failuretext::of(failure, tr("The check stopped on an unexpected error."))));
    co_return std::nullopt;
}

void AscCredentialsSection::setStatus(const VerifyStatus& status)
{
    if (m_verifyStatus == status)
        return;
    m_verifyStatus = status;
    emit changed();
}

void AscCredentialsSection::setVerifying(bool verifying)
{
    if (m_isVerifying == verifying)
        return;
    m_isVerifying = verifying;
    emit changed();
}
