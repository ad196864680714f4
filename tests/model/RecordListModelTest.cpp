/*
 * Checks a sorted, filtered list model by the Qt signals it sends when records come, go or change.
 * Record changes reach the model when the event loop turns, so the tests change records, settle,
 * and then compare the names and the signals heard. One helper model lists apps by name and logs
 * each time a row is asked whether it must be shown again; another helper turns signals into short
 * texts.
 */
#include "model/RecordListModel.h"

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

namespace {

// Apps by name, rows showing the name only, and asked again when a locale's title changes.
class AppNames : public RecordListModel {
public:
    explicit AppNames(ModelContext& context) : RecordListModel(context, options())
    {
        // Only the title is followed. The function maps a changed locale to the app that owns it,
        // and that app's row is the one asked.
        followRelated(Localization::kType, fieldsOf<Localization>({"title"}),
                      [](const RecordChange& c) { return QList<Record*>{c.record->owner()}; });
    }
    static Options options()
    {
        Options options;
        options.type = AppRecord::kType;
        options.lessThan = [](const Record& a, const Record& b) { return name(a) < name(b); };
        // A change to a field outside this set, such as the bundle id, causes no dataChanged.
        options.shownFields = fieldsOf<AppRecord>({"name"});
        return options;
    }
    // The cast relies on the model holding only records of the type given in the options.
    static QString name(const Record& r) { return static_cast<const AppRecord&>(r).name(); }
    QStringList names() const
    {
        QStringList list;
        for (const Record* r : records())
            list.append(name(*r));
        return list;
    }
    // The answer given for a row whose own shown fields did not change.
    bool relatedShowsAgain = true;
    QStringList asked;  // rowNeedsUpdate calls, "name:fields"

protected:
    // Called with an empty set when only a followed record changed, logged as "b:", and with the
    // row's own shown fields otherwise, logged as "a2:name".
    bool rowNeedsUpdate(Record& record, FieldSet fields) override
    {
        asked.append(name(record) + u':' + fields.names(AppRecord::kType).join(u','));
        return !fields.isEmpty() || relatedShowsAgain;
    }
};

class RecordListModelTest : public testsupport::StoreTest {
protected:
    AppRecord* addApp(const QString& name)
    {
        auto app = std::make_unique<AppRecord>();
        app->setAscId(QStringLiteral("id-") + name);
        app->setName(name);
        // The context takes ownership; the returned pointer is only for changing the record later.
        return ctx().insert(std::move(app));
    }
    // Delivers the changes gathered so far; without it the model would still show the old rows.
    static void settle() { QCoreApplication::processEvents(); }
};

// The rows of each structural signal, as "kind first-last".
struct RowSignals {
    // The connections hang on the receiver member, so they end with this object, whose address the
    // lambdas hold.
    explicit RowSignals(QAbstractItemModel& model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &receiver,
                         [this](const QModelIndex&, int a, int b) { seen.append(QStringLiteral("+%1-%2").arg(a).arg(b)); });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &receiver,
                         [this](const QModelIndex&, int a, int b) { seen.append(QStringLiteral("-%1-%2").arg(a).arg(b)); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, &receiver, [this] { seen.append("layout"); });
        QObject::connect(&model, &QAbstractItemModel::modelReset, &receiver, [this] { seen.append("reset"); });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, &receiver,
                         [this](const QModelIndex& a, const QModelIndex& b) {
                             seen.append(QStringLiteral("=%1-%2").arg(a.row()).arg(b.row()));
                         });
    }
    // Empties the log as it returns it, so each check sees only the signals since the one before.
    QStringList take() { return std::exchange(seen, {}); }
    QObject receiver;
    QStringList seen;
};

TEST_F(RecordListModelTest, EachChangeMovesOnlyItsOwnRowAndPersistentIndexesFollow)
{
    AppRecord* b = addApp(QStringLiteral("b"));
    AppRecord* d = addApp(QStringLiteral("d"));
    AppRecord* f = addApp(QStringLiteral("f"));
    AppNames model(ctx());
    // Checks the model's own consistency at every signal and aborts the test run on a breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    RowSignals rows(model);
    settle();  // the insertions of the three, which the model listed already: shown again, not added
    EXPECT_EQ(model.names(), (QStringList{"b", "d", "f"}));
    EXPECT_EQ(rows.take(), QStringList{"=0-2"});
    // Row 1 is d. The model has to keep this index on d through each insertion, move and removal
    // below.
    const QPersistentModelIndex dRow = model.index(1);

    addApp(QStringLiteral("a"));
    addApp(QStringLiteral("c"));
    AppRecord* e = addApp(QStringLiteral("e"));
    settle();
    EXPECT_EQ(model.names(), (QStringList{"a", "b", "c", "d", "e", "f"}));
    // Each number is the row at the moment of insertion: a goes to 0, c between b and d to 2, and
    // e between d and f to 4.
    EXPECT_EQ(rows.take(), (QStringList{"+0-0", "+2-2", "+4-4"}));
    EXPECT_EQ(dRow.row(), 3);

    f->setName(QStringLiteral("bb"));  // moves up, shown again
    d->setBundleId(QStringLiteral("x"));  // a field no row shows
    settle();
    EXPECT_EQ(model.names(), (QStringList{"a", "b", "bb", "c", "d", "e"}));
    // The renamed record goes from row 5 to row 2, a layout change that pushes d from 3 to 4. Then
    // row 2 alone is shown again.
    EXPECT_EQ(rows.take(), (QStringList{"layout", "=2-2"}));
    EXPECT_EQ(dRow.row(), 4);

    ctx().remove(b);
    ctx().remove(e);
    settle();
    // Rows go from the bottom up, so removing e at 5 does not shift b at 1.
    EXPECT_EQ(rows.take(), (QStringList{"-5-5", "-1-1"}));
    EXPECT_EQ(dRow.row(), 3);

    // A filter applies at once, with no settling: bb is dropped for its two letters.
    model.setFilter([](const Record& r) { return AppNames::name(r).size() == 1; });
    EXPECT_EQ(model.names(), (QStringList{"a", "c", "d"}));
    d->setName(QStringLiteral("dd"));  // leaves by its own change
    settle();
    EXPECT_EQ(model.names(), (QStringList{"a", "c"}));
    // An empty filter lets every app through, so bb and dd come back in their sorted places.
    model.setFilter({});
    EXPECT_EQ(model.names(), (QStringList{"a", "bb", "c", "dd"}));
    // A reset would invalidate every persistent index, and with them a view's selection.
    EXPECT_FALSE(rows.take().contains("reset"));
}

TEST_F(RecordListModelTest, ARelatedChangeAsksItsRowWhichDecidesWhetherItIsShownAgain)
{
    AppRecord* a = addApp(QStringLiteral("a"));
    AppRecord* b = addApp(QStringLiteral("b"));
    auto* loc = ctx().insert(std::make_unique<Localization>());
    loc->setApp(b);
    AppNames model(ctx());
    // The insertions are delivered before the signals are recorded and the log is cleared, so that
    // only the later changes count.
    settle();
    RowSignals rows(model);
    model.asked.clear();

    loc->setTitle(QStringLiteral("t"));
    loc->setSubtitle(QStringLiteral("s"));  // not followed
    settle();
    EXPECT_EQ(model.asked, QStringList{"b:"});
    EXPECT_EQ(rows.take(), QStringList{"=1-1"});

    model.relatedShowsAgain = false;
    loc->setTitle(QStringLiteral("t2"));
    a->setName(QStringLiteral("a2"));  // its own shown field: asked once with it
    settle();
    // The first entry is left over from the round before and is skipped. Each row is asked once:
    // a2 with its own field, b with none.
    EXPECT_EQ(model.asked.mid(1), (QStringList{"a2:name", "b:"}));
    // a2 still sorts before b, so nothing moves, and b's row declined to be shown again.
    EXPECT_EQ(rows.take(), QStringList{"=0-0"});
}

} // namespace
