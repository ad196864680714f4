// The message of a quit that waits for work is said to a screen reader user as an alert, without their going to look
// for it: when it appears, and again whenever what it waits for changes, but not for a change that leaves it as it
// reads.
#include "app/notices/WindDownNotice.h"
#include "platform/system/QuitWindDown.h"
#include "support/AccessibilityEvents.h"
#include "support/QStringPrinter.h"
#include "ui/widgets/Banner.h"

#include <QAccessible>
#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <chrono>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(WindDownNoticeTest, TheMessageIsAnnouncedAsAnAlertWheneverItsTextChanges)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget(&window));
    window.resize(800, 500);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const testsupport::AccessibilityOn accessibility;
    const testsupport::AccessibilityEvents reader;

    QuitWindDown windDown;
    const QString push = QStringLiteral("Pushing com.example.tides to Google Play");
    const QString exporting = QStringLiteral("Exporting preview pictures");
    QuitWindDown::Hold pushing = QuitWindDown::hold(5s, push);
    WindDownNotice notice(windDown, [&window] { return QList<QWidget*>{&window}; });
    auto* message = window.findChild<Banner*>(QStringLiteral("windDownNotice"));
    ASSERT_NE(message, nullptr);

    const auto alerts = [&reader] {
        QStringList said;
        for (const testsupport::AccessibilityEvents::Event& event : reader.ofType(QAccessible::Alert)) {
            EXPECT_EQ(event.role, QAccessible::AlertMessage);
            said.append(event.name);
        }
        return said;
    };
    EXPECT_EQ(alerts(), QStringList{WindDownNotice::text({push})});
    EXPECT_EQ(QAccessible::queryAccessibleInterface(message)->role(), QAccessible::AlertMessage);

    QuitWindDown::Hold exportHold = QuitWindDown::hold(5s, exporting);
    EXPECT_EQ(alerts(), (QStringList{WindDownNotice::text({push}), WindDownNotice::text({push, exporting})}));
    // The same work held twice reads the same: nothing more is said.
    QuitWindDown::Hold again = QuitWindDown::hold(5s, exporting);
    EXPECT_EQ(alerts().size(), 2);
    pushing = QuitWindDown::Hold();
    EXPECT_EQ(alerts().value(2), WindDownNotice::text({exporting}));
    EXPECT_EQ(alerts().size(), 3);
}

} // namespace
