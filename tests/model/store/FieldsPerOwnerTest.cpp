/*
 * Compares the bulk reads fieldsPerOwner() and countPerOwner() with what fetch() and count() give
 * for the same keywords. The fixture builds keywords and ranks, and flattens fetched records into
 * the layout of the bulk read so the two compare directly. The tests cover saved rows, changes not
 * yet saved, and refused field names.
 */
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

using testsupport::StoreTest;

class FieldsPerOwnerTest : public StoreTest {
protected:
    QDateTime at(int day) const { return QDateTime(QDate(2024, 5, day), QTime(9, 0), QTimeZone::utc()); }

    Keyword* keyword(const char* term)
    {
        return ctx().insert(std::make_unique<Keyword>(QString::fromLatin1(term), QStringLiteral("us")));
    }
    // The order of calls matters, not the day: results are expected in identity order, which
    // follows insertion.
    KeywordRank* rank(Keyword* owner, int day, std::optional<qint64> position)
    {
        auto* r = ctx().insert(std::make_unique<KeywordRank>(at(day), position, QStringLiteral("[]")));
        r->setKeyword(owner);
        return r;
    }
    // What fetch() lists for each keyword, as the stored values of the two fields.
    QList<FieldValue> fetched(Keyword* owner)
    {
        QList<FieldValue> values;
        // Each rank adds two values, date then position. A missing position adds an empty
        // FieldValue, which keeps the pairs aligned.
        for (KeywordRank* r : ctx().fetch<KeywordRank>(field("keyword") == owner)) {
            values.append(toMicroseconds(r->scannedAt()));
            values.append(r->position() ? FieldValue(*r->position()) : FieldValue());
        }
        return values;
    }
    // The field order has to match the append order in fetched(), or the lists would not compare
    // equal.
    QHash<const Record*, QList<FieldValue>> read(const QList<const Record*>& owners)
    {
        return ctx().fieldsPerOwner(RecordType::KeywordRank, owners,
                                    {QStringLiteral("scannedAt"), QStringLiteral("position")});
    }
};

TEST_F(FieldsPerOwnerTest, StoredRowsAreReadInIdentityOrderWithoutMakingRecords)
{
    Keyword* a = keyword("a");
    Keyword* b = keyword("b");
    Keyword* none = keyword("none");
    rank(a, 3, 7);
    rank(b, 1, std::nullopt);
    rank(a, 1, 9);  // older, but added later: identity order, not date order
    rank(a, 3, 4);  // the same date as the first
    ctx().save();
    // Starts again with no ranks loaded, so the resident count of 0 below shows that the bulk read
    // made none. The owners have to be fetched again.
    reopen();
    a = ctx().fetchFirst<Keyword>(field("term") == "a");
    b = ctx().fetchFirst<Keyword>(field("term") == "b");
    none = ctx().fetchFirst<Keyword>(field("term") == "none");

    const auto values = read({a, b, none});
    EXPECT_EQ(ctx().residentCount(RecordType::KeywordRank), 0);
    const QList<FieldValue> expectedA{toMicroseconds(at(3)), qint64(7), toMicroseconds(at(1)), qint64(9),
                                      toMicroseconds(at(3)), qint64(4)};
    EXPECT_EQ(values.value(a), expectedA);
    EXPECT_EQ(values.value(b), (QList<FieldValue>{toMicroseconds(at(1)), FieldValue()}));
    // An owner without ranks still gets an entry. value() returns an empty list for a missing key
    // as well, so only contains() can show this.
    ASSERT_TRUE(values.contains(none));
    EXPECT_TRUE(values.value(none).isEmpty());
    const auto counts = ctx().countPerOwner(RecordType::KeywordRank, {a, b, none});
    EXPECT_EQ(counts.value(a), 3);
    EXPECT_EQ(counts.value(b), 1);
    EXPECT_EQ(counts.value(none), 0);
    EXPECT_EQ(ctx().residentCount(RecordType::KeywordRank), 0);
}

// Unsaved changes, a scan moved to another keyword, a deleted one and new ones: every owner's values and count
// are what fetch() lists, in its order.
TEST_F(FieldsPerOwnerTest, PendingChangesAreReadAsFetchSeesThem)
{
    Keyword* a = keyword("a");
    Keyword* b = keyword("b");
    rank(a, 1, 1);
    KeywordRank* changed = rank(a, 2, 2);
    KeywordRank* moved = rank(a, 3, 3);
    KeywordRank* deleted = rank(b, 4, 4);
    rank(b, 5, 5);
    ctx().save();

    // Nothing is saved from here on, so the stored rows are out of date. After these changes a
    // owns days 1, 2 and 6, and b owns days 3, 5 and 7.
    changed->setPosition(20);
    moved->setKeyword(b);
    ctx().remove(deleted);
    rank(a, 6, 6);
    KeywordRank* unsaved = rank(b, 7, 7);
    unsaved->setPosition(std::nullopt);

    const auto values = read({a, b});
    const auto counts = ctx().countPerOwner(RecordType::KeywordRank, {a, b});
    for (Keyword* owner : {a, b}) {
        SCOPED_TRACE(owner->term().toStdString());
        EXPECT_EQ(values.value(owner), fetched(owner));
        EXPECT_EQ(counts.value(owner), ctx().count(RecordType::KeywordRank, field("keyword") == owner));
    }
    EXPECT_EQ(values.value(b).size(), 6);  // the kept row, the moved one (by its row id) and the new one
}

TEST_F(FieldsPerOwnerTest, FieldsThatAreNotColumnsAreRefused)
{
    Keyword* a = keyword("a");
    // "keyword" works in a fetch() predicate, but it links to the owner and holds no plain value,
    // so it is refused like an unknown name.
    for (const QString& name : {QStringLiteral("nope"), QStringLiteral("keyword")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(ctx().fieldsPerOwner(RecordType::KeywordRank, {a}, {name}), std::invalid_argument);
    }
}

} // namespace
