/*
 * Takes a service-account JSON text from a file, or from the store through load(), to a saved and
 * checked credential. pickJsonFile() and handleJsonDrop() both end in takeKeyFile(), which fills
 * m_json. saveAndConnect() has accountEmail() check that text, stores it and asks Google for a
 * token, while testConnection() does the same without storing. m_isConnecting keeps these two from
 * overlapping, and a QPointer taken before each wait tells whether the form still exists after it.
 */
#include "settings/PlayAccountSection.h"

#include "clients/google/PlayJWTGenerator.h"
#include "clients/google/PlayServiceAccount.h"
#include "clients/google/PlayTokenService.h"
#include "clients/secrets/KeychainStore.h"
#include "platform/crypto/PrivateKey.h"
#include "platform/system/Log.h"
#include "settings/BusyFlag.h"
#include "settings/CredentialInput.h"
#include "settings/KeyFile.h"
#include "sync/FailureText.h"

#include <QPointer>

PlayAccountSection::PlayAccountSection(CredentialServices services, std::function<void()> savedAndVerified,
                                       QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_savedAndVerified(std::move(savedAndVerified))
{
}

bool PlayAccountSection::canSave() const
{
    return !m_isConnecting && credentialinput::holdsCredential(m_json);
}

std::optional<QString> PlayAccountSection::disabledReason() const
{
    // A running call blocks saving as well but gives no reason here, so the request to choose a
    // file shows only when the key is missing.
    if (m_isConnecting || credentialinput::holdsCredential(m_json))
        return std::nullopt;
    return tr("Choose a service-account JSON file to save.");
}

bool PlayAccountSection::canTest() const
{
    if (m_isConnecting || !credentialinput::holdsCredential(m_json))
        return false;
    // Compares an optional with a text: with nothing stored the result is false. The whole text
    // counts, so even one added space ends testing until the form is saved.
    return KeychainStore::shared().string(KeychainStore::Key::playServiceAccountJSON) == m_json;
}

void PlayAccountSection::load(const QString& storedJson)
{
    m_json = storedJson;
    // The store keeps the text alone, so a loaded key has no file name to show.
    m_fileName.clear();
    if (credentialinput::holdsCredential(storedJson)) {
        try {
            // Parsing alone gives this status; no token is requested on loading.
            m_status = Status::ok(PlayServiceAccount::parse(storedJson).clientEmail);
        } catch (const PlayServiceAccountError&) {
            // A stored text that does not read shows no status; saving it again reports why.
        }
    }
    // Emitted once after the fields are set directly, so listeners do not see the new key beside
    // the old file name.
    emit changed();
}

QCoro::Task<> PlayAccountSection::pickJsonFile()
{
    const QPointer<PlayAccountSection> self(this);
    const std::optional<keyfile::Outcome> outcome = co_await keyfile::chooseAndRead(m_services.pickFile,
                                                                                    KeyFileKind::playServiceAccount);
    // No outcome leaves the key, file name and status as they were.
    if (self && outcome)
        takeKeyFile(*outcome, false);
}

// The list comes by value, so the coroutine owns a copy that lasts while the file is read.
QCoro::Task<> PlayAccountSection::handleJsonDrop(QList<QUrl> urls)
{
    const QPointer<PlayAccountSection> self(this);
    const keyfile::Outcome outcome = co_await keyfile::readDropped(urls, QStringLiteral("json"));
    if (self)
        takeKeyFile(outcome, true);
}

void PlayAccountSection::takeKeyFile(const keyfile::Outcome& outcome, bool dropped)
{
    if (const auto* read = std::get_if<keyfile::Text>(&outcome)) {
        // Text, name and status change together before one changed(). The status goes back to idle
        // because an earlier result was about the key being replaced.
        m_json = read->text;
        m_fileName = read->fileName;
        m_status = Status::idle();
        emit changed();
        return;
    }
    // A failure touches only the status: a key chosen earlier stays in the form and can still be
    // saved.
    const keyfile::Failure& failure = std::get<keyfile::Failure>(outcome);
    using Problem = keyfile::Failure::Problem;
    // A picked file gets one message for every problem; a drop gets a message for its kind of
    // problem. The reason fills a file type into the wrong-extension text and an error description
    // into the last one.
    if (!dropped) {
        setStatus(Status::error(tr("Couldn't read this file. Make sure it's the JSON key downloaded from Google Cloud "
                                   "Console — not an HTML page or screenshot.")));
    } else if (failure.problem == Problem::notAFile) {
        setStatus(Status::error(tr("Couldn't read the dropped file. Try the Choose button instead.")));
    } else if (failure.problem == Problem::wrongExtension) {
        setStatus(Status::error(tr("That looks like a %1 file. The Google Play service-account key must end in .json "
                                   "— download it from Google Cloud Console → IAM & Admin → Service Accounts → Keys.")
                                    .arg(failure.reason)));
    } else {
        setStatus(Status::error(tr("Couldn't read JSON: %1").arg(failure.reason)));
    }
}

// Reads m_json afresh on each call. Both catches set the error status, so callers just stop when
// nothing comes back; other exception types pass through to them.
std::optional<QString> PlayAccountSection::accountEmail()
{
    try {
        const PlayServiceAccount account = PlayServiceAccount::parse(m_json);
        // A key that cannot sign fails here and not at Google: it never replaces a stored key that works, and
        // no advice about Google's side is given for it.
        PlayJWTGenerator::importPrivateKey(account.privateKeyPEM);
        return account.clientEmail;
    } catch (const PlayServiceAccountError& e) {
        setStatus(Status::error(e.description()));
    } catch (const PlayJWTError& e) {
        // A fixed sentence, so nothing of the key reaches the log.
        diag::log(QStringLiteral("Settings"), QStringLiteral("the service account's private_key does not parse"));
        setStatus(Status::error(e.description()));
    }
    return std::nullopt;
}

QCoro::Task<> PlayAccountSection::saveAndConnect()
{
    if (!canSave())
        co_return;
    const BusyFlag busy(this, [this](bool on) { setConnecting(on); });
    setStatus(Status::idle());
    // Taken before the wait, because a file picked during the token call replaces m_json, and the
    // address reported must belong to the key that was tested.
    const std::optional<QString> email = accountEmail();
    if (!email)
        co_return;
    try {
        // Has to come before requestToken(), which signs with the stored key and not with m_json.
        KeychainStore::shared().set(m_json, KeychainStore::Key::playServiceAccountJSON);
    } catch (const KeychainError& e) {
        setStatus(Status::error(tr("Couldn't save to the credentials file: %1").arg(e.description())));
        co_return;
    }
    // Copies: the host's callback may close the form, and the announcement must go out all the same.
    const std::function<void()> savedAndVerified = m_savedAndVerified;
    const std::function<void()> announce = m_services.announceCredentialsChanged;
    const QPointer<PlayAccountSection> self(this);
    const std::optional<QString> failure = co_await requestToken();
    // The key stays stored after a refused call, so the user can test it again without saving;
    // neither callback runs on this path.
    if (failure) {
        if (self)
            setStatus(Status::error(
                tr("Credentials saved, but Google rejected the first call: %1. Two common fixes: (1) wait 5–10 min for "
                   "Cloud Console permissions to propagate, or (2) make sure the service account has 'Service Account "
                   "Token Creator' on itself and Play Console access for this app.")
                    .arg(*failure)));
        co_return;
    }
    // The status is set first, so the host's callback finds the form connected. That callback may
    // close the form, so what follows it uses the local copy and not a member.
    if (self) {
        setStatus(Status::ok(*email));
        if (savedAndVerified)
            savedAndVerified();
    }
    if (announce)
        announce();
}

QCoro::Task<> PlayAccountSection::testConnection()
{
    if (!canTest())
        co_return;
    const BusyFlag busy(this, [this](bool on) { setConnecting(on); });
    setStatus(Status::idle());
    // The form holds the stored text (canTest), so this is the account the token service signs with.
    const std::optional<QString> email = accountEmail();
    if (!email)
        co_return;
    const QPointer<PlayAccountSection> self(this);
    const std::optional<QString> failure = co_await requestToken();
    // Unlike saving, a test changes nothing in the store, so with the form gone there is nothing
    // left to announce.
    if (!self)
        co_return;
    if (failure) {
        setStatus(Status::error(tr("Google rejected the test call: %1. Two common fixes: (1) the role on this service "
                                   "account changed in Play Console, or (2) the Cloud Console permissions were revoked. "
                                   "Re-grant access and try again.")
                                    .arg(*failure)));
        co_return;
    }
    setStatus(Status::ok(*email));
}

// The result is set on failure and empty on success, so callers test for the failure. After the
// wait only locals and the static tr() are used, which lets the form close during the call.
QCoro::Task<std::optional<QString>> PlayAccountSection::requestToken()
{
    // A new service with an empty cache always asks the account's token endpoint; the token only proves the key.
    PlayTokenService tokens{http::Client(m_services.networkOrShared())};
    try {
        co_await tokens.token(QDateTime::currentDateTimeUtc());
    } catch (...) {
        QString text = failuretext::of(std::current_exception(), tr("an unexpected error"));
        // The sentence around it goes on after a full stop of its own.
        if (text.endsWith(u'.'))
            text.chop(1);
        co_return text;
    }
    co_return std::nullopt;
}

void PlayAccountSection::setStatus(const Status& status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit changed();
}

void PlayAccountSection::setConnecting(bool connecting)
{
    if (m_isConnecting == connecting)
        return;
    m_isConnecting = connecting;
    emit changed();
}
