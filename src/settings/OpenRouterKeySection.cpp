/*
 * Takes the OpenRouter key from typed text to a stored and checked credential. save() trims the
 * key, refuses control characters, writes it to the store, announces it and then awaits verify(),
 * which testConnection() runs without writing a key. m_isVerifying keeps a second run from
 * starting while one is out, and m_status carries the outcome. State changes are told through the
 * one signal changed(), on which a view can read everything again.
 */
#include "settings/OpenRouterKeySection.h"

#include "clients/openrouter/OpenRouterClient.h"
#include "clients/secrets/KeychainStore.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/text/RelativeDate.h"
#include "platform/text/Text.h"
#include "settings/BusyFlag.h"
#include "settings/CredentialInput.h"
#include "settings/CredentialLinks.h"
#include "sync/FailureText.h"

#include <QPointer>

OpenRouterKeySection::OpenRouterKeySection(CredentialServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

void OpenRouterKeySection::setKey(const QString& value)
{
    // Setting the same text emits nothing, so a field that writes its text back on changed() does
    // not loop.
    if (m_key == value)
        return;
    m_key = value;
    emit changed();
}

void OpenRouterKeySection::toggleShowKey()
{
    m_showKey = !m_showKey;
    emit changed();
}

QString OpenRouterKeySection::trimmedKey() const
{
    return credentialinput::typedValue(m_key);
}

std::optional<QString> OpenRouterKeySection::keyWarning() const
{
    const QString key = trimmedKey();
    if (key.isEmpty() || key.startsWith(QLatin1String(credentiallinks::kOpenRouterKeyPrefix)))
        return std::nullopt;
    // The test above uses kOpenRouterKeyPrefix but the text shows kOpenRouterUsualStart, so a
    // change to one constant needs a look at the other.
    return tr("Doesn't look like an OpenRouter key — these usually start with \"%1\". Make sure you grabbed the key "
              "from %2, not another provider.")
        .arg(QLatin1String(credentiallinks::kOpenRouterUsualStart), credentiallinks::openRouterKeysText());
}

bool OpenRouterKeySection::keyMatchesStored() const
{
    const QString key = trimmedKey();
    if (key.isEmpty())
        return false;
    // save() stores the trimmed form, so the trimmed text is what is compared: spaces around the
    // typed key do not break the match.
    const std::optional<QString> stored = KeychainStore::shared().string(KeychainStore::Key::openRouterApiKey);
    return stored && *stored == key;
}

std::optional<QDateTime> OpenRouterKeySection::verifiedAt() const
{
    const double seconds = prefs().get(pref::OpenRouterVerifiedAt);
    // Written as a negation so that NaN counts as never too, along with zero and negative values.
    if (!(seconds > 0))
        return std::nullopt;
    // The preference holds seconds with a fraction: 1700000000.5 becomes 1700000000500 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), Qt::UTC);
}

std::optional<QString> OpenRouterKeySection::verifiedAgo() const
{
    const std::optional<QDateTime> at = verifiedAt();
    if (!at)
        return std::nullopt;
    return reldate::abbreviated(*at, m_services.currentTime());
}

std::optional<QString> OpenRouterKeySection::disabledReason() const
{
    if (m_isVerifying || !trimmedKey().isEmpty())
        return std::nullopt;
    return tr("Paste your OpenRouter key to save.");
}

QString OpenRouterKeySection::saveHelp() const
{
    // Tested before the running check, so a field cleared during a check asks for a key instead of
    // telling the user to wait.
    if (trimmedKey().isEmpty())
        return tr("Paste your OpenRouter API key above to enable saving.");
    if (m_isVerifying)
        return tr("Already verifying — wait for the result before saving again.");
    return tr("Saves the key and tests it with OpenRouter to make sure it works. A bad key fails fast here instead "
              "of mid-AI-call.");
}

void OpenRouterKeySection::load(const QString& storedKey)
{
    setKey(storedKey);
}

QCoro::Task<> OpenRouterKeySection::save()
{
    const QString key = trimmedKey();
    if (key.isEmpty() || m_isVerifying)
        co_return;
    // A local of the coroutine, so it lasts through the awaited verify() and ends on each
    // co_return below.
    const BusyFlag busy(this, [this](bool on) { setVerifying(on); });
    setStatus(Status::idle());
    // A line break inside would end the request's header early; such a key never works, so it is not kept.
    if (text::containsControlCharacter(key)) {
        setStatus(Status::error(tr("The OpenRouter key holds a line break or another control character. Paste it "
                                   "again without it.")));
        co_return;
    }
    try {
        // Stored before it is tested, because verify() tests what the store holds. A key that
        // OpenRouter refuses therefore stays stored.
        KeychainStore::shared().set(key, KeychainStore::Key::openRouterApiKey);
    } catch (const KeychainError& e) {
        setStatus(Status::error(tr("Could not save to the credentials file: %1").arg(e.description())));
        co_return;
    }
    // Listeners to the announcement may destroy this section; the pointer is then null and no
    // check starts.
    const QPointer<OpenRouterKeySection> self(this);
    if (m_services.announceCredentialsChanged)
        m_services.announceCredentialsChanged();
    if (self)
        co_await verify();
}

QCoro::Task<> OpenRouterKeySection::testConnection()
{
    if (m_isVerifying)
        co_return;
    const BusyFlag busy(this, [this](bool on) { setVerifying(on); });
    setStatus(Status::idle());
    co_await verify();
}

QCoro::Task<> OpenRouterKeySection::verify()
{
    // The client reads the key back from the secret store: what is stored is what gets tested.
    const OpenRouterClient client(m_services.networkOrShared());
    const QPointer<OpenRouterKeySection> self(this);
    // Kept instead of handled in the catch, so that the one test of self below comes before
    // members are touched, on success and on failure.
    std::exception_ptr failure;
    qsizetype count = 0;
    try {
        count = (co_await client.listModels()).size();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        setStatus(Status::error(failuretext::of(failure, tr("The check stopped on an unexpected error."))));
        co_return;
    }
    // Only a passed check moves this time. Dividing by 1000.0 keeps the fraction, so 1500 ms is
    // stored as 1.5. It is written before the status, so a view that answers changed() already
    // reads the new time.
    prefs().set(pref::OpenRouterVerifiedAt, m_services.currentTime().toMSecsSinceEpoch() / 1000.0);
    setStatus(Status::ok(int(count)));
}

void OpenRouterKeySection::setStatus(const Status& status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit changed();
}

void OpenRouterKeySection::setVerifying(bool verifying)
{
    if (m_isVerifying == verifying)
        return;
    m_isVerifying = verifying;
    emit changed();
}
