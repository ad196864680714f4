/*
 * Checks how activity events turn stored texts into cases, and that the settings are kept as a
 * single record. The event tests need no store, while the settings test uses one, because finding
 * the existing record again is what it is about.
 */
#include "model/records/ActivityEvent.h"
#include "model/records/AppSettings.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

using testsupport::StoreTest;

TEST(ActivityEventTest, DefaultsAndInitializer)
{
    const ActivityEvent fresh;
    EXPECT_EQ(fresh.activityType(), ActivityType::sync);
    EXPECT_EQ(fresh.severity(), ActivitySeverity::info);
    EXPECT_TRUE(fresh.appAscId().isEmpty() && fresh.summary().isEmpty() && fresh.detail().isEmpty());

    const QDateTime at = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    const ActivityEvent event(ActivityType::localeDelete, QStringLiteral("123"), QStringLiteral("Removed de-DE"),
                              QString(), ActivitySeverity::warning, at);
    // The stored text is the name of the case itself, so renaming a case would change what is
    // written to the store.
    EXPECT_EQ(event.typeRaw(), QStringLiteral("localeDelete"));
    EXPECT_EQ(event.severityRaw(), QStringLiteral("warning"));
    EXPECT_EQ(event.timestamp(), at);
}

// Matching is exact: "Push" with a capital is not push and reads as sync, the same as an empty
// text. An unknown severity reads as info.
TEST(ActivityEventTest, UnknownRawTextsReadAsTheFallbackCase)
{
    const struct {
        const char16_t* typeRaw;
        ActivityType type;
        const char16_t* severityRaw;
        ActivitySeverity severity;
    } cases[] = {
        {u"push", ActivityType::push, u"error", ActivitySeverity::error},
        {u"aiBatch", ActivityType::aiBatch, u"warning", ActivitySeverity::warning},
        {u"Push", ActivityType::sync, u"ERROR", ActivitySeverity::info},
        {u"", ActivityType::sync, u"", ActivitySeverity::info},
    };
    for (const auto& c : cases) {
        ActivityEvent e;
        e.setTypeRaw(QString::fromUtf16(c.typeRaw));
        e.setSeverityRaw(QString::fromUtf16(c.severityRaw));
        EXPECT_EQ(e.activityType(), c.type);
        EXPECT_EQ(e.severity(), c.severity);
    }
    // The conversion itself reports an unknown text as no value; the fallback is applied by the
    // event's getter.
    EXPECT_EQ(activitytype::fromRaw(QStringLiteral("Push")), std::nullopt);
    EXPECT_EQ(activitytype::allCases().size(), 6);
}

class AppSettingsTest : public StoreTest {};

TEST_F(AppSettingsTest, FirstWriterCreatesOneRecordWithTheDefaultsAndLaterOnesReuseIt)
{
    // Reading alone creates nothing: a new store has no settings record until fetchOrCreate is
    // called.
    EXPECT_EQ(ctx().fetchFirst<AppSettings>(), nullptr);
    AppSettings* settings = AppSettings::fetchOrCreate(ctx());
    EXPECT_EQ(settings->defaultOpenRouterModel(), QStringLiteral("anthropic/claude-sonnet-4.5"));
    EXPECT_EQ(settings->defaultCountry(), QStringLiteral("us"));
    EXPECT_FALSE(settings->autoScanEnabled());
    EXPECT_EQ(settings->autoScanHour(), 9);
    EXPECT_EQ(settings->revenueDisplayCurrency(), QStringLiteral("USD"));
    EXPECT_FALSE(settings->titlePromptOverride() || settings->lastAutoScanAt() || settings->appleVendorNumber());
    settings->setAutoScanHour(7);
    // The record has not been saved yet, so the second call must find it among the pending
    // insertions. The same pointer shows that no second one was made.
    EXPECT_EQ(AppSettings::fetchOrCreate(ctx()), settings);
    ctx().save();

    reopen();
    // 7 is the saved hour; a record created anew would say 9.
    EXPECT_EQ(AppSettings::fetchOrCreate(ctx())->autoScanHour(), 7);
    EXPECT_EQ(ctx().fetch<AppSettings>().size(), 1);
}

} // namespace
