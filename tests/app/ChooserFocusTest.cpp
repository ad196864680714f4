// Every desktop chooser of the program, under a real window manager (tests/app/with-window-manager starts xfwm4 on a
// screen of its own), answered every way a person answers it: a path typed into its name field and Return (the list
// that completes the name is open then), a row of its list clicked and its Open button, a row double-clicked, and
// Escape. However it closed, the window that asked is the active window again, for the window manager and for the
// program (its focus window and its active window), and a control of it holds the keyboard and shows its focus
// ring. Keys go where the platform sends them, to the window that has the focus.
#include "app/SettingsWindow.h"
#include "app/SheetWalk.h"
#include "app/WindowManagerFocus.h"
#include "clients/secrets/KeychainStore.h"
#include "nav/AppNavigationModel.h"
#include "nav/OpenSettings.h"
#include "onboarding/views/OnboardingView.h"
#include "platform/prefs/PrefKeys.h"
#include "previews/views/ExportSheet.h"
#include "research/views/ResearchView.h"
#include "settings/SettingsTab.h"
#include "support/Click.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FocusRingProblems.h"
#include "support/NetworkIdle.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;
using testsupport::waitUntil;
using wmfocus::describe;
using wmfocus::idOf;
using wmfocus::managerActive;
using wmfocus::press;

enum class Kind { openFile, saveFile, folder, colour };
enum class Answer { typed, list, doubleClick, escape };

class ChooserFocusTest;

struct Chooser {
    const char* name;
    Kind kind;
    bool onboarding;  // reached on a program that starts with no credentials
    // Shows the window that asks and puts the keyboard, by Tab, on the control that opens the chooser.
    void (ChooserFocusTest::*reach)();
    // What the control opens the chooser with: Space on it, or this action of the menu it opens.
    const char* action;
    const char* pick;  // the name in the folder of picks that the list answers with
    const char* typedPick;  // the name typed, when not `pick` (a file to save that does not exist yet)
};

void PrintTo(const Chooser& chooser, std::ostream* out)
{
    *out << chooser.name;
}

class ChooserFocusTest : public sheetwalk::SheetProgramTest,
                         public ::testing::WithParamInterface<std::tuple<Chooser, Answer>> {
public:
    void onboardingKey() { reachOnboarding("pickAppStoreButton", "p8FileButton"); }
    void onboardingServiceAccount() { reachOnboarding("pickGooglePlayButton", "playFileButton"); }
    void settingsKey() { reachSettings("p8FileButton"); }
    void settingsServiceAccount() { reachSettings("playFileButton"); }
    void keywordsCsv()
    {
        prefs().set(pref::ResearchSection, ResearchView::rawValue(ResearchView::Section::tracked));
        ASSERT_NO_FATAL_FAILURE(reachInWorkspace(AppView::research, "keywordToolsButton"));
    }
    void screenshots() { ASSERT_NO_FATAL_FAILURE(reachInWorkspace(AppView::previews, "addScreenshotsButton")); }
    void colour() { ASSERT_NO_FATAL_FAILURE(reachInWorkspace(AppView::previews, "backgroundColorWell")); }
    void exportFolder()
    {
        ASSERT_NO_FATAL_FAILURE(reachInWorkspace(AppView::previews, "openExportSheetButton"));
        QWidget* sheet = testsupport::openedBy([] { press(Qt::Key_Space); });
        ASSERT_TRUE(qobject_cast<ExportSheet*>(sheet)) << describe(sheet).toStdString();
        ASSERT_NO_FATAL_FAILURE(reachIn(*sheet, "exportButton"));
    }

protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a window manager: runs through tests/app/with-window-manager, as ctest runs it";
        if (!std::get<0>(GetParam()).onboarding) {
            sheetwalk::SheetProgramTest::SetUp();
            return;
        }
        // The onboarding shows while no store's credentials are kept: the program on an empty store, with none.
        OneAppProgramTest::SetUp();
        QFile::remove(KeychainStore::filePath());
        quorvix = std::make_unique<QuorvixApp>(makeModelContainer());
        window = quorvix->openMainWindow();
        window->resize(1280, 800);
        window->show();
    }
    void TearDown() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        // An export the answer started holds its sheet open until it has written every picture.
        if (auto* sheet = qobject_cast<ExportSheet*>(asker.data())) {
            EXPECT_TRUE(waitUntil([sheet] { return !sheet->isExporting(); }));
        }
        sheetwalk::SheetProgramTest::TearDown();
    }

    void reachOnboarding(const char* store, const char* opener)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        OnboardingView* onboarding = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (onboarding = window->findChild<OnboardingView*>()) && onboarding->isVisible(); }));
        ASSERT_TRUE(testsupport::click(testsupport::shownChild<QWidget>(*onboarding, store)));
        ASSERT_NO_FATAL_FAILURE(reachIn(*window, opener));
    }

    void reachSettings(const char* opener)
    {
        opensettings::openOn(SettingsTab::credentials);
        QWidget* settings = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            settings = quorvix->settingsWindow();
            return settings && QApplication::activeWindow() == settings && managerActive() == idOf(*settings);
        }));
        ASSERT_NO_FATAL_FAILURE(reachIn(*settings, opener));
    }

    void reachInWorkspace(AppView view, const char* opener)
    {
        root->openApp(appStoreApp());
        root->nav().setActiveView(view);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_NO_FATAL_FAILURE(reachIn(*window, opener));
    }

    // Tabs round `asker` to its control `name`, once it shows.
    void reachIn(QWidget& asker, const char* name)
    {
        QWidget* opener = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            opener = testsupport::shownChild<QWidget>(asker, name);
            return opener && opener->isEnabled();
        })) << name;
        ASSERT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        testsupport::settle();
        ASSERT_TRUE(waitFor("the window to be active", [&] {
            return QApplication::activeWindow() == &asker && managerActive() == idOf(asker);
        }, [] { return describe(QApplication::activeWindow()) + QStringLiteral(", the manager's ") + managerActive(); }));
        // Tab at least once, as a person at the keyboard has in a window that shows where the focus is.
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
        ASSERT_TRUE(wmfocus::tabTo([opener](const QWidget* focus) { return focus == opener; }, 300))
            << "Tab never comes to " << name;
        this->asker = &asker;
    }

    // Makes the files and the folder the choosers are answered with.
    void makePicks()
    {
        const auto write = [this](const char* name, const QByteArray& bytes) {
            QFile file(picks.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write("AuthKey_TEST.p8", fake::FakeAppStoreConnect::credentials().privateKeyPEM.toUtf8());
        write("service-account.json", google.serviceAccountJson().toUtf8());
        write("keywords.csv", "term\n");
        QImage shot(120, 260, QImage::Format_RGB32);
        shot.fill(Qt::darkCyan);
        ASSERT_TRUE(shot.save(picks.filePath(QStringLiteral("shot.png"))));
        ASSERT_TRUE(QDir(picks.path()).mkpath(QStringLiteral("exports")));
    }

    // The row of the chooser's list that shows `name`, once its folder has been read.
    static QModelIndex rowOf(QAbstractItemView& list, const QString& name)
    {
        QModelIndex found;
        waitUntil([&] {
            const QAbstractItemModel* model = list.model();
            for (int row = 0; model && row < model->rowCount(list.rootIndex()); ++row) {
                const QModelIndex index = model->index(row, 0, list.rootIndex());
                if (index.data().toString() == name)
                    found = index;
            }
            return found.isValid();
        }, std::chrono::seconds(10));
        return found;
    }

    static QAbstractButton* acceptButton(const QDialog& chooser)
    {
        for (auto* box : chooser.findChildren<QDialogButtonBox*>()) {
            for (QAbstractButton* button : box->buttons()) {
                if (box->buttonRole(button) == QDialogButtonBox::AcceptRole && button->isVisible())
                    return button;
            }
        }
        return nullptr;
    }

    void answerFiles(QFileDialog& chooser, Answer answer, const Chooser& which)
    {
        const QString pick = QString::fromLatin1(which.pick);
        if (answer == Answer::typed) {
            auto* field = chooser.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(field && waitUntil([&] { return QApplication::focusWidget() == field; }))
                << "the focus is on " << describe(QApplication::focusWidget()).toStdString();
            ASSERT_NO_FATAL_FAILURE(press(Qt::Key_A, Qt::ControlModifier));
            ASSERT_NO_FATAL_FAILURE(
                wmfocus::type(picks.filePath(QString::fromLatin1(which.typedPick ? which.typedPick : which.pick))));
            ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Return));
            return;
        }
        chooser.setDirectory(picks.path());
        // Its list of names or its table of details, whichever it shows.
        QAbstractItemView* list = nullptr;
        for (const char* name : {"listView", "treeView"}) {
            if (auto* view = chooser.findChild<QAbstractItemView*>(QLatin1String(name)); view && view->isVisible())
                list = view;
        }
        ASSERT_TRUE(list);
        const QModelIndex row = rowOf(*list, pick);
        ASSERT_TRUE(row.isValid()) << "the list never shows " << which.pick;
        list->scrollTo(row);
        const QPoint at = list->visualRect(row).center();
        if (answer == Answer::doubleClick) {
            // As the platform delivers it, two presses that the program takes for a double-click.
            QTest::mouseDClick(chooser.windowHandle(), Qt::LeftButton, {}, list->viewport()->mapTo(&chooser, at));
            return;
        }
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(testsupport::click(acceptButton(chooser)));
    }

    void answerColour(QColorDialog& chooser, Answer answer)
    {
        if (answer == Answer::typed) {
            QLineEdit* html = nullptr;
            for (QLineEdit* field : chooser.findChildren<QLineEdit*>()) {
                if (field->isVisible() && field->text().startsWith(u'#'))
                    html = field;
            }
            ASSERT_TRUE(testsupport::click(html));
            ASSERT_NO_FATAL_FAILURE(press(Qt::Key_A, Qt::ControlModifier));
            ASSERT_NO_FATAL_FAILURE(wmfocus::type(QStringLiteral("#336699")));
            ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Return));
            return;
        }
        // The first of the basic colours.
        QWidget* wells = nullptr;
        for (QWidget* part : chooser.findChildren<QWidget*>()) {
            if (!wells && part->isVisible() && QLatin1String(part->metaObject()->className()) == "QWellArray")
                wells = part;
        }
        ASSERT_TRUE(wells);
        QTest::mouseClick(wells, Qt::LeftButton, {}, QPoint(8, 8));
        ASSERT_TRUE(testsupport::click(acceptButton(chooser)));
    }

    QTemporaryDir picks;
    QPointer<QWidget> asker;
};

TEST_P(ChooserFocusTest, TheAskerHasTheKeyboardOnceTheChooserCloses)
{
    const auto& [which, answer] = GetParam();
    ASSERT_NO_FATAL_FAILURE(makePicks());
    ASSERT_NO_FATAL_FAILURE((this->*which.reach)());
    ASSERT_TRUE(asker);
    if (which.action) {
        auto* action = window->findChild<QAction*>(QLatin1String(which.action));
        ASSERT_NE(action, nullptr) << which.action;
        action->trigger();  // as the menu the control opens would
    } else {
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Space));
    }
    QPointer<QDialog> chooser;
    ASSERT_TRUE(waitFor("the chooser to be active", [&] {
        chooser = qobject_cast<QDialog*>(QApplication::activeWindow());
        return (qobject_cast<QFileDialog*>(chooser) || qobject_cast<QColorDialog*>(chooser))
            && managerActive() == idOf(*chooser);
    }, [] { return describe(QApplication::activeWindow()) + QStringLiteral(", the manager's ") + managerActive(); }));

    // Saving over the file the list offers asks first; the answer is yes.
    QTimer overwrite;
    QObject::connect(&overwrite, &QTimer::timeout, &overwrite, [] {
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(shown);
            if (box && box->isVisible() && box->button(QMessageBox::Yes))
                box->button(QMessageBox::Yes)->click();
        }
    });
    overwrite.start(20);
    if (answer == Answer::escape) {
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Escape));
    } else if (auto* files = qobject_cast<QFileDialog*>(chooser)) {
        ASSERT_NO_FATAL_FAILURE(answerFiles(*files, answer, which));
    } else {
        ASSERT_NO_FATAL_FAILURE(answerColour(*qobject_cast<QColorDialog*>(chooser), answer));
    }
    ASSERT_TRUE(waitUntil([&] { return !chooser || !chooser->isVisible(); })) << "the chooser stayed open";

    const auto seen = [this] {
        return QStringLiteral("the program's focus window %1, active window %2 (focus on %3), the manager's %4; the "
                              "window that asked %5")
            .arg(QGuiApplication::focusWindow() ? QGuiApplication::focusWindow()->objectName() : QStringLiteral("none"),
                 describe(QApplication::activeWindow()), describe(QApplication::focusWidget()), managerActive(),
                 asker ? idOf(*asker) : QStringLiteral("gone"));
    };
    ASSERT_TRUE(waitFor("the window that asked to be active", [&] {
        return asker && QGuiApplication::focusWindow() == asker->windowHandle()
            && QApplication::activeWindow() == asker && managerActive() == idOf(*asker);
    }, seen, std::chrono::seconds(10)));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && focus->window() == asker) << seen().toStdString();
    EXPECT_EQ(testsupport::focusProblem(*asker), QString());
    // Its ring shows: drawn otherwise with the focus than without it.
    const QImage focused = focus->grab().toImage();
    focus->clearFocus();
    const QImage unfocused = focus->grab().toImage();
    focus->setFocus(Qt::OtherFocusReason);
    EXPECT_FALSE(testsupport::focusring::looksTheSame(*focus, focused, unfocused))
        << describe(focus).toStdString() << " shows no focus ring";
}

const Chooser kChoosers[] = {
    {"OnboardingKey", Kind::openFile, true, &ChooserFocusTest::onboardingKey, nullptr, "AuthKey_TEST.p8", nullptr},
    {"OnboardingServiceAccount", Kind::openFile, true, &ChooserFocusTest::onboardingServiceAccount, nullptr,
     "service-account.json", nullptr},
    {"SettingsKey", Kind::openFile, false, &ChooserFocusTest::settingsKey, nullptr, "AuthKey_TEST.p8", nullptr},
    {"SettingsServiceAccount", Kind::openFile, false, &ChooserFocusTest::settingsServiceAccount, nullptr,
     "service-account.json", nullptr},
    {"KeywordsCsv", Kind::saveFile, false, &ChooserFocusTest::keywordsCsv, "exportKeywordsCSVAction", "keywords.csv",
     "keywords-new.csv"},
    {"Screenshots", Kind::openFile, false, &ChooserFocusTest::screenshots, nullptr, "shot.png", nullptr},
    {"ExportFolder", Kind::folder, false, &ChooserFocusTest::exportFolder, nullptr, "exports", nullptr},
    {"Colour", Kind::colour, false, &ChooserFocusTest::colour, nullptr, nullptr, nullptr},
};

// Every way each chooser is answered: a double-click answers only a chooser of files (in a chooser of folders it
// goes into the folder).
std::vector<std::tuple<Chooser, Answer>> everyWay()
{
    std::vector<std::tuple<Chooser, Answer>> ways;
    for (const Chooser& chooser : kChoosers) {
        for (Answer answer : {Answer::typed, Answer::list, Answer::doubleClick, Answer::escape}) {
            const bool files = chooser.kind == Kind::openFile || chooser.kind == Kind::saveFile;
            if (answer != Answer::doubleClick || files)
                ways.emplace_back(chooser, answer);
        }
    }
    return ways;
}

std::string nameOf(const ::testing::TestParamInfo<std::tuple<Chooser, Answer>>& info)
{
    static const char* const answers[] = {"Typed", "List", "DoubleClick", "Escape"};
    return std::string(std::get<0>(info.param).name) + answers[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Choosers, ChooserFocusTest, ::testing::ValuesIn(everyWay()), nameOf);

} // namespace
