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

} // namespace
