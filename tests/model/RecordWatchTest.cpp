/*
 * Checks which record changes reach a watch, depending on whether it covers a type, one record or
 * the records an owner holds. Several watches look at the same records, the test changes these,
 * and the event loop is turned to deliver the changes. A listener joins the changes of each signal
 * into one line, so the comparisons also show that a turn gives each watch one signal at most.
 */
#include "model/RecordWatch.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <stdexcept>
#include <utility>

namespace {

// What one watch heard, one line per turn: "record:kind[:fields]" joined by spaces.
class Heard : public QObject {
public:
    // The map is held by reference, so it must outlive this object, and records named after the
    // watch was made are found too.
    Heard(RecordWatch* watch, const QHash<const Record*, QString>& names) : m_names(names)
    {
        // The listener becomes the owner of the watch: deleting the one deletes the other.
        watch->setParent(this);
        connect(watch, &RecordWatch::changed, this, [this](const QList<RecordChange>& changes) {
            QStringList parts;
            for (const RecordChange& c : changes) {
                QString part = m_names.value(c.record, QStringLiteral("?"));  // names known by then
                // Insertions and deletions are written without fields; any other change lists
                // them, as in "a1:subtitle,keywords".
                if (c.isInserted())
                    part += QStringLiteral(":inserted");
                else if (c.isDeleted())
                    part += QStringLiteral(":deleted");
                else
                    part += u':' + c.fields.names(c.record->type()).join(u',');
                parts.append(part);
            }
            // One line for each signal: two signals in one turn would give two lines and fail the
            // comparison.
            turns.append(parts.join(u' '));
        });
    }
    // The turns heard since last asked.
    QStringList take() { return std::exchange(turns, {}); }
    QStringList turns;

private:
    const QHash<const Record*, QString>& m_names;
};

class RecordWatchTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        appA = addApp("A");
        appB = addApp("B");
        a1 = addLocale(appA, "a1");
        a2 = addLocale(appA, "a2");
        b1 = addLocale(appB, "b1");
        ctx().save();
        // Delivers the insertions now, before any watch exists, so that no test hears of the
        // starting records.
        QCoreApplication::processEvents();
    }
    AppRecord* addApp(const char* id)
    {
        auto app = std::make_unique<AppRecord>();
        app->setAscId(QString::fromLatin1(id));
        AppRecord* inserted = ctx().insert(std::move(app));
        // Records are named by their address, which lets a change be written as text without
        // reading the record.
        names.insert(inserted, QString::fromLatin1(id));
        return inserted;
    }
    Localization* addLocale(AppRecord* app, const char* name)
    {
        auto* loc = ctx().insert(std::make_unique<Localization>());
        loc->setApp(app);
        names.insert(loc, QString::fromLatin1(name));
        return loc;
    }
    // The caller owns the result; the tests put it in a unique_ptr.
    Heard* hear(RecordWatch* watch) { return new Heard(watch, names); }

    QHash<const Record*, QString> names;
    AppRecord* appA = nullptr;
    AppRecord* appB = nullptr;
    Localization* a1 = nullptr;
    Localization* a2 = nullptr;
    Localization* b1 = nullptr;
};

TEST_F(RecordWatchTest, AWatchHearsItsRecordsAndFieldsOncePerTurn)
{
    // Four kinds of reach: one field of all locales, one record with every field, one field of the
    // locales of A, and apps with an empty field set, which leaves only insertions and deletions.
    std::unique_ptr<Heard> subtitles(hear(new RecordWatch(ctx(), Localization::kType, fieldsOf<Localization>({"subtitle"}))));
    std::unique_ptr<Heard> justA1(hear(new RecordWatch(*a1)));
    std::unique_ptr<Heard> titlesOfA(hear(new RecordWatch(*appA, Localization::kType, fieldsOf<Localization>({"title"}))));
    std::unique_ptr<Heard> appsComeAndGo(hear(new RecordWatch(ctx(), AppRecord::kType, FieldSet())));

    // Two edits of the same record in one turn arrive as one change that names both fields.
    a1->setSubtitle(QStringLiteral("s"));
    a1->setKeywords(QStringLiteral("k"));
    a2->setTitle(QStringLiteral("t"));
    b1->setSubtitle(QStringLiteral("s"));
    appA->setName(QStringLiteral("Renamed"));
    QCoreApplication::processEvents();
    // A change the watch covers comes whole, with every field it changed.
    EXPECT_EQ(subtitles->take(), QStringList{"a1:subtitle,keywords b1:subtitle"});
    EXPECT_EQ(justA1->take(), QStringList{"a1:subtitle,keywords"});
    // The title of a2 is the only title changed in A's locales; the subtitle of a1 is not covered
    // here.
    EXPECT_EQ(titlesOfA->take(), QStringList{"a2:title"});
    EXPECT_TRUE(appsComeAndGo->take().isEmpty());  // a rename is neither

    b1->setApp(appA);  // joins A's locales
    AppRecord* c = addApp("C");
    QCoreApplication::processEvents();
    EXPECT_TRUE(subtitles->take().isEmpty());
    EXPECT_TRUE(justA1->take().isEmpty());
    // The owner field is not in the watch's field set, yet a record that joins the watched owner
    // is reported.
    EXPECT_EQ(titlesOfA->take(), QStringList{"b1:app"});
    EXPECT_EQ(appsComeAndGo->take(), QStringList{"C:inserted"});

    ctx().remove(a1);
    ctx().remove(c);
    QCoreApplication::processEvents();
    // Deletion is heard whatever fields a watch was given.
    EXPECT_EQ(subtitles->take(), QStringList{"a1:deleted"});
    EXPECT_EQ(justA1->take(), QStringList{"a1:deleted"});
    EXPECT_EQ(titlesOfA->take(), QStringList{"a1:deleted"});
    EXPECT_EQ(appsComeAndGo->take(), QStringList{"C:deleted"});

    b1->setApp(appB);  // and leaves again
    QCoreApplication::processEvents();
    // The owner that was left is told as well, although the record no longer belongs to it.
    EXPECT_EQ(titlesOfA->take(), QStringList{"b1:app"});

    a2->setApp(appB);  // moved away and deleted in one turn: the owner it left still hears it go
    ctx().remove(a2);
    QCoreApplication::processEvents();
    // Moving and deleting together give a single change, the deletion.
    EXPECT_EQ(titlesOfA->take(), QStringList{"a2:deleted"});
}

TEST_F(RecordWatchTest, ATypoInAFieldNameFailsWhereTheWatchIsMade)
{
    // Names are checked when the set is built, so a wrong one cannot turn into a watch that stays
    // silent.
    EXPECT_THROW(fieldsOf<AppRecord>({"nmae"}), std::invalid_argument);
    EXPECT_THROW(RecordWatch(*appA, AppRecord::kType), std::logic_error);  // apps own no apps
    Localization detached;
    // A record that was never inserted belongs to no context. The braces matter: with parentheses
    // the statement would declare a new variable called detached.
    EXPECT_THROW(RecordWatch{detached}, std::logic_error);
}

} // namespace
