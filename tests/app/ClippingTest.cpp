// Every workspace, every sheet of the frame, the sheets the AI actions and the tools open, and every tab of the
// settings window, at the two window sizes a laptop shows most, with listings in several scripts: no label, button
// or picker cuts its text without a tooltip that shows it whole, no column scrolls sideways, and every control Tab
// reaches shows its focus. Screenshots go to QUORVIX_SHOT_DIR when it is set.
#include "app/OneAppProgramTest.h"
#include "app/root/RootController.h"
#include "locales/views/LocaleRemovalSheet.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "nav/AppNavigationModel.h"
#include "nav/OpenSettings.h"
#include "settings/SettingsTab.h"
#include "support/Click.h"
#include "support/ClippedText.h"
#include "support/FakeOpenRouter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/content/ContentLoadingPlaceholder.h"
#include "ui/content/DeferredContent.h"
#include "ui/content/SheetPresenter.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

struct Listing {
    const char* locale;
    const char* title;
    const char* subtitle;
    const char* description;
};

// A listing per script the catalogue offers most: Latin, Japanese, Chinese, Arabic (right to left).
const Listing kListings[] = {
    {"en-US", "Tide Tables", "High and low water, offline", "Know every tide of every harbour, offline."},
    {"de-DE", "Gezeitentafeln", "Hoch- und Niedrigwasser", "Jede Tide jedes Hafens, auch offline."},
    {"ja", "潮見表", "満潮と干潮をオフラインで", "すべての港の潮をオフラインで確認できます。"},
    {"zh-Hans", "潮汐表", "离线查看涨潮和落潮", "离线了解每个港口的每一次潮汐。"},
    {"ar-SA", "جداول المد والجزر", "المد والجزر دون اتصال", "اعرف كل مد وجزر في كل ميناء دون اتصال."},
};

class ClippingTest : public OneAppProgramTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        OneAppProgramTest::SetUp();
        // The model picker lists the fake's catalogue: a long one, to fill it.
        openRouter.setCatalogue(fake::FakeOpenRouter::syntheticCatalogue(40));
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        AppRecord* tides = seedApp(seed, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
        tides->setAppBrief(QStringLiteral("Tide times for sailors and anglers, offline."));  // drafting asks for it
        for (const Listing& l : kListings) {
            auto* listing = seed.insert(std::make_unique<Localization>(
                QString::fromUtf8(l.locale), QString::fromUtf8(l.title), QString::fromUtf8(l.subtitle), QString(),
                QString::fromUtf8(l.description), QString(), QString(), std::nullopt, std::nullopt,
                QDateTime::currentDateTimeUtc()));
            listing->setApp(tides);
        }
        for (int panel = 0; panel < 2; ++panel) {
            seed.insert(std::make_unique<PreviewSlot>(appId, QStringLiteral("en-US"), panel))
                ->setHeadline(panel == 0 ? QStringLiteral("Every tide, offline") : QStringLiteral("Plan the harbour"));
        }
        // Tagged, so the keywords screen shows its strip of tag filters.
        for (const auto& [term, tag] : {std::pair{"tide tables", "brand"}, std::pair{"tide chart", "core"},
                                        std::pair{"surf forecast", "core"}}) {
            seed.insert(std::make_unique<Keyword>(QString::fromUtf8(term), QStringLiteral("us"),
                                                  QStringList{QString::fromUtf8(tag)}, QString(), false,
                                                  QDateTime::currentDateTimeUtc()))
                ->setApp(tides);
        }
        seed.save();
        start(std::move(container), GetParam());
    }

    AppRecord* tidesIn(RootController& controller) const
    {
        return controller.context().fetchFirst<AppRecord>(field("ascId") == appId);
    }
    static void settle() { testsupport::settle(); }
    // The window `trigger` opens: a dialog, or the window named `name`, that was not shown before.
    static QWidget* openedBy(const std::function<void()>& trigger, const QString& name = QString())
    {
        return testsupport::openedBy(trigger, name);
    }
    static QString sizeName() { return QStringLiteral("%1x%2").arg(GetParam().width()).arg(GetParam().height()); }
    // Shoots `shown` and fails for each text it cuts.
    static void expectNothingCut(QWidget* shown, const QString& name)
    {
        testsupport::shoot(shown, QStringLiteral("clipping-%1-%2.png").arg(sizeName(), name));
        const QStringList cut = testsupport::clippedTexts(shown);
        EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << " at " << sizeName().toStdString() << ":\n"
                                   << cut.join(u'\n').toStdString();
    }
    static void close(QWidget* shown) { testsupport::closeShown(shown); }
    template<class Button>
    Button* shownButton(const char* name) const
    {
        return testsupport::shownButton<Button>(*window, name);
    }
    // What the workspace region shows, for a failure to name.
    QString shownWorkspace() const
    {
        const auto* content = window->findChild<DeferredContent*>();
        if (!content)
            return QStringLiteral("no workspace");
        if (!content->content())
            return QStringLiteral("the loading placeholder of %1").arg(appview::title(root->nav().activeView()));
        return QStringLiteral("%1 %2").arg(QString::fromLatin1(content->content()->metaObject()->className()),
                                           content->content()->objectName());
    }
    // The shown, enabled button named `name` once the workspace has built it; none, after a failure that says
    // what the window showed instead, when it never comes.
    template<class Button>
    Button* awaitButton(const char* name) const
    {
        Button* found = nullptr;
        EXPECT_TRUE(testsupport::waitFor(name, [&] { return (found = shownButton<Button>(name)) != nullptr; },
                                         [this] { return shownWorkspace(); }));
        return found;
    }
    // Shows a section of Research ("tracked", "discover", "competitors") with a click on its button.
    void showResearchSection(const char* section)
    {
        root->nav().setActiveView(AppView::research);
        const std::string name = std::string(section) + "SectionButton";
        ASSERT_TRUE(testsupport::click(awaitButton<QToolButton>(name.c_str()))) << section;
        settle();
    }
    // Opens the sheet a click on `button` presents, checks it and, when `inner` names a class of button in the
    // sheet, the sheet that one presents in turn.
    void checkSheetOf(QAbstractButton* button, const QString& name, const char* inner = nullptr)
    {
        ASSERT_NE(button, nullptr) << name.toStdString();
        QWidget* shown = openedBy([button] { EXPECT_TRUE(testsupport::click(button)); });
        ASSERT_NE(shown, nullptr) << name.toStdString() << " did not open";
        expectNothingCut(shown, name);
        if (inner) {
            QAbstractButton* innerButton = nullptr;
            for (QAbstractButton* candidate : shown->findChildren<QAbstractButton*>()) {
                if (candidate->inherits(inner))
                    innerButton = candidate;
            }
            ASSERT_NE(innerButton, nullptr) << name.toStdString() << " has no " << inner;
            QWidget* innerShown = openedBy([innerButton] { EXPECT_TRUE(testsupport::click(innerButton)); });
            ASSERT_NE(innerShown, nullptr) << inner << " did not open";
            waitUntil([innerShown] {  // what it loads has come
                const QWidget* loading = innerShown->findChild<QWidget*>(QStringLiteral("loadingRow"));
                return !loading || !loading->isVisible();
            }, std::chrono::seconds(3));
            settle();
            expectNothingCut(innerShown, name + u'-' + QString::fromLatin1(inner));
            close(innerShown);
        }
        close(shown);
    }

};

TEST_P(ClippingTest, NoWorkspaceCutsItsTexts)
{
    for (AppView view : appview::kAll) {
        root->nav().setActiveView(view);
        settle();
        expectNothingCut(window, QStringLiteral("workspace-") + appview::rawValue(view));
    }
    // Research shows one of its sections at a time.
    for (const char* section : {"discover", "competitors"}) {
        ASSERT_NO_FATAL_FAILURE(showResearchSection(section));
        expectNothingCut(window, QStringLiteral("workspace-research-") + QString::fromLatin1(section));
    }
}

TEST_P(ClippingTest, NoFrameSheetCutsItsTexts)
{
    auto* page = window->findChild<WorkspaceFrameView*>();
    const FrameSheet sheets[] = {FrameSheet::createVersion, FrameSheet::addLocale, FrameSheet::bulkURLs,
                                 FrameSheet::activityLog,   FrameSheet::snapshots, FrameSheet::compare,
                                 FrameSheet::competitors,   FrameSheet::lint,      FrameSheet::platformCapabilities};
    for (FrameSheet sheet : sheets) {
        const QList<QDialog*> existing = window->findChildren<QDialog*>();
        const QSet<QDialog*> before(existing.cbegin(), existing.cend());
        page->controller().presentSheet(sheet);
        QDialog* shown = nullptr;
        waitUntil([&] {
            for (QDialog* dialog : window->findChildren<QDialog*>()) {
                if (dialog->isVisible() && !before.contains(dialog))
                    shown = dialog;
            }
            return shown != nullptr;
        }, std::chrono::seconds(3));
        if (!shown)
            continue;  // a sheet the frame does not offer for this app
        settle();
        expectNothingCut(shown, QStringLiteral("sheet-%1").arg(int(sheet)));
        shown->reject();
        settle();
    }
}

TEST_P(ClippingTest, NoSheetOfAnAIActionCutsItsTexts)
{
    root->nav().setActiveView(AppView::markets);
    checkSheetOf(awaitButton<QPushButton>("generateButton"), QStringLiteral("generate-listing"), "ModelPicker");
    if (!shownButton<QToolButton>("autoOptimizeButton")) {
        QWidget* header = window->findChild<QWidget*>(QStringLiteral("localeSection_en-US"))->findChild<QWidget*>(
            QStringLiteral("header"));
        ASSERT_TRUE(testsupport::click(header, {}, QPoint(8, header->height() / 2)));
        settle();
    }
    checkSheetOf(awaitButton<QToolButton>("autoOptimizeButton"), QStringLiteral("keyword-optimizer"));

    ASSERT_NO_FATAL_FAILURE(showResearchSection("discover"));
    checkSheetOf(awaitButton<QPushButton>("openDiscoveryButton"), QStringLiteral("keyword-discovery"),
                 "ModelPicker");
    checkSheetOf(awaitButton<QPushButton>("openBatchesButton"), QStringLiteral("keyword-batches"));

    root->nav().setActiveView(AppView::previews);
    checkSheetOf(awaitButton<QPushButton>("translateButton"), QStringLiteral("panel-translation"));
}

TEST_P(ClippingTest, NoToolSheetCutsItsTexts)
{
    // Every tool of the Tools menu that presents a sheet; the CSV export asks for a file instead.
    for (const char* tool : {"compareLocales", "consistencyCheck", "snapshots", "quickURLs", "competitors",
                             "keywordCountryScan", "keywordDensity"}) {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(tool) + QStringLiteral("ToolAction"));
        ASSERT_NE(action, nullptr) << tool;
        ASSERT_TRUE(action->isEnabled()) << tool;
        QWidget* shown = openedBy([action] { action->trigger(); });
        ASSERT_NE(shown, nullptr) << tool << " did not open";
        expectNothingCut(shown, QStringLiteral("tool-") + QString::fromLatin1(tool));
        close(shown);
    }
}

TEST_P(ClippingTest, NoSettingsTabCutsItsTexts)
{
    for (SettingsTab tab : settingstab::allCases()) {
        QWidget* shown = openedBy([tab] { opensettings::openOn(tab); }, QStringLiteral("settingsWindow"));
        ASSERT_NE(shown, nullptr) << settingstab::rawValue(tab).toStdString();
        expectNothingCut(shown, QStringLiteral("settings-") + settingstab::rawValue(tab));
        close(shown);
    }
}

// The add-locale sheets of both stores, from their ideal width down to the narrowest they allow: the source picker
// shows its flag and whole code, both while the app has only codes with a country's flag (whose drawn width the
// picker's own measure falls short of) and once it has the longest code, "zh-Hans".
TEST_P(ClippingTest, BothAddLocaleSheetsShowTheWholeSourceCodeAtEveryWidth)
{
    ModelContext& context = root->context();
    const auto addListing = [&context](AppRecord* app, const char* code) {
        context.insert(std::make_unique<Localization>(QString::fromLatin1(code), app->name(), QString(), QString(),
                                                      QString(), QString(), QString(), std::nullopt, std::nullopt,
                                                      QDateTime::currentDateTimeUtc()))
            ->setApp(app);
    };
    for (const Storefront store : {Storefront::appStore, Storefront::playStore}) {
        const bool play = store == Storefront::playStore;
        const QString id = play ? QStringLiteral("com.example.garden") : asc.addApp(QStringLiteral("Garden"),
                                                                                    QStringLiteral("com.example.garden"));
        auto* garden = context.insert(std::make_unique<AppRecord>(
            id, QStringLiteral("com.example.garden"), QStringLiteral("Garden"), QStringLiteral("en-US"), std::nullopt,
            std::nullopt, store, play ? std::optional<QString>(id) : std::nullopt, QDateTime::currentDateTimeUtc()));
        addListing(garden, "en-US");
        addListing(garden, "de-DE");
        context.save();
        const QString name = play ? QStringLiteral("add-play-locale") : QStringLiteral("add-locale");
        SCOPED_TRACE(name.toStdString());
        root->openApp(garden);
        settle();
        auto* page = window->findChild<WorkspaceFrameView*>();
        ASSERT_NE(page, nullptr);
        QWidget* shown = openedBy([page] { page->controller().presentSheet(FrameSheet::addLocale); });
        ASSERT_NE(shown, nullptr) << name.toStdString() << " did not open";
        auto* source = shown->findChild<QComboBox*>(QStringLiteral("sourcePicker"));
        ASSERT_NE(source, nullptr);
        const int widths[] = {shown->width(), 700, 640, 580, shown->minimumWidth()};
        for (const char* code : {"en-US", "zh-Hans"}) {
            if (source->findData(QString::fromLatin1(code)) < 0) {
                addListing(garden, code);  // the picker follows the app's locales
                context.save();
                settle();
            }
            source->setCurrentIndex(source->findData(QString::fromLatin1(code)));
            ASSERT_EQ(source->currentData().toString(), QString::fromLatin1(code));
            for (const int width : widths) {
                shown->resize(width, shown->height());
                settle();
                expectNothingCut(shown, QStringLiteral("%1-%2-%3").arg(name, QString::fromLatin1(code)).arg(width));
            }
        }
        close(shown);
    }
}

// The locale removal sheet with the two-line message of a refused delete under its confirmation field, as it
// opened and at its smallest: the summary of what will be deleted and the buttons keep their texts whole.
TEST_P(ClippingTest, TheLocaleRemovalSheetMakesRoomForItsError)
{
    AppRecord* tides = tidesIn(*root);
    Localization* german = tides->localization(QStringLiteral("de-DE"));
    ASSERT_NE(german, nullptr);
    german->setAscInfoLocalizationId(QStringLiteral("info-de-DE"));
    root->context().save();
    asc.answerNth(1, "DELETE", QStringLiteral("/v1/appInfoLocalizations/.*"),
                  fake::FakeAppStoreConnect::errorReply(
                      409, QStringLiteral("ENTITY_ERROR.RELATIONSHIP.INVALID"),
                      QStringLiteral("The localization cannot be deleted while the app info it belongs to is in a "
                                     "state that does not allow its removal"),
                      QStringLiteral("Try again once the review has ended.")));
    auto* sheet = new LocaleRemovalSheet(*tides, *german, [] {}, window);
    const QPointer<LocaleRemovalSheet> open(sheet);
    SheetPresenter::of(window).present(sheet);
    QTest::keyClicks(sheet->findChild<QLineEdit*>(QStringLiteral("confirmationField")), QStringLiteral("de-DE"));
    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>(QStringLiteral("deleteButton"))));
    auto* error = sheet->findChild<QWidget*>(QStringLiteral("removalErrorLabel"));
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    settle();
    expectNothingCut(sheet, QStringLiteral("locale-removal-error"));
    sheet->resize(sheet->minimumSize());
    settle();
    expectNothingCut(sheet, QStringLiteral("locale-removal-error-smallest"));
    sheet->reject();
    ASSERT_TRUE(waitUntil([&] { return open.isNull(); }));
}

// Releases with an editable version and twelve locales to translate its notes into: the translations' cards
// and the panes beside them keep their texts whole.
TEST_P(ClippingTest, TwelveTranslationsInReleasesCutNothing)
{
    const QStringList more{"fr-FR", "es-ES", "it", "ko", "nl-NL", "pt-BR", "sv", "da"};
    ModelContext& context = root->context();
    AppRecord* tides = tidesIn(*root);
    asc.addVersion(appId, QStringLiteral("2.3"), QStringLiteral("READY_FOR_SALE"), QStringLiteral("IOS"),
                   QStringLiteral("2026-03-02T09:00:00-08:00"));
    tides->setEditableVersionId(asc.addVersion(appId, QStringLiteral("2.4")));
    tides->setEditableVersionString(QStringLiteral("2.4"));
    tides->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
    for (const QString& code : more) {
        context.insert(std::make_unique<Localization>(code, QStringLiteral("Tide Tables"), QString(), QString(),
                                                      QStringLiteral("Every tide, offline."), QString(), QString(),
                                                      std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()))
            ->setApp(tides);
    }
    for (Localization* listing : tides->localizations()) {
        const QString code = listing->locale();
        listing->setWhatsNew(QStringLiteral("Harbour charts load twice as fast, and saved ports sync within seconds."));
        listing->markSynced();
        openRouter.answerTargetLocale(
            code, fake::ChatAnswer(QStringLiteral("%1: Harbour charts now load twice as fast on older phones. Ports you "
                                                  "saved sync across devices within seconds. We fixed the crash some "
                                                  "of you met when exporting a route.")
                                       .arg(code)));
    }
    context.save();
    root->nav().setActiveView(AppView::releases);
    ASSERT_TRUE(testsupport::click(awaitButton<QPushButton>("translate")));
    const QRegularExpression result(QStringLiteral("^result-"));
    ASSERT_TRUE(waitUntil([&] { return window->findChildren<QWidget*>(result).size() == 12; }));
    settle();
    expectNothingCut(window, QStringLiteral("releases-12-translations"));
}

// The live preview keeps to its column: no sideways scrolling and nothing past the column's right edge, as laid
// out and with the column dragged to its narrowest.
TEST_P(ClippingTest, TheLivePreviewFitsItsColumn)
{
    root->nav().setActiveView(AppView::previews);
    settle();
    QWidget* preview = nullptr;
    for (QWidget* candidate : window->findChildren<QWidget*>(QStringLiteral("livePreview"))) {
        if (candidate->isVisible())
            preview = candidate;
    }
    ASSERT_NE(preview, nullptr);
    QScrollArea* column = nullptr;
    for (QWidget* w = preview->parentWidget(); w && !column; w = w->parentWidget())
        column = qobject_cast<QScrollArea*>(w);
    ASSERT_NE(column, nullptr);
    auto* split = qobject_cast<QSplitter*>(column->parentWidget());
    ASSERT_NE(split, nullptr);
    const auto expectFits = [&](const char* when) {
        settle();
        EXPECT_FALSE(column->horizontalScrollBar()->isVisible()) << when << " at " << sizeName().toStdString();
        const QWidget* viewport = column->viewport();
        QList<QWidget*> parts = preview->findChildren<QWidget*>();
        parts.prepend(preview);
        for (const QWidget* part : std::as_const(parts)) {
            if (!part->isVisibleTo(preview))
                continue;
            const int left = part->mapTo(viewport, QPoint(0, 0)).x();
            EXPECT_GE(left, 0) << testsupport::clipped::where(part).toStdString() << ' ' << when;
            EXPECT_LE(left + part->width(), viewport->width())
                << testsupport::clipped::where(part).toStdString() << ' ' << when << " at "
                << sizeName().toStdString();
        }
    };
    expectFits("as laid out");
    testsupport::shoot(window, QStringLiteral("previews-%1.png").arg(sizeName()));
    split->setSizes({0, 10000});
    expectFits("with the column at its narrowest");
}

// A screen that Tab walks: a workspace, and in Research the section shown.
struct TabWalk {
    AppView view;
    const char* section;  // of Research; none elsewhere
    const char* name;
};

const TabWalk kTabWalks[] = {
    {AppView::overview, nullptr, "overview"},
    {AppView::research, "tracked", "keywords"},
    {AppView::research, "discover", "research-discover"},
    {AppView::research, "competitors", "research-competitors"},
    {AppView::markets, nullptr, "markets"},
    {AppView::previews, nullptr, "previews"},
};

// Every control that Tab reaches on each of these screens draws itself otherwise while it has the focus, so a
// person at the keyboard sees where they are.
TEST_P(ClippingTest, EveryTabStopOfEachWorkspaceShowsItsFocus)
{
    // An unpushed edit puts a card with a second, quieter action ("Open Markets") in the Overview's feed, and an
    // event puts a row in its activity strip.
    AppRecord* tides = tidesIn(*root);
    for (Localization* listing : tides->localizations())
        listing->markSynced();
    tides->localizations().first()->setTitle(QStringLiteral("Tide Tables Pro"));
    root->context().insert(std::make_unique<ActivityEvent>(ActivityType::push, appId, QStringLiteral("Pushed 2 locales"),
                                                           QString(), ActivitySeverity::info,
                                                           QDateTime::currentDateTimeUtc()));
    root->context().save();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (const TabWalk& walk : kTabWalks) {
        SCOPED_TRACE(walk.name);
        if (walk.section) {
            ASSERT_NO_FATAL_FAILURE(showResearchSection(walk.section));
        }
        root->nav().setActiveView(walk.view);
        settle();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
        settle();
        // Each stop is grabbed while it has the focus, then again once the focus is on a stop outside it (a page
        // that holds the next stop would show that one's ring).
        // A view may build a row again while it is walked (the Overview's activity strip on an event): its stops
        // are then gone, and are neither followed nor looked at again.
        QList<QPointer<QWidget>> stops;
        QList<QImage> focused;
        int chips = 0;
        for (QWidget* current = QApplication::focusWidget(); current && !stops.contains(current);
             current = QApplication::focusWidget()) {
            const QPointer<QWidget> stop(current);
            stops.append(stop);
            focused.append(current->grab().toImage());
            // The window with the focus on a tag filter that is not the chosen one, for a person to look at.
            if (current->inherits("TagChip") && ++chips == 2)
                testsupport::shoot(window, QStringLiteral("keywords-focused-chip-%1.png").arg(sizeName()));
            QTest::keyClick(current, Qt::Key_Tab);
            settle();
            ASSERT_TRUE(!stop || QApplication::focusWidget() != stop)
                << "Tab stays on " << testsupport::clipped::where(stop).toStdString();
            ASSERT_LT(stops.size(), 200) << "Tab never comes round";
        }
        QStringList unmarked;
        for (int pass = 0; pass < 2; ++pass) {
            QWidget* focus = QApplication::focusWidget();
            for (qsizetype i = 0; i < stops.size(); ++i) {
                if (!stops[i] || focused[i].isNull() || focus == stops[i] || stops[i]->isAncestorOf(focus))
                    continue;  // gone, looked at already, or still holding the focus: the next pass looks
                if (stops[i]->grab().toImage() == focused[i])
                    unmarked.append(testsupport::clipped::where(stops[i]));
                focused[i] = QImage();
            }
            QTest::keyClick(focus, Qt::Key_Tab);
            settle();
        }
        EXPECT_GE(stops.size(), 10);
        EXPECT_TRUE(unmarked.isEmpty()) << unmarked.size() << " of " << stops.size() << " stops show no focus:\n"
                                        << unmarked.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(LaptopWindows, ClippingTest, ::testing::Values(QSize(1280, 800), QSize(1440, 900)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return QStringLiteral("%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
                         });

}  // namespace
