// The Previews workspace in the main window, at the window's least size and at the sizes of a laptop and a
// desktop: its toasts float over the top of the workspace, never over the gallery or the editor, and a model's
// answer written as one unbroken run of letters keeps every control of the editor inside the window.
#include "app/OneAppProgramTest.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "previews/PreviewExporter.h"
#include "previews/views/PanelGallery.h"
#include "previews/views/PreviewsView.h"
#include "support/ClippedText.h"
#include "support/Shot.h"
#include "support/TestImages.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"

#include <QAbstractButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// `length` letters with no break opportunity among them, as a model may answer.
QString unbroken(qsizetype length)
{
    QString out;
    for (qsizetype i = 0; i < length; ++i)
        out += QChar(char16_t(u'a' + i % 26));
    return out;
}

QString said(const QRect& r)
{
    return QStringLiteral("%1,%2–%3,%4").arg(r.left()).arg(r.top()).arg(r.right() + 1).arg(r.bottom() + 1);
}

// An empty size stands for the window's least.
class PreviewsInTheWindowTest : public OneAppProgramTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* tides = seedApp(seed, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        seed.insert(std::make_unique<Localization>(QStringLiteral("en-US"), QStringLiteral("Tide Tables"),
                                                   QStringLiteral("High and low water, offline"), QString(),
                                                   QStringLiteral("Know every tide of every harbour."), QString(),
                                                   QString(), std::nullopt, std::nullopt,
                                                   QDateTime::currentDateTimeUtc()))
            ->setApp(tides);
        for (int panel = 0; panel < 2; ++panel) {
            seed.insert(std::make_unique<PreviewSlot>(appId, QStringLiteral("en-US"), panel,
                                                      testsupport::pngBytes(), 40, 80))
                ->setHeadline(panel == 0 ? QStringLiteral("Every tide, offline") : QStringLiteral("Plan the harbour"));
        }
        seed.save();
        const bool least = GetParam().isEmpty();
        start(std::move(container), least ? QSize(1280, 800) : GetParam());
        root->nav().setActiveView(AppView::previews);
        ASSERT_TRUE(waitUntil([this] {
            previews = window->findChild<PreviewsView*>();
            return previews && previews->isVisible();
        }));
        testsupport::settle();
        if (least) {
            window->resize(1, 1);  // held at its least by its layout
            testsupport::settle();
        }
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    static QString sizeName()
    {
        return GetParam().isEmpty() ? QStringLiteral("least")
                                    : QStringLiteral("%1x%2").arg(GetParam().width()).arg(GetParam().height());
    }
    QRect inWindow(const QWidget* widget) const { return QRect(widget->mapTo(window, QPoint()), widget->size()); }
    QWidget* gallery() const { return previews->findChild<PanelGallery*>(); }
    QWidget* editorPane() const
    {
        return previews->findChild<QSplitter*>(QStringLiteral("previewsSplit"))->widget(1);
    }
    template<class W>
    W* shown(const char* name) const
    {
        return testsupport::shownChild<W>(*previews, name);
    }

    PreviewsView* previews = nullptr;
};

// With an import toast, then with it an export toast, then a warning that names 25 panels: no toast lies over the
// gallery or the editor, a click at the headline field's centre reaches the field, and the warning's text stands
// clear of its buttons.
TEST_P(PreviewsInTheWindowTest, NoToastLiesOverTheGalleryOrTheEditor)
{
    PreviewsController& controller = previews->controller();
    // The toasts' clock stands still, so that every toast is still up when it is measured, however long a busy
    // machine takes to get there.
    const QDateTime frozen = QDateTime::currentDateTimeUtc();
    controller.setClock([frozen] { return frozen; });
    const auto paths = [](int count) {
        QStringList out;
        for (int i = 1; i <= count; ++i)
            out << QStringLiteral("exports/iphone-6.9/%1.png").arg(i, 2, 10, QLatin1Char('0'));
        return out;
    };
    QList<previewexporter::WithoutScreenshot> damaged;
    for (int panel = 1; panel <= 25; ++panel)
        damaged.append({QStringLiteral("en-US"), PreviewDevicePreset::iPhone6_9, panel,
                        QStringLiteral("The screenshot is damaged and does not decode.")});
    struct Step {
        const char* name;
        std::function<void()> show;
        bool exported;
    };
    const Step steps[] = {
        {"import", [&] { controller.showImportToast(3); }, false},
        {"export with the import", [&] {
             controller.showImportToast(3);
             controller.exportFinished(paths(2));
         }, true},
        {"warning naming 25 panels", [&] {
             controller.showImportToast(3);
             controller.exportFinished(paths(25), damaged);
         }, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " at " + sizeName().toStdString());
        step.show();
        testsupport::settle();
        // Which toasts show is not left to the wall clock, so no step measures less than it means to: the import
        // toast shows alone, and beside the newer export toast unless that one stands over its place.
        ASSERT_TRUE(controller.importToastShown());
        ASSERT_EQ(shown<QWidget>("exportToast") != nullptr, step.exported);
        if (!shown<QWidget>("importToast")) {
            ASSERT_TRUE(step.exported) << "the import toast is hidden with no other toast over it";
            const QRect importAt = inWindow(previews->findChild<QWidget*>(QStringLiteral("importToast")));
            const QRect exportAt = inWindow(shown<QWidget>("exportToast"));
            EXPECT_TRUE(importAt.left() <= exportAt.right() && exportAt.left() <= importAt.right())
                << "the import toast is hidden at " << said(importAt).toStdString() << ", clear of the export toast "
                << said(exportAt).toStdString();
        }
        const QRect galleryRect = inWindow(gallery());
        const QRect editorRect = inWindow(editorPane());
        for (const char* name : {"importToast", "exportToast"}) {
            QWidget* toast = shown<QWidget>(name);
            if (!toast)
                continue;
            const QRect at = inWindow(toast);
            EXPECT_FALSE(at.intersects(galleryRect)) << name << ' ' << said(at).toStdString() << " over the gallery "
                                                     << said(galleryRect).toStdString();
            EXPECT_FALSE(at.intersects(editorRect)) << name << ' ' << said(at).toStdString() << " over the editor "
                                                    << said(editorRect).toStdString();
        }
        auto* headline = shown<QLineEdit>("headlineField");
        ASSERT_NE(headline, nullptr);
        gallery()->findChild<QListView*>()->setFocus();
        const QPoint centre = headline->mapTo(window, headline->rect().center());
        QWidget* hit = window->childAt(centre);
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window, centre));
        EXPECT_TRUE(headline->hasFocus()) << "the click went to " << testsupport::clipped::where(hit).toStdString();

        testsupport::shoot(window, QStringLiteral("previews-toasts-%1-%2.png")
                                       .arg(sizeName(), QString::fromLatin1(step.name).replace(u' ', u'-')));
        QWidget* exported = shown<QWidget>("exportToast");
        if (!exported)
            continue;
        const QLabel* text = exported->findChild<QLabel*>(QStringLiteral("exportToastLabel"));
        ASSERT_NE(text, nullptr);
        const QRect textRect = inWindow(text);
        for (const QAbstractButton* button : exported->findChildren<QAbstractButton*>()) {
            if (button->isVisible()) {
                EXPECT_FALSE(textRect.intersects(inWindow(button)))
                    << "the text " << said(textRect).toStdString() << " runs under "
                    << button->objectName().toStdString() << ' ' << said(inWindow(button)).toStdString();
            }
        }
    }
}

// The editor at the sizes of a laptop's and a desktop's window.
class PreviewsEditorInTheWindowTest : public PreviewsInTheWindowTest {};

// "Describe this panel with AI" answered with 300 letters and no space, then a failure whose message is as long
// and unbroken: the text wraps inside its column, the canvas stays in view, and every control of the editor,
// also once the panel is chosen again, stands inside the window with nothing scrolling sideways.
TEST_P(PreviewsEditorInTheWindowTest, AnUnbrokenAnswerKeepsTheEditorInsideTheWindow)
{
    const QString description = unbroken(300);
    int asked = 0;
    openRouter.answerChats([&](const fake::CapturedChat& chat) -> std::optional<fake::Reply> {
        if (!chat.user().contains(QStringLiteral("What is on this screen?")))
            return std::nullopt;
        if (asked++ == 0)
            return fake::FakeOpenRouter::chatReply(fake::ChatAnswer(description), chat.model);
        const QJsonObject error{{QStringLiteral("message"), unbroken(280)}, {QStringLiteral("code"), 400}};
        return fake::Reply::json(400, QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}));
    });
    PreviewSlot* first = previews->controller().slotList().first();
    const auto expectInside = [&](const char* when) {
        testsupport::settle();
        SCOPED_TRACE(std::string(when) + " at " + sizeName().toStdString());
        QWidget* pane = editorPane();
        QList<QWidget*> parts = pane->findChildren<QWidget*>();
        for (const QWidget* part : std::as_const(parts)) {
            if (!part->isVisibleTo(window) || part->isWindow())
                continue;
            const QRect at = inWindow(part);
            EXPECT_TRUE(at.left() >= 0 && at.right() < window->width())
                << testsupport::clipped::where(part).toStdString() << " at " << said(at).toStdString()
                << " in a window " << window->width() << " wide";
        }
        for (const QScrollArea* column : pane->findChildren<QScrollArea*>()) {
            if (column->isVisibleTo(window)) {
                EXPECT_FALSE(column->horizontalScrollBar()->isVisible())
                    << testsupport::clipped::where(column).toStdString() << " scrolls sideways";
            }
        }
        const QWidget* canvas = shown<QWidget>("panelCanvas");
        ASSERT_NE(canvas, nullptr);
        const QRect canvasAt = inWindow(canvas);
        EXPECT_TRUE(inWindow(pane).contains(QRect(canvasAt.topLeft(), QSize(canvasAt.width(), 1))))
            << "the canvas at " << said(canvasAt).toStdString() << " left the pane " << said(inWindow(pane)).toStdString();
        for (const char* name : {"headlineField", "subheadlineField", "describeButton"})
            ASSERT_NE(shown<QWidget>(name), nullptr) << name;
    };
    const auto chooseAgain = [&] {
        auto* list = gallery()->findChild<QListView*>();
        for (int row : {1, 0}) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
            testsupport::settle();
        }
        ASSERT_EQ(previews->controller().selectedSlot(), first);
    };

    auto* describe = shown<QPushButton>("describeButton");
    ASSERT_NE(describe, nullptr);
    ASSERT_TRUE(describe->isEnabled());
    QTest::mouseClick(describe, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return first->aiDescription() == description; }));
    expectInside("with the description");
    ASSERT_NO_FATAL_FAILURE(chooseAgain());
    expectInside("with the description, the panel chosen again");
    testsupport::shoot(window, QStringLiteral("previews-unbroken-description-%1.png").arg(sizeName()));

    describe = shown<QPushButton>("describeButton");
    ASSERT_TRUE(waitUntil([&] { return describe->isEnabled(); }));
    QTest::mouseClick(describe, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shown<QWidget>("aiErrorLabel") != nullptr; }));
    expectInside("with the failure");
    ASSERT_NO_FATAL_FAILURE(chooseAgain());
    expectInside("with the failure, the panel chosen again");
}

std::string windowName(const ::testing::TestParamInfo<QSize>& info)
{
    return info.param.isEmpty()
               ? std::string("Least")
               : QStringLiteral("%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, PreviewsInTheWindowTest,
                         ::testing::Values(QSize(), QSize(1280, 800), QSize(1920, 1080)), windowName);
INSTANTIATE_TEST_SUITE_P(Windows, PreviewsEditorInTheWindowTest,
                         ::testing::Values(QSize(1280, 800), QSize(1920, 1080)), windowName);

} // namespace
