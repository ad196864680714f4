#include "settings/AIDefaults.h"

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
    if (const AppSettings* settings = m_context.fetchFirst<AppSettings>()) {
        m_model = settings->defaultOpenRouterModel();
        m_country = settings->defaultCountry();
    } else {
        settingsrecord::ensure(m_context);
    }
    m_hasOpenRouterKey = m_hasKey();
    emit changed();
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
    if (model == m_model)
        return;
    m_model = model;
    save();
    emit changed();
}

void AIDefaults::setCountry(const QString& country)
{
    if (country == m_country)
        return;
    m_country = country;
    save();
    emit changed();
}

void AIDefaults::save()
{
    AppSettings* settings = AppSettings::fetchOrCreate(m_context);
    settings->setDefaultOpenRouterModel(m_model);
    settings->setDefaultCountry(m_country);
    settingsrecord::saveQuietly(m_context);
}
