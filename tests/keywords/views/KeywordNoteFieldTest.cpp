#include "keywords/views/KeywordsScreenFixture.h"
#include "platform/prefs/PrefKeys.h"
#include "support/Click.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QLineEdit>

namespace {

using namespace enginetest;
using testsupport::waitUntil;

class KeywordNoteFieldTest : public KeywordsScreenTest {
protected:
    void SetUp() override
    {
        KeywordsScreenTest::SetUp();
        prefs().set(pref::KeywordsFavoritesOnly, false);
        prefs().set(pref::KeywordsSortMode, QStringLiteral("Added"));
        notes = addKeyword(ctx(), app, QStringLiteral("notes"));
        notes->setNotes(QStringLiteral("brand"));
        addKeyword(ctx(), app, QStringLiteral("journal"));
        ctx().save();
    }
    // Clicks the note of `row` and gives its field.
    QLineEdit* openNote(int row)
    {
        const QRect cell = view->table()->visualRect(view->model().index(row, KeywordTableModel::notes));
        EXPECT_TRUE(testsupport::click(view->table()->viewport(), {}, cell.center()));
        QLineEdit* field = nullptr;
        waitUntil([&] {
            field = view->table()->findChild<QLineEdit*>(QStringLiteral("keywordNoteField"));
            return field && field->isVisible() && field->hasFocus();
        });
        return field;
    }
    QString noteCell(int row) const
    {
        return view->model().index(row, KeywordTableModel::notes).data().toString();
    }

    Keyword* notes = nullptr;
};

TEST_F(KeywordNoteFieldTest, ANoteTypedAndCommittedWithReturnIsSavedAtOnce)
{
    show();
    QLineEdit* field = openNote(1);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Add note…"));
    EXPECT_TRUE(field->text().isEmpty());
    QTest::keyClicks(field, QStringLiteral("seasonal"));
    Keyword* journal = app->keywords().at(1);
    EXPECT_EQ(journal->notes(), QStringLiteral("seasonal"));  // each key reaches the keyword
    EXPECT_TRUE(ctx().hasChanges());

    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(ctx().hasChanges());
    ASSERT_TRUE(waitUntil([&] { return !view->table()->findChild<QLineEdit*>(QStringLiteral("keywordNoteField")); }));
    EXPECT_EQ(noteCell(1), QStringLiteral("seasonal"));
    view.reset();
    reopen();
    QStringList stored;
    for (const Keyword* keyword : ctx().fetch<Keyword>())
        stored << keyword->notes();
    EXPECT_EQ(stored, (QStringList{"brand", "seasonal"}));
}

TEST_F(KeywordNoteFieldTest, ANoteLeftWithoutReturnStaysInTheKeywordUnsavedUntilTheNextSave)
{
    show();
    QLineEdit* field = openNote(0);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("brand"));
    field->end(false);
    QTest::keyClicks(field, QStringLiteral(" 2025"));
    // Leaving by clicking another row.
    const QRect other = view->table()->visualRect(view->model().index(1, KeywordTableModel::rank));
    ASSERT_TRUE(testsupport::click(view->table()->viewport(), {}, other.center()));
    ASSERT_TRUE(waitUntil([&] { return !view->table()->findChild<QLineEdit*>(QStringLiteral("keywordNoteField")); }));

    EXPECT_EQ(notes->notes(), QStringLiteral("brand 2025"));
    EXPECT_EQ(noteCell(0), QStringLiteral("brand 2025"));  // the row shows the keyword as it is now
    EXPECT_TRUE(ctx().hasChanges());
    EXPECT_EQ(view->model().rowCount(), 2);
    ctx().save();  // the next save, whoever makes it, stores it
    view.reset();
    reopen();
    EXPECT_EQ(ctx().fetch<Keyword>().at(0)->notes(), QStringLiteral("brand 2025"));
}

} // namespace
