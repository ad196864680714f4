/*
 * Pins down how revenue records turn enums into stored text and back, and how the store keeps one
 * sync cursor per source and app key. The first two tests work on plain objects. The last needs a
 * store, since the refusal of a repeated key comes from insert() and not from the record's
 * constructor.
 */
#include "model/StoreError.h"
#include "model/records/RevenueDay.h"
#include "model/records/RevenueSyncCursor.h"
#include "model/records/SubscriptionEventDay.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::StoreTest;

TEST(RevenueRecordsTest, CursorKeyIsSourceColonsAndAppKeyUnchanged)
{
    // The app key is neither trimmed nor escaped, so the separator may recur in it: "a::b" gives
    // "appStore::a::b", where only the first "::" divides source from app.
    const struct {
        RevenueSource source;
        const char* appKey;
        const char* key;
    } cases[] = {
        {RevenueSource::playStore, "com.example.app", "playStore::com.example.app"},
        {RevenueSource::appStore, "", "appStore::"},
        {RevenueSource::appStore, "a::b", "appStore::a::b"},
        {RevenueSource::appStore, " 123 ", "appStore:: 123 "},
    };
    for (const auto& c : cases) {
        const RevenueSyncCursor cursor(QString::fromLatin1(c.appKey), c.source);
        EXPECT_EQ(cursor.compositeKey(), QString::fromLatin1(c.key));
        EXPECT_EQ(cursor.sourceRaw(), revenuesource::rawValue(c.source));
        EXPECT_FALSE(cursor.lastSyncedThrough() || cursor.lastSyncAttemptAt() || cursor.lastError());
    }
}

TEST(RevenueRecordsTest, KindsAndSourcesReadFromTheirRawTexts)
{
    // Empty, unknown or differently cased text reads as app, so productKind() needs no error
    // result.
    const struct {
        const char* raw;
        RevenueDay::ProductKind kind;
    } kinds[] = {
        {"subscription", RevenueDay::ProductKind::subscription}, {"iap", RevenueDay::ProductKind::iap},
        {"app", RevenueDay::ProductKind::app},                   {"", RevenueDay::ProductKind::app},
        {"Subscription", RevenueDay::ProductKind::app},          {"bundle", RevenueDay::ProductKind::app},
    };
    for (const auto& c : kinds) {
        RevenueDay day;
        day.setProductKindRaw(QString::fromLatin1(c.raw));
        EXPECT_EQ(day.productKind(), c.kind) << c.raw;
    }
    EXPECT_EQ(revenuesource::fromRaw(QStringLiteral("playStore")), RevenueSource::playStore);
    // Sources have no such fallback: a text that differs only in case gives nullopt, which the
    // caller has to handle.
    for (const char* other : {"", "AppStore", "appstore"})
        EXPECT_EQ(revenuesource::fromRaw(QString::fromLatin1(other)), std::nullopt) << other;

    const SubscriptionEventDay events(QDateTime::currentDateTimeUtc(), QStringLiteral("1"), RevenueSource::playStore,
                                      QStringLiteral("sku"), QStringLiteral("Pro"), QStringLiteral("DE"));
    EXPECT_EQ(events.sourceRaw(), QStringLiteral("playStore"));
    EXPECT_EQ(events.newSubscriptions() + events.renewals() + events.refunds() + events.cancellations()
                  + events.billingRetries() + events.trialStarts() + events.trialConversions() + events.activeAtEndOfDay(),
              0);
}

class RevenueCursorTest : public StoreTest {};

TEST_F(RevenueCursorTest, ASecondCursorWithTheSameKeyIsRefused)
{
    ctx().insert(std::make_unique<RevenueSyncCursor>(QStringLiteral("com.example"), RevenueSource::playStore));
    ctx().save();
    // Reopening means insert() has to find the duplicate among stored rows, and it must throw at
    // once, without waiting for save().
    reopen();
    try {
        ctx().insert(std::make_unique<RevenueSyncCursor>(QStringLiteral("com.example"), RevenueSource::playStore));
        FAIL() << "a second cursor was inserted";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreError::Kind::Duplicate);
        EXPECT_TRUE(e.description().contains(QStringLiteral("playStore::com.example"))) << e.what();
    }
    // The same app key under another source is a different key. The save also shows that the
    // refused cursor was not left pending: two rows, not three.
    ctx().insert(std::make_unique<RevenueSyncCursor>(QStringLiteral("com.example"), RevenueSource::appStore));
    ctx().save();
    EXPECT_EQ(storedRows(QStringLiteral("RevenueSyncCursor")), 2);
}

} // namespace
