/*
 * Pins the text length at which a hint gets a toggle, and the exact wording for a last-synced
 * value.
 */
#include "editor/BaselineHintRule.h"

#include <gtest/gtest.h>

namespace {

TEST(BaselineHintRuleTest, TheToggleCountsVisibleCharacters)
{
    EXPECT_FALSE(baselinehint::hasToggle(QString(180, u'a')));
    EXPECT_TRUE(baselinehint::hasToggle(QString(181, u'a')));
    QString emoji;
    // Each emoji takes two UTF-16 units, so 100 of them measure 200 and a limit of 180 on size()
    // would wrongly give a toggle.
    for (int i = 0; i < 100; ++i)
        emoji += QString::fromUtf16(u"\U0001F600");
    EXPECT_EQ(emoji.size(), 200);
    EXPECT_FALSE(baselinehint::hasToggle(emoji));

    EXPECT_EQ(baselinehint::lastSyncedText({}), QStringLiteral("Last synced: no previous value"));
    EXPECT_EQ(baselinehint::lastSyncedText(QStringLiteral("50% off %1")), QStringLiteral("Last synced: 50% off %1"));
    EXPECT_EQ(baselinehint::restoreToolTip({}),
              QString::fromUtf8("Clear this field — match the empty state from the last sync."));
    EXPECT_EQ(baselinehint::restoreAccessibleText(QStringLiteral("x")),
              QStringLiteral("Restore this field to its last-synced value"));
}

} // namespace
