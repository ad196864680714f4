#include "app/SheetWalk.h"

#include "clients/secrets/KeychainStore.h"
#include "keywords/suggestions/views/AIKeywordDiscoverySheet.h"
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "model/records/PreviewSlot.h"
#include "model/store/Database.h"
#include "model/store/Statement.h"
#include "nav/AppNavigationModel.h"
#include "nav/FrameSheet.h"
#include "nav/OpenSettings.h"
#include "platform/system/Paths.h"
#include "review/SnapshotManager.h"
#include "settings/SettingsTab.h"
#include "support/ClippedText.h"
#include "support/FocusRingProblems.h"
#include "support/PopoverProblems.h"
#include "support/NetworkIdle.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/content/ContentLoadingPlaceholder.h"
#include "ui/content/SheetPresenter.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QHash>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace sheetwalk {

namespace {

using testsupport::waitUntil;

QString className(const QObject* object)
{
    return QString::fromLatin1(object->metaObject()->className());
}

// The visible top-level windows other than popups and tooltips.
QList<QWidget*> shownWindows()
{
    QList<QWidget*> shown;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            shown.append(window);
    }
    return shown;
}

// Closes every window but `keep`, innermost first, as Escape or the title bar's close would.
void closeAllBut(QWidget* keep)
{
    for (int round = 0; round < 20; ++round) {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QList<QWidget*> open = shownWindows();
        open.removeAll(keep);
        if (open.isEmpty())
            return;
        // A dialog raised from another goes first: its owner may refuse to close under it.
        QWidget* innermost = open.last();
        for (QWidget* window : std::as_const(open)) {
            if (QApplication::activeModalWidget() == window)
                innermost = window;
        }
        const QPointer<QDialog> dialog = qobject_cast<QDialog*>(innermost);
        if (dialog)
            dialog->reject();
        else
            innermost->close();
        quiesce();
        // One that asks before it closes (what would be lost goes): the answer that lets it close, as a person
        // closing it means.
        if (dialog && dialog->isVisible()) {
            for (QWidget* window : shownWindows()) {
                auto* question = qobject_cast<QMessageBox*>(window);
                if (!question || open.contains(window))
                    continue;
                for (QMessageBox::ButtonRole role : {QMessageBox::DestructiveRole, QMessageBox::AcceptRole}) {
                    for (QAbstractButton* button : question->buttons()) {
                        if (question->buttonRole(button) == role && question->isVisible())
                            button->click();
                    }
                }
            }
            quiesce();
        }
    }
    ADD_FAILURE() << "windows stay open: " << shownWindows().size();
}

// What a person could pick in `menu`, submenus opened, each as its path of indices.
void entriesOf(const QMenu& menu, const QList<int>& prefix, const QString& title, QList<PopupDriver::Entry>& entries)
{
    const QList<QAction*> actions = menu.actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        QAction* action = actions[i];
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        QList<int> path = prefix;
        path.append(int(i));
        const QString text = (title.isEmpty() ? QString() : title + QStringLiteral(" › ")) + action->text().remove(u'&');
        if (QMenu* sub = action->menu())
            entriesOf(*sub, path, text, entries);
        else
            entries.append({path, text});
    }
}

QAction* actionAt(const QMenu& menu, const QList<int>& path)
{
    const QMenu* current = &menu;
    QAction* action = nullptr;
    for (int index : path) {
        if (!current || index >= current->actions().size())
            return nullptr;
        action = current->actions().at(index);
        current = action->menu();
    }
    return action;
}

// A button's name within its window: what it is and says; the n-th of the same name is told by its place.
QString buttonName(const QAbstractButton& button)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(className(&button), button.objectName(), button.text().remove(u'&'), button.accessibleName());
}

QList<QAbstractButton*> buttonsOf(QWidget& window)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->window() == &window && button->isVisible() && button->isEnabled())
            buttons.append(button);
    }
    return buttons;
}

} // namespace

QStringList kindsOf(const QList<QAbstractButton*>& buttons)
{
    // Named alike but for a leading code of two or three letters ("usCountryBox", "deCountryBox").
    static const QRegularExpression coded(QStringLiteral("^[a-z]{2,3}([A-Z]\\w+)$"));
    const auto tail = [](const QAbstractButton& button) {
        const QRegularExpressionMatch match = coded.match(button.objectName());
        return match.hasMatch() ? className(&button) + QStringLiteral("/*") + match.captured(1) : QString();
    };
    QHash<QString, int> tails;
    for (const QAbstractButton* button : buttons)
        ++tails[tail(*button)];
    QStringList kinds;
    for (const QAbstractButton* button : buttons) {
        const QString shared = tail(*button);
        if (!shared.isEmpty() && tails.value(shared) >= 8)
            kinds.append(shared);
        else
            kinds.append(className(button) + u'/' + (button->objectName().isEmpty() ? button->text() : button->objectName()));
    }
    return kinds;
}

namespace {

// The button `name` names (the `occurrence`-th of that name); failing that, as a text can change with what the
// window shows ("Push 1 locale"), the one of its class and object name at that place.
QAbstractButton* findButton(QWidget& window, const QString& name, int occurrence)
{
    const QList<QAbstractButton*> buttons = buttonsOf(window);
    int seen = 0;
    for (QAbstractButton* button : buttons) {
        if (buttonName(*button) == name && seen++ == occurrence)
            return button;
    }
    const QString kind = name.section(u'/', 0, 1);
    if (name.section(u'/', 1, 1).isEmpty())
        return nullptr;
    seen = 0;
    for (QAbstractButton* button : buttons) {
        if (buttonName(*button).section(u'/', 0, 1) == kind && seen++ == occurrence)
            return button;
    }
    return nullptr;
}

QList<QAbstractItemView*> rowViewsOf(QWidget& window)
{
    QList<QAbstractItemView*> views;
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        if (view->window() == &window && view->isVisible() && !qobject_cast<QHeaderView*>(view) && view->model()
            && view->model()->rowCount() > 0)
            views.append(view);
    }
    return views;
}

bool loading(QWidget& window)
{
    for (const QWidget* placeholder : window.findChildren<ContentLoadingPlaceholder*>()) {
        if (placeholder->isVisible())
            return true;
    }
    return false;
}

// Waits for the loading placeholders of `window` to give way to their content.
void ready(QWidget& window)
{
    waitUntil([&] { return !loading(window); }, std::chrono::seconds(10));
    quiesce();
}

// A press that may open a dialog: what it does to the window it acts on, and its name for the way to it.
struct Step {
    QString name;
    // Does it on `surface` (the main window, or the dialog or window the way has open); false when what it needs
    // is no longer there.
    std::function<bool(QWidget& surface)> act;
    QList<int> menuChoice;  // the entry to pick in the menu the press shows, if it shows one
    bool opens = true;      // whether it opens a window (a screen or a section of one does not)
    QStringList chosenPaths;  // what a file chooser the press shows picks; none: the chooser is cancelled
    bool press = false;     // whether it presses a button of the window
};

using Way = QList<Step>;

QString nameOf(const Way& way)
{
    QStringList names;
    for (const Step& step : way)
        names.append(step.name);
    return names.join(QStringLiteral(" › "));
}

class Walker {
public:
    Walker(SheetProgramTest& program, const std::function<void(Visit&)>& visit, const WindowLook& look)
        : m_program(program)
        , m_visit(visit)
        , m_look(look)
    {
    }

    Summary run()
    {
        m_clock.start();
        const QList<QPair<AppRecord*, QString>> apps{{m_program.appStoreApp(), QStringLiteral("App Store app")},
                                                    {m_program.playApp(), QStringLiteral("Google Play app")}};
        // The frame's sheets of each store's app, then the menu bar's commands (File's open and close windows and
        // end the program), then what the workspaces offer: a sheet is reached first the shortest way, which is
        // the way taken again each time it is reopened.
        for (const auto& app : apps) {
            for (int value = 0; value <= int(FrameSheet::platformCapabilities); ++value)
                consider({screenStep(app, AppView::overview), frameSheetStep(FrameSheet(value))});
        }
        for (const Way& way : menuBarWays({screenStep(apps[0], AppView::overview)}))
            consider(way);
        // The workspaces of the App Store app. One that shows one section at a time remembers the one shown: each
        // way to it names its section.
        for (AppView view : appview::kAll) {
            const Step screen = screenStep(apps[0], view);
            const QStringList sections = sectionsOf({screen});
            if (sections.isEmpty())
                explore({screen});
            for (const QString& section : sections)
                explore({screen, pressStep(section, 0, QString(), {}, false)});
        }
        // Settings last: its tabs can remove the credentials every request needs.
        for (SettingsTab tab : settingstab::allCases())
            explore({settingsStep(tab)});
        // The sheets found, in the order found: the dialogs they raise in turn.
        while (!m_dialogWays.isEmpty())
            explore(m_dialogWays.takeFirst());
        // The prompts about what a person did first, and the dialogs they raise.
        for (const Way& way : promptWays(apps)) {
            consider(way);
            while (!m_dialogWays.isEmpty())
                explore(m_dialogWays.takeFirst());
        }
        closeAllBut(m_program.window);
        if (m_trace)
            std::fprintf(stderr, "sheet walk: %lld ms, of which %d replays %lld ms, visits %lld ms\n", m_clock.elapsed(),
                         m_replays, m_replayMs, m_visitMs);

        const QStringList places = presentingPlacesOfTheSourceTree();
        EXPECT_GE(places.size(), 30) << "the source tree was not read";
        for (const QString& place : places) {
            EXPECT_TRUE(m_summary.places.contains(place))
                << "the sheet presented at " << place.toStdString() << " was never opened: no way the walk takes "
                << "reaches it";
        }
        for (const QString& place : std::as_const(m_summary.places)) {
            EXPECT_TRUE(places.contains(place))
                << "a sheet was presented at " << place.toStdString() << ", which the sources show no call at";
        }
        return m_summary;
    }

private:
    Step screenStep(const QPair<AppRecord*, QString>& app, AppView view)
    {
        AppRecord* record = app.first;
        RootController* root = m_program.root;
        return {app.second + QStringLiteral(" › ") + appview::title(view), [record, root, view](QWidget& window) {
                    if (root->nav().selectedAppId() == record && root->nav().activeView() == view)
                        return window.findChild<WorkspaceFrameView*>() != nullptr;
                    if (root->nav().selectedAppId() != record)
                        root->openApp(record);
                    root->nav().setActiveView(view);
                    ready(window);
                    return window.findChild<WorkspaceFrameView*>() != nullptr;
                }, {}, false, {}};
    }

    static Step frameSheetStep(FrameSheet sheet)
    {
        return {QStringLiteral("frame sheet %1").arg(int(sheet)), [sheet](QWidget& window) {
                    auto* frame = window.findChild<WorkspaceFrameView*>();
                    if (!frame)
                        return false;
                    frame->controller().presentSheet(sheet);
                    return true;
                }, {}, true, {}};
    }

    Step pressStep(const QString& name, int occurrence, const QString& shown, QList<int> choice, bool opens = true)
    {
        Step step{shown.isEmpty() ? name.section(u'/', 1, 2) : shown, [this, name, occurrence](QWidget& surface) {
                      QAbstractButton* button = findButton(surface, name, occurrence);
                      if (!button)
                          return false;
                      m_pressed = button;
                      m_program.pressButton(*button);
                      return true;
                  }, std::move(choice), opens, {}};
        step.press = true;
        return step;
    }

    // A right click on the first row of an item view.
    static Step rowMenuStep(const QString& view, int occurrence, const QString& shown, QList<int> choice)
    {
        return {shown, [view, occurrence](QWidget& surface) {
                    int seen = 0;
                    for (QAbstractItemView* candidate : rowViewsOf(surface)) {
                        if (className(candidate) + u'/' + candidate->objectName() != view || seen++ != occurrence)
                            continue;
                        // Laid out now, as a person's right click finds it after the view has painted.
                        candidate->doItemsLayout();
                        QRect row;
                        for (int column = 0; row.isEmpty() && column < candidate->model()->columnCount(); ++column) {
                            candidate->scrollTo(candidate->model()->index(0, column));
                            row = candidate->visualRect(candidate->model()->index(0, column));
                        }
                        if (row.isEmpty())
                            return false;
                        QWidget* viewport = candidate->viewport();
                        QContextMenuEvent event(QContextMenuEvent::Mouse, row.center(),
                                                viewport->mapToGlobal(row.center()));
                        QApplication::sendEvent(viewport, &event);
                        return true;
                    }
                    return false;
                }, std::move(choice), true, {}};
    }

    static Step menuBarStep(const QString& menu, QList<int> path, const QString& shown)
    {
        return {shown, [menu, path](QWidget& window) {
                    auto* bar = window.findChild<QMenuBar*>();
                    const QMenu* found = nullptr;
                    for (QAction* action : bar ? bar->actions() : QList<QAction*>()) {
                        if (action->menu() && action->menu()->objectName() == menu)
                            found = action->menu();
                    }
                    QAction* action = found ? actionAt(*found, path) : nullptr;
                    if (!action || !action->isEnabled())
                        return false;
                    action->trigger();
                    return true;
                }, {}, true, {}};
    }

    // A press on the shown, enabled button `name` (of that accessible name, when one is given) of the window the
    // way has open, or of the main window (`inWindow`); it may take a while to show (a run ending first).
    Step clickStep(const QString& name, bool opens = true, const QString& accessibleName = QString(),
                   bool inWindow = false)
    {
        QWidget* window = m_program.window;
        return {name, [name, accessibleName, inWindow, window](QWidget& surface) {
                    QWidget& where = inWindow ? *window : surface;
                    QAbstractButton* found = nullptr;
                    waitUntil([&] {
                        for (QAbstractButton* button : buttonsOf(where)) {
                            if (button->objectName() == name
                                && (accessibleName.isEmpty() || button->accessibleName() == accessibleName))
                                found = button;
                        }
                        return found != nullptr;
                    }, std::chrono::seconds(30));
                    if (!found)
                        return false;
                    found->click();
                    return true;
                }, {}, opens, {}};
    }

    // Text typed into the shown field `name` of the window the way has open, over what it held.
    static Step typeStep(const QString& name, const QString& text)
    {
        return {QStringLiteral("%1 typed into %2").arg(text, name), [name, text](QWidget& surface) {
                    for (QWidget* field : surface.findChildren<QWidget*>(name)) {
                        const bool typable = qobject_cast<QLineEdit*>(field) || qobject_cast<QPlainTextEdit*>(field);
                        if (!field->isVisible() || !typable)
                            continue;
                        field->setFocus(Qt::TabFocusReason);
                        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                        QTest::keyClicks(field, text);
                        return true;
                    }
                    return false;
                }, {}, false, {}};
    }

    // What a person does first that no press of the walk's does (a pick in a list, a tick), named for it.
    static Step doStep(const QString& name, std::function<bool(QWidget& surface)> act)
    {
        return {name, std::move(act), {}, false, {}};
    }

    static Step settingsStep(SettingsTab tab)
    {
        return {QStringLiteral("Settings › ") + settingstab::rawValue(tab), [tab](QWidget&) {
                    opensettings::openOn(tab);
                    return true;
                }, {}, true, {}};
    }

    // The prompts that ask about something a person did first (typed, picked, ticked, exported), the way to each
    // beyond the presses the walk makes on its own. Taken last, as some leave the program changed: locales added, at
    // the very end the store damaged.
    QList<Way> promptWays(const QList<QPair<AppRecord*, QString>>& apps)
    {
        const auto& appStore = apps[0];
        const auto& play = apps[1];
        RootController* root = m_program.root;
        QList<Way> ways;
        const auto pickInRail = [root](std::optional<QString> locale) {
            const QString name =
                locale ? *locale + QStringLiteral(" picked in the rail") : QStringLiteral("all locales shown");
            return doStep(name, [root, locale](QWidget&) {
                root->nav().setMarketsSelectedLocale(locale);
                return true;
            });
        };
        // German edited since its last push (the walk's own presses may have pushed it), then reverted.
        ways.append({screenStep(appStore, AppView::markets),
                     doStep(QStringLiteral("German's title edited"),
                            [root, app = appStore.first](QWidget&) {
                                Localization* german = app->localization(QStringLiteral("de-DE"));
                                if (!german)
                                    return false;
                                german->setTitle(german->title() + u'!');
                                root->context().save();
                                return german->isDirty();
                            }),
                     pickInRail(QStringLiteral("de-DE")), clickStep(QStringLiteral("revertButton"))});
        // Every tracked keyword selected, then deleted.
        ways.append({screenStep(appStore, AppView::research), clickStep(QStringLiteral("trackedSectionButton"), false),
                     doStep(QStringLiteral("every keyword selected"),
                            [](QWidget& window) {
                                // The shown one: a view the workspace replaced may wait for its deletion.
                                QAbstractItemView* table = nullptr;
                                const QString name = QStringLiteral("keywordsTable");
                                for (auto* each : window.findChildren<QAbstractItemView*>(name))
                                    table = each->isVisible() ? each : table;
                                if (!table)
                                    return false;
                                table->setFocus(Qt::TabFocusReason);
                                table->selectAll();
                                return true;
                            }),
                     clickStep(QStringLiteral("deleteSelectionButton"))});
        // Release notes typed over the saved ones, then the saved ones asked for.
        ways.append({screenStep(appStore, AppView::releases),
                     typeStep(QStringLiteral("sourceText"), QStringLiteral("Faster sync.")),
                     clickStep(QStringLiteral("useCurrent"))});
        // A discovery session with a candidate ticked, closed.
        ways.append({screenStep(appStore, AppView::research), clickStep(QStringLiteral("discoverSectionButton"), false),
                     clickStep(QStringLiteral("openDiscoveryButton")),
                     doStep(QStringLiteral("a candidate ticked"),
                            [](QWidget& sheet) {
                                auto* discovery = qobject_cast<AIKeywordDiscoverySheet*>(&sheet);
                                if (discovery)
                                    discovery->setSelected({QStringLiteral("trail maps")});
                                return discovery != nullptr;
                            }),
                     clickStep(QStringLiteral("closeButton"))});
        // A Google Play locale prepared without translation, its draft edited, and the review left.
        ways.append({screenStep(play, AppView::overview), frameSheetStep(FrameSheet::addLocale),
                     clickStep(QStringLiteral("autoTranslateSwitch"), false),
                     typeStep(QStringLiteral("searchField"), QStringLiteral("fr-FR")),
                     clickStep(QStringLiteral("localeTile"), false, QStringLiteral("fr-FR")),
                     clickStep(QStringLiteral("primaryButton"), false),
                     clickStep(QStringLiteral("toggleButton"), false),
                     typeStep(QStringLiteral("fieldEditor"), QStringLiteral("Jardin")),
                     clickStep(QStringLiteral("backButton"))});
        // Preview panels exported into a folder that is a file.
        const QString notAFolder = m_picks.filePath(QStringLiteral("not-a-folder"));
        const QString notAFile = m_picks.filePath(QStringLiteral("folder.png"));
        const QString notAPicture = m_picks.filePath(QStringLiteral("broken.png"));
        QDir().mkpath(notAFile);
        for (const QString& path : {notAFolder, notAPicture}) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write("Not a picture.\n");
        }
        Step intoFile = clickStep(QStringLiteral("exportButton"));
        intoFile.chosenPaths = {notAFolder};
        ways.append({screenStep(appStore, AppView::previews), clickStep(QStringLiteral("openExportSheetButton")),
                     intoFile});
        // Screenshots chosen that are none (a folder, a picture that does not read), and the details of what the
        // import made of them.
        Step choose = clickStep(QStringLiteral("addScreenshotsButton"), false);
        choose.chosenPaths = {notAFile, notAPicture};
        ways.append({screenStep(appStore, AppView::previews), choose,
                     clickStep(QStringLiteral("importDetailsButton"), true, QString(), true)});
        // An AI draft asked for once the app's brief has been emptied.
        ways.append({screenStep(appStore, AppView::markets), pickInRail(std::nullopt),
                     doStep(QStringLiteral("the app's brief emptied"),
                            [root, app = appStore.first](QWidget&) {
                                app->setAppBrief(QString());
                                root->context().save();
                                return true;
                            }),
                     clickStep(QStringLiteral("generateButton"))});
        // Five locales with fields the primary holds left to fill, and the AI asked to fill them all.
        ways.append({screenStep(appStore, AppView::markets),
                     doStep(QStringLiteral("five more locales with empty fields"),
                            [root, app = appStore.first](QWidget&) {
                                for (const char* code : {"fr-FR", "es-ES", "it", "ja", "ko"}) {
                                    if (app->localization(QString::fromLatin1(code)))
                                        continue;
                                    auto* added = root->context().insert(std::make_unique<Localization>(
                                        QString::fromLatin1(code), QStringLiteral("Atlas"), QString(), QString(),
                                        QString(), QString(), QString(), std::nullopt, std::nullopt,
                                        QDateTime::currentDateTimeUtc()));
                                    added->setApp(app);
                                }
                                root->context().save();
                                return true;
                            }),
                     pickInRail(std::nullopt), clickStep(QStringLiteral("translateEmptyButton"))});
        // Adding a Google Play app with no credentials stored offers the set-up guide.
        if (m_waysTo.contains(QStringLiteral("AddPlayAppSheet"))) {
            ways.append(Way{doStep(QStringLiteral("the stored credentials gone"),
                                   [](QWidget&) {
                                       QFile::remove(KeychainStore::filePath());
                                       return !KeychainStore::shared().contains(
                                           KeychainStore::Key::playServiceAccountJSON);
                                   })}
                        + m_waysTo.value(QStringLiteral("AddPlayAppSheet"))
                        + Way{clickStep(QStringLiteral("setupGuideButton"))});
        }
        // A save that finds the store damaged: last, as nothing can be saved after it.
        ways.append({screenStep(appStore, AppView::overview),
                     Step{QStringLiteral("the store found damaged by a save"), [root](QWidget&) {
                              damageUnderTheProgram(QStringLiteral("ActivityEvent"));
                              root->context().insert(std::make_unique<ActivityEvent>(
                                  ActivityType::sync, QStringLiteral("damage"), QStringLiteral("Synced"), QString(),
                                  ActivitySeverity::info, QDateTime::currentDateTimeUtc()));
                              try {
                                  root->context().save();
                              } catch (const StoreError&) {
                                  // what the damage listener reports
                              }
                              return true;
                          }, {}, true, {}}});
        return ways;
    }

    // Damages `table` in the store file the program has open, so that its next save finds it damaged: the file
    // brought up to date and its log emptied, the table's first page overwritten, then a change of the file made
    // beside the program, which makes it read the file again rather than what it holds in memory.
    static void damageUnderTheProgram(const QString& table)
    {
        {
            Database beside(paths::storeFile());
            beside.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        testsupport::damageTable(paths::storeFile(), table);
        Database beside(paths::storeFile());
        Statement& version = beside.statement(QStringLiteral("PRAGMA user_version"));
        const qint64 current = version.step() ? version.integer(0) : 0;
        version.reset();
        beside.exec(QStringLiteral("PRAGMA user_version = %1").arg(current));
    }

    // The section buttons of the workspace `screen` shows (named "…SectionButton").
    QStringList sectionsOf(const Way& screen)
    {
        QWidget* window = replay(screen);
        QStringList sections;
        for (QAbstractButton* button : window ? buttonsOf(*window) : QList<QAbstractButton*>()) {
            if (button->objectName().endsWith(QLatin1String("SectionButton")))
                sections.append(buttonName(*button));
        }
        return sections;
    }

    QList<Way> menuBarWays(const Way& screen)
    {
        QList<Way> ways;
        auto* bar = m_program.window->menuBar();
        for (QAction* top : bar->actions()) {
            QMenu* menu = top->menu();
            if (!menu || menu->objectName() == QLatin1String("fileMenu"))
                continue;
            QList<PopupDriver::Entry> entries;
            entriesOf(*menu, {}, top->text().remove(u'&'), entries);
            for (const PopupDriver::Entry& entry : std::as_const(entries))
                ways.append(screen + Way{menuBarStep(menu->objectName(), entry.path, entry.text)});
        }
        return ways;
    }

    // Takes `way` from the main window alone; the window it ends on (the dialog or window its last step opened,
    // or the main window), or none when a step found nothing to press or opened nothing it should have.
    QWidget* replay(const Way& way)
    {
        QElapsedTimer took;
        took.start();
        struct Add { QElapsedTimer& t; qint64& total; ~Add() { total += t.elapsed(); } } add{took, m_replayMs};
        ++m_replays;
        closeAllBut(m_program.window);
        QPointer<QWidget> surface = m_program.window;
        const auto lost = [&](qsizetype i, const char* why) -> QWidget* {
            if (m_trace)
                std::fprintf(stderr, "sheet walk: %s › %s %s\n", qPrintable(nameOf(way.mid(0, i))),
                             qPrintable(way[i].name), why);
            return nullptr;
        };
        for (qsizetype i = 0; i < way.size(); ++i) {
            const QList<QWidget*> before = shownWindows();
            {
                PopupDriver popups(way[i].menuChoice, way[i].chosenPaths);
                lookAtPopovers(popups, nameOf(way.mid(0, i)) + QStringLiteral(" › ") + way[i].name);
                if (!way[i].act(*surface))
                    return lost(i, "found nothing to press");
                if (!way[i].menuChoice.isEmpty() && (popups.look(), !popups.picked()))
                    return lost(i, "showed no menu with the entry");
                quiesce();
                noteChooserFocus(way.mid(0, i), way[i], popups);
            }
            // A sheet may open a few turns later (once the workspace it belongs to has loaded); a press that opens
            // nothing has settled before long.
            QWidget* opened = nullptr;
            int quiet = 0;
            waitUntil([&] {
                for (QWidget* window : shownWindows()) {
                    if (!before.contains(window))
                        opened = window;
                }
                quiet = loading(*m_program.window) ? 0 : quiet + 1;
                return opened || !way[i].opens || quiet > 5;
            }, std::chrono::seconds(5));
            if (opened) {
                surface = opened;
                ready(*surface);
            } else if (way[i].opens) {
                return lost(i, "opened nothing");
            } else if (!surface || !surface->isVisible()) {
                surface = m_program.window;  // the press closed the window it was made in
            }
        }
        if (surface != m_program.window) {
            surface->activateWindow();
            waitUntil([surface] { return QApplication::activeWindow() == surface; }, std::chrono::seconds(3));
        }
        return surface;
    }

    // Opens what `way` ends on: a dialog is handed on (and its own dialogs sought later). A window of another
    // kind (Settings) is searched by the ways made for it, at the end.
    void consider(const Way& way)
    {
        if (auto* dialog = qobject_cast<QDialog*>(replay(way)))
            found(way, dialog);
    }

    // Where the main window stands: app, workspace, section.
    QString place() const
    {
        QStringList parts{QString::number(quintptr(m_program.root->nav().selectedAppId().value_or(nullptr))),
                          appview::rawValue(m_program.root->nav().activeView())};
        for (QAbstractButton* button : buttonsOf(*m_program.window)) {
            if (button->objectName().endsWith(QLatin1String("SectionButton")) && button->isChecked())
                parts.append(button->objectName());
        }
        return parts.join(u'/');
    }

    // The presses `surface` offers that were not made yet: a right click on the first row of each item view, and
    // the first and the last button of each kind (a row or a tile stands for its like; the last is often the one
    // that differs, a locale that is not the primary).
    QList<Step> newPresses(QWidget& surface, QSet<QString>& tried)
    {
        QList<Step> presses;
        // Rows first: a button may filter them away.
        QHash<QString, int> views;
        for (QAbstractItemView* view : rowViewsOf(surface)) {
            const QString name = className(view) + u'/' + view->objectName();
            const int occurrence = views[name]++;
            const QString id = QStringLiteral("rows ") + name + u'#' + QString::number(occurrence);
            if (tried.contains(id))
                continue;
            tried.insert(id);
            presses.append(rowMenuStep(name, occurrence, QStringLiteral("row menu of %1").arg(name), {}));
        }
        const QList<QAbstractButton*> buttons = buttonsOf(surface);
        const QStringList kinds = kindsOf(buttons);
        QHash<QString, int> occurrences;
        QHash<QString, qsizetype> last;
        QList<QPair<QString, int>> named;  // each button's name and place among its namesakes
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            const QString name = buttonName(*buttons[i]);
            named.append({name, occurrences[name]++});
            last[kinds[i]] = i;
        }
        QSet<QString> firstSeen;
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            const bool first = !firstSeen.contains(kinds[i]);
            firstSeen.insert(kinds[i]);
            if (!first && last[kinds[i]] != i)
                continue;
            const QString id = kinds[i] + (first ? QStringLiteral("#first") : QStringLiteral("#last"));
            if (tried.contains(id))
                continue;
            tried.insert(id);
            presses.append(pressStep(named[i].first, named[i].second, QString(), {}));
        }
        return presses;
    }

    // Presses, in the window `way` ends on, what it offers (see newPresses), and each entry of the menus the
    // presses show; hands on each dialog that opens. A press that leaves the window where it was may show more
    // (a card it expands): that is pressed too.
    void explore(const Way& way)
    {
        QWidget* surface = replay(way);
        if (!surface)
            return;
        if (m_look && !qobject_cast<QDialog*>(surface))
            m_look(*surface, nameOf(way));
        // The main window's buttons are pressed once for all of its screens.
        QSet<QString> ownTried;
        QSet<QString>& tried = surface == m_program.window ? m_triedInMainWindow : ownTried;
        QList<Step> presses = newPresses(*surface, tried);
        bool moved = false;
        for (qsizetype next = 0; next < presses.size(); ++next) {
            const Step press = presses[next];
            if (moved && !(surface = replay(way)))
                return;
            QList<PopupDriver::Entry> entries;
            Outcome outcome = pressAndSee(way, press, surface, &entries);
            if (outcome == Outcome::missing) {
                // An earlier press hid it (a filter, another page): pressed again on the window as the way leaves it.
                if (!(surface = replay(way)))
                    return;
                outcome = pressAndSee(way, press, surface, &entries);
            }
            moved = outcome != Outcome::stayed;
            if (!moved)
                presses.append(newPresses(*surface, tried));
            for (const PopupDriver::Entry& entry : std::as_const(entries)) {
                if (moved && !(surface = replay(way)))
                    return;
                Step choice = press;
                choice.name = press.name + QStringLiteral(" › ") + entry.text;
                choice.menuChoice = entry.path;
                moved = pressAndSee(way, choice, surface, nullptr) != Outcome::stayed;
            }
        }
    }

    enum class Outcome { stayed, moved, missing };

    // Presses `step` on `surface`; hands on a dialog it opens. Whether the press left `surface` where it was, or
    // elsewhere (closed, covered, switched to another workspace: the next press needs the way taken again), or
    // found nothing to press.
    Outcome pressAndSee(const Way& way, const Step& step, QWidget* surface, QList<PopupDriver::Entry>* entries)
    {
        if (m_trace)
            std::fprintf(stderr, "sheet walk %lld ms: %s › %s\n", m_clock.elapsed(), qPrintable(nameOf(way)),
                         qPrintable(step.name));
        const QList<QWidget*> before = shownWindows();
        const QString placeBefore = place();
        const QPointer<QWidget> kept(surface);
        {
            PopupDriver popups(step.menuChoice, step.chosenPaths);
            lookAtPopovers(popups, nameOf(way) + QStringLiteral(" › ") + step.name);
            if (!step.act(*surface))
                return Outcome::missing;
            if (!step.menuChoice.isEmpty() && (popups.look(), !popups.picked()))
                return Outcome::moved;
            quiesce();
            popups.look();  // a menu shown with popup() is still up
            if (entries && step.menuChoice.isEmpty())
                *entries = popups.entries();
            m_summary.dismissed.append(popups.dismissed());
            noteChooserFocus(way, step, popups);
        }
        QList<QWidget*> opened;
        for (QWidget* window : shownWindows()) {
            if (!before.contains(window))
                opened.append(window);
        }
        for (QWidget* window : std::as_const(opened)) {
            if (auto* dialog = qobject_cast<QDialog*>(window); dialog && !qobject_cast<QFileDialog*>(dialog)) {
                Way longer = way;
                longer.append(step);
                found(longer, dialog);
                break;  // the visit may have closed the rest
            }
        }
        const bool moved = !opened.isEmpty() || !kept || !kept->isVisible() || place() != placeBefore;
        return moved ? Outcome::moved : Outcome::stayed;
    }

    // A dialog `way` opened: handed on when it is new, and searched later for the dialogs it raises.
    void found(const Way& way, QDialog* dialog)
    {
        const QString dialogClass = className(dialog);
        // A sheet or prompt blocks its window; a dialog that does not (the update check's notice) is a window of its
        // own. A message box is always a prompt.
        const QString place = SheetPresenter::presentedFrom(dialog);
        if (place.isEmpty()) {
            EXPECT_FALSE(qobject_cast<QMessageBox*>(dialog) || dialog->isModal()
                         || dialog->windowModality() != Qt::NonModal)
                << nameOf(way).toStdString() << " → " << dialogClass.toStdString() << " \""
                << dialog->windowTitle().toStdString() << "\" was shown without the sheet presenter";
        } else if (!m_summary.places.contains(place)) {
            m_summary.places.append(place);
        }
        AppRecord* app = m_program.root->nav().selectedAppId()
            ? const_cast<AppRecord*>(*m_program.root->nav().selectedAppId())
            : nullptr;
        const QString id = dialogClass + u'/' + dialog->objectName() + u'@'
            + (app && app->storefront() == Storefront::playStore ? QStringLiteral("play") : QStringLiteral("appStore"));
        if (!m_waysTo.contains(dialogClass))
            m_waysTo.insert(dialogClass, way);
        if (m_visited.contains(id))
            return;
        m_visited.insert(id);
        // The same sheet of the other store's app is handed on, but what it raises was sought once.
        if (!m_sought.contains(id.section(u'@', 0, 0))) {
            m_sought.insert(id.section(u'@', 0, 0));
            m_dialogWays.append(way);
        }
        dialog->activateWindow();
        waitUntil([dialog] { return QApplication::activeWindow() == dialog; }, std::chrono::seconds(3));
        const QString title = dialog->windowTitle().isEmpty() ? dialogClass : dialog->windowTitle();
        Visit visit{nameOf(way) + QStringLiteral(" → ") + title, dialog, {}, openerOf(way)};
        visit.reopen = [this, way, &visit]() -> QDialog* {
            auto* copy = qobject_cast<QDialog*>(replay(way));
            visit.opener = openerOf(way);
            return copy;
        };
        m_summary.visited.append(visit.name);
        QElapsedTimer took;
        took.start();
        m_visit(visit);
        m_visitMs += took.elapsed();
        closeAllBut(m_program.window);
    }

    // Where the keyboard went after each chooser the press of `step` (at the end of `way`) showed had closed.
    void noteChooserFocus(const Way& way, const Step& step, const PopupDriver& popups)
    {
        for (const QString& problem : popups.focusAfterChoosers()) {
            const QString found = nameOf(way + Way{step}) + QStringLiteral(": ") + problem;
            if (!m_summary.chooserFocus.contains(found))
                m_summary.chooserFocus.append(found);
        }
        // And the popovers it showed, each looked at once.
        for (const QString& popover : popups.popovers()) {
            if (!m_summary.popovers.contains(popover))
                m_summary.popovers.append(popover);
        }
        for (const QString& problem : popups.popoverProblems()) {
            const QString found = nameOf(way + Way{step}) + QStringLiteral(": ") + problem;
            if (!m_summary.popoverProblems.contains(found))
                m_summary.popoverProblems.append(found);
        }
    }

    // The popovers `popups` meets, handed to the look as a press named `name` shows them.
    void lookAtPopovers(PopupDriver& popups, const QString& name)
    {
        if (!m_look)
            return;
        popups.lookAtPopovers([this, name](QWidget& popover) {
            m_look(popover, name + QStringLiteral(" → ") + popover.windowTitle());
        });
    }

    // The button the last step of `way` pressed (itself, or the entry of the menu it shows), when it pressed one.
    QAbstractButton* openerOf(const Way& way) const
    {
        return !way.isEmpty() && way.last().press ? m_pressed.data() : nullptr;
    }

    SheetProgramTest& m_program;
    const std::function<void(Visit&)>& m_visit;
    const WindowLook& m_look;
    QTemporaryDir m_picks;  // what file choosers are answered with
    QPointer<QAbstractButton> m_pressed;  // the button the walk pressed last
    Summary m_summary;
    QSet<QString> m_visited;
    QSet<QString> m_sought;
    QSet<QString> m_triedInMainWindow;
    QList<Way> m_dialogWays;
    QHash<QString, Way> m_waysTo;  // the first way found to a dialog of each class
    // QUORVIX_SHEET_WALK_TRACE=1 names each press on the error output, for a sheet the walk does not reach.
    const bool m_trace = qEnvironmentVariableIsSet("QUORVIX_SHEET_WALK_TRACE");
    QElapsedTimer m_clock;
    qint64 m_replayMs = 0;
    qint64 m_visitMs = 0;
    int m_replays = 0;

};

} // namespace

PopupDriver::PopupDriver(QList<int> choice, QStringList chosenPaths)
    : m_choice(std::move(choice))
    , m_chosenPaths(std::move(chosenPaths))
    , m_loopLevel(QThread::currentThread()->loopLevel())
{
    m_timer.setInterval(std::chrono::milliseconds(5));
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { look(); });
    m_timer.start();
}

PopupDriver::~PopupDriver()
{
    look();
}

void PopupDriver::look()
{
    // The checks of a popover press keys, and so run the timer that calls this.
    if (m_looking)
        return;
    const QScopedValueRollback<bool> looking(m_looking, true);
    while (QWidget* popup = QApplication::activePopupWidget()) {
        auto* menu = qobject_cast<QMenu*>(popup);
        if (!menu) {
            m_dismissed.append(QStringLiteral("popup ") + className(popup));
            // The program's own, not a picker's list or the list that completes a name.
            if (!popup->inherits("QComboBoxPrivateContainer") && !qobject_cast<QAbstractItemView*>(popup)) {
                m_popovers.append(popup->windowTitle());
                // Once what it loads (a list from a store) has come and a control of it has the keyboard.
                const QPointer<QWidget> shown(popup);
                waitUntil([shown] {
                    return !shown || !shown->isVisible() || (shown->focusWidget() && shown->focusWidget() != shown);
                }, std::chrono::seconds(5));
                if (!shown || !shown->isVisible())
                    continue;
                for (const QString& problem : testsupport::popoverProblems(*popup))
                    m_popoverProblems.append(QStringLiteral("the popover \"%1\": %2").arg(popup->windowTitle(), problem));
                if (m_lookAtPopover)
                    m_lookAtPopover(*popup);
            }
            popup->close();
            continue;
        }
        // The first menu that shows is the press's own; a submenu opened beside it closes with it. The pick is
        // made while the menu still is (one run in a loop of its own may be gone once the loop has ended).
        QAction* chosen = nullptr;
        if (!m_menuShown) {
            m_menuShown = true;
            entriesOf(*menu, {}, QString(), m_entries);
            if (!m_choice.isEmpty())
                chosen = actionAt(*menu, m_choice);
        }
        menu->close();
        if (chosen) {
            m_picked = true;
            chosen->trigger();
        }
    }
    // The desktop's own choosers, and any dialog a press runs in an event loop of its own (the press would not
    // return until it closed): dismissed, not walked.
    const bool nested = QThread::currentThread()->loopLevel() > m_loopLevel;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (!dialog || !dialog->isVisible())
            continue;
        const bool chooser = qobject_cast<QFileDialog*>(dialog) || qobject_cast<QColorDialog*>(dialog)
            || qobject_cast<QFontDialog*>(dialog) || qobject_cast<QInputDialog*>(dialog);
        // What the program opens as a sheet is window-modal (open()); exec() makes a dialog modal to the whole
        // program. The sheet presenter never runs one so.
        const bool execd = nested && dialog->windowModality() != Qt::WindowModal && dialog->isModal();
        EXPECT_FALSE(execd && !chooser) << className(dialog).toStdString() << " \""
                                        << dialog->windowTitle().toStdString()
                                        << "\" ran in an event loop of its own, not through the sheet presenter";
        if (chooser && dialog->parentWidget()) {
            QWidget* asker = dialog->parentWidget()->window();
            m_closedChoosers.append({asker, QStringLiteral("%1 \"%2\" over %3")
                                         .arg(className(dialog), dialog->windowTitle(),
                                              testsupport::clipped::where(asker))});
        }
        if (auto* files = qobject_cast<QFileDialog*>(dialog); files && !m_chosenPaths.isEmpty()) {
            // As a person types the names and confirms, the chooser's own checks (a folder that exists) left out.
            files->setDirectory(QFileInfo(m_chosenPaths.first()).absolutePath());
            QStringList names;
            for (const QString& path : std::as_const(m_chosenPaths))
                names.append(u'"' + QFileInfo(path).fileName() + u'"');
            const QString typed = m_chosenPaths.size() == 1 ? m_chosenPaths.first() : names.join(u' ');
            // Typed into its name field: selectFile() leaves the field alone while it has the focus.
            if (auto* field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                field->setText(typed);
            else
                files->selectFile(typed);
            files->QDialog::accept();
            continue;
        }
        if (chooser || execd) {
            m_dismissed.append(QStringLiteral("%1 %2 \"%3\"")
                                   .arg(chooser ? QStringLiteral("chooser") : QStringLiteral("dialog run in a loop of its own"),
                                        className(dialog), dialog->windowTitle()));
            dialog->reject();
        }
    }
}

QStringList PopupDriver::focusAfterChoosers() const
{
    QStringList problems;
    for (const ClosedChooser& closed : m_closedChoosers) {
        QWidget* asker = closed.asker;
        // Gone with what the answer did (a sheet that closed on it), or under a sheet the answer opened.
        const QWidget* modal = QApplication::activeModalWidget();
        if (!asker || !asker->isVisible() || (modal && modal != asker))
            continue;
        QWidget* focus = QApplication::focusWidget();
        const QString now = focus ? testsupport::clipped::where(focus) : QStringLiteral("nothing");
        if (QApplication::activeWindow() != asker) {
            problems << QStringLiteral("after the %1 closed, that window is not active again (the focus is on %2)")
                            .arg(closed.name, now);
            continue;
        }
        if (const QString problem = testsupport::focusProblem(*asker); !problem.isEmpty())
            problems << QStringLiteral("after the %1 closed, %2").arg(closed.name, problem);
        else if (focus != asker->focusWidget())
            problems << QStringLiteral("after the %1 closed, the focus is on %2, outside it").arg(closed.name, now);
    }
    return problems;
}

void quiesce()
{
    waitUntil(testsupport::sharedNetworkIdle, std::chrono::seconds(3));
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void SheetProgramTest::SetUp()
{
    OneAppProgramTest::SetUp();
    google.installAsOrigin();
    qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
    KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    m_browser = std::make_unique<apptest::UrlCatcher>();

    std::unique_ptr<ModelContainer> container = makeModelContainer();
    ModelContext& seed = container->mainContext();
    // As the stores hold it, so that a pull the walk starts finds what the store file holds.
    AppRecord* atlas = seedApp(seed, QStringLiteral("Atlas Trails"), QStringLiteral("com.example.atlas"));
    const QString info = asc.addAppInfo(appId);
    const QString version = asc.addVersion(appId, QStringLiteral("2.0"));
    atlas->setAppBrief(QStringLiteral("Trail maps for hikers, offline."));
    atlas->setEditableAppInfoId(info);
    atlas->setEditableVersionId(version);
    atlas->setEditableVersionString(QStringLiteral("2.0"));
    atlas->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
    const auto addListing = [&](AppRecord* app, const char* code, const char* title) {
        const bool appStore = app == atlas;
        const QString locale = QString::fromLatin1(code);
        auto* listing = seed.insert(std::make_unique<Localization>(
            locale, QString::fromUtf8(title), QStringLiteral("Offline trail maps"), QStringLiteral("hiking,maps"),
            QStringLiteral("Every trail, offline."), QString(), QStringLiteral("Bug fixes."),
            appStore ? std::optional(asc.addVersionLocalization(version, locale,
                                                                {{"description", "Every trail, offline."},
                                                                 {"keywords", "hiking,maps"},
                                                                 {"whatsNew", "Bug fixes."}}))
                     : std::nullopt,
            appStore ? std::optional(asc.addAppInfoLocalization(
                           info, locale, {{"name", QString::fromUtf8(title)}, {"subtitle", "Offline trail maps"}}))
                     : std::nullopt,
            QDateTime::currentDateTimeUtc()));
        listing->setApp(app);
        listing->markSynced();
        return listing;
    };
    addListing(atlas, "en-US", "Atlas Trails");
    addListing(atlas, "de-DE", "Atlas Wanderwege")->setTitle(QStringLiteral("Atlas Wanderkarten"));  // unpushed
    for (int panel = 0; panel < 3; ++panel)
        seed.insert(std::make_unique<PreviewSlot>(appId, QStringLiteral("en-US"), panel))
            ->setHeadline(QStringLiteral("Every trail, offline"));
    // One with a note, so that translating the notes asks whether to write over it.
    for (const char* term : {"trail maps", "hiking app", "offline maps"}) {
        seed.insert(std::make_unique<Keyword>(QString::fromLatin1(term), QStringLiteral("us"), QStringList{"core"},
                                              term[0] == 'h' ? QStringLiteral("Wanderweg") : QString(), false,
                                              QDateTime::currentDateTimeUtc()))
            ->setApp(atlas);
    }
    seed.insert(std::make_unique<ActivityEvent>(ActivityType::push, appId, QStringLiteral("Pushed 1 locale"),
                                                QString(), ActivitySeverity::info, QDateTime::currentDateTimeUtc()));
    seed.save();
    for (const char* name : {"Launch copy", "Spring copy"})
        SnapshotManager::capture(*atlas, QString::fromLatin1(name), seed, QDateTime::currentDateTimeUtc());

    playPackage = QStringLiteral("com.example.garden");
    google.addApp(playPackage, {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Garden"))});
    AppRecord* garden = seed.insert(std::make_unique<AppRecord>(
        playPackage, playPackage, QStringLiteral("Garden"), QStringLiteral("en-US"), std::nullopt, std::nullopt,
        Storefront::playStore, std::optional<QString>(playPackage), QDateTime::currentDateTimeUtc()));
    addListing(garden, "en-US", "Garden");
    seedMore(seed, *atlas);
    seed.save();
    const QSize size = windowSize();
    start(std::move(container), size.isEmpty() ? QSize(1280, 800) : size);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    if (size.isEmpty()) {
        window->resize(1, 1);  // held at its least by its layout
        testsupport::settle();
    }
}

void SheetProgramTest::TearDown()
{
    if (window)
        closeAllBut(window);
    EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
    m_browser.reset();
    qunsetenv("QUORVIX_ITUNES_ORIGIN");
    OneAppProgramTest::TearDown();
}

AppRecord* SheetProgramTest::appStoreApp() const
{
    return root->context().fetchFirst<AppRecord>(field("ascId") == appId);
}

AppRecord* SheetProgramTest::playApp() const
{
    return root->context().fetchFirst<AppRecord>(field("ascId") == playPackage);
}

Summary walkEverySheet(SheetProgramTest& program, const std::function<void(Visit&)>& visit, const WindowLook& look)
{
    return Walker(program, visit, look).run();
}

namespace {

// Each source file under src/ with its path from the checkout ("src/app/MainWindow.cpp") and its lines, comments
// blanked out (a comment may name a call as an example).
QList<QPair<QString, QStringList>> sourceFiles()
{
    static const QRegularExpression comment(QStringLiteral(R"(//.*$)"));
    const QString root = QStringLiteral(QUORVIX_SOURCE_DIR "/");
    QList<QPair<QString, QStringList>> files;
    QDirIterator found(root + QStringLiteral("src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (found.hasNext()) {
        QFile file(found.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (QString& line : lines)
            line.remove(comment);
        files.append({file.fileName().mid(root.size()), lines});
    }
    return files;
}

const QLatin1String kPresenterSource("src/ui/content/SheetPresenter.cpp");

} // namespace

QStringList presentingPlacesOfTheSourceTree()
{
    // A call of the presenter's present(), on the window's presenter or on one a view holds.
    static const QRegularExpression call(QStringLiteral(R"((->|\.)present\s*\()"));
    QStringList places;
    for (const auto& [path, lines] : sourceFiles()) {
        if (path == kPresenterSource)
            continue;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (call.match(lines[i]).hasMatch())
                places.append(path + u':' + QString::number(i + 1));
        }
    }
    places.sort();
    return places;
}

namespace {

// The dialog classes of the program: Qt's, and each class of the sources that derives from one of them, however
// deep.
QStringList dialogClasses(const QList<QPair<QString, QStringList>>& files)
{
    static const QRegularExpression declared(
        QStringLiteral(R"(\bclass\s+(\w+)\s*(?:final\s*)?:\s*(?:public\s+)?(\w+))"));
    QHash<QString, QString> bases;
    for (const auto& [path, lines] : files) {
        for (auto match = declared.globalMatch(lines.join(u'\n')); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            bases.insert(found.captured(1), found.captured(2));
        }
    }
    QSet<QString> dialogs{QStringLiteral("QDialog"),       QStringLiteral("QMessageBox"),
                          QStringLiteral("QFileDialog"),   QStringLiteral("QColorDialog"),
                          QStringLiteral("QFontDialog"),   QStringLiteral("QInputDialog"),
                          QStringLiteral("QProgressDialog"), QStringLiteral("QErrorMessage"),
                          QStringLiteral("QWizard")};
    for (bool grew = true; grew;) {
        grew = false;
        for (auto each = bases.cbegin(); each != bases.cend(); ++each) {
            if (!dialogs.contains(each.key()) && dialogs.contains(each.value())) {
                dialogs.insert(each.key());
                grew = true;
            }
        }
    }
    QStringList sorted = dialogs.values();
    sorted.sort();
    return sorted;
}

} // namespace

QStringList strayOpeningsOfTheSourceTree()
{
    // open() on a dialog; exec() on anything, with or without arguments (a dialog's, a menu's, an event loop's: each
    // runs an event loop of its own, in which a timer or a reply can re-enter what waits for it); the message box's
    // ready-made prompts, the input dialog's questions and the desktop's ready-made choosers, which run one too; a
    // message box on the stack, which lives no longer than a nested loop.
    static const QRegularExpression call(QStringLiteral(
        R"((->|\.)open\s*\(\s*\)|(->|\.)exec\s*\(|\bQ\w*(Menu|Dialog|MessageBox|Drag|EventLoop|Application)::exec\s*\()"
        R"(|\bQMessageBox::(warning|critical|question|information|about|aboutQt)\s*\()"
        R"(|\b(QInputDialog|QFileDialog|QColorDialog|QFontDialog)::get\w+\s*\(|\bQMessageBox\s+\w+\s*[({])"));
    // The program's own event loop; the store's SQL statements (Database::exec), which run no event loop; a drag,
    // which Qt runs only in a loop of its own; the desktop's choosers (their Return is their own: they are no
    // sheets), each opened window-modal with open(); the store that does not open at start-up, told before any
    // window exists, in the one loop the program then runs; the update check's notice and the notice that no
    // browser took a web page, windows of their own that block nothing.
    static const QRegularExpression allowed(QStringLiteral(
        R"(^src/main\.cpp:.*\bapp\.exec\(\)|^src/model/store/\w+\.cpp:\d+: .*\b(m_)?db\.exec\()"
        R"(|^src/previews/views/PanelGallery\.cpp:\d+: drag->exec\(Qt::MoveAction\);)"
        R"(|^src/ui/content/DesktopChooser\.cpp:\d+: chooser->open\(\);)"
        R"(|^src/app/QuorvixApp\.cpp:\d+: QMessageBox box\(QMessageBox::Critical, [^,]+, e\.description\(\))"
        R"(|^src/app/QuorvixApp\.cpp:\d+: QCoreApplication::exec\(\);)"
        R"(|^src/app/notices/UpdateNotice\.cpp:\d+: box->show\(\);)"
        R"(|^src/app/notices/BrowserNotice\.cpp:\d+: box->show\(\);)"));
    const QList<QPair<QString, QStringList>> files = sourceFiles();
    // A dialog made with new and shown as it is, of whatever dialog class.
    const QRegularExpression made(QStringLiteral(R"(\b(\w+)\s*=\s*new\s+(%1)\s*[({])")
                                      .arg(dialogClasses(files).join(u'|')));
    QStringList strays;
    for (const auto& [path, lines] : files) {
        if (path == kPresenterSource)
            continue;
        QStringList dialogs;
        for (const QString& line : lines) {
            if (!line.contains(QLatin1String("new")))
                continue;  // most lines: no need for the long expression
            for (auto match = made.globalMatch(line); match.hasNext();)
                dialogs.append(QRegularExpression::escape(match.next().captured(1)));
        }
        const QRegularExpression shown(
            dialogs.isEmpty() ? QStringLiteral("(?!)")
                              : QStringLiteral(R"(\b(%1)\s*->\s*(show\s*\(\s*\)|setVisible\s*\(\s*true\b))")
                                    .arg(dialogs.join(u'|')));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!call.match(lines[i]).hasMatch() && !shown.match(lines[i]).hasMatch())
                continue;
            const QString place = path + u':' + QString::number(i + 1) + QStringLiteral(": ") + lines[i].trimmed();
            if (!allowed.match(place).hasMatch())
                strays.append(place);
        }
    }
    return strays;
}

} // namespace sheetwalk
