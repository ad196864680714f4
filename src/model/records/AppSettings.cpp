/*
 * Fills, finds and describes the settings record. fetchOrCreate is the way to a record that surely
 * exists: it returns the one already in the context or inserts a fresh one, and visitFields names
 * each value for a visitor.
 */
#include "model/records/AppSettings.h"

#include "model/FieldVisitor.h"
#include "model/ModelContext.h"

// Takes only the model, the country and the prompt overrides; the scan, vendor, bucket and
// currency members keep their defaults from the class.
AppSettings::AppSettings(const QString& defaultOpenRouterModel, const QString& defaultCountry,
                         const std::optional<QString>& titlePromptOverride,
                         const std::optional<QString>& subtitlePromptOverride,
                         const std::optional<QString>& keywordsPromptOverride,
                         const std::optional<QString>& descriptionPromptOverride)
    : m_defaultOpenRouterModel(defaultOpenRouterModel)
    , m_defaultCountry(defaultCountry)
    , m_titlePromptOverride(titlePromptOverride)
    , m_subtitlePromptOverride(subtitlePromptOverride)
    , m_keywordsPromptOverride(keywordsPromptOverride)
    , m_descriptionPromptOverride(descriptionPromptOverride)
{
}

AppSettings* AppSettings::fetchOrCreate(ModelContext& context)
{
    if (AppSettings* existing = context.fetchFirst<AppSettings>())
        return existing;
    // The context takes ownership through the unique_ptr, and the caller gets a plain pointer it
    // must not delete. Once a record exists, the branch above returns it, so repeated calls do not
    // add more.
    return context.insert(std::make_unique<AppSettings>());
}

void AppSettings::visitFields(FieldVisitor& v)
{
    v.field("defaultOpenRouterModel", m_defaultOpenRouterModel);
    v.field("defaultCountry", m_defaultCountry);
    v.field("titlePromptOverride", m_titlePromptOverride);
    v.field("subtitlePromptOverride", m_subtitlePromptOverride);
    v.field("keywordsPromptOverride", m_keywordsPromptOverride);
    v.field("descriptionPromptOverride", m_descriptionPromptOverride);
    v.field("autoScanEnabled", m_autoScanEnabled);
    v.field("autoScanHour", m_autoScanHour);
    v.field("lastAutoScanAt", m_lastAutoScanAt);
    v.field("appleVendorNumber", m_appleVendorNumber);
    v.field("playEarningsBucket", m_playEarningsBucket);
    v.field("revenueDisplayCurrency", m_revenueDisplayCurrency);
}
