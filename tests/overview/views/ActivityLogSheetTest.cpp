#include "overview/views/ActivityLogSheet.h"

#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "support/Click.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/SymbolLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testsupport::child;
using testsupport::waitUntil;

// UTC+5, so that the night's events fall on other days than they would in UTC.
const QTimeZone kZone(5 * 3600);

QDateTime local(int day, int hour, int minute)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), kZone).toUTC();
}

class ActivityLogSheetTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = ctx().insert(std::make_unique<AppRecord>(
            QStringLiteral("app1"), QStringLiteral("com.example.tides"), QStringLiteral("Tides"),
            QStringLiteral("en-US"), std::nullopt, std::nullopt, Storefront::appStore, std::nullopt,
            QDateTime::currentDateTimeUtc()));
        window.resize(1000, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        delete sheet.data();
        StoreTest::TearDown();
    }

    ActivityEvent* add(ActivityType type, const QString& appId, const QString& summary, const QString& detail,
                       const QDateTime& at, ActivitySeverity severity = ActivitySeverity::info)
    {
        return ctx().insert(std::make_unique<ActivityEvent>(type, appId, summary, detail, severity, at));
    }
    void seedBusyLog()
    {
        add(ActivityType::push, "app1", "Pushed 3 locales", "de-DE, fr-FR, ja", local(4, 9, 30));
        add(ActivityType::push, "app1", "Push failed", "App Store Connect answered 409: the subtitle is too long.",
            local(4, 0, 1), ActivitySeverity::error);
        add(ActivityType::sync, "", "Synced every app", "Pulled 4 apps and 37 locales.", local(3, 23, 59));
        add(ActivityType::localeCreate, "app1", "Added Italian", QString(121, u'x'), local(3, 14, 5));
        add(ActivityType::push, "app2", "Pushed another app", "", local(3, 12, 0));
        add(ActivityType::versionCreate, "app1", "Created version 2.1", "", local(1, 10, 0));
        ctx().save();
    }

    ActivityLogSheet* open(const AppRecord* scope)
    {
        ActivityLogSheet::Options options;
        options.zone = kZone;
        options.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        options.now = [] { return local(4, 12, 0); };
        sheet = new ActivityLogSheet(scope, ctx(), options, &window);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.data()));
        return sheet;
    }

    QStringList dayLabels() const
    {
        QStringList labels;
        for (const QLabel* label : sheet->findChildren<QLabel*>("dayLabel")) {
            if (label->isVisibleTo(sheet))
                labels.append(label->text());
        }
        return labels;
    }
    QStringList rowSummaries() const
    {
        QStringList summaries;
        for (const QLabel* label : sheet->findChildren<QLabel*>("eventSummary")) {
            if (label->isVisibleTo(sheet))
                summaries.append(label->text());
        }
        return summaries;
    }
    QWidget* rowOf(const QString& summary) const
    {
        for (QLabel* label : sheet->findChildren<QLabel*>("eventSummary")) {
            if (label->text() == summary && label->isVisibleTo(sheet))
                return label->parentWidget();
        }
        ADD_FAILURE() << summary.toStdString();
        return nullptr;
    }
    QString counts() const { return child<QLabel>(*sheet, "countsLabel")->text(); }
    bool shown(const char* name) const { return child<QWidget>(*sheet, name)->isVisibleTo(sheet); }

    QWidget window;
    AppRecord* app = nullptr;
    QPointer<ActivityLogSheet> sheet;
};

TEST_F(ActivityLogSheetTest, ListsTheAppsEventsByDayNewestFirst)
{
    seedBusyLog();
    open(app);
    EXPECT_EQ(child<QLabel>(*sheet, "subtitleLabel")->text(), "Timeline for Tides");
    EXPECT_EQ(counts(), "5 events");
    // 23:59 yesterday and 00:01 today, local time, land in their own sections.
    EXPECT_EQ(dayLabels(), (QStringList{"Today", "Yesterday", "Mar 1, 2026"}));
    EXPECT_EQ(rowSummaries(), (QStringList{"Pushed 3 locales", "Push failed", "Synced every app", "Added Italian",
                                           "Created version 2.1"}));
    // A failed push is red, a good one blue; the event of every app carries no badge.
    EXPECT_EQ(rowOf("Push failed")->findChild<SymbolLabel*>("eventIcon")->role(), ColorRole::Red);
    EXPECT_EQ(rowOf("Pushed 3 locales")->findChild<SymbolLabel*>("eventIcon")->role(), ColorRole::Blue);
    EXPECT_EQ(rowOf("Synced every app")->findChild<QLabel*>("appBadge"), nullptr);
    EXPECT_TRUE(rowOf("Pushed 3 locales")->findChild<QLabel*>("eventTime")->text().startsWith("9:30"));
    EXPECT_FALSE(shown("resetButton"));
    EXPECT_FALSE(shown("filterChip"));
    EXPECT_FALSE(shown("clearSearchButton"));

    // Other apps come in with their id beside the summary, and the toggle counts as a filter.
    ASSERT_TRUE(testsupport::click(child<QToolButton>(*sheet, "includeOtherAppsToggle")));
    EXPECT_EQ(counts(), "6 of 6 · filtered");
    EXPECT_EQ(rowOf("Pushed another app")->findChild<QLabel*>("appBadge")->text(), "app2");
    EXPECT_TRUE(shown("resetButton"));
}

TEST_F(ActivityLogSheetTest, FiltersByTypeAndSearchAndResetsInOneClick)
{
    seedBusyLog();
    open(app);
    auto* picker = child<QComboBox>(*sheet, "typePicker");
    ASSERT_EQ(picker->count(), 7);
    EXPECT_EQ(picker->itemText(0), "All types");
    EXPECT_EQ(picker->itemText(3), "Locale added");
    picker->setCurrentIndex(2);  // Push
    EXPECT_EQ(counts(), "2 of 6 · filtered");
    EXPECT_EQ(rowSummaries(), (QStringList{"Pushed 3 locales", "Push failed"}));
    EXPECT_EQ(child<QLabel>(*sheet, "filterChipText")->text(), "Filter: Push");
    testsupport::shoot(sheet, "activity-log-filtered.png");

    // The chip drops the type filter and nothing else.
    ASSERT_TRUE(testsupport::click(child<QAbstractButton>(*sheet, "filterChip")));
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_FALSE(shown("filterChip"));
    EXPECT_EQ(counts(), "5 events");

    // Spaces alone filter nothing but offer the clear button.
    auto* search = child<QLineEdit>(*sheet, "searchField");
    search->setFocus();
    QTest::keyClicks(search, "  ");
    EXPECT_EQ(counts(), "5 events");
    EXPECT_TRUE(shown("clearSearchButton"));
    EXPECT_FALSE(shown("resetButton"));
    QTest::keyClicks(search, "Push ");
    EXPECT_EQ(rowSummaries(), (QStringList{"Pushed 3 locales", "Push failed"}));

    search->clear();
    QTest::keyClicks(search, "zebra");
    EXPECT_EQ(sheet->content(), ActivityTimeline::Content::noMatches);
    EXPECT_EQ(child<EmptyStatePanel>(*sheet, "noMatchesPanel")->description(),
              "No events match the current filters for \"zebra\". Clear them to see the full timeline.");
    testsupport::shoot(sheet, "activity-log-no-matches.png");
    picker->setCurrentIndex(1);
    ASSERT_TRUE(testsupport::click(child<QToolButton>(*sheet, "includeOtherAppsToggle")));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*sheet, "resetFiltersButton")));
    EXPECT_EQ(search->text(), QString());
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_FALSE(child<QToolButton>(*sheet, "includeOtherAppsToggle")->isChecked());
    EXPECT_EQ(sheet->content(), ActivityTimeline::Content::timeline);
    EXPECT_EQ(counts(), "5 events");
}

TEST_F(ActivityLogSheetTest, LongDetailsExpandAndForgetItWhenFilteredAway)
{
    seedBusyLog();
    open(app);
    EXPECT_EQ(rowOf("Pushed 3 locales")->findChild<QPushButton*>("showFullButton"), nullptr);
    auto* toggle = rowOf("Added Italian")->findChild<QPushButton*>("showFullButton");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->text(), "Show full");
    ASSERT_TRUE(testsupport::click(toggle));
    EXPECT_EQ(toggle->text(), "Collapse");

    auto* search = child<QLineEdit>(*sheet, "searchField");
    QTest::keyClicks(search, "push");
    search->clear();
    toggle = rowOf("Added Italian")->findChild<QPushButton*>("showFullButton");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->text(), "Show full");
}

TEST_F(ActivityLogSheetTest, FollowsTheStoreFromNoActivityToTheTimeline)
{
    add(ActivityType::push, "app2", "Another app's push", "", local(4, 8, 0));
    ctx().save();
    open(app);
    EXPECT_EQ(sheet->content(), ActivityTimeline::Content::noActivity);
    EXPECT_EQ(counts(), "0 events");
    EXPECT_TRUE(shown("noActivityPanel"));

    add(ActivityType::sync, "app1", "Synced Tides", "", local(4, 11, 0));
    ASSERT_TRUE(waitUntil([&] { return sheet->content() == ActivityTimeline::Content::timeline; }));
    EXPECT_EQ(rowSummaries(), QStringList{"Synced Tides"});
    EXPECT_EQ(counts(), "1 event");

    ASSERT_TRUE(testsupport::click(child<QPushButton>(*sheet, "doneButton")));
    EXPECT_TRUE(waitUntil([&] { return sheet.isNull(); }));
}

TEST_F(ActivityLogSheetTest, AStoreThatCannotBeReadShowsWhyInPlaceOfTheLog)
{
    exec(QStringLiteral("DROP TABLE ActivityEvent"));
    open(app);
    EXPECT_EQ(sheet->content(), ActivityTimeline::Content::noActivity);
    auto* panel = child<EmptyStatePanel>(*sheet, "noActivityPanel");
    EXPECT_TRUE(panel->isVisibleTo(sheet));
    EXPECT_EQ(panel->title(), "Couldn't read the activity log");
    EXPECT_FALSE(panel->description().isEmpty());
}

TEST_F(ActivityLogSheetTest, TheLogOfEveryAppBadgesEachApp)
{
    seedBusyLog();
    open(nullptr);
    EXPECT_EQ(child<QLabel>(*sheet, "subtitleLabel")->text(), "Timeline across every app");
    EXPECT_EQ(sheet->findChild<QToolButton*>("includeOtherAppsToggle"), nullptr);
    EXPECT_EQ(counts(), "6 events");
    EXPECT_EQ(rowOf("Pushed 3 locales")->findChild<QLabel*>("appBadge")->text(), "app1");
}

TEST_F(ActivityLogSheetTest, ALongLogMakesRowsAsItScrolls)
{
    for (int i = 0; i < 2000; ++i)
        add(ActivityType::sync, "app1", QStringLiteral("Sync %1").arg(i), "", local(4, 11, 0).addSecs(-60 * i));
    ctx().save();
    open(app);
    EXPECT_EQ(counts(), "2000 events");
    const qsizetype first = sheet->findChildren<QWidget*>("eventRow").size();
    EXPECT_LT(first, 200);
    QScrollBar* bar = child<QScrollArea>(*sheet, "timelineScroll")->verticalScrollBar();
    ASSERT_TRUE(waitUntil([bar] { return bar->maximum() > 0; }));  // once the first rows are laid out
    bar->setValue(bar->maximum());
    EXPECT_TRUE(waitUntil([&] { return sheet->findChildren<QWidget*>("eventRow").size() > first; }));

    // A new event at the top leaves the reader where they were.
    ASSERT_TRUE(waitUntil([bar] { return bar->value() > 0; }));
    const int reading = bar->value();
    add(ActivityType::push, "app1", "Pushed meanwhile", "", local(4, 11, 30));
    ASSERT_TRUE(waitUntil([&] { return counts() == "2001 events"; }));
    EXPECT_TRUE(waitUntil([&] { return bar->value() == reading; })) << bar->value() << " " << reading;
}

} // namespace
