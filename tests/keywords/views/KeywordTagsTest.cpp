/*
 * Exercises the widgets for a keyword's tags: the editor that changes them, the table cell that
 * shows them and opens an editor, and the strip that filters an app's keywords by one tag. The
 * tests put tags on stored keywords, work the widget with clicks and key strokes, and compare the
 * chips on show with the tags. The editor and the cell are handed a save action, which the tests
 * count to see that one change means one save. Chips are looked up again after a change, once the
 * event loop has had a turn where that is needed.
 */
#include "keywords/views/KeywordTagFilterStrip.h"
#include "keywords/views/KeywordTagsCell.h"
#include "keywords/views/KeywordTagsEditor.h"
#include "keywords/views/TagChip.h"

#include "keywords/engine/EngineFixture.h"
#include "support/Click.h"
#include "support/PopoverProblems.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using namespace enginetest;
using testsupport::waitUntil;

// Leaves out hidden chips, so the list is what a user could see. The named container must exist
// under the parent, as the lookup result is used at once.
QList<TagChip*> chipsIn(QWidget* parent, const QString& name)
{
    QList<TagChip*> found;
    for (TagChip* chip : parent->findChild<QWidget*>(name)->findChildren<TagChip*>()) {
        if (!chip->isHidden())
            found.append(chip);
    }
    return found;
}

QStringList texts(const QList<TagChip*>& chips)
{
    QStringList out;
    for (const TagChip* chip : chips)
        out.append(chip->text());
    return out;
}

// Holds one app with one saved keyword. storedTags() relies on there being just that one.
class KeywordTagsTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Notes"));
        keyword = addKeyword(ctx(), app, QStringLiteral("notes"));
        ctx().save();
    }
    // The editor saves the real store through the caller's action, as the screen does.
    std::unique_ptr<KeywordTagsEditor> editor(const QStringList& allTags)
    {
        auto made = std::make_unique<KeywordTagsEditor>(*keyword, allTags, [this] {
            // Counting here, in the caller's action, shows how often the editor asked for a save,
            // whether or not the tags changed.
            ++saves;
            ctx().save();
        });
        made->show();
        return made;
    }
    // Reads the tags back through a reopened store, so a change that was not saved does not
    // appear. Any other number of keywords than one gives "?", which matches no expected list.
    // Call it last, after the editor is destroyed, because the store the editor worked on is
    // closed here.
    QStringList storedTags()
    {
        reopen();
        const QList<Keyword*> stored = ctx().fetch<Keyword>();
        return stored.size() == 1 ? stored.first()->tags() : QStringList{QStringLiteral("?")};
    }

    AppRecord* app = nullptr;
    Keyword* keyword = nullptr;
    int saves = 0;
};

// "  Brand " is stored as "Brand" and empties the field. "brand" then differs in case alone: it is
// not added, causes no save, and stays in the field for the user to change.
TEST_F(KeywordTagsTest, TypedTagsAreAddedTrimmedOnceAndACaseTwinStaysInTheField)
{
    auto shown = editor({});
    QLineEdit* field = shown->field();
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Add tag"));
    EXPECT_FALSE(shown->addButton()->isEnabled());
    QTest::keyClicks(field, QStringLiteral(" \t "));
    EXPECT_FALSE(shown->addButton()->isEnabled());
    // Return is a second way in beside the button, so it must refuse a blank entry as well.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(saves, 0);
    field->clear();

    QTest::keyClicks(field, QStringLiteral("  Brand "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(keyword->tags(), QStringList{QStringLiteral("Brand")});
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(texts(chipsIn(shown.get(), QStringLiteral("currentTags"))), QStringList{QStringLiteral("Brand")});

    QTest::keyClicks(field, QStringLiteral("brand"));
    ASSERT_TRUE(testsupport::click(shown->addButton()));
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(field->text(), QStringLiteral("brand"));

    field->clear();
    QTest::keyClicks(field, QStringLiteral("ios"));
    ASSERT_TRUE(testsupport::click(shown->addButton()));
    EXPECT_EQ(saves, 2);
    shown.reset();
    EXPECT_EQ(storedTags(), (QStringList{"Brand", "ios"}));
}

// The keyword carries "x" twice on purpose: one click on its chip has to take out both copies with
// a single save.
TEST_F(KeywordTagsTest, ChipsRemoveEveryCopyOrAddASuggestionAndSaveOncePerClick)
{
    keyword->setTags({"brand", "x", "core", "x"});
    ctx().save();
    // A suggestion differing only in case from a current tag is offered, and added when clicked.
    auto shown = editor({"Brand", "brand", "core", "new"});
    // Suggestions leave out exact matches: "brand" and "core" are already on the keyword, so
    // "Brand" and "new" remain.
    EXPECT_EQ(texts(chipsIn(shown.get(), QStringLiteral("suggestedTags"))), (QStringList{"Brand", "new"}));
    testsupport::shoot(shown.get(), QStringLiteral("keyword-tags-editor.png"));

    ASSERT_TRUE(testsupport::click(chipsIn(shown.get(), QStringLiteral("currentTags")).at(1)));
    EXPECT_EQ(keyword->tags(), (QStringList{"brand", "core"}));
    EXPECT_EQ(saves, 1);
    // Gives the editor a turn to update its chips before they are looked up by index again.
    QCoreApplication::processEvents();

    ASSERT_TRUE(testsupport::click(chipsIn(shown.get(), QStringLiteral("suggestedTags")).at(0)));
    EXPECT_EQ(keyword->tags(), (QStringList{"brand", "core", "Brand"}));
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(texts(chipsIn(shown.get(), QStringLiteral("suggestedTags"))), QStringList{"new"});
    shown.reset();
    EXPECT_EQ(storedTags(), (QStringList{"brand", "core", "Brand"}));
}

// At most three chips are shown and the label counts the rest: five tags give a, b, c and "+2".
// Without tags the edit button has the plus symbol instead of the tag symbol.
TEST_F(KeywordTagsTest, TheCellShowsThreeChipsACountOfTheRestAndFiltersByAClickedChip)
{
    struct Case {
        QStringList tags;
        QStringList chips;
        QString more;  // empty: no count shown
        QString symbol;
    };
    const QList<Case> cases = {
        {{}, {}, {}, QStringLiteral("plus.circle")},
        {{"a", "b", "c"}, {"a", "b", "c"}, {}, QStringLiteral("tag")},
        {{"a", "b", "c", "d", "e"}, {"a", "b", "c"}, QStringLiteral("+2"), QStringLiteral("tag")},
    };
    for (const Case& c : cases) {
        keyword->setTags(c.tags);
        QStringList tapped;
        KeywordTagsCell cell(*keyword, {}, [&tapped](const QString& tag) { tapped.append(tag); }, [] {});
        cell.show();
        QList<TagChip*> chips = cell.findChildren<TagChip*>();
        EXPECT_EQ(texts(chips), c.chips) << c.tags.join(u',').toStdString();
        // A hidden label counts as empty, whatever text it holds.
        EXPECT_EQ(cell.moreLabel()->isVisible() ? cell.moreLabel()->text() : QString(), c.more);
        EXPECT_EQ(cell.editButton()->property("symbol").toString(), c.symbol);
        EXPECT_EQ(cell.editButton()->toolTip(), QStringLiteral("Edit tags"));
        if (!chips.isEmpty()) {
            EXPECT_EQ(chips.at(1)->toolTip(), QStringLiteral("Filter by 'b'"));
            ASSERT_TRUE(testsupport::click(chips.at(1)));
            EXPECT_EQ(tapped, QStringList{"b"});
        }
    }
}

TEST_F(KeywordTagsTest, TheCellsEditorOpensEmptyAndTheCellFollowsItsChanges)
{
    keyword->setTags({"a"});
    int saved = 0;
    KeywordTagsCell cell(*keyword, {"a", "b"}, [](const QString&) {}, [&saved] { ++saved; });
    cell.show();
    ASSERT_TRUE(testsupport::click(cell.editButton()));
    ASSERT_TRUE(waitUntil([&] { return cell.editor() && cell.editor()->isVisible(); }));
    // A popover the walk of every window does not open, worked by the keyboard as every popover is.
    EXPECT_EQ(testsupport::popoverProblems(*cell.editor()->window()), QStringList());
    QTest::keyClicks(cell.editor()->field(), QStringLiteral("c"));
    QTest::keyClick(cell.editor()->field(), Qt::Key_Return);
    EXPECT_EQ(saved, 1);
    ASSERT_TRUE(waitUntil([&] {
        QStringList shown;
        for (TagChip* chip : cell.findChildren<TagChip*>()) {
            // findChildren() searches the whole tree and so may also return the open editor's
            // chips; the parent check keeps the cell's own.
            if (chip->parent() == &cell && !chip->isHidden())
                shown.append(chip->text());
        }
        return shown == QStringList{"a", "c"};
    }));
    // Each opening starts with an empty field.
    QTest::keyClicks(cell.editor()->field(), QStringLiteral("half"));
    // Opens the editor again with "half" still typed, which must not survive.
    cell.showEditor();
    ASSERT_TRUE(waitUntil([&] { return cell.editor() && cell.editor()->isVisible(); }));
    EXPECT_TRUE(cell.editor()->field()->text().isEmpty());
}

TEST_F(KeywordTagsTest, TheStripCountsTagsAndPicksOrClearsTheFilter)
{
    QWidget host;
    // The host owns the strip and deletes it when the test ends.
    auto& strip = *new KeywordTagFilterStrip(*app, &host);
    host.resize(600, 60);
    host.show();
    EXPECT_FALSE(strip.isVisible());  // no tag anywhere

    // c on five keywords, a and b on three each, one keyword untagged: 9 keywords in all.
    keyword->setTags({"c", "a"});
    // Together with the keyword above, c comes to 1 + 4, a to 1 + 2 and b to 2 + 1. "A" is counted
    // apart from "a", and the empty lists add to the total of 9 alone.
    const QList<QStringList> others = {{"c", "a"}, {"c", "a"}, {"c", "b"}, {"c", "b"}, {"b"}, {}, {"A"}, {}};
    int n = 0;
    for (const QStringList& tags : others)
        addKeyword(ctx(), app, QStringLiteral("k%1").arg(++n))->setTags(tags);
    // The tags were set after the strip was built, so it has to count again before it appears.
    strip.refresh();
    ASSERT_TRUE(strip.isVisible());
    QStringList shown;
    for (const TagChip* chip : strip.chips())
        shown.append(chip->text() + u' ' + chip->look().trailing);
    EXPECT_EQ(shown, (QStringList{"All 9", "c 5", "a 3", "b 3", "A 1"}));

    QStringList picked;  // "*" for no filter
    QObject::connect(&strip, &KeywordTagFilterStrip::selectedTagChanged,
                     [&picked](const std::optional<QString>& tag) { picked.append(tag.value_or(QStringLiteral("*"))); });
    const auto click = [&strip](int at) {
        // The chips are fetched on each click, since a change of filter may replace them. Index 0
        // is "All", then c, a, b and A.
        ASSERT_TRUE(testsupport::click(strip.chips().at(at)));
        QCoreApplication::processEvents();
    };
    click(2);
    EXPECT_EQ(strip.chips().at(2)->look().fill, ColorRole::Accent);
    EXPECT_EQ(strip.chips().at(0)->look().fill, ColorRole::Secondary);
    click(3);
    click(3);  // the selected chip again clears the filter
    click(1);
    click(0);  // "All" clears it too
    // The clicks on 2, 3, 3, 1 and 0 give a, b, cleared, c, cleared.
    EXPECT_EQ(picked, (QStringList{"a", "b", "*", "c", "*"}));
    EXPECT_EQ(strip.chips().at(0)->look().fill, ColorRole::Accent);
}

} // namespace
