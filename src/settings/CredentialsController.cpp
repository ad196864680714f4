/*
 * Wires the three credential sections together and fills them from the secret store. The
 * constructor gives them all the same services, but passes the completion callback to the App
 * Store and Play sections alone. `loadSavedCredentials` reads five entries and hands them to the
 * sections' `load` whichever store is in focus.
 */
#include "settings/CredentialsController.h"

#include "clients/secrets/KeychainStore.h"
#include "settings/AscCredentialsSection.h"
#include "settings/OpenRouterKeySection.h"
#include "settings/PlayAccountSection.h"

// `m_openRouter` must stay declared before `m_appStore`: members are initialised in declaration
// order, and the lambda copies that pointer. The lambda calls `key()` each time it runs instead of
// holding on to a key.
CredentialsController::CredentialsController(Options options, CredentialServices services, QObject* parent)
    : QObject(parent)
    , m_storeFocus(options.storeFocus)
    , m_openRouter(new OpenRouterKeySection(services, this))
    , m_appStore(new AscCredentialsSection(
          services, [openRouter = m_openRouter] { return openRouter->key(); }, options.onSavedAndVerified, this))
    , m_play(new PlayAccountSection(services, options.onSavedAndVerified, this))
{
}

CredentialsController::~CredentialsController() = default;

void CredentialsController::setStoreFocus(std::optional<StoreFocus> focus)
{
    if (m_storeFocus == focus)
        return;
    m_storeFocus = focus;
    emit storeFocusChanged();
}

QString CredentialsController::playSectionTitle() const
{
    // With no focus both store sections show, so the longer title offers Play as the alternative.
    if (m_storeFocus == StoreFocus::googlePlay)
        return tr("Google Play");
    return tr("Google Play  ·  or use this instead of App Store Connect");
}

void CredentialsController::loadSavedCredentials()
{
    const KeychainStore& store = KeychainStore::shared();
    const auto read = [&store](KeychainStore::Key key) { return store.string(key).value_or(QString()); };
    const QString keyId = read(KeychainStore::Key::ascKeyId);
    const QString issuerId = read(KeychainStore::Key::ascIssuerId);
    const QString privateKey = read(KeychainStore::Key::ascPrivateKey);
    const QString openRouterKey = read(KeychainStore::Key::openRouterApiKey);
    const QString serviceAccount = read(KeychainStore::Key::playServiceAccountJSON);
    m_appStore->load(keyId, issuerId, privateKey);
    m_openRouter->load(openRouterKey);
    m_play->load(serviceAccount);
}
