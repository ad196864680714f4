/*
 * Declares a single record type that gathers the workbench's defaults, prompt overrides, scan
 * schedule and revenue options. Each member carries its own default, so a record made without
 * arguments is complete at once, which is what fetchOrCreate relies on. Setters pass through
 * assign, inherited from Record, instead of writing the member directly.
 */
#pragma once

#include "model/Record.h"

#include <QDateTime>

#include <optional>

class ModelContext;

// The workbench-wide settings kept in the store. Absent until a screen first writes a setting; readers that
// find none use these same defaults.
class AppSettings final : public Record {
public:
    static constexpr RecordType kType = RecordType::AppSettings;
    // The model a new record names, and the one the AI service uses while no record names any.
    static constexpr const char* kDefaultOpenRouterModel = "anthropic/claude-sonnet-4.5";

    // The member initializers below supply the values: country "us", scan hour 9, currency "USD"
    // and no overrides.
    AppSettings() = default;
    AppSettings(const QString& defaultOpenRouterModel, const QString& defaultCountry,
                const std::optional<QString>& titlePromptOverride, const std::optional<QString>& subtitlePromptOverride,
                const std::optional<QString>& keywordsPromptOverride,
                const std::optional<QString>& descriptionPromptOverride);

    // The first settings record of a fetch, or a new one with the defaults inserted into the context.
    static AppSettings* fetchOrCreate(ModelContext& context);

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    const QString& defaultOpenRouterModel() const { return m_defaultOpenRouterModel; }
    void setDefaultOpenRouterModel(const QString& v) { assign(m_defaultOpenRouterModel, v); }
    const QString& defaultCountry() const { return m_defaultCountry; }
    void setDefaultCountry(const QString& v) { assign(m_defaultCountry, v); }
    // None and an empty text are different values for the prompt overrides; the getter passes on
    // whichever was set, and choosing the prompt to use is left to the reader.
    const std::optional<QString>& titlePromptOverride() const { return m_titlePromptOverride; }
    void setTitlePromptOverride(const std::optional<QString>& v) { assign(m_titlePromptOverride, v); }
    const std::optional<QString>& subtitlePromptOverride() const { return m_subtitlePromptOverride; }
    void setSubtitlePromptOverride(const std::optional<QString>& v) { assign(m_subtitlePromptOverride, v); }
    const std::optional<QString>& keywordsPromptOverride() const { return m_keywordsPromptOverride; }
    void setKeywordsPromptOverride(const std::optional<QString>& v) { assign(m_keywordsPromptOverride, v); }
    const std::optional<QString>& descriptionPromptOverride() const { return m_descriptionPromptOverride; }
    void setDescriptionPromptOverride(const std::optional<QString>& v) { assign(m_descriptionPromptOverride, v); }
    bool autoScanEnabled() const { return m_autoScanEnabled; }
    void setAutoScanEnabled(bool v) { assign(m_autoScanEnabled, v); }
    // The setter stores the hour as given, without a range check, so keeping it a real hour of the
    // day is up to the caller.
    qint64 autoScanHour() const { return m_autoScanHour; }
    void setAutoScanHour(qint64 v) { assign(m_autoScanHour, v); }
    // None in a new record, so readers have to test for a value before using the time.
    const std::optional<QDateTime>& lastAutoScanAt() const { return m_lastAutoScanAt; }
    void setLastAutoScanAt(const std::optional<QDateTime>& v) { assign(m_lastAutoScanAt, v); }
    const std::optional<QString>& appleVendorNumber() const { return m_appleVendorNumber; }
    void setAppleVendorNumber(const std::optional<QString>& v) { assign(m_appleVendorNumber, v); }
    const std::optional<QString>& playEarningsBucket() const { return m_playEarningsBucket; }
    void setPlayEarningsBucket(const std::optional<QString>& v) { assign(m_playEarningsBucket, v); }
    const QString& revenueDisplayCurrency() const { return m_revenueDisplayCurrency; }
    void setRevenueDisplayCurrency(const QString& v) { assign(m_revenueDisplayCurrency, v); }

private:
    // Built from the constant above, so a new record and code that reads the constant directly
    // agree on one name. Latin-1 is enough as long as that name stays plain ASCII.
    QString m_defaultOpenRouterModel = QString::fromLatin1(kDefaultOpenRouterModel);
    QString m_defaultCountry = QStringLiteral("us");
    std::optional<QString> m_titlePromptOverride;
    std::optional<QString> m_subtitlePromptOverride;
    std::optional<QString> m_keywordsPromptOverride;
    std::optional<QString> m_descriptionPromptOverride;
    // Off in a new record: the hour below has a default, but that alone does not turn scanning on.
    bool m_autoScanEnabled = false;
    qint64 m_autoScanHour = 9;
    std::optional<QDateTime> m_lastAutoScanAt;
    std::optional<QString> m_appleVendorNumber;
    std::optional<QString> m_playEarningsBucket;
    QString m_revenueDisplayCurrency = QStringLiteral("USD");
};
