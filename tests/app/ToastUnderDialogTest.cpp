// The export warning toast under a real window manager (tests/app/with-window-manager starts xfwm4 on a 1280×800
// screen of its own): "Details…" opens a dialog over part of the toast, and the part left in view shows on the
// screen as the window draws it, the toast's text and fill while it shows and the header once it has gone, for as
// long as the dialog is open; and it shows as it did just before the dialog opened, the main window no longer active
// once the dialog has the focus and the header under the toast drawn anew in an inactive window's look: nothing of
// it shows through the toast.
#include "app/OneAppProgramTest.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "previews/PreviewDevicePreset.h"
#include "previews/PreviewExporter.h"
#include "previews/PreviewsController.h"
#include "previews/views/PreviewsView.h"
#include "support/Click.h"
#include "support/InactivePalette.h"
#include "support/TestImages.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPalette>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;
using testsupport::waitUntil;

// How the screen shows `area` (global) against what the window draws there, over the pixels of `area` outside
// `covered` (and inside `within`, when given): the share of those pixels whose colour is more than `tolerance` (in
// any channel) from the drawn one.
struct Comparison {
    qsizetype compared = 0;
    qsizetype far = 0;
    QImage screen;
    QImage drawn;
    double farShare() const { return compared ? double(far) / double(compared) : 1.0; }
};

// The frame the window manager drew around `window`, as it published it (_NET_FRAME_EXTENTS: left, right, top, bottom);
// nothing until it has. Qt's frameGeometry() is no measure of it: asked before the manager framed the window, Qt keeps
// frame margins of none for good, and the dialog's title bar then counted as part of what it leaves in view.
std::optional<QMargins> managerFrameExtents(const QWidget& window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished(5000))
        return std::nullopt;
    const QStringList sides =
        QString::fromLatin1(xprop.readAllStandardOutput()).section(u'=', 1).split(u',', Qt::SkipEmptyParts);
    if (sides.size() != 4)
        return std::nullopt;
    int side[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        side[i] = sides[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return QMargins(side[0], side[2], side[1], side[3]);
}

// What the screen shows of `area` (global) now.
QImage onScreen(QWidget* window, const QRect& area)
{
    return window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The screen's `area` against `meant`, an image of the same area: what the window draws there, or what the screen
// showed earlier.
Comparison compare(QWidget* window, const QRect& area, const QRect& covered, const QImage& meant, int tolerance = 48,
                   const QRect& within = {})
{
    Comparison c;
    c.screen = onScreen(window, area);
    c.drawn = meant;
    if (c.screen.size() != area.size() || c.drawn.size() != area.size())
        return c;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            const QPoint at = area.topLeft() + QPoint(x, y);
            if (covered.contains(at) || (!within.isNull() && !within.contains(at)))
                continue;
            ++c.compared;
            const QColor seen = c.screen.pixelColor(x, y);
            const QColor meant = c.drawn.pixelColor(x, y);
            const int apart = std::max({std::abs(seen.red() - meant.red()), std::abs(seen.green() - meant.green()),
                                        std::abs(seen.blue() - meant.blue())});
            if (apart > tolerance)
                ++c.far;
        }
    }
    return c;
}

Comparison compare(QWidget* window, const QRect& area, const QRect& covered)
{
    return compare(window, area, covered,
                   window->grab(QRect(window->mapFromGlobal(area.topLeft()), area.size())).toImage()
                       .convertToFormat(QImage::Format_RGB32));
}

QString seen(const Comparison& c)
{
    return QStringLiteral("%1 of %2 pixels unlike").arg(c.far).arg(c.compared);
}

// An export of `panels` panels for five device classes, every fifth panel without its screenshot: the files written
// and those drawn without their screenshot.
std::pair<QStringList, QList<previewexporter::WithoutScreenshot>> warnedExport(int panels)
{
    QStringList written;
    QList<previewexporter::WithoutScreenshot> without;
    for (PreviewDevicePreset device : previewdevicepreset::allCases().mid(0, 5)) {
        for (int panel = 1; panel <= panels; ++panel) {
            written.append(QStringLiteral("exports/%1/%2.png")
                               .arg(previewdevicepreset::exportFolderName(device))
                               .arg(panel, 2, 10, QLatin1Char('0')));
            if (panel % 5 == 1)
                without.append({QStringLiteral("en-US"), device, panel,
                                QStringLiteral("The screenshot is damaged and does not decode.")});
        }
    }
    return {written, without};
}

class ToastUnderDialogTest : public OneAppProgramTest {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a window manager: runs through tests/app/with-window-manager, as ctest runs it";
        OneAppProgramTest::SetUp();
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* tides = seedApp(seed, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        seed.insert(std::make_unique<Localization>(QStringLiteral("en-US"), QStringLiteral("Tide Tables"), QString(),
                                                   QString(), QString(), QString(), QString(), std::nullopt,
                                                   std::nullopt, QDateTime::currentDateTimeUtc()))
            ->setApp(tides);
        for (int panel = 0; panel < 29; ++panel) {
            seed.insert(std::make_unique<PreviewSlot>(appId, QStringLiteral("en-US"), panel, testsupport::pngBytes(),
                                                      40, 80));
        }
        seed.save();
        start(std::move(container), QSize(1280, 800));
        root->nav().setActiveView(AppView::previews);
        ASSERT_TRUE(waitUntil([this] {
            previews = window->findChild<PreviewsView*>();
            return previews && previews->isVisible();
        }));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        testsupport::settle();
        // The toasts' clock held: a run slowed down by a busy machine would otherwise see a warning toast leave by its
        // own timer (20 s) in the middle of what the test looks at, sliding out or gone.
        clock = QDateTime::currentDateTimeUtc();
        previews->controller().setClock([this] { return clock; });
    }

    // The warning of an export of `panels` panels (warnedExport), its toast in place and on the screen as the window
    // draws it, which `shownFirst` keeps.
    void showWarning(int panels)
    {
        const auto [written, without] = warnedExport(panels);
        previews->controller().exportFinished(written, without);
        toast = previews->findChild<QWidget*>(QStringLiteral("exportToast"));
        ASSERT_NE(toast, nullptr);
        ASSERT_TRUE(waitUntil([&] { return toast->isVisible() && toast->y() == 12; }));
        // The toast with its shadow, and a little of the header around it.
        area = QRect(toast->mapToGlobal(QPoint()), toast->size()).adjusted(-4, -4, 4, 8);
        Comparison now;
        ASSERT_TRUE(waitFor("the toast on the screen", [&] { return (now = compare(window, area, {})).far == 0; },
                            [&] { return seen(now); }, std::chrono::seconds(10)));
        shownFirst = now.screen;
    }
    // "Details…" pressed, and its dialog on the screen over part of the toast.
    void openDetails()
    {
        ASSERT_TRUE(testsupport::click(previews->findChild<QToolButton*>(QStringLiteral("exportDetailsButton"))));
        ASSERT_TRUE(waitUntil([&] {
            details = previews->findChild<QDialog*>(QStringLiteral("toastDetailsSheet"));
            return details && details->isVisible();
        }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(details));
        ASSERT_TRUE(waitUntil([&] { return (frameExtents = managerFrameExtents(*details)).has_value(); },
                              std::chrono::seconds(10)))
            << "the window manager framed no dialog";
        const QRect dialog = dialogFrame();
        ASSERT_TRUE(dialog.intersects(area) && !dialog.contains(area))
            << "the dialog at " << dialog.x() << ',' << dialog.y() << ' ' << dialog.width() << 'x' << dialog.height()
            << " leaves no part of the toast in view beside it";
    }

    // Where the dialog stands on the screen now, its frame included.
    QRect dialogFrame() const { return details->geometry().marginsAdded(frameExtents.value_or(QMargins())); }

    PreviewsView* previews = nullptr;
    QWidget* toast = nullptr;
    QRect area;
    QImage shownFirst;
    QDialog* details = nullptr;
    std::optional<QMargins> frameExtents;
    QDateTime clock;
};

// Saves `images` for a person to look at, in the folder QUORVIX_SHOT_DIR names or else in a folder of the system's
// temporary one, each as "<name>-<its label>.png", and says where.
QString keptForLooking(const QString& name, const QList<std::pair<QString, QImage>>& images)
{
    QString dir = qEnvironmentVariable("QUORVIX_SHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/quorvix-test-shots");
    if (!QDir().mkpath(dir))
        return QStringLiteral("the images could not be kept: no folder %1").arg(dir);
    // One set per failure, however often the test is repeated.
    const QString stem = QStringLiteral("%1/%2-%3-%4")
                             .arg(dir, name)
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch());
    QStringList kept;
    for (const auto& [label, image] : images) {
        const QString path = QStringLiteral("%1-%2.png").arg(stem, label);
        kept.append(image.save(path) ? path : QStringLiteral("%1 (not saved)").arg(path));
    }
    return QStringLiteral("kept for looking: ") + kept.join(QStringLiteral(", "));
}

// The pixels unlike, and where the toast stood then: a failure tells a toast that moved or went from one drawn
// otherwise.
QString seenBeside(const Comparison& c, const QWidget* toast)
{
    return QStringLiteral("%1; the toast %2 at %3,%4 (%5×%6)")
        .arg(seen(c), toast->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
        .arg(toast->x())
        .arg(toast->y())
        .arg(toast->width())
        .arg(toast->height());
}

// 145 files written for 29 panels, 30 of them without their screenshot: the toast's warning is too long for its
// band, and its whole text is under "Details…". Beside the dialog that opens over it, the screen shows the toast
// as it draws itself, and the header as it draws itself once the toast has gone while the dialog is still open.
TEST_F(ToastUnderDialogTest, TheScreenBesideTheDetailsShowsWhatTheWindowDraws)
{
    PreviewsController& controller = previews->controller();
    const auto [written, without] = warnedExport(29);
    ASSERT_EQ(written.size(), 145);
    ASSERT_EQ(without.size(), 30);
    ASSERT_NO_FATAL_FAILURE(showWarning(29));
    ASSERT_NO_FATAL_FAILURE(openDetails());
    const auto saved = [](const Comparison& c, const char* name) {
        const QString dir = qEnvironmentVariable("QUORVIX_SHOT_DIR");
        if (dir.isEmpty())
            return;
        c.screen.save(QStringLiteral("%1/toast-under-details-%2-screen.png").arg(dir, QLatin1String(name)));
        c.drawn.save(QStringLiteral("%1/toast-under-details-%2-drawn.png").arg(dir, QLatin1String(name)));
    };
    Comparison now;
    EXPECT_TRUE(waitFor("the toast beside the dialog as the window draws it",
                        [&] { return (now = compare(window, area, dialogFrame())).farShare() < 0.01; },
                        [&] { return seen(now); }, std::chrono::seconds(5)));
    saved(now, "shown");

    clock = clock.addMSecs(PreviewsController::kExportWarningToastMs);
    controller.expireToasts();
    ASSERT_TRUE(waitUntil([&] { return !toast->isVisible(); }));
    EXPECT_TRUE(waitFor("the header beside the dialog as the window draws it once the toast has gone",
                        [&] { return (now = compare(window, area, dialogFrame())).farShare() < 0.01; },
                        [&] { return seen(now); }, std::chrono::seconds(5)));
    saved(now, "gone");
    details->reject();
}

class ToastBesideDetailsTest : public ToastUnderDialogTest, public ::testing::WithParamInterface<int> {};

// The warnings of 20, 145 and 725 files: once "Details…" has opened its dialog over part of the toast and the window
// manager has given the dialog the focus, the main window inactive, the part of the toast left in view beside the
// dialog shows on the screen as it did just before the dialog opened, text and fill.
TEST_P(ToastBesideDetailsTest, TheToastBesideTheDialogStaysAsItWas)
{
    // As desktop themes have it, an inactive window's controls look otherwise: whatever lies under the toast is
    // drawn anew once the dialog takes the focus.
    window->setPalette(testsupport::withInactiveLookOfADesktop(window->palette()));
    ASSERT_NO_FATAL_FAILURE(showWarning(GetParam()));
    ASSERT_NO_FATAL_FAILURE(openDetails());
    ASSERT_TRUE(QTest::qWaitForWindowActive(details));
    ASSERT_TRUE(waitUntil([&] { return !window->isActiveWindow(); }));
    testsupport::settle();
    // The capsule without its rounded ends, where nothing of the header may show through.
    const QRect capsule = QRect(toast->mapToGlobal(QPoint()), toast->size()).adjusted(toast->height() / 2, 1,
                                                                                      -toast->height() / 2, -1);
    Comparison now;
    const ::testing::AssertionResult same = waitFor(
        "the toast beside the dialog as it was before the dialog opened",
        [&] { return (now = compare(window, area, dialogFrame(), shownFirst, 8, capsule)).far == 0; },
        [&] { return seenBeside(now, toast); }, std::chrono::seconds(5));
    EXPECT_TRUE(same);
    if (!same) {
        // Which one is late: the screen, or the window's own drawing of the toast and what lies under it.
        const QImage drawn = window->grab(QRect(window->mapFromGlobal(area.topLeft()), area.size())).toImage();
        const QRect frameNow = dialogFrame();
        ADD_FAILURE() << "the dialog's frame at " << frameNow.x() << ',' << frameNow.y() << ' ' << frameNow.width()
                      << 'x' << frameNow.height() << ", the toast's area at " << area.x() << ',' << area.y() << "; "
                      << keptForLooking(QStringLiteral("toast-beside-details-%1").arg(GetParam() * 5),
                                        {{QStringLiteral("before"), shownFirst},
                                         {QStringLiteral("screen"), now.screen},
                                         {QStringLiteral("drawn"), drawn}})
                             .toStdString();
    }
    details->reject();
}

INSTANTIATE_TEST_SUITE_P(Warnings, ToastBesideDetailsTest, ::testing::Values(4, 29, 145),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param * 5) + "Files";
                         });

} // namespace
