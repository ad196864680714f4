// The program on a laptop's 1280×800 screen, in a window of that size and in its least one, filled with long texts
// from outside: a store search that found an app whose name is 300 letters without a space (by a maker of such a
// name), a snapshot saved under such a name, an app of such a name in the sidebar (and open, in every workspace), a
// tracked term of 300 characters (and, for the sheets, one of the 300 letters), an open app whose bundle id is 300
// characters. Every tooltip that any control, list row or tab of any workspace, sheet or settings tab shows, every
// popup the program opens and every banner lies inside the screen (a banner inside its window) and shows its whole
// text or ends in "…"; every label that cuts its text ends it in "…" and has a tooltip that shows it whole; wherever
// one of the long texts shows cut short (a label, a list's row, a prompt), the pointer resting on it shows it whole
// and no accessible name holds it cut; and every banner and error line, whatever built it, is the kit's.
#include "ai/views/AISuggestButton.h"
#include "app/OneAppProgramTest.h"
#include "app/SheetWalk.h"
#include "app/root/RootController.h"
#include "keywords/views/KeywordTableModel.h"
#include "keywords/views/KeywordsView.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "model/records/TopAppSnapshot.h"
#include "nav/AppNavigationModel.h"
#include "nav/OpenSettings.h"
#include "review/SnapshotManager.h"
#include "settings/SettingsTab.h"
#include "support/AccessibilityProblems.h"
#include "support/Click.h"
#include "support/ClippedText.h"
#include "support/CutText.h"
#include "support/FocusRingProblems.h"
#include "support/HandBuiltMessages.h"
#include "support/Shot.h"
#include "support/ShownText.h"
#include "support/TabOrderProblems.h"
#include "support/ToolTips.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/widgets/Banner.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <iostream>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

const QString kLongName(300, u'S');
// The maker of the app of the long name, as long and as different.
const QString kLongDeveloper(300, u'D');
// A tracked term of 300 characters, words and all.
const QString kLongTerm = [] {
    QString term = QStringLiteral("tide chart for");
    while (term.size() < 292)
        term += QStringLiteral(" every harbour");
    return term.left(292) + QStringLiteral(" weekend");
}();

// The open app's bundle id, of 300 characters in dotted parts as a store allows.
const QString kLongBundle = [] {
    QString id = QStringLiteral("net.harbouratlas");
    for (int part = 0; id.size() < 300; ++part)
        id += QStringLiteral(".tidesdeluxe%1").arg(part, 2, 10, QLatin1Char('0'));
    return id.left(300);
}();

// The long texts from outside that the store holds, each shown whole or cut with a way to read it whole.
const QStringList kLongTexts{kLongName, kLongDeveloper, kLongTerm, kLongBundle};

// The main window's size: the least it allows, or a laptop's whole screen.
enum class WindowSize { least, laptop };

// The widest tooltip shown, and where; the same of those that show the long name.
struct Widest {
    int width = 0;
    QString where;
    int withName = 0;
    QString whereWithName;
};

// Shows the tooltip of every control, list row and tab under `root` as a pause of the pointer over it would,
// and adds to `problems` what is wrong with each one shown.
void checkToolTips(QWidget* root, const QString& screen, QStringList& problems, Widest& widest, int& shown)
{
    const auto check = [&](QWidget* widget, const QPoint& at, const QString& what) {
        QLabel* tip = testsupport::hoverForToolTip(widget, at);
        if (!tip)
            return;
        ++shown;
        const QString where = screen + u' ' + testsupport::clipped::where(widget) + what;
        const int width = tip->frameGeometry().width();
        if (width > widest.width) {
            widest.width = width;
            widest.where = where;
        }
        if (tip->text().contains(kLongName.left(40)) && width > widest.withName) {
            widest.withName = width;
            widest.whereWithName = where;
        }
        for (const QString& problem : testsupport::toolTipProblems(tip))
            problems << where + QStringLiteral(": ") + problem;
    };
    // The tooltip label is a window under the widget it was shown for, and goes when the next one comes.
    QList<QPointer<QWidget>> widgets{root};
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isWindow())
            widgets.append(widget);
    }
    for (const QPointer<QWidget>& widget : std::as_const(widgets)) {
        if (!widget || !widget->isVisible())
            continue;
        if (!widget->toolTip().isEmpty())
            check(widget, widget->rect().center(), QString());
        if (auto* bar = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < bar->count(); ++i) {
                if (!bar->tabToolTip(i).isEmpty())
                    check(bar, bar->tabRect(i).center(), QStringLiteral(" tab %1").arg(i));
            }
        }
        auto* view = qobject_cast<QAbstractItemView*>(widget);
        if (!view || !view->model())
            continue;
        // Every cell in sight: its tooltip, or the one its delegate shows for that point.
        const QAbstractItemModel* model = view->model();
        const QRect sight = view->viewport()->rect();
        for (int row = 0; row < std::min(model->rowCount(view->rootIndex()), 200); ++row) {
            for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                const QRect cell = view->visualRect(model->index(row, column, view->rootIndex()));
                if (cell.isValid() && sight.intersects(cell))
                    check(view->viewport(), cell.intersected(sight).center(),
                          QStringLiteral(" row %1 column %2").arg(row).arg(column));
            }
        }
    }
}

class LongTextSurfacesTest : public OneAppProgramTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* tides = seedApp(seed, QStringLiteral("Tide Tables"), kLongBundle);
        tides->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));  // the header offers its versions
        // Versions at the store, for the header's list of them.
        tides->setEditableVersionId(asc.addVersion(appId, QStringLiteral("2.1")));
        tides->setEditableVersionString(QStringLiteral("2.1"));
        asc.addVersion(appId, QStringLiteral("2.0"), QStringLiteral("READY_FOR_SALE"));
        for (const char* locale : {"en-US", "de-DE"}) {
            seed.insert(std::make_unique<Localization>(QString::fromLatin1(locale), QStringLiteral("Tide Tables"),
                                                       QStringLiteral("High and low water"), QString(),
                                                       QStringLiteral("Every tide, offline."), QString(), QString(),
                                                       std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()))
                ->setApp(tides);
        }
        for (int panel = 0; panel < 2; ++panel) {  // panels to translate
            seed.insert(std::make_unique<PreviewSlot>(appId, QStringLiteral("en-US"), panel))
                ->setHeadline(QStringLiteral("Every tide, offline"));
        }
        // Tracked terms the listing lacks (the coverage card offers what is missing), each last searched in the
        // store, which answered with an app of the long name among the leaders.
        const QString leaders = TopAppSnapshot::encodeList(
            {{101, kLongName, kLongDeveloper, std::nullopt}, {102, QStringLiteral("Harbour Tides"), std::nullopt, std::nullopt}});
        for (const QString& term : {QStringLiteral("tide tables"), QStringLiteral("tide chart"),
                                    QStringLiteral("surf forecast"), QStringLiteral("harbour"), kLongTerm}) {
            auto* keyword = seed.insert(std::make_unique<Keyword>(term, QStringLiteral("us"),
                                                                  QStringList{QStringLiteral("core")}, QString(),
                                                                  false, QDateTime::currentDateTimeUtc()));
            keyword->setApp(tides);
            seed.insert(std::make_unique<KeywordRank>(QDateTime::currentDateTimeUtc().addSecs(-3600), 7, leaders))
                ->setKeyword(keyword);
        }
        // An app of the long name in the sidebar, and a snapshot of the long name in the open app's history.
        seed.insert(std::make_unique<AppRecord>(asc.addApp(kLongName, QStringLiteral("com.example.long")),
                                                QStringLiteral("com.example.long"), kLongName,
                                                QStringLiteral("en-US"), std::nullopt, std::nullopt,
                                                Storefront::appStore, std::nullopt, QDateTime::currentDateTimeUtc()));
        SnapshotManager::capture(*tides, kLongName, seed);
        seed.save();
        start(std::move(container), QSize(1280, 800));
        area = window->screen()->availableGeometry();
        if (GetParam() == WindowSize::least) {
            // At its least size, in the screen's lower right corner: every popup it opens is near an edge.
            window->resize(window->minimumSize());
            window->move(area.right() + 1 - window->frameGeometry().width(),
                         area.bottom() + 1 - window->frameGeometry().height());
        } else {
            window->setGeometry(area);
        }
        settle();
    }
    void TearDown() override
    {
        testsupport::hideToolTip();
        OneAppProgramTest::TearDown();
    }

    static void settle() { testsupport::settle(); }
    static std::string sizeName()
    {
        return GetParam() == WindowSize::least ? "the least window" : "a 1280×800 window";
    }
    template <class Button>
    Button* awaitButton(const char* name) const
    {
        Button* found = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (found = testsupport::shownButton<Button>(*window, name)) != nullptr; }))
            << name;
        return found;
    }
    void showResearchSection(const char* section)
    {
        root->nav().setActiveView(AppView::research);
        const std::string name = std::string(section) + "SectionButton";
        ASSERT_TRUE(testsupport::click(awaitButton<QToolButton>(name.c_str()))) << section;
        settle();
    }
    static void close(QWidget* shown) { testsupport::closeShown(shown); }

    // Calls `look` with each screen of the main window and the settings window: every workspace, Markets on one
    // locale, every section of Research, and every settings tab, each shown and settled. (The sheets are the walk's,
    // below.)
    void forEachScreen(const std::function<void(QWidget* shown, const QString& name)>& look)
    {
        for (AppView view : appview::kAll) {
            root->nav().setActiveView(view);
            settle();
            look(window, QStringLiteral("workspace ") + appview::rawValue(view));
        }
        // Markets on one locale, with the tracked keywords of its storefront under its editor.
        root->nav().setActiveView(AppView::markets);
        root->nav().setMarketsSelectedLocale(QStringLiteral("en-US"));
        settle();
        look(window, QStringLiteral("markets en-US"));
        root->nav().setMarketsSelectedLocale(std::nullopt);
        for (const char* section : {"tracked", "discover", "competitors"}) {
            showResearchSection(section);
            look(window, QStringLiteral("research ") + QString::fromLatin1(section));
        }
        // The app of the long name open: every workspace that names it.
        AppRecord* open = root->context().fetchFirst<AppRecord>(field("ascId") == appId);
        AppRecord* longNamed = root->context().fetchFirst<AppRecord>(field("name") == kLongName);
        ASSERT_NE(longNamed, nullptr);
        root->openApp(longNamed);
        for (AppView view : appview::kAll) {
            root->nav().setActiveView(view);
            settle();
            look(window, QStringLiteral("long-named app's workspace ") + appview::rawValue(view));
        }
        root->openApp(open);
        settle();
        for (SettingsTab tab : settingstab::allCases()) {
            QWidget* shown = testsupport::openedBy([tab] { opensettings::openOn(tab); }, QStringLiteral("settingsWindow"));
            ASSERT_NE(shown, nullptr) << settingstab::rawValue(tab).toStdString();
            look(shown, QStringLiteral("settings ") + settingstab::rawValue(tab));
            close(shown);
        }
    }
    QRect area;
};

// Each text of a banner: whole, or its beginning and "…", inside the window the banner stands in.
QStringList bannerProblems(Banner* banner, const QString& where)
{
    QStringList problems;
    const QWidget* window = banner->window();
    const QRect inWindow(banner->mapTo(window, QPoint(0, 0)), banner->size());
    if (!window->rect().contains(inWindow))
        problems << QStringLiteral("%1 spans %2..%3 of a window %4 wide")
                        .arg(where)
                        .arg(inWindow.left())
                        .arg(inWindow.right())
                        .arg(window->width());
    BannerText* text = banner->textLabel();
    QString shown;
    for (const testsupport::elided::PaintedLine& line : testsupport::elided::paintedLines(text)) {
        if (line.width > text->width() + 1)
            problems << QStringLiteral("%1 paints a line %2 px wide in %3 px").arg(where).arg(line.width).arg(text->width());
        shown += line.text;
    }
    if (!testsupport::showsWholeOrBeginning(shown, banner->text()))
        problems << QStringLiteral("%1 shows \"%2\" of \"%3\"").arg(where, shown.left(60), banner->text().left(60));
    return problems;
}

// Every banner shown on `screen`, named `name` in a problem, into `banners` by object name, with what is wrong with
// each into `trouble`; and, shown or not, each banner and error line of the screen that is not the kit's.
void lookAtBanners(QWidget* screen, const QString& name, QSet<QString>& banners, QStringList& trouble)
{
    for (const QString& where : testsupport::handbuilt::banners(screen))
        trouble << name + u' ' + where + QStringLiteral(" is a banner but not a Banner");
    for (const QString& where : testsupport::handbuilt::errorLabels(screen))
        trouble << name + u' ' + where + QStringLiteral(" is an error line but not an ErrorLine");
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        if (auto* banner = qobject_cast<Banner*>(widget)) {
            banners.insert(banner->objectName());
            trouble << bannerProblems(banner, name + u' ' + testsupport::clipped::where(banner));
        }
    }
}

// One walk of every screen looks at both: each screen takes a while to open and settle.
TEST_P(LongTextSurfacesTest, EveryToolTipAndBannerStaysInsideAndShowsItsText)
{
    QStringList tipProblems;
    QStringList bannerTrouble;
    Widest widest;
    int shown = 0;
    QSet<QString> banners;
    QStringList cutTrouble;
    forEachScreen([&](QWidget* screen, const QString& name) {
        lookAtBanners(screen, name, banners, bannerTrouble);
        for (const QString& problem : testsupport::cutTexts(screen))
            cutTrouble << name + u' ' + problem;
        for (const QString& problem : testsupport::quotedCut(screen, kLongTexts))
            cutTrouble << name + u' ' + problem;
        checkToolTips(screen, name, tipProblems, widest, shown);
    });
    // The items of the menus that show tooltips.
    for (QAction* top : window->menuBar()->actions()) {
        QMenu* menu = top->menu();
        if (!menu || !menu->toolTipsVisible())
            continue;
        menu->popup(area.center());
        ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
        for (QAction* action : menu->actions()) {
            if (action->toolTip().isEmpty() || action->isSeparator() || !action->isVisible())
                continue;
            QLabel* tip = testsupport::hoverForToolTip(menu, menu->actionGeometry(action).center());
            if (!tip)
                continue;
            ++shown;
            for (const QString& problem : testsupport::toolTipProblems(tip))
                tipProblems << QStringLiteral("menu %1/%2: %3").arg(menu->title(), action->text(), problem);
        }
        menu->close();
        settle();
    }
    // A snapshot saved under the long name: its banner, and the tooltip of its shortened text.
    auto* page = window->findChild<WorkspaceFrameView*>();
    QWidget* sheet = testsupport::openedBy([page] { page->controller().presentSheet(FrameSheet::snapshots); });
    ASSERT_NE(sheet, nullptr);
    sheet->findChild<QLineEdit*>(QStringLiteral("nameField"))->setText(kLongName);
    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("saveButton"))));
    auto* banner = sheet->findChild<QWidget*>(QStringLiteral("banner"));
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(waitUntil([banner] { return banner->isVisible(); }));
    settle();
    lookAtBanners(sheet, QStringLiteral("snapshots after a save"), banners, bannerTrouble);
    checkToolTips(sheet, QStringLiteral("snapshots after a save"), tipProblems, widest, shown);
    testsupport::shoot(sheet, QStringLiteral("long-text-snapshot-banner-%1.png")
                                  .arg(GetParam() == WindowSize::least ? QStringLiteral("least") : QStringLiteral("laptop")));
    close(sheet);

    // A version the store refuses with a detail of 200 characters and no space: the sheet that asked shows the
    // failure whole, the window's banner its beginning and "…", and the whole in its tooltip.
    const QString run = QString(200, u'V');
    asc.answerNth(1, "POST", QStringLiteral("/v1/appStoreVersions"),
                  fake::FakeAppStoreConnect::errorReply(409, QStringLiteral("ENTITY_ERROR"),
                                                        QStringLiteral("The version is not valid"), run));
    sheet = testsupport::openedBy([page] { page->controller().presentSheet(FrameSheet::createVersion); });
    ASSERT_NE(sheet, nullptr);
    auto* version = sheet->findChild<QLineEdit*>(QStringLiteral("versionField"));
    version->selectAll();
    QTest::keyClicks(version, QStringLiteral("9.0"));
    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("createButton"))));
    ASSERT_TRUE(waitUntil([page] { return page->controller().createVersionError().has_value(); }));
    close(sheet);
    const QString failure = *page->controller().createVersionError();
    ASSERT_TRUE(failure.contains(run));
    Banner* failed = nullptr;
    waitUntil([&] {
        for (Banner* shownBanner : window->findChildren<Banner*>()) {
            if (shownBanner->isVisible() && shownBanner->text() == failure)
                failed = shownBanner;
        }
        return failed != nullptr;
    }, std::chrono::seconds(5));
    lookAtBanners(window, QStringLiteral("the window after a refused version"), banners, bannerTrouble);
    if (failed) {
        EXPECT_TRUE(failed->textLabel()->isShortened());
        EXPECT_EQ(apptest::shownToolTip(failed->textLabel()->toolTip()), failure);
    } else {
        ADD_FAILURE() << "no banner of the window says " << failure.left(60).toStdString();
    }
    const QString shotSize = GetParam() == WindowSize::least ? QStringLiteral("least") : QStringLiteral("laptop");
    testsupport::shoot(window, QStringLiteral("long-text-create-version-banner-%1.png").arg(shotSize));

    std::cout << "Widest of " << shown << " tooltips in " << sizeName() << ": " << widest.width << " px, "
              << widest.where.toStdString() << "\nWidest with the 300-letter name: " << widest.withName << " px, "
              << widest.whereWithName.toStdString() << std::endl;
    EXPECT_GT(shown, 100);
    EXPECT_LE(widest.width, area.width());
    EXPECT_TRUE(tipProblems.isEmpty()) << tipProblems.size() << " tooltips in " << sizeName() << ":\n"
                                       << tipProblems.mid(0, 40).join(u'\n').toStdString();
    EXPECT_TRUE(banners.contains(QStringLiteral("banner")));
    EXPECT_TRUE(bannerTrouble.isEmpty()) << bannerTrouble.size() << " banners in " << sizeName() << ":\n"
                                         << bannerTrouble.mid(0, 40).join(u'\n').toStdString();
    EXPECT_TRUE(cutTrouble.isEmpty()) << cutTrouble.size() << " texts cut in " << sizeName() << ":\n"
                                      << cutTrouble.mid(0, 40).join(u'\n').toStdString();
}

// Each popup, while open, is also read and worked as the windows are: named, among the program's windows in the
// accessibility tree, with every control in it named, and no name or description carrying an isolate or markup; as it
// opens, a control of it has the keyboard focus, where a screen reader finds it; Tab goes round its controls in the
// order they are drawn, each showing the focus.
TEST_P(LongTextSurfacesTest, EveryPopupOpensInsideTheScreen)
{
    QStringList problems;
    const auto check = [&](const std::function<void()>& open, const QString& name) {
        QWidget* popup = testsupport::openedBy(open, QString(), true);
        if (!popup) {
            problems << name + QStringLiteral(" did not open");
            return;
        }
        EXPECT_TRUE(popup->windowType() == Qt::Popup) << name.toStdString();
        if (const QString problem = testsupport::focusProblem(*popup); !problem.isEmpty())
            problems << name + QStringLiteral(" as it opens: ") + problem;
        if (!area.contains(popup->frameGeometry()))
            problems << QStringLiteral("%1 (%2) at %3,%4 %5×%6 in a screen of %7×%8")
                            .arg(name, popup->objectName())
                            .arg(popup->frameGeometry().x())
                            .arg(popup->frameGeometry().y())
                            .arg(popup->frameGeometry().width())
                            .arg(popup->frameGeometry().height())
                            .arg(area.width())
                            .arg(area.height());
        for (const QString& problem : testsupport::accessibilityProblems(*popup))
            problems << name + QStringLiteral(": ") + problem;
        for (const QString& where : testsupport::handbuilt::banners(popup))
            problems << name + u' ' + where + QStringLiteral(" is a banner but not a Banner");
        for (const QString& where : testsupport::handbuilt::errorLabels(popup))
            problems << name + u' ' + where + QStringLiteral(" is an error line but not an ErrorLine");
        for (const QString& problem : testsupport::cutTexts(popup))
            problems << name + u' ' + problem;
        for (const QString& problem : testsupport::quotedCut(popup, kLongTexts))
            problems << name + u' ' + problem;
        for (const QString& problem : testsupport::tabOrderProblems(*popup))
            problems << name + QStringLiteral(": ") + problem;
        for (const QString& problem : testsupport::focusRingProblems(*popup))
            problems << name + QStringLiteral(": ") + problem;
        popup->close();
        settle();
    };

    // The Research screen: what the metadata misses, and the tags and country of chosen terms.
    showResearchSection("tracked");
    check([this] { EXPECT_TRUE(testsupport::click(awaitButton<QPushButton>("missingButton"))); },
          QStringLiteral("Missing from metadata"));
    auto* keywords = window->findChild<KeywordsView*>();
    ASSERT_NE(keywords, nullptr);
    QTableView* table = keywords->table();
    // The long term's, whose name titles the popup.
    int longRow = 0;
    for (int row = 0; row < keywords->model().rowCount(); ++row) {
        if (keywords->model().index(row, KeywordTableModel::keyword).data().toString().startsWith(kLongTerm.left(20)))
            longRow = row;
    }
    table->scrollTo(keywords->model().index(longRow, KeywordTableModel::keyword));
    settle();
    check([&] {
        const QRect edit = keywords->tagChipRect(longRow, KeywordsView::kEditTags);
        EXPECT_TRUE(testsupport::click(table->viewport(), {}, edit.center()));
    }, QStringLiteral("a term's tags"));
    table->selectRow(0);
    settle();
    // Clicked as a person would: at the least window the bar's buttons have their whole labels too.
    check([this] { EXPECT_TRUE(testsupport::click(awaitButton<QPushButton>("addTagSelectionButton"))); },
          QStringLiteral("a tag for the chosen terms"));
    check([this] { EXPECT_TRUE(testsupport::click(awaitButton<QPushButton>("changeCountrySelectionButton"))); },
          QStringLiteral("a country for the chosen terms"));
    // The frame's versions, and a listing text's suggestions.
    check([this] { EXPECT_TRUE(testsupport::click(awaitButton<QAbstractButton>("versionChip"))); },
          QStringLiteral("the versions"));
    root->nav().setActiveView(AppView::markets);
    settle();
    AISuggestButton* suggest = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (AISuggestButton* button : window->findChildren<AISuggestButton*>()) {
            if (button->isVisible() && button->isEnabled())
                suggest = button;  // the last: the lowest on the screen
        }
        return suggest != nullptr;
    }));
    check([suggest] { EXPECT_TRUE(testsupport::click(suggest)); }, QStringLiteral("the suggestions of ") + suggest->objectName());
    // Opened by the keyboard, as a keyboard user opens it: the button had the focus, a control of the popup takes it.
    check([suggest] {
        suggest->setFocus(Qt::TabFocusReason);
        QTest::keyClick(suggest, Qt::Key_Return);
    }, QStringLiteral("the suggestions of ") + suggest->objectName() + QStringLiteral(" opened by Return"));

    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " popups in " << sizeName() << ":\n"
                                    << problems.join(u'\n').toStdString();
}

// Every sheet the program can open, as the walk finds it, with the same long texts in the store: a snapshot and an
// app of the long name, and store searches that found an app of that name among a term's leaders.
class LongTextSheetsTest : public sheetwalk::SheetProgramTest, public ::testing::WithParamInterface<WindowSize> {
protected:
    QSize windowSize() const override { return GetParam() == WindowSize::least ? QSize() : QSize(1280, 800); }
    void seedMore(ModelContext& seed, AppRecord& app) override
    {
        const QString leaders = TopAppSnapshot::encodeList(
            {{101, kLongName, kLongDeveloper, std::nullopt}, {102, QStringLiteral("Harbour Tides"), std::nullopt, std::nullopt}});
        for (Keyword* keyword : app.keywords())
            seed.insert(std::make_unique<KeywordRank>(QDateTime::currentDateTimeUtc().addSecs(-3600), 7, leaders))
                ->setKeyword(keyword);
        // A tracked term of the long name's 300 letters without a space, ranked first and so first in the table: the
        // sheets opened from a keyword's row (its suggestions, its inspector) and the density of every term show it.
        auto* unbroken = seed.insert(std::make_unique<Keyword>(kLongName, QStringLiteral("us"),
                                                               QStringList{QStringLiteral("core")}, QString(), false,
                                                               QDateTime::currentDateTimeUtc()));
        unbroken->setApp(&app);
        seed.insert(std::make_unique<KeywordRank>(QDateTime::currentDateTimeUtc().addSecs(-3600), 1, leaders))
            ->setKeyword(unbroken);
        seed.insert(std::make_unique<AppRecord>(asc.addApp(kLongName, QStringLiteral("com.example.long")),
                                                QStringLiteral("com.example.long"), kLongName,
                                                QStringLiteral("en-US"), std::nullopt, std::nullopt,
                                                Storefront::appStore, std::nullopt, QDateTime::currentDateTimeUtc()));
        SnapshotManager::capture(app, kLongName, seed);
    }
    void TearDown() override
    {
        testsupport::hideToolTip();
        sheetwalk::SheetProgramTest::TearDown();
    }
};

TEST_P(LongTextSheetsTest, EverySheetsToolTipsAndBannersStayInsideAndShowTheirText)
{
    QStringList tipProblems;
    QStringList bannerTrouble;
    QSet<QString> banners;
    Widest widest;
    int shown = 0;
    QStringList cutTrouble;
    const sheetwalk::Summary summary = sheetwalk::walkEverySheet(*this, [&](sheetwalk::Visit& visit) {
        lookAtBanners(visit.sheet, visit.name, banners, bannerTrouble);
        for (const QString& problem : testsupport::cutTexts(visit.sheet))
            cutTrouble << visit.name + u' ' + problem;
        for (const QString& problem : testsupport::quotedCut(visit.sheet, kLongTexts))
            cutTrouble << visit.name + u' ' + problem;
        checkToolTips(visit.sheet, visit.name, tipProblems, widest, shown);
    });
    const std::string size = GetParam() == WindowSize::least ? "the least window" : "a 1280×800 window";
    std::cout << "Widest of " << shown << " tooltips in " << summary.visited.size() << " sheets in " << size << ": "
              << widest.width << " px, " << widest.where.toStdString() << "\nWidest with the 300-letter name: "
              << widest.withName << " px, " << widest.whereWithName.toStdString() << std::endl;
    EXPECT_GT(shown, 50);
    EXPECT_LE(widest.width, window->screen()->availableGeometry().width());
    EXPECT_TRUE(tipProblems.isEmpty()) << tipProblems.size() << " tooltips in " << size << ":\n"
                                       << tipProblems.mid(0, 40).join(u'\n').toStdString();
    EXPECT_TRUE(bannerTrouble.isEmpty()) << bannerTrouble.size() << " banners in " << size << ":\n"
                                         << bannerTrouble.mid(0, 40).join(u'\n').toStdString();
    EXPECT_TRUE(cutTrouble.isEmpty()) << cutTrouble.size() << " texts cut in " << size << ":\n"
                                      << cutTrouble.mid(0, 40).join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(LaptopScreen, LongTextSheetsTest, ::testing::Values(WindowSize::least, WindowSize::laptop),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return info.param == WindowSize::least ? std::string("LeastWindow")
                                                                    : std::string("Window1280x800");
                         });

INSTANTIATE_TEST_SUITE_P(LaptopScreen, LongTextSurfacesTest,
                         ::testing::Values(WindowSize::least, WindowSize::laptop),
                         [](const ::testing::TestParamInfo<WindowSize>& info) {
                             return info.param == WindowSize::least ? std::string("LeastWindow")
                                                                    : std::string("Window1280x800");
                         });

}  // namespace
