#include "overview/ActivityStyle.h"

#include <gtest/gtest.h>

namespace {

struct StyleCase {
    const char* typeRaw;
    const char* severityRaw;
    const char* label;
    const char* icon;
    ColorRole color;     // the type's own colour, as the overview strip draws it
    ColorRole logColor;  // the log's colour
};

// Unknown stored types read as sync and unknown severities as info; only the log turns failures red.
TEST(ActivityStyleTest, DrawsEachEventThroughTheOneTable)
{
    const StyleCase cases[] = {
        {"sync", "info", "Sync", "arrow.down.circle", ColorRole::Secondary, ColorRole::Secondary},
        {"sync", "error", "Sync", "arrow.down.circle", ColorRole::Secondary, ColorRole::Red},
        {"push", "error", "Push", "icloud.and.arrow.up", ColorRole::Blue, ColorRole::Red},
        {"push", "warning", "Push", "icloud.and.arrow.up", ColorRole::Blue, ColorRole::Blue},
        {"localeCreate", "info", "Locale added", "plus.circle", ColorRole::Green, ColorRole::Green},
        {"localeDelete", "warning", "Locale removed", "trash", ColorRole::Red, ColorRole::Red},
        {"versionCreate", "info", "Version created", "plus.square.on.square", ColorRole::Purple, ColorRole::Purple},
        {"aiBatch", "bogus", "AI batch", "sparkles", ColorRole::Orange, ColorRole::Orange},
        {"Push", "error", "Sync", "arrow.down.circle", ColorRole::Secondary, ColorRole::Red},
        {"", "info", "Sync", "arrow.down.circle", ColorRole::Secondary, ColorRole::Secondary},
    };
    for (const StyleCase& c : cases) {
        ActivityEvent event;
        event.setTypeRaw(QString::fromUtf8(c.typeRaw));
        event.setSeverityRaw(QString::fromUtf8(c.severityRaw));
        const ActivityType type = event.activityType();
        SCOPED_TRACE(std::string(c.typeRaw) + "/" + c.severityRaw);
        EXPECT_EQ(activitystyle::label(type), QString::fromUtf8(c.label));
        EXPECT_EQ(activitystyle::icon(type), QString::fromUtf8(c.icon));
        EXPECT_EQ(activitystyle::color(type), c.color);
        EXPECT_EQ(activitystyle::logIconColor(event), c.logColor);
    }
}

struct KindCase {
    const char* typeRaw;
    const char* kindRaw;
    const char* label;
};

// What a change's event tells beyond its type is in its label: a change not known yet, one the store had not made,
// and one it made only in part are never labelled as done.
TEST(ActivityStyleTest, AnEventOfAChangeNotDoneWholeIsNeverLabelledDone)
{
    const KindCase cases[] = {
        {"push", "", "Push"},
        {"push", "unconfirmed", "Push not confirmed"},
        {"push", "notTaken", "Push not taken"},
        {"push", "tookPart", "Push taken in part"},
        {"localeCreate", "unconfirmed", "Creation not confirmed"},
        {"localeCreate", "notTaken", "Locale not added"},
        {"localeCreate", "tookPart", "Locale added in part"},
        {"localeDelete", "", "Locale removed"},
        {"localeDelete", "unconfirmed", "Removal not confirmed"},
        {"localeDelete", "notTaken", "Locale not removed"},
        {"localeDelete", "tookPart", "Removal not finished"},
        {"versionCreate", "notTaken", "Version not created"},
        {"sync", "tookPart", "Sync"},
        {"localeDelete", "bogus", "Locale removed"},
    };
    for (const KindCase& c : cases) {
        ActivityEvent event;
        event.setTypeRaw(QString::fromUtf8(c.typeRaw));
        event.setKindRaw(QString::fromUtf8(c.kindRaw));
        EXPECT_EQ(activitystyle::label(event), QString::fromUtf8(c.label)) << c.typeRaw << "/" << c.kindRaw;
    }
}

} // namespace
