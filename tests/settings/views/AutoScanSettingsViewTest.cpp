#include "settings/views/AutoScanSettingsView.h"

#include "settings/views/SettingsViewFixture.h"
#include "ui/content/MinuteTick.h"
#include "ui/widgets/SymbolTextLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::waitUntil;

class AutoScanSettingsViewTest : public settingstest::SettingsViewTest<AutoScanSettingsView> {
protected:
    AutoScanSettingsView& open()
    {
        AutoScanSettings::Environment environment;
        environment.now = [this] { return now; };
        environment.timeZone = [] { return QTimeZone("Europe/Berlin"); };
        environment.locale = [] { return QLocale(QLocale::English, QLocale::UnitedKingdom); };
        return show(std::move(environment));
    }
    QString text(const char* name) const { return child<SymbolTextLabel>(name)->text(); }

    QDateTime now = QDateTime(QDate(2025, 1, 15), QTime(10, 0), QTimeZone("Europe/Berlin"));
};

TEST_F(AutoScanSettingsViewTest, TheFirstOpeningCreatesTheRecordAndShowsTheSwitchOff)
{
    open();
    EXPECT_EQ(storedRows(QStringLiteral("AppSettings")), 1);
    EXPECT_FALSE(child<QCheckBox>("autoScanSwitch")->isChecked());
    auto* hour = child<QComboBox>("hourPicker");
    EXPECT_EQ(hour->currentText(), QStringLiteral("09:00"));
    EXPECT_EQ(hour->count(), 24);
    EXPECT_EQ(hour->itemText(0), QStringLiteral("00:00"));
    EXPECT_EQ(hour->itemText(23), QStringLiteral("23:00"));
    EXPECT_FALSE(hour->isEnabled());
    EXPECT_FALSE(shown("nextRunLabel"));
    EXPECT_FALSE(shown("lastAutoScanLabel"));
}

TEST_F(AutoScanSettingsViewTest, OpeningWritesNothingAndTheHourPickerStoresBothFields)
{
    storeSettings();  // on, at 14:00
    open();
    auto* hour = child<QComboBox>("hourPicker");
    EXPECT_TRUE(child<QCheckBox>("autoScanSwitch")->isChecked());
    EXPECT_EQ(hour->currentText(), QStringLiteral("14:00"));
    EXPECT_TRUE(hour->isEnabled());
    EXPECT_EQ(writes(), 0);  // neither the defaults nor the stored values written back

    hour->setFocus();
    QTest::keyClick(hour, Qt::Key_Down);
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(text("nextRunLabel"), QStringLiteral("Next run: Today, 15:00 (only while Quorvix is open)"));
    reopen();
    const AppSettings* stored = ctx().fetchFirst<AppSettings>();
    EXPECT_EQ(stored->autoScanHour(), 15);
    EXPECT_TRUE(stored->autoScanEnabled());
}

TEST_F(AutoScanSettingsViewTest, TheNextRunAndLastScanLinesFollowTheSwitchAndTheRecord)
{
    AppSettings* stored = storeSettings();
    stored->setAutoScanHour(9);
    stored->setLastAutoScanAt(QDateTime(QDate(2025, 1, 14), QTime(9, 5), QTimeZone("Europe/Berlin")));
    ctx().save();
    open();
    // Today's hour has passed and nothing ran today: the scheduler's next check runs it.
    EXPECT_EQ(text("nextRunLabel"),
              QStringLiteral("Next run: Today, at the next check within 15 minutes (only while Quorvix is open)"));
    EXPECT_EQ(text("lastAutoScanLabel"), QStringLiteral("Last auto-scan: 14 Jan 2025, 09:05"));

    stored->setLastAutoScanAt(QDateTime(QDate(2025, 1, 15), QTime(9, 2), QTimeZone("Europe/Berlin")));
    EXPECT_TRUE(waitUntil([&] {
        return text("nextRunLabel") == QStringLiteral("Next run: Tomorrow, 09:00 (only while Quorvix is open)");
    }));
    EXPECT_EQ(text("lastAutoScanLabel"), QStringLiteral("Last auto-scan: 15 Jan 2025, 09:02"));

    toggle(child<QCheckBox>("autoScanSwitch"));
    EXPECT_FALSE(shown("nextRunLabel"));
    EXPECT_TRUE(shown("lastAutoScanLabel"));
    EXPECT_FALSE(child<QComboBox>("hourPicker")->isEnabled());
    EXPECT_FALSE(ctx().fetchFirst<AppSettings>()->autoScanEnabled());
}

TEST_F(AutoScanSettingsViewTest, TheNextRunIsWordedAgainWhenTheTabIsShownAndAsTheClockMoves)
{
    const QTimeZone berlin("Europe/Berlin");
    AppSettings* stored = storeSettings();  // on, at 14:00
    stored->setLastAutoScanAt(QDateTime(QDate(2025, 1, 15), QTime(14, 5), berlin));
    ctx().save();
    now = QDateTime(QDate(2025, 1, 15), QTime(15, 0), berlin);
    open();
    EXPECT_EQ(text("nextRunLabel"), QStringLiteral("Next run: Tomorrow, 14:00 (only while Quorvix is open)"));

    // The next morning nothing stored has changed, and showing the tab again words the line for the new day.
    view->hide();
    now = QDateTime(QDate(2025, 1, 16), QTime(10, 0), berlin);
    view->show();
    EXPECT_EQ(text("nextRunLabel"), QStringLiteral("Next run: Today, 14:00 (only while Quorvix is open)"));

    // Left on screen past the hour, the line follows the minute tick.
    now = QDateTime(QDate(2025, 1, 16), QTime(15, 0), berlin);
    MinuteTick::shared().setInterval(20ms);
    EXPECT_TRUE(waitUntil([&] {
        return text("nextRunLabel")
            == QStringLiteral("Next run: Today, at the next check within 15 minutes (only while Quorvix is open)");
    })) << text("nextRunLabel").toStdString();
    MinuteTick::shared().setInterval(1min);
}

} // namespace
