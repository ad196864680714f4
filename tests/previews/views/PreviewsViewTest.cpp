#include "previews/views/PreviewsView.h"

#include "clients/secrets/KeychainStore.h"
#include "model/RecordListModel.h"
#include "nav/Notifications.h"
#include "nav/WorkspaceRegistry.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "previews/PanelImages.h"
#include "previews/PanelLayout.h"
#include "previews/views/LivePreview.h"
#include "previews/views/PanelCanvas.h"
#include "previews/views/PanelGallery.h"
#include "previews/views/PreviewsHeader.h"
#include "previews/views/PreviewsWorkspace.h"
#include "previews/views/SlotEditor.h"
#include "ui/theme/ColorRole.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"
#include "ui/widgets/WrapAnywhereLabel.h"
#include "support/Click.h"
#include "support/DesktopChoosers.h"
#include "support/DrawnText.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/TestImages.h"
#include "support/Wait.h"

#include "../PreviewsFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QEasingCurve>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>

#include <algorithm>

using namespace previewstest;
using testsupport::child;
using testsupport::waitUntil;

namespace {

class PreviewsViewTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx());
        addLocale(ctx(), app, "en-US");
        addLocale(ctx(), app, "de-DE");
        ctx().save();
    }
    void TearDown() override
    {
        view.reset();
        StoreTest::TearDown();
    }
    PreviewsView& open()
    {
        view = std::make_unique<PreviewsView>(*app, ctx(), nullptr, [this] { return clock; });
        view->resize(1300, 960);
        view->show();
        return *view;
    }
    // Lets the context announce its changes and the editor pane drop the editor it replaced.
    void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList pngs(int count)
    {
        QStringList paths;
        const QColor colours[] = {QColor(0x3a, 0x7b, 0xd5), QColor(0xe0, 0x6c, 0x4a), QColor(0x4c, 0xaf, 0x7a)};
        for (int i = 0; i < count; ++i)
            paths.append(writePng(QDir(files.path()), QStringLiteral("shot-%1.png").arg(paths.size() + made++),
                                  {258, 559}, 144, colours[i % 3]));
        return paths;
    }
    QStackedWidget* content() const { return view->findChild<QStackedWidget*>(); }
    // Brings each toast's motion to where it is heading, through its animation, without waiting for it.
    void endToastMotion()
    {
        for (QVariantAnimation* motion : view->findChildren<QVariantAnimation*>()) {
            if (motion->state() == QAbstractAnimation::Running)
                motion->setCurrentTime(motion->direction() == QAbstractAnimation::Forward ? motion->duration() : 0);
        }
    }
    QRect inView(const QWidget* widget) const { return QRect(widget->mapTo(view.get(), QPoint()), widget->size()); }
    bool showsGallery() const { return child<QWidget>(*view, "previewsSplit")->isVisible(); }
    PreviewsController& controller() { return view->controller(); }
    // Exports every panel for the 6.5-inch phone alone into `folder`, through the sheet as a user does.
    void exportForOnePhone(const QString& folder)
    {
        ASSERT_TRUE(testsupport::click(child<QPushButton>(*view, "openExportSheetButton")));
        ExportSheet* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (sheet = view->findChild<ExportSheet*>("exportSheet")) && sheet->isVisible(); }));
        ASSERT_TRUE(testsupport::click(child<QPushButton>(*sheet, "noDevicesButton")));
        // The box itself, at the toggle's left edge, not its label.
        auto* toggle = child<QCheckBox>(*sheet, "iPhone6_5Toggle");
        ASSERT_TRUE(testsupport::click(toggle, {}, QPoint(6, toggle->height() / 2)));
        ASSERT_TRUE(toggle->isChecked());
        ASSERT_TRUE(testsupport::click(child<QPushButton>(*sheet, "exportButton")));
        auto* chooser = testsupport::shownChooser<QFileDialog>(*sheet);
        ASSERT_NE(chooser, nullptr);
        testsupport::chooseFiles(*chooser, {folder});
    }
    // Presses `button` and chooses `paths` in the file chooser it opens.
    void pressAndChoose(const char* button, const QStringList& paths)
    {
        ASSERT_TRUE(testsupport::click(child<QPushButton>(*view, button)));
        auto* chooser = testsupport::shownChooser<QFileDialog>(*view);
        ASSERT_NE(chooser, nullptr);
        testsupport::chooseFiles(*chooser, paths);
    }

    QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    AppRecord* app = nullptr;
    std::unique_ptr<PreviewsView> view;
    QTemporaryDir files;
    int made = 0;
};

TEST_F(PreviewsViewTest, TheEmptyStateOffersAIUntilAKeyIsStored)
{
    open();
    EXPECT_FALSE(showsGallery());
    QWidget* banner = child<QWidget>(*view, "aiOptionalBanner");
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(child<QPushButton>(*view, "connectAIButton")->isVisible());
    EXPECT_FALSE(child<QPushButton>(*view, "openExportSheetButton")->isEnabled());
    EXPECT_EQ(child<QLabel>(*view, "dropZoneTitleLabel")->text(), "Drop screenshots here");
    testsupport::shoot(view.get(), "previews-empty.png");

    KeychainStore::shared().set(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey);
    EXPECT_TRUE(banner->isVisible());  // nothing is asked until the settings say so
    Notifications::center().post(notify::credentialsDidUpdate);
    EXPECT_FALSE(banner->isVisible());
    EXPECT_FALSE(child<QPushButton>(*view, "connectAIButton")->isVisible());
    QPushButton* generate = view->header()->generateHeadlinesButton();
    EXPECT_TRUE(generate->isVisible());
    EXPECT_FALSE(generate->isEnabled());
    EXPECT_EQ(generate->toolTip(), "Add at least one screenshot panel before generating headlines.");
}

// In a workspace shorter than the drop page's texts and card (the least window on a screen drawn at 200 %), the page
// scrolls: every button of it stands at its height, none squeezed, and scrolling brings each whole into view.
TEST_F(PreviewsViewTest, TheEmptyStateScrollsInAShortWorkspace)
{
    open();
    view->resize(720, 280);
    settle();
    auto* page = view->findChild<QScrollArea*>(QStringLiteral("previewsEmptyPage"));
    for (QPushButton* button : child<QWidget>(*view, "previewsEmptyState")->findChildren<QPushButton*>()) {
        if (!button->isVisible())
            continue;
        EXPECT_GE(button->height(), button->minimumSizeHint().height()) << button->objectName().toStdString();
        if (!page)
            continue;
        page->ensureWidgetVisible(button, 0, 0);
        const QRect shown(button->mapTo(page->viewport(), QPoint()), button->size());
        EXPECT_TRUE(page->viewport()->rect().contains(shown)) << button->objectName().toStdString();
    }
    ASSERT_NE(page, nullptr);
    EXPECT_GT(page->verticalScrollBar()->maximum(), 0);
}

TEST_F(PreviewsViewTest, TheScreenshotChooserRunsNoLoopOfItsOwnAndGoesWithTheView)
{
    open();
    // A chooser run in an event loop of its own would keep the press from returning: one shown in such a loop is
    // noted and cancelled, so that the press returns all the same.
    bool inALoopOfItsOwn = false;
    const int level = QThread::currentThread()->loopLevel();
    QTimer watch;
    watch.setInterval(std::chrono::milliseconds(5));
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (QThread::currentThread()->loopLevel() <= level)
            return;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible()) {
                inALoopOfItsOwn = true;
                dialog->reject();
            }
        }
    });
    watch.start();
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*view, "chooseScreenshotsButton")));
    watch.stop();
    EXPECT_FALSE(inALoopOfItsOwn);
    const QPointer<QFileDialog> chooser = view->findChild<QFileDialog*>();
    ASSERT_FALSE(chooser.isNull());
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->windowModality(), Qt::WindowModal);
    EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFiles);
    // The workspace taken away while the chooser is up (its app removed, a pull ending): the chooser goes with it
    // and answers no one.
    view.reset();
    settle();
    EXPECT_TRUE(chooser.isNull());
}

TEST_F(PreviewsViewTest, ChoosingThreeScreenshotsShowsTheGallerySelectsTheFirstAndToasts)
{
    open();
    const QStringList chosen = pngs(3);
    ASSERT_NO_FATAL_FAILURE(pressAndChoose("chooseScreenshotsButton", chosen));
    ASSERT_TRUE(waitUntil([&] { return controller().slotList().size() == 3; }));
    settle();
    EXPECT_TRUE(showsGallery());
    EXPECT_EQ(controller().selectedSlot()->orderIndex(), 0);
    EXPECT_EQ(controller().selectedSlotId(), controller().selectedSlot()->id());
    EXPECT_TRUE(child<QWidget>(*view, "importToast")->isVisible());
    EXPECT_EQ(child<QLabel>(*view, "importToastLabel")->text(), "Imported 3 screenshots");
    EXPECT_EQ(child<QLabel>(*view, "panelCounterLabel")->text(), "3 / 10");
    EXPECT_EQ(child<QListView>(*view, "galleryList")->selectionModel()->selectedIndexes().value(0).row(), 0);
    EXPECT_EQ(child<QLabel>(*view, "livePreviewTitleLabel")->text(),
              QString::fromUtf8("Live preview · iPhone 6.9″ (1290 × 2796)"));
    EXPECT_TRUE(child<QPushButton>(*view, "openExportSheetButton")->isEnabled());
    EXPECT_TRUE(view->header()->applyLayoutButton()->isEnabled());
    EXPECT_EQ(view->header()->applyLayoutButton()->text(), "Apply layout to 1 other locale");
    testsupport::shoot(view.get(), "previews-gallery-iphone.png");

    // The import toast goes on its own once its time is up.
    clock = clock.addMSecs(PreviewsController::kImportToastMs);
    EXPECT_TRUE(waitUntil([&] { return !child<QWidget>(*view, "importToast")->isVisible(); }));
}

TEST_F(PreviewsViewTest, TheIPadCanvasIsAsWideAsAnIPhoneAndShorter)
{
    addPanel(ctx(), "app-1", "en-US", 0, "Count anything");
    ctx().save();
    open();
    settle();
    auto* picker = child<QComboBox>(*view, "devicePicker");
    auto* preview = child<LivePreview>(*view, "livePreview");
    EXPECT_EQ(preview->canvasSize(), QSizeF(340, 340 * 2796.0 / 1290.0));
    picker->setCurrentIndex(picker->findData(int(PreviewDevicePreset::iPad13)));
    emit picker->activated(picker->currentIndex());
    settle();
    EXPECT_EQ(controller().previewDevice(), PreviewDevicePreset::iPad13);
    EXPECT_DOUBLE_EQ(preview->canvasSize().width(), 340);
    EXPECT_NEAR(preview->canvasSize().height(), 453.33, 0.005);
    EXPECT_EQ(preview->canvas()->size(), QSize(340, 453));
    EXPECT_FALSE(ctx().hasChanges());  // the on-screen device is not the panel's
    testsupport::shoot(view.get(), "previews-gallery-ipad.png");
}

TEST_F(PreviewsViewTest, FilesDroppedOnTheGalleryAreAppendedAfterItsLastPanel)
{
    addPanel(ctx(), "app-1", "en-US", 4);
    open();
    settle();
    QListView* list = child<QListView>(*view, "galleryList");
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : pngs(3))
        urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    const QPoint at = list->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(list->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(list->viewport(), &drop);
    ASSERT_TRUE(waitUntil([&] { return controller().slotList().size() == 4; }));
    QList<qint64> indices;
    for (PreviewSlot* slot : controller().slotList())
        indices.append(slot->orderIndex());
    EXPECT_EQ(indices, (QList<qint64>{4, 5, 6, 7}));

    // Text alone is no screenshot: the drop is declined.
    QMimeData text;
    text.setText("hello");
    QDragEnterEvent declined(at, Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(list->viewport(), &declined);
    EXPECT_FALSE(declined.isAccepted());
}

TEST_F(PreviewsViewTest, DeletingAPanelAsksFirstAndSelectsTheFirstRemaining)
{
    PreviewSlot* first = addPanel(ctx(), "app-1", "en-US", 0, "First");
    PreviewSlot* second = addPanel(ctx(), "app-1", "en-US", 1, "Second");
    ctx().save();
    open();
    settle();
    controller().setSelectedSlotId(second->id());
    view->confirmDelete(second);
    QMessageBox* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = view->findChild<QMessageBox*>("deletePanelDialog")) != nullptr; }));
    EXPECT_EQ(dialog->text(), "Delete this preview panel?");
    testsupport::shoot(dialog, "previews-delete-confirmation.png");
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*dialog, "cancelDeleteButton")));
    settle();
    EXPECT_FALSE(second->isDeleted());

    view->confirmDelete(second);
    ASSERT_TRUE(waitUntil([&] { return (dialog = view->findChild<QMessageBox*>("deletePanelDialog")) != nullptr
                                       && dialog->isVisible(); }));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*dialog, "deletePanelButton")));
    settle();
    EXPECT_TRUE(second->isDeleted());
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_EQ(controller().selectedSlot(), first);
    EXPECT_EQ(child<QLabel>(*view, "panelCounterLabel")->text(), "1 / 10");
}

TEST_F(PreviewsViewTest, ACanvasDragIsSavedOnceWhenItEnds)
{
    PreviewSlot* slot = addPanel(ctx(), "app-1", "en-US", 0, "Count anything");
    slot->setSourceImageData(testsupport::pngBytes(64, QColor(0x3a, 0x7b, 0xd5)));
    ctx().save();
    open();
    settle();
    auto* canvas = child<PanelCanvas>(*view, "panelCanvas");
    canvas->grab();
    const quint64 decodes = panelimages::decodeCount();
    auto* reset = child<QPushButton>(*view, "resetPhoneButton");
    EXPECT_FALSE(reset->isEnabled());
    const QPoint start(170, 600);
    QTest::mousePress(canvas, Qt::LeftButton, {}, start);
    QTest::mouseMove(canvas, start + QPoint(40, 0));
    QTest::mouseMove(canvas, start + QPoint(80, 0));
    canvas->grab();
    EXPECT_EQ(panelimages::decodeCount(), decodes);  // each step repaints from the decoded image
    EXPECT_TRUE(ctx().hasChanges());  // written into the panel, not saved yet
    EXPECT_GT(slot->phoneOffsetX(), 0);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, start + QPoint(80, 0));
    EXPECT_FALSE(ctx().hasChanges());
    settle();
    EXPECT_TRUE(reset->isEnabled());
    ASSERT_TRUE(testsupport::click(reset));
    EXPECT_DOUBLE_EQ(slot->phoneOffsetX(), 0);
    EXPECT_EQ(slot->updatedAt(), clock);
    EXPECT_FALSE(reset->isEnabled());
}

TEST_F(PreviewsViewTest, TheEditorWritesEachEditIntoThePanelAndSavesIt)
{
    PreviewSlot* slot = addPanel(ctx(), "app-1", "en-US", 0);
    ctx().save();
    open();
    settle();
    EXPECT_FALSE(child<QWidget>(*view, "subheadlineCounter")->isVisible());
    auto* headline = child<QLineEdit>(*view, "headlineField");
    QTest::keyClicks(headline, QString(30, u'a'));
    EXPECT_EQ(slot->headline(), QString(30, u'a'));
    EXPECT_FALSE(child<QLabel>(*view, "headlineWarningLabel")->isVisible());
    QTest::keyClicks(headline, "b");
    EXPECT_TRUE(child<QLabel>(*view, "headlineWarningLabel")->isVisible());
    EXPECT_FALSE(child<QWidget>(*view, "subheadlineCounter")->isVisible());
    QTest::keyClicks(child<QLineEdit>(*view, "subheadlineField"), "x");
    EXPECT_TRUE(child<QWidget>(*view, "subheadlineCounter")->isVisible());

    auto* hex = child<QLineEdit>(*view, "backgroundHexField");
    hex->selectAll();
    QTest::keyClicks(hex, "#12");
    EXPECT_EQ(slot->backgroundHex(), "#12");
    EXPECT_FALSE(ctx().hasChanges());

    ASSERT_TRUE(testsupport::click(child<QWidget>(*view, "textColorWell")));
    auto* colors = testsupport::shownChooser<QColorDialog>(*view);
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(colors->windowModality(), Qt::WindowModal);
    colors->setCurrentColor(Qt::white);
    colors->accept();
    EXPECT_EQ(slot->textColorHex(), "#FFFFFF");

    ASSERT_TRUE(testsupport::click(child<QPushButton>(*view, "layout_overlayCenter")));
    EXPECT_EQ(slot->layoutRaw(), "overlayCenter");

    // Every step of the slider is stamped on its own.
    auto* slider = child<QSlider>(*view, "phoneSizeSlider");
    slider->setFocus();
    QList<QDateTime> stamps;
    for (int step = 0; step < 5; ++step) {
        clock = clock.addMSecs(16);
        QTest::keyClick(slider, Qt::Key_Right);
        stamps.append(slot->updatedAt());
    }
    EXPECT_EQ(stamps.last(), clock);
    EXPECT_EQ(QSet<QDateTime>(stamps.begin(), stamps.end()).size(), 5);
    EXPECT_DOUBLE_EQ(slot->phoneScale(), 1.05);
    EXPECT_EQ(child<QLabel>(*view, "phoneSizeValueLabel")->text(), QString::fromUtf8("1.05×"));
    EXPECT_FALSE(ctx().hasChanges());
    EXPECT_FALSE(child<QPushButton>(*view, "describeButton")->isEnabled());
}

TEST_F(PreviewsViewTest, TheExportToastOffersTheFolder)
{
    addPanel(ctx(), "app-1", "en-US", 0, "Count anything");
    open();
    settle();
    EXPECT_FALSE(child<QPushButton>(*view, "revealExportButton")->isVisible());
    controller().exportFinished({files.filePath("iphone-6.9/01-count-anything.png")});
    settle();
    EXPECT_TRUE(child<QWidget>(*view, "exportToast")->isVisible());
    EXPECT_EQ(child<QLabel>(*view, "exportToastLabel")->text(), "Exported 1 PNG");
    EXPECT_TRUE(child<QPushButton>(*view, "revealExportButton")->isVisible());
    testsupport::shoot(view.get(), "previews-export-toast.png");

    controller().setExportError(QStringLiteral("Couldn't write 01-count-anything.png: No space left on device"));
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = view->findChild<QMessageBox*>("exportFailedAlert")) != nullptr; }));
    EXPECT_EQ(alert->informativeText(), "Couldn't write 01-count-anything.png: No space left on device");
    ASSERT_TRUE(testsupport::click(alert->button(QMessageBox::Ok)));
    EXPECT_FALSE(controller().exportError().has_value());
    // The paths of the last good export stay for the reveal.
    EXPECT_EQ(controller().lastExportPaths().size(), 1);
}

TEST_F(PreviewsViewTest, AnExportStoppedBeforeItsFirstFileOffersNoFolder)
{
    addPanel(ctx(), "app-1", "en-US", 0, "Count anything");
    open();
    settle();
    controller().exportFinished({files.filePath("iphone-6.9/01-count-anything.png")});
    settle();
    EXPECT_TRUE(child<QToolButton>(*view, "openExportFolderButton")->isVisible());
    controller().exportStopped({}, files.filePath("elsewhere"));
    settle();
    EXPECT_TRUE(child<QWidget>(*view, "exportToast")->isVisible());
    EXPECT_FALSE(child<QToolButton>(*view, "openExportFolderButton")->isVisible());
    EXPECT_FALSE(child<QPushButton>(*view, "revealExportButton")->isVisible());
}

TEST_F(PreviewsViewTest, ExportingFromTheSheetClosesItAndToastsTheFiles)
{
    addPanel(ctx(), "app-1", "en-US", 0, "Count anything");
    addPanel(ctx(), "app-1", "en-US", 1, "Share it");
    open();
    settle();
    QTemporaryDir out;
    ASSERT_NO_FATAL_FAILURE(exportForOnePhone(out.path()));
    ASSERT_TRUE(waitUntil([&] { return controller().exportToastCount() == 2; }, std::chrono::seconds(60)));
    settle();
    EXPECT_EQ(child<QLabel>(*view, "exportToastLabel")->text(), "Exported 2 PNGs");
    EXPECT_EQ(controller().lastExportPaths().size(), 2);
    EXPECT_TRUE(QFileInfo::exists(controller().lastExportPaths().first()));
    EXPECT_EQ(view->findChild<ExportSheet*>("exportSheet"), nullptr);
}

TEST_F(PreviewsViewTest, ClosingTheSheetMidExportStopsItAndToastsWhatWasWritten)
{
    for (int i = 0; i < 6; ++i)
        addPanel(ctx(), "app-1", "en-US", i, QStringLiteral("Panel %1").arg(i + 1));
    open();
    settle();
    QTemporaryDir out;
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*view, "openExportSheetButton")));
    ExportSheet* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = view->findChild<ExportSheet*>("exportSheet")) && sheet->isVisible(); }));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*sheet, "exportButton")));
    auto* chooser = testsupport::shownChooser<QFileDialog>(*sheet);
    ASSERT_NE(chooser, nullptr);
    testsupport::chooseFiles(*chooser, {out.path()});
    sheet->close();
    ASSERT_TRUE(waitUntil([&] { return controller().exportToastShown(); }, std::chrono::seconds(60)));
    settle();
    const QString text = child<QLabel>(*view, "exportToastLabel")->text();
    EXPECT_TRUE(text.startsWith("Export stopped: ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" written to " + QDir::toNativeSeparators(out.path()))) << text.toStdString();
    EXPECT_EQ(view->findChild<ExportSheet*>("exportSheet"), nullptr);
}

TEST_F(PreviewsViewTest, TheHeaderShowsEveryControlWholeAndTheToastsStayInItsBand)
{
    addPanel(ctx(), "app-1", "en-US", 0, "Count anything");
    for (const char* code : {"fr-FR", "ja", "pt-BR", "es-MX"})
        addLocale(ctx(), app, code);
    ctx().save();
    open();
    settle();
    controller().exportFinished({files.filePath("iphone-6.9/01-count-anything.png")});
    controller().showImportToast(1);
    settle();
    // The workspace's width in windows of 1280 × 800 and 1440 × 900 beside the sidebar, and a wide one.
    for (const int width : {800, 1000, 1160, 1700}) {
        view->resize(width, 760);
        settle();
        QWidget* header = view->header();
        const QRect headerRect(header->mapTo(view.get(), QPoint()), header->size());
        const QList<QWidget*> controls = header->findChildren<QWidget*>();
        int checked = 0;
        for (QWidget* control : controls) {
            auto* label = qobject_cast<QLabel*>(control);
            if (!control->isVisibleTo(view.get())
                || !(qobject_cast<QPushButton*>(control) || qobject_cast<QComboBox*>(control)
                     || (label && !label->wordWrap() && !label->text().isEmpty())))
                continue;
            ++checked;
            const QRect at(control->mapTo(view.get(), QPoint()), control->size());
            const QString name = control->objectName() + " at " + QString::number(width);
            EXPECT_GE(control->width(), control->sizeHint().width()) << name.toStdString();
            EXPECT_TRUE(headerRect.contains(at)) << name.toStdString();
        }
        EXPECT_GE(checked, 8);
        // The toasts lie for their seconds over the header's band, side by side, and never reach the content.
        endToastMotion();
        for (const char* toast : {"importToast", "exportToast"}) {
            QWidget* t = child<QWidget>(*view, toast);
            ASSERT_TRUE(t->isVisible()) << toast << " at " << width;
            EXPECT_LT(inView(t).bottom(), content()->y()) << toast << " at " << width;
        }
        const QRect imported = child<QWidget>(*view, "importToast")->geometry();
        EXPECT_FALSE(imported.intersects(child<QWidget>(*view, "exportToast")->geometry())) << width;
        if (width == 800 || width == 1700) {
            EXPECT_EQ(view->header()->isWrapped(), width == 800) << view->width();
        }
        testsupport::shoot(view.get(), QStringLiteral("previews-header-%1.png").arg(width));
    }
}

// A toast floats over the workspace: while it shows, and once it has gone, the headline field and the gallery's first
// row stand where a person saw them before it came, and a click there lands on them. The long warning of an export
// that wrote a panel without its screenshot can be closed from the keyboard.
TEST_F(PreviewsViewTest, AToastFloatsOverTheWorkspaceAndMovesNothing)
{
    PreviewSlot* slot = addPanel(ctx(), "app-1", "en-US", 0);
    ctx().save();
    open();
    controller().setSelectedSlotId(slot->id());
    settle();
    auto* headline = child<QLineEdit>(*view, "headlineField");
    auto* list = child<QListView>(*view, "galleryList");
    const auto headlineRect = [&] { return QRect(headline->mapTo(view.get(), QPoint()), headline->size()); };
    // Where the headline field and the gallery's first row stand in the view, as a failure shows it.
    const auto places = [&] {
        const QRect row = list->visualRect(list->model()->index(0, 0))
                              .translated(list->viewport()->mapTo(view.get(), QPoint()));
        const auto said = [](const QRect& r) {
            return QStringLiteral("(%1, %2) %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        return QStringLiteral("headline field %1, first row %2").arg(said(headlineRect()), said(row)).toStdString();
    };
    const QStringList chosen = pngs(1);
    const QString written = files.filePath("iphone-6.9/01.png");
    struct Case {
        const char* name;
        const char* toast;
        std::function<void()> show;
        std::function<void()> hide;
    };
    const Case cases[] = {
        {"import", "importToast",
         [&] { ASSERT_NO_FATAL_FAILURE(pressAndChoose("addScreenshotsButton", chosen)); },
         [&] {
             clock = clock.addMSecs(PreviewsController::kImportToastMs);
             controller().expireToasts();
         }},
        {"export", "exportToast", [&] { controller().exportFinished({written}); },
         [&] {
             clock = clock.addMSecs(PreviewsController::kExportToastMs);
             controller().expireToasts();
         }},
        // The warning stays for long; the user closes it from the keyboard, from the button beside "Open folder".
        {"export warning", "exportToast",
         [&] {
             controller().exportFinished({written}, {{"en-US", PreviewDevicePreset::iPhone6_9, 1, "damaged"}});
         },
         [&] {
             auto* open = child<QToolButton>(*view, "openExportFolderButton");
             open->setFocus(Qt::TabFocusReason);
             QTest::keyClick(open, Qt::Key_Tab);
             QWidget* close = view->focusWidget();
             ASSERT_EQ(close, child<QWidget>(*view, "closeExportToastButton"));
             EXPECT_FALSE(close->accessibleName().isEmpty());
             QTest::keyClick(close, Qt::Key_Space);
         }},
    };
    QString typed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = places();
        const QPoint aimed = headlineRect().center();
        ASSERT_NO_FATAL_FAILURE(c.show());
        auto* toast = child<QWidget>(*view, c.toast);
        ASSERT_TRUE(waitUntil([&] { return toast->isVisible(); }));
        settle();
        endToastMotion();
        EXPECT_EQ(places(), before);
        // Over the top of the whole workspace, within the header's band, and no larger than its capsule.
        const QRect over(toast->mapTo(view.get(), QPoint()), toast->size());
        EXPECT_EQ(over.top(), 12);
        EXPECT_LT(over.bottom(), content()->y());
        EXPECT_EQ(over.size(), toast->sizeHint().boundedTo(toast->maximumSize()));
        EXPECT_FALSE(toast->isAncestorOf(view->childAt(over.left() - 1, over.center().y())));
        // A click where the headline field stood before the toast came lands in it, and what is typed is kept.
        QWidget* hit = view->childAt(aimed);
        ASSERT_TRUE(hit == headline || headline->isAncestorOf(hit))
            << (hit ? hit->metaObject()->className() : "nothing");
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(view.get(), aimed));
        QTest::keyClicks(view->focusWidget(), "x");
        typed += u'x';
        EXPECT_EQ(slot->headline(), typed);
        ASSERT_NO_FATAL_FAILURE(c.hide());
        EXPECT_TRUE(waitUntil([&] { return !toast->isVisible(); }));
        settle();
        EXPECT_EQ(places(), before);
    }
}

// Both toasts at once stand side by side in the header's band, and the one that stays keeps its place, and the
// button on it stays under the pointer, when the other goes. Where the band has no room for both, the newer one
// covers the older, which comes back if it outlasts it.
TEST_F(PreviewsViewTest, TwoToastsStackAndTheOneThatStaysKeepsItsPlace)
{
    addPanel(ctx(), "app-1", "en-US", 0);
    ctx().save();
    open();
    settle();
    auto* imported = child<QWidget>(*view, "importToast");
    auto* exported = child<QWidget>(*view, "exportToast");
    const auto at = [this](const QWidget* toast) { return inView(toast); };
    controller().showImportToast(2);
    settle();
    endToastMotion();
    const QRect importAlone = at(imported);
    controller().exportFinished({files.filePath("iphone-6.9/01.png")});
    settle();
    endToastMotion();
    ASSERT_TRUE(imported->isVisible() && exported->isVisible());
    EXPECT_EQ(at(imported), importAlone);
    EXPECT_EQ(at(exported).top(), importAlone.top());
    EXPECT_EQ(at(exported).left(), importAlone.right() + 1 + 8);
    const QRect exportBeside = at(exported);

    clock = clock.addMSecs(PreviewsController::kImportToastMs);
    controller().expireToasts();
    settle();
    endToastMotion();
    ASSERT_FALSE(imported->isVisible());
    EXPECT_EQ(at(exported), exportBeside);

    // A new import while the export toast shows comes beside it, and neither covers the other.
    controller().showImportToast(1);
    settle();
    endToastMotion();
    EXPECT_EQ(at(exported), exportBeside);
    EXPECT_EQ(at(imported).top(), exportBeside.top());
    EXPECT_FALSE(at(imported).intersects(exportBeside));

    // A message as wide as a toast gets, in a narrow window, leaves no room beside it: it covers the older toast,
    // which shows again once it has gone.
    view->resize(840, 960);
    settle();
    const QString folder = files.filePath(QStringLiteral("exports/") + QString(120, u'x'));
    controller().exportStopped({folder + QStringLiteral("/iphone-6.9/01.png")}, folder,
                               {{"en-US", PreviewDevicePreset::iPhone6_9, 1, "The screenshot does not decode."}});
    settle();
    endToastMotion();
    ASSERT_TRUE(exported->isVisible());
    EXPECT_LT(at(exported).bottom(), content()->y());
    EXPECT_FALSE(imported->isVisible());
    ASSERT_TRUE(testsupport::click(child<QToolButton>(*view, "closeExportToastButton")));
    settle();
    endToastMotion();
    EXPECT_FALSE(exported->isVisible());
    EXPECT_TRUE(imported->isVisible());
}

// A toast's text, its symbols and its buttons' symbols are white on the tinted capsule in either theme: a symbol in
// the palette's text colour reads black on green in the light theme.
TEST_F(PreviewsViewTest, EveryToastDrawsItsSymbolsInWhite)
{
    addPanel(ctx(), "app-1", "en-US", 0);
    ctx().save();
    open();
    settle();
    controller().showImportToast(1);
    controller().exportFinished({files.filePath("iphone-6.9/01.png")});
    for (const char* name : {"importToast", "exportToast"}) {
        SCOPED_TRACE(name);
        auto* toast = child<QWidget>(*view, name);
        for (const SymbolLabel* symbol : toast->findChildren<SymbolLabel*>())
            EXPECT_EQ(colors::color(symbol->role(), symbol->palette()), QColor(Qt::white)) << symbol->symbol().toStdString();
        for (const QToolButton* button : toast->findChildren<QToolButton*>()) {
            if (button->icon().isNull())
                continue;
            const QImage drawn = button->icon().pixmap(24).toImage().convertToFormat(QImage::Format_ARGB32);
            int inked = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                for (int x = 0; x < drawn.width(); ++x) {
                    const QColor pixel = drawn.pixelColor(x, y);
                    if (pixel.alpha() < 128)
                        continue;
                    ++inked;
                    ASSERT_GE(std::min({pixel.red(), pixel.green(), pixel.blue()}), 245)
                        << button->objectName().toStdString() << " at " << x << "," << y;
                }
            }
            EXPECT_GT(inked, 0) << button->objectName().toStdString();
        }
    }
}

// Each toast comes down from the top edge as it fades in, and goes back up as it fades out, eased in and out over
// 0.18 s, under a soft shadow. Its motion is stepped through its animation, not waited for.
TEST_F(PreviewsViewTest, AToastComesDownFromTheTopEdgeWithAFadeAndLeavesTheSameWay)
{
    addPanel(ctx(), "app-1", "en-US", 0);
    ctx().save();
    open();
    settle();
    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    struct Case {
        const char* toast;
        std::function<void()> show;
        std::function<void()> hide;
    };
    const Case cases[] = {
        {"importToast", [&] { controller().showImportToast(1); },
         [&] {
             clock = clock.addMSecs(PreviewsController::kImportToastMs);
             controller().expireToasts();
         }},
        {"exportToast", [&] { controller().exportFinished({files.filePath("iphone-6.9/01.png")}); },
         [&] { controller().closeExportToast(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        auto* toast = child<QWidget>(*view, c.toast);
        auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(toast->graphicsEffect());
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->color(), QColor(0, 0, 0, qRound(0.18 * 255)));
        EXPECT_EQ(shadow->blurRadius(), 6);
        EXPECT_EQ(shadow->offset(), QPointF(0, 2));
        const auto opacity = [shadow] { return shadow->property("opacity").toReal(); };
        auto* motion = view->findChild<QVariantAnimation*>(QLatin1String(c.toast) + QLatin1String("Motion"));
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(motion->duration(), 180);
        EXPECT_EQ(motion->easingCurve(), easeInOut);

        c.show();
        ASSERT_TRUE(toast->isVisible());
        ASSERT_EQ(motion->state(), QAbstractAnimation::Running);
        EXPECT_EQ(motion->direction(), QAbstractAnimation::Forward);
        motion->setCurrentTime(0);
        EXPECT_EQ(toast->geometry().bottom() + 1, 0);  // just above the top edge
        EXPECT_EQ(opacity(), 0.0);
        motion->setCurrentTime(90);
        EXPECT_GT(toast->y(), -toast->height());
        EXPECT_LT(toast->y(), 12);
        EXPECT_GT(opacity(), 0.0);
        EXPECT_LT(opacity(), 1.0);
        motion->setCurrentTime(180);
        EXPECT_EQ(motion->state(), QAbstractAnimation::Stopped);
        EXPECT_EQ(toast->y(), 12);
        EXPECT_EQ(opacity(), 1.0);

        c.hide();
        ASSERT_EQ(motion->state(), QAbstractAnimation::Running);
        EXPECT_EQ(motion->direction(), QAbstractAnimation::Backward);
        EXPECT_TRUE(toast->isVisible());  // on its way out
        motion->setCurrentTime(90);
        EXPECT_LT(toast->y(), 12);
        EXPECT_LT(opacity(), 1.0);
        motion->setCurrentTime(0);
        EXPECT_EQ(motion->state(), QAbstractAnimation::Stopped);
        EXPECT_EQ(toast->geometry().bottom() + 1, 0);
        EXPECT_FALSE(toast->isVisible());
    }
}

// A warning too long for the header's band says, in one line, how many files it wrote and which panel is the
// first without its screenshot and how many more; "Details…" opens the whole list, to read and copy. Its text
// never runs under its buttons, from a window's least width up.
TEST_F(PreviewsViewTest, AWarningTooLongForTheHeaderSaysItsCountsAndListsEveryPanelUnderDetails)
{
    addPanel(ctx(), "app-1", "en-US", 0);
    ctx().save();
    open();
    settle();
    QStringList paths;
    QList<previewexporter::WithoutScreenshot> damaged;
    for (int panel = 1; panel <= 25; ++panel) {
        paths << files.filePath(QStringLiteral("iphone-6.9/%1.png").arg(panel));
        damaged.append({QStringLiteral("en-US"), PreviewDevicePreset::iPhone6_9, panel, QStringLiteral("Damaged.")});
    }
    controller().exportFinished(paths, damaged);
    settle();
    endToastMotion();
    auto* toast = child<QWidget>(*view, "exportToast");
    auto* text = child<QLabel>(*view, "exportToastLabel");
    EXPECT_EQ(text->text(),
              "Exported 25 PNGs, 25 of them without their screenshots: Panel 1 (en-US) and 24 more");
    for (const int width : {1300, 960, view->minimumSizeHint().width()}) {
        view->resize(width, 760);
        settle();
        SCOPED_TRACE(width);
        EXPECT_LT(inView(toast).bottom(), content()->y());
        EXPECT_GE(inView(toast).left(), 0);
        EXPECT_LE(inView(toast).right(), width - 1);
        for (const QAbstractButton* button : toast->findChildren<QAbstractButton*>()) {
            if (button->isVisible()) {
                EXPECT_FALSE(inView(text).intersects(inView(button))) << button->objectName().toStdString();
            }
        }
    }

    ASSERT_TRUE(testsupport::click(child<QToolButton>(*view, "exportDetailsButton")));
    QDialog* details = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (details = view->findChild<QDialog*>("toastDetailsSheet")) && details->isVisible(); }));
    auto* list = child<QPlainTextEdit>(*details, "toastDetailsText");
    EXPECT_TRUE(list->isReadOnly());
    EXPECT_TRUE(list->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QStringList everyPanel{"Exported 25 PNGs, 25 of them without their screenshots:"};
    for (int panel = 1; panel <= 25; ++panel)
        everyPanel << QStringLiteral("Panel %1 (en-US) in iphone-6.9: Damaged.").arg(panel);
    EXPECT_EQ(list->toPlainText().split(u'\n'), everyPanel);
    details->reject();
}

TEST_F(PreviewsViewTest, DescribeIsOffForAPanelWithoutImageBytesAndSaysWhy)
{
    PreviewSlot* panel = addPanel(ctx(), "app-1", "en-US", 0, "Empty file");
    panel->setSourceImageData(QByteArray());
    ctx().save();
    open();
    settle();
    ASSERT_TRUE(panel->hasSourceImage());
    QPushButton* describe = child<QPushButton>(*view, "describeButton");
    EXPECT_FALSE(describe->isEnabled());
    EXPECT_TRUE(describe->toolTip().contains("no image bytes")) << describe->toolTip().toStdString();

    // A typeface of one weight says so where it is picked.
    auto* fonts = child<QComboBox>(*view, "fontPicker");
    const QString rounded =
        fonts->itemData(fonts->findData(int(PreviewFontOption::rounded)), Qt::ToolTipRole).toString();
    EXPECT_TRUE(rounded.contains("one weight only")) << rounded.toStdString();
    EXPECT_TRUE(fonts->itemData(fonts->findData(int(PreviewFontOption::system)), Qt::ToolTipRole).toString().isEmpty());
}

// A panel whose screenshot does not decode says why on the screen of its live preview, where an empty slot shows
// the bare placeholder; an export names it and reads as a warning, not a plain success.
TEST_F(PreviewsViewTest, APanelWhoseScreenshotDoesNotDecodeSaysWhyAndItsExportWarns)
{
    const QByteArray png = testsupport::pngBytes(64);
    PreviewSlot* broken = addPanel(ctx(), "app-1", "en-US", 0, "Count anything");
    broken->setSourceImageData(png.left(png.size() - 20));
    PreviewSlot* empty = addPanel(ctx(), "app-1", "en-US", 1, "Count anything");
    ctx().save();
    open();
    settle();
    const QString damaged = panelimages::failureText(panelimages::Failure::damaged);
    auto* canvas = child<PanelCanvas>(*view, "panelCanvas");
    ASSERT_TRUE(waitUntil([&] { return canvas->accessibleDescription() == damaged; }));
    testsupport::shoot(view.get(), "previews-screenshot-not-drawn.png");
    // The words are painted under the symbol, where the empty slot's screen is bare.
    const PanelGeometry g = panellayout::layout(PanelValues::read(*broken), QSizeF(canvas->size()));
    const QRect below = QRectF(g.deviceRect().left(), g.deviceCentre.y() + 0.05 * canvas->width(),
                               g.deviceRect().width(), 0.1 * canvas->height())
                            .toAlignedRect();
    const QImage said = canvas->grab().toImage().copy(below);
    controller().setSelectedSlotId(empty->id());
    settle();
    canvas = child<PanelCanvas>(*view, "panelCanvas");
    EXPECT_TRUE(canvas->accessibleDescription().isEmpty());
    EXPECT_NE(canvas->grab().toImage().copy(below), said);

    QTemporaryDir out;
    ASSERT_NO_FATAL_FAILURE(exportForOnePhone(out.path()));
    ASSERT_TRUE(waitUntil([&] { return controller().exportToastShown(); }, std::chrono::seconds(60)));
    settle();
    const QString expected = "Exported 2 PNGs, 1 of them without its screenshot:\nPanel 1 (en-US) in iphone-6.5: "
        + damaged;
    auto* toast = child<TintedPanel>(*view, "exportToast");
    const QList<testsupport::Drawn> shown = testsupport::drawnTexts(toast);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const testsupport::Drawn& d) { return d.text == expected; }))
        << child<QLabel>(*view, "exportToastLabel")->text().toStdString();
    EXPECT_EQ(toast->look().fill, ColorRole::Orange);
    EXPECT_EQ(toast->findChild<SymbolLabel*>()->symbol(), "exclamationmark.triangle.fill");
    EXPECT_EQ(controller().lastExportPaths().size(), 2);
    testsupport::shoot(view.get(), "previews-export-without-screenshot.png");
}

TEST_F(PreviewsViewTest, ConnectAIOpensSettingsOnCredentials)
{
    open();
    int opened = 0;
    Notifications::center().observe(notify::openSettings, view.get(), [&](const QVariant&) { ++opened; });
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("revenue"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*view, "bannerConnectAIButton")));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), "credentials");
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("revenue"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(*view, "connectAIButton")));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), "credentials");
}

TEST_F(PreviewsViewTest, TheLivePreviewShowsWhatTheAISeesAndItsLastFailure)
{
    PreviewSlot* slot = addPanel(ctx(), "app-1", "en-US", 0, "Count anything");
    open();
    settle();
    EXPECT_FALSE(child<QWidget>(*view, "aiDescriptionBlock")->isVisible());
    EXPECT_FALSE(child<QWidget>(*view, "aiErrorLabel")->isVisible());
    slot->setAiDescription(QStringLiteral("A list of scanned receipts with totals."));
    controller().setAiError(QStringLiteral("OpenRouter API key missing. Add it in Settings."));
    controller().setAiRunning(QStringLiteral("Analyzing screenshot"));
    settle();
    EXPECT_TRUE(child<QWidget>(*view, "aiDescriptionBlock")->isVisible());
    EXPECT_EQ(child<WrapAnywhereLabel>(*view, "aiDescriptionLabel")->text(), "A list of scanned receipts with totals.");
    EXPECT_TRUE(child<QWidget>(*view, "aiErrorLabel")->isVisible());
    EXPECT_EQ(child<QLabel>(*view, "aiTaskLabel")->text(), "Analyzing screenshot");
    EXPECT_FALSE(view->header()->generateHeadlinesButton()->isEnabled());
}

TEST_F(PreviewsViewTest, FilesDroppedOnTheEmptyStateBecomeTheFirstPanels)
{
    open();
    QWidget* empty = child<QWidget>(*view, "previewsEmptyState");
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : pngs(2))
        urls.append(QUrl::fromLocalFile(path));
    mime.setUrls(urls);
    const QPoint at = empty->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(empty, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(child<QLabel>(*view, "dropZoneTitleLabel")->text(), "Drop to import");
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(empty, &drop);
    EXPECT_EQ(child<QLabel>(*view, "dropZoneTitleLabel")->text(), "Drop screenshots here");
    ASSERT_TRUE(waitUntil([&] { return controller().slotList().size() == 2; }));
    settle();
    EXPECT_TRUE(showsGallery());
    EXPECT_EQ(child<QLabel>(*view, "importToastLabel")->text(), "Imported 2 screenshots");
}

TEST_F(PreviewsViewTest, ALocaleSwitchLeavesTheSelectionAndShowsNoPanelUntilOneIsPicked)
{
    addPanel(ctx(), "app-1", "en-US", 0, "English");
    PreviewSlot* chosen = addPanel(ctx(), "app-1", "en-US", 1, "Chosen");
    PreviewSlot* german = addPanel(ctx(), "app-1", "de-DE", 0, "Deutsch");
    open();
    settle();
    QList<PreviewSlot*> shown;
    QObject::connect(view.get(), &PreviewsView::slotEditorShown, view.get(),
            [&](SlotEditor*, PreviewSlot* slot) { shown.append(slot); });
    QListView* list = child<QListView>(*view, "galleryList");
    ASSERT_TRUE(testsupport::click(list->viewport(), {}, list->visualRect(list->model()->index(1, 0)).center()));
    EXPECT_EQ(controller().selectedSlotId(), chosen->id());
    EXPECT_EQ(shown, QList<PreviewSlot*>{chosen});

    auto* picker = child<QComboBox>(*view, "localePicker");
    EXPECT_EQ(picker->currentData().toString(), "en-US");
    picker->setCurrentIndex(picker->findData(QStringLiteral("de-DE")));
    emit picker->activated(picker->currentIndex());
    settle();
    EXPECT_EQ(controller().locale(), "de-DE");
    EXPECT_EQ(child<QLabel>(*view, "panelCounterLabel")->text(), "1 / 10");
    EXPECT_TRUE(child<QWidget>(*view, "noPanelSelectedPlaceholder")->isVisible());
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_EQ(controller().selectedSlotId(), chosen->id());  // kept, though it names no panel here

    ASSERT_TRUE(testsupport::click(list->viewport(), {}, list->visualRect(list->model()->index(0, 0)).center()));
    EXPECT_EQ(controller().selectedSlot(), german);
    settle();
    EXPECT_EQ(child<QLineEdit>(*view, "headlineField")->text(), "Deutsch");
}

TEST(PreviewsWorkspace, TheFrameFindsThePreviewsTab)
{
    WorkspaceRegistry registry;
    EXPECT_FALSE(registry.hasWorkspace(AppView::previews));
    previewsworkspace::add(registry);
    EXPECT_TRUE(registry.hasWorkspace(AppView::previews));
}

} // namespace
