#include "nav/ShortcutTable.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

using namespace shortcuttable;

// "Group: item, item | Group: item".
QString shown(const QList<Group>& groups)
{
    QStringList parts;
    for (const Group& g : groups) {
        QStringList items;
        for (const Item& item : g.items)
            items << item.title;
        parts << g.title + QStringLiteral(": ") + items.join(QStringLiteral(", "));
    }
    return parts.join(QStringLiteral(" | "));
}

TEST(ShortcutTableTest, CapsAreWrittenInTheDesktopsNotation)
{
    EXPECT_EQ(caps(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Slash)), (QStringList{"Ctrl", "Shift", "/"}));
    EXPECT_EQ(caps(QKeySequence(Qt::META | Qt::CTRL | Qt::Key_F)), (QStringList{"Meta", "Ctrl", "F"}));
    EXPECT_EQ(caps(QKeySequence(Qt::CTRL | Qt::Key_Comma)), (QStringList{"Ctrl", ","}));
    EXPECT_EQ(caps(QKeySequence(Qt::CTRL | Qt::Key_Plus)), (QStringList{"Ctrl", "+"}));
    EXPECT_EQ(caps(QKeySequence(Qt::SHIFT)), (QStringList{"Shift"}));

    const QList<Group>& table = allGroups();
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(table[0].items.size(), 14);
    EXPECT_EQ(table[1].items.size(), 6);
    EXPECT_EQ(table[2].items.size(), 2);
    EXPECT_EQ(table[3].items.size(), 4);
    EXPECT_EQ(table[0].items[7].keys, (QStringList{"Ctrl", "Shift", "P"}));
    EXPECT_EQ(table[3].items[1].keys, (QStringList{"Ctrl", "click"}));
    // Built once: the same identities every time.
    EXPECT_EQ(&allGroups(), &table);
    EXPECT_EQ(filtered(QStringLiteral("brief"))[0].items[0].id, table[0].items[8].id);
}

// Desktops keep most Super (Meta) combinations for themselves, and one set of keys can mean only one command.
TEST(ShortcutTableTest, NoShortcutUsesMetaAndNoTwoShareTheirKeys)
{
    const QString meta = caps(QKeySequence(Qt::META)).value(0);
    ASSERT_FALSE(meta.isEmpty());
    QHash<QString, QString> taken;
    for (const Group& g : allGroups()) {
        for (const Item& item : g.items) {
            EXPECT_FALSE(item.keys.contains(meta)) << item.title.toStdString();
            const QString keys = item.keys.join(u' ');
            EXPECT_FALSE(taken.contains(keys))
                << item.title.toStdString() << " and " << taken.value(keys).toStdString() << ": " << keys.toStdString();
            taken.insert(keys, item.title);
        }
    }
}

TEST(ShortcutTableTest, FilterMatchesTitlesDetailsAndCapsNeverGroupTitles)
{
    const QString all = shown(allGroups());
    const struct {
        const char* query;
        QString expected;
    } cases[] = {
        {"", all},
        {" \t ", all},
        {"PALETTE", "Global: Command palette | Command palette: Move selection"},
        {"click", "Tables and lists: Multi-select, Range-select"},
        {"esc", "Global: Close a sheet or dialog"},
        {"ctrl shift", "Global: Getting Started, Activity log, Review & push, Edit app brief, New window"},
        {"  Ctrl Shift\t", "Global: Getting Started, Activity log, Review & push, Edit app brief, New window"},
        {"ctrlshift", ""},
        {"ctrl alt", "Global: Find app in sidebar, Toggle sidebar"},
        {"sidebar", "Global: Find app in sidebar, Toggle sidebar"},
        {"window", "Global: Settings, New window, Close window, Quit"},
        {"quit", "Global: Quit"},
        {"backspace", "Tables and lists: Delete selected keywords"},
        {"global", ""},
        {"tables", ""},
        {" zz ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(shown(filtered(QString::fromUtf8(c.query))), c.expected);
    }
}

} // namespace
