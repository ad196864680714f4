// A sheet under a real window manager: xfwm4 on a 1280×800 screen (tests/app/with-window-manager starts both), which
// frames the sheet with a title bar. One sized to fit the screen only without its frame opens with its frame inside
// the screen's available area, its button row in view, and stays inside when its work makes it grow.
#include "support/Wait.h"
#include "ui/content/SheetPresenter.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

QString said(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

TEST(SheetFrameOnScreenTest, AFramedSheetStaysInsideTheScreenAsItOpensAndGrows)
{
    QWidget window;
    window.resize(900, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitUntil([&] { return !window.windowHandle()->frameMargins().isNull(); }, std::chrono::seconds(10)))
        << "the window manager framed no window";
    const QRect area = window.screen()->availableGeometry();

    auto* sheet = new QDialog;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->addStretch(1);
    layout->addWidget(buttons);
    // As tall as the screen less a few pixels: no title bar fits over it.
    sheet->resize(600, area.height() - 4);
    const QPointer<QDialog> shown(sheet);
    SheetPresenter::of(&window).present(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    const auto inside = [&] {
        return !sheet->windowHandle()->frameMargins().isNull() && area.contains(sheet->frameGeometry());
    };
    EXPECT_TRUE(waitUntil(inside, std::chrono::seconds(10)))
        << "its frame at " << said(sheet->frameGeometry()).toStdString() << " in " << said(area).toStdString();
    const QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    EXPECT_TRUE(sheet->rect().contains(QRect(ok->mapTo(sheet, QPoint()), ok->size())));

    // Its work in, it asks for more than the screen has.
    sheet->setMinimumHeight(area.height() + 100);
    EXPECT_TRUE(waitUntil(inside, std::chrono::seconds(10)))
        << "its frame at " << said(sheet->frameGeometry()).toStdString() << " in " << said(area).toStdString();
    sheet->reject();
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown.isNull();
    }));
}

} // namespace
