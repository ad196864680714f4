/*
 * Keeps in-memory copies of two stored settings and a key flag, and emits a signal when they
 * change. Loading and the setters both take stored values in through adoptStored, which marks the
 * object as loaded. Changes go back through save, which writes both members together, so both must
 * be current by then.
 */
#include "settings/AIDefaults.h"

#include "clients/itunes/StorefrontCountry.h"
#include "clients/secrets/KeychainStore.h"
#include "model/ModelContext.h"
#include "model/records/AppSettings.h"
#include "settings/SettingsRecord.h"

AIDefaults::AIDefaults(ModelContext& context, KeyProbe hasKey, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_hasKey(hasKey ? std::move(hasKey)
                      : [] { return KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey); })
{
    // Until the first load the defaults of a new record show.
    const AppSettings defaults;
    m_model = defaults.defaultOpenRouterModel();
    m_country = defaults.defaultCountry();
    m_hasOpenRouterKey = m_hasKey();
}

void AIDefaults::load()
{
    adoptStored(settingsrecord::ensure(m_context));
    m_hasOpenRouterKey = m_hasKey();
    emit changed();
}

bool AIDefaults::adoptStored(const AppSettings* settings)
{
    // Set even when there is no record, so later setters skip the fetch.
    m_loaded = true;
    if (!settings || (settings->defaultOpenRouterModel() == m_model && settings->defaultCountry() == m_country))
        return false;
    m_model = settings->defaultOpenRouterModel();
    m_country = settings->defaultCountry();
    return true;
}

void AIDefaults::refreshKeyFlag()
{
    const bool hasKey = m_hasKey();
    if (hasKey == m_hasOpenRouterKey)
        return;
    m_hasOpenRouterKey = hasKey;
    emit changed();
}

void AIDefaults::setModel(const QString& model)
{
    // Before the first load, the stored country must replace the initial one here, or save would
    // write the initial one over it.
    const bool adopted = !m_loaded && adoptStored(m_context.fetchFirst<AppSettings>());
    if (settingsrecord::applyChange(m_model, model, adopted, [this] { save(); }))
        emit changed();
}

void AIDefaults::setCountry(const QString& country)
{
    // A code in which nothing reads names no storefront, so it never becomes the country of new keywords.
    if (keywords::storefrontCode(country).isEmpty())
        return;
    // Runs after the check above, so a refused code neither fetches the record nor marks it
    // loaded.
    const bool adopted = !m_loaded && adoptStored(m_context.fetchFirst<AppSettings>());
    if (settingsrecord::applyChange(m_country, country, adopted, [this] { save(); }))
        emit changed();
}

void AIDefaults::save()
{
    AppSettings* settings = AppSettings::fetchOrCreate(m_context);
    settings->setDefaultOpenRouterModel(m_model);
    settings->setDefaultCountry(m_country);
    m_context.saveLeavingFailure();
}
