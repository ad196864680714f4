// Every multi-line field of the program, reached on its screen as a person reaches it: Tab and Shift+Tab leave it
// for the next and the previous control, as they leave every other control, and its text stays as it was. A tab
// typed into one of these texts would reach a store unseen.
#include "app/OneAppProgramTest.h"
#include "app/root/RootController.h"
#include "editor/views/LocaleFieldEditors.h"
#include "editor/views/LocaleSection.h"
#include "keywords/views/KeywordsView.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "support/Click.h"
#include "support/QStringPrinter.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

namespace {

using testsupport::openedBy;
using testsupport::settle;
using testsupport::waitUntil;

class MultiLineFieldsTest;

// A screen with multi-line fields, and how a person gets there.
struct Screen {
    const char* name;
    // The object name of the field it is there for; every other multi-line field it shows is checked as well.
    const char* field;
    // Shows the screen and gives the window that holds its fields: the main window or a sheet.
    std::function<QWidget*(MultiLineFieldsTest&)> open;
};

void PrintTo(const Screen& screen, std::ostream* os)
{
    *os << screen.name;
}

// The whole program on a store with one App Store app with texts in every field, against loopback stores and a
// model that answers no chat (so the add-locale sheet's draft fails and its card opens with the source's texts).
class MultiLineFieldsTest : public OneAppProgramTest, public ::testing::WithParamInterface<Screen> {
public:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* app = seedApp(seed, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        app->setAppBrief(QStringLiteral("Tide times for anglers,\noffline."));
        app->setEditableAppInfoId(asc.addAppInfo(appId));
        app->setEditableVersionId(asc.addVersion(appId, QStringLiteral("2.4")));
        app->setEditableVersionString(QStringLiteral("2.4"));
        app->setEditablePlatform(QStringLiteral("IOS"));
        app->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
        for (const char* code : {"en-US", "de-DE"}) {
            seed.insert(std::make_unique<Localization>(
                    QString::fromLatin1(code), QStringLiteral("Tide Tables"), QStringLiteral("Tides offline"),
                    QStringLiteral("tide,fishing"), QStringLiteral("Tide times.\nOffline."),
                    QStringLiteral("High and low water."), QStringLiteral("Faster charts."), std::nullopt,
                    std::nullopt, QDateTime::currentDateTimeUtc()))
                ->setApp(app);
        }
        seed.insert(std::make_unique<Keyword>(QStringLiteral("tide times"), QStringLiteral("us"), QStringList(),
                                              QStringLiteral("Ranks well\nin spring"), false,
                                              QDateTime::currentDateTimeUtc()))
            ->setApp(app);
        seed.save();
        start(std::move(container), QSize(1440, 900));
    }

    QWidget* show(AppView view)
    {
        root->nav().setActiveView(view);
        settle();
        return window;
    }
    // Clicks the shown button `name` of the main window and gives the sheet it opens.
    QWidget* sheetFrom(const char* name)
    {
        auto* button = testsupport::shownButton<QAbstractButton>(*window, name);
        EXPECT_NE(button, nullptr) << name;
        return button ? openedBy([button] { EXPECT_TRUE(testsupport::click(button)); }) : nullptr;
    }
};

QString textOf(const QWidget* field)
{
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(field))
        return plain->toPlainText();
    return static_cast<const QTextEdit*>(field)->toPlainText();
}

// The multi-line fields `window` shows that Tab can reach, read-only ones included.
QList<QAbstractScrollArea*> multiLineFields(const QWidget& window)
{
    QList<QAbstractScrollArea*> found;
    for (QAbstractScrollArea* area : window.findChildren<QAbstractScrollArea*>()) {
        if ((qobject_cast<QPlainTextEdit*>(area) || qobject_cast<QTextEdit*>(area)) && area->isVisible()
            && area->isEnabled() && (area->focusPolicy() & Qt::TabFocus))
            found.append(area);
    }
    return found;
}

const Screen kScreens[] = {
    {"AppBrief", "briefField",
     [](MultiLineFieldsTest& t) {
         QWidget* shown = t.show(AppView::overview);
         EXPECT_TRUE(testsupport::click(testsupport::shownButton<QAbstractButton>(*shown, "briefSummaryButton")));
         settle();
         return shown;
     }},
    {"ListingEditor", "textEditor",
     [](MultiLineFieldsTest& t) {
         QWidget* shown = t.show(AppView::markets);
         auto* section = shown->findChild<LocaleSection*>(QStringLiteral("localeSection_en-US"));
         EXPECT_NE(section, nullptr);
         if (section && !section->isExpanded()) {
             auto* header = section->findChild<QWidget*>(QStringLiteral("header"));
             EXPECT_TRUE(testsupport::click(header, {}, QPoint(4, header->height() / 2)));
             EXPECT_TRUE(waitUntil([&] { return section->fieldEditors() && section->fieldEditors()->isVisible(); }));
         }
         settle();
         return shown;
     }},
    {"GenerateListingSheet", "steerEditor",
     [](MultiLineFieldsTest& t) {
         t.show(AppView::markets);
         return t.sheetFrom("generateButton");
     }},
    {"ReleaseNotes", "sourceText", [](MultiLineFieldsTest& t) { return t.show(AppView::releases); }},
    {"KeywordInspector", "noteEditor",
     [](MultiLineFieldsTest& t) {
         t.show(AppView::research);
         auto* tracked = testsupport::shownButton<QToolButton>(*t.window, "trackedSectionButton");
         EXPECT_TRUE(testsupport::click(tracked));
         settle();
         auto* keywords = t.window->findChild<KeywordsView*>();
         Keyword* keyword = t.root->context().fetchFirst<Keyword>(field("term") == QStringLiteral("tide times"));
         EXPECT_TRUE(keywords && keyword);
         return keywords && keyword ? openedBy([&] { keywords->openInspector(keyword); }) : nullptr;
     }},
    {"AddLocaleReview", "fieldEditor",
     [](MultiLineFieldsTest& t) -> QWidget* {
         auto* frame = t.window->findChild<WorkspaceFrameView*>();
         QWidget* sheet = openedBy([&] { frame->controller().presentSheet(FrameSheet::addLocale); });
         if (!sheet)
             return nullptr;
         auto* tile = testsupport::shownButton<QAbstractButton>(*sheet, "localeTile");
         EXPECT_TRUE(testsupport::click(tile));
         EXPECT_TRUE(testsupport::click(testsupport::shownButton<QPushButton>(*sheet, "primaryButton")));
         // The draft fails (the model answers nothing), so its card opens with the source's texts to edit.
         EXPECT_TRUE(waitUntil(
             [&] { return !sheet->findChildren<QPlainTextEdit*>(QStringLiteral("fieldEditor")).isEmpty(); }));
         settle();
         return sheet;
     }},
};

TEST_P(MultiLineFieldsTest, TabAndShiftTabLeaveEachFieldAndTheTextAsItWas)
{
    const Screen& screen = GetParam();
    QWidget* shown = screen.open(*this);
    ASSERT_NE(shown, nullptr) << "the screen did not open";
    const QList<QAbstractScrollArea*> fields = multiLineFields(*shown);
    const auto named = [&](const QWidget* field) { return field->objectName() == QLatin1String(screen.field); };
    EXPECT_TRUE(std::any_of(fields.begin(), fields.end(), named)) << screen.field << " is not shown";
    for (QAbstractScrollArea* field : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        const QString text = textOf(field);
        for (const auto& [key, modifiers] : {std::pair(Qt::Key_Tab, Qt::NoModifier),
                                             std::pair(Qt::Key_Backtab, Qt::ShiftModifier)}) {
            SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
            QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, field->viewport()->rect().center());
            ASSERT_EQ(shown->focusWidget(), field);
            QTest::keyClick(field, key, modifiers);
            const QWidget* now = shown->focusWidget();
            EXPECT_TRUE(now && now != field && !field->isAncestorOf(now)) << "the focus stayed in the field";
            EXPECT_EQ(textOf(field), text);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, MultiLineFieldsTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

} // namespace
