/*
 * Exercises the delayed saving of a store context: a save follows once edits pause, a longest
 * delay limits the wait while they go on, and saveNow saves at once. The tests edit one
 * AppSettings record and read the stored column with SQL, because the context itself would show
 * unsaved values. The event loop has to turn, through processEvents or waitUntil, for scheduled
 * saves to happen. Failures are produced by a trigger that rejects updates.
 */
#include "nav/Autosave.h"
#include "model/records/AppSettings.h"
#include "model/store/Statement.h"
#include "model/store/Database.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

class AutosaveTest : public testsupport::StoreTest {
protected:
    // The first call inserts the record and saves it, so a test starts with a stored row and
    // nothing pending. The stored row matters for refuseWrites too, whose trigger fires on UPDATE
    // and not on INSERT.
    AppSettings* settings()
    {
        if (!m_settings) {
            m_settings = ctx().insert(std::make_unique<AppSettings>());
            ctx().save();
        }
        return m_settings;
    }
    // A TEMP trigger belongs to one SQLite connection, so it has to be created on the one the
    // context saves through.
    void refuseWrites() { exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON AppSettings BEGIN SELECT "
                                              "RAISE(ABORT, 'disk full'); END")); }
    void allowWrites() { exec(QStringLiteral("DROP TRIGGER refuse")); }
    // What the file holds, whatever the context has pending.
    QString storedModel()
    {
        Statement& s = container().database().statement(
            QStringLiteral("SELECT defaultOpenRouterModel FROM AppSettings"));
        // Without a row the result is a null string. The text is taken before reset, which ends
        // the SELECT so that it doesn't stay open on the database.
        const QString stored = s.step() ? s.text(0) : QString();
        s.reset();
        return stored;
    }

private:
    AppSettings* m_settings = nullptr;
};

TEST_F(AutosaveTest, SavesOnceTypingStops)
{
    AppSettings* s = settings();
    Autosave autosave(ctx(), 30ms);
    for (const char* typed : {"a", "ab", "abc"}) {
        s->setDefaultOpenRouterModel(QString::fromUtf8(typed));
        QCoreApplication::processEvents();
        EXPECT_TRUE(autosave.isScheduled());
    }
    ASSERT_TRUE(waitUntil([&] { return !ctx().hasChanges(); }));
    EXPECT_EQ(storedModel(), QStringLiteral("abc"));
    EXPECT_FALSE(autosave.failure());
}

TEST_F(AutosaveTest, TypingThatNeverPausesIsSavedAtTheLongestDelay)
{
    AppSettings* s = settings();
    const QString before = storedModel();
    // The cap of 100 ms is shorter than the quiet period of 500 ms, so under constant typing only
    // the cap can bring about the save.
    Autosave autosave(ctx(), 500ms, 100ms);
    int keys = 0;
    // A key at every turn of the loop never leaves the half-second pause the quiet period waits for.
    EXPECT_TRUE(waitUntil([&] {
        // The text grows by one letter per call (k, kk, kkk), which makes every call a real
        // change.
        s->setDefaultOpenRouterModel(QString(++keys, u'k'));
        return storedModel() != before;
    }));
}

TEST_F(AutosaveTest, AFailedSaveKeepsTheChangesAndIsReportedUntilASaveSucceeds)
{
    AppSettings* s = settings();
    Autosave autosave(ctx(), 20ms);
    QSignalSpy reported(&autosave, &Autosave::failureChanged);
    refuseWrites();
    s->setDefaultOpenRouterModel(QStringLiteral("typed/model"));
    ASSERT_TRUE(waitUntil([&] { return autosave.failure().has_value(); }));
    EXPECT_TRUE(autosave.failure()->startsWith(QStringLiteral("Couldn't save your changes:")));
    EXPECT_TRUE(autosave.failure()->contains(QStringLiteral("disk full")));
    EXPECT_TRUE(ctx().hasChanges());
    EXPECT_EQ(s->defaultOpenRouterModel(), QStringLiteral("typed/model"));
    EXPECT_FALSE(autosave.saveNow());  // a window closing meets the same failure
    // Failing again adds no second report, so the count stays at 1; the save that succeeds clears
    // the failure and brings it to 2.
    EXPECT_EQ(reported.count(), 1);

    allowWrites();
    EXPECT_TRUE(autosave.saveNow());
    EXPECT_FALSE(autosave.failure());
    EXPECT_EQ(reported.count(), 2);
    // Reopening and fetching again shows that the value reached storage, and not just the object s
    // points to.
    reopen();
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->defaultOpenRouterModel(), QStringLiteral("typed/model"));
}

TEST_F(AutosaveTest, ChangesSomeoneElseSavedLeaveNothingToDo)
{
    AppSettings* s = settings();
    // An hour can't pass within the test, so the schedule can only have gone because the other
    // save left nothing pending.
    Autosave autosave(ctx(), 1h);
    s->setDefaultOpenRouterModel(QStringLiteral("saved/by/a/service"));
    ctx().save();
    QCoreApplication::processEvents();
    EXPECT_FALSE(autosave.isScheduled());
    // With nothing to write, saveNow counts as a success.
    EXPECT_TRUE(autosave.saveNow());
}

} // namespace
