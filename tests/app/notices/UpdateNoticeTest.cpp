#include "app/notices/UpdateNotice.h"

#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/Wait.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// An alert is a narrow window on any screen.
constexpr int kMostWidth = 520;

QWidget* shownNotice()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("updateNotice") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Whatever the check reports (a long version a feed names, a server's text without a space, a long address),
// the window stays narrow and within the screen, and shows the whole message, wrapped.
TEST(UpdateNoticeTest, TheWindowStaysNarrowAndShowsTheWholeMessageWhateverItSays)
{
    QString longVersion;
    while (longVersion.size() < 403)
        longVersion += QStringLiteral("1.");
    longVersion += u'0';
    const QUrl page(QStringLiteral("https://example.org/get"));
    const struct {
        const char* name;
        update::CheckResult result;
        bool offersPage;
    } cases[] = {
        {"up to date", update::UpToDate{QStringLiteral("0.1.0")}, false},
        {"managed", update::ManagedBySystem{}, false},
        {"a long version", update::NewerAvailable{longVersion, QStringLiteral("0.1.0"), page}, true},
        {"a token without a space", update::CheckFailed{QString(1000, u'x')}, false},
        {"a long address",
         update::CheckFailed{QStringLiteral("Host feeds.example.org/") + QString(300, u'a') + QStringLiteral(" refused.")},
         false},
    };
    for (const auto& c : cases) {
        updatenotice::show(c.result);
        QPointer<QWidget> notice;
        ASSERT_TRUE(waitUntil([&] { return (notice = shownNotice()) != nullptr; })) << c.name;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(notice.data())) << c.name;
        EXPECT_LE(notice->frameGeometry().width(), kMostWidth) << c.name;
        EXPECT_TRUE(notice->screen()->availableGeometry().contains(notice->geometry())) << c.name;

        auto* text = notice->findChild<WrapAnywhereLabel*>(QStringLiteral("updateNoticeText"));
        EXPECT_TRUE(text) << c.name;
        if (text) {
            EXPECT_EQ(text->text(), update::message(c.result)) << c.name;
            // Every line is inside the label: it is as tall as its text at its width.
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << c.name;
        }
        EXPECT_EQ(notice->findChild<QPushButton*>(QStringLiteral("openDownloadPageButton")) != nullptr, c.offersPage)
            << c.name;

        testsupport::shoot(notice, QStringLiteral("update-notice-%1.png").arg(QString::fromLatin1(c.name).replace(u' ', u'-')));
        notice->close();
        ASSERT_TRUE(waitUntil([&] { return notice.isNull(); })) << c.name;
    }
}

} // namespace
