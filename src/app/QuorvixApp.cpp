#include "app/QuorvixApp.h"

#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
#include "app/notices/BrowserNotice.h"
#include "app/notices/SaveFailureBanner.h"
#include "app/notices/StoreMovedBanner.h"
#include "app/notices/UpdateNotice.h"
#include "locales/views/AddLocaleSheets.h"
#include "locales/views/LocaleComparisonStep.h"
#include "markets/views/MarketsWorkspace.h"
#include "model/ModelContainer.h"
#include "model/StoreError.h"
#include "nav/Autosave.h"
#include "nav/Notifications.h"
#include "nav/WorkspaceRegistry.h"
#include "overview/views/ActivityLogSheet.h"
#include "overview/views/OverviewWorkspace.h"
#include "platform/http/SharedNetwork.h"
#include "platform/system/Desktop.h"
#include "platform/system/Log.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/TerminationSignals.h"
#include "platform/update/UpdaterController.h"
#include "previews/views/PreviewsWorkspace.h"
#include "releases/views/ReleasesWorkspace.h"
#include "research/views/ResearchWorkspace.h"
#include "revenue/views/RevenueWorkspace.h"
#include "sync/PushCheck.h"
#include "review/views/ConsistencyLintSheet.h"
#include "review/views/PrePushReviewStep.h"
#include "review/views/QuickUrlsStep.h"
#include "review/views/SnapshotsStep.h"
#include "ui/content/SheetPresenter.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

namespace {

QuorvixApp* g_instance = nullptr;

// The desktop session's end reaches a program as a Quit event to the application, as does anything else that asks Qt
// to quit: `take` decides whether the program's own ending takes the request instead.
class QuitRequests : public QObject {
public:
    QuitRequests(std::function<bool()> take, QObject* parent)
        : QObject(parent)
        , m_take(std::move(take))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != qApp || event->type() != QEvent::Quit || !m_take())
            return QObject::eventFilter(watched, event);
        event->ignore();
        return true;
    }

private:
    std::function<bool()> m_take;
};

} // namespace

std::unique_ptr<ModelContainer> QuorvixApp::openStoreOrExplain()
{
    try {
        return makeModelContainer();
    } catch (const StoreError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvix"), e.description(), QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);  // it may quote a file path and the database's own words
        QObject::connect(&box, &QMessageBox::finished, qApp, &QCoreApplication::quit);
        box.show();
        QCoreApplication::exec();
        return nullptr;
    }
}

QuorvixApp::QuorvixApp(std::unique_ptr<ModelContainer> container)
    : m_container(std::move(container))
{
    Q_ASSERT(!g_instance);
    g_instance = this;
    prepushreviewstep::add(WorkspaceRegistry::shared());
    ConsistencyLintSheet::addTo(WorkspaceRegistry::shared());
    ActivityLogSheet::addTo(WorkspaceRegistry::shared());
    m_container->setDamageListener([this](const QString& description) { explainDamagedStore(description); });
    // A push the last run had under way when it was killed shows as not confirmed from the first window on.
    pushcheck::recoverCutOff(modelContext());
    http::installSharedUrlCache();
    m_updater = new UpdaterController(http::sharedNetwork(), this);
    connect(m_updater, &UpdaterController::checkFinished, this,
            [](const update::CheckResult& result) { updatenotice::show(result); });
    Notifications::center().observe(notify::openSettings, this, [this](const QVariant&) { openSettings(); });
    // Every link to a web page, in any window, says so when no browser takes it.
    desktop::setUnopenedPageHandler(&browsernotice::show);
    marketsworkspace::add(WorkspaceRegistry::shared());
    releasesworkspace::add(WorkspaceRegistry::shared());
    previewsworkspace::add(WorkspaceRegistry::shared());
    quickurlsstep::add(WorkspaceRegistry::shared());
    snapshotsstep::add(WorkspaceRegistry::shared());
    addlocalesheets::add(WorkspaceRegistry::shared());
    researchworkspace::add(WorkspaceRegistry::shared());
    overviewworkspace::add(WorkspaceRegistry::shared());
    revenueworkspace::add(WorkspaceRegistry::shared());
    localecomparisonstep::add(WorkspaceRegistry::shared());
    m_windDown = new QuitWindDown(this);
    m_ending = new ProgramEnding(*m_windDown, [this] { return openWindows(); }, this);
    connect(m_ending, &ProgramEnding::closeNow, this, &QuorvixApp::closeEverything);
    new QuitRequests(
        [this] {
            // While closing, the request is the ending's own; with no window left, Qt's own rule ends the program.
            if (m_ending->isClosing() || openWindows().isEmpty())
                return false;
            QTimer::singleShot(0, this, [this] { end(ProgramEnding::Way::sessionEnded); });
            return true;
        },
        this);
    m_autosave = new Autosave(modelContext(), Autosave::kQuietPeriod, Autosave::kLongestDelay, this);
    connect(m_autosave, &Autosave::failureChanged, this, &QuorvixApp::showSaveFailure);
    connect(qApp, &QCoreApplication::aboutToQuit, m_autosave, &Autosave::saveNow);
    // A desktop session that ends asks each program to keep its data before it is stopped.
    connect(qApp, &QGuiApplication::commitDataRequest, m_autosave, &Autosave::saveNow);
}

QuorvixApp::~QuorvixApp()
{
    desktop::setUnopenedPageHandler(nullptr);
    m_autosave->saveNow();
    for (const auto& window : std::as_const(m_windows))
        delete window.data();
    delete m_settings.data();
    g_instance = nullptr;
}

ModelContext& QuorvixApp::modelContext() const
{
    return m_container->mainContext();
}

QuorvixApp* QuorvixApp::instance()
{
    return g_instance;
}

void QuorvixApp::endOnTerminationSignals()
{
    auto* watcher = new TerminationSignals(this);
    connect(watcher, &TerminationSignals::received, this, [this](int signal) {
        // The session, a service manager or a terminal wants the program gone.
        if (m_signalName.isEmpty())
            m_signalName = TerminationSignals::name(signal);
        diag::log(QStringLiteral("Quorvix"), QStringLiteral("%1 received").arg(TerminationSignals::name(signal)));
        end(ProgramEnding::Way::signal);
    });
}

MainWindow* QuorvixApp::openMainWindow()
{
    auto* window = new MainWindow(modelContext(), *m_updater);
    window->installEventFilter(this);
    connect(window->saveFailureBanner(), &SaveFailureBanner::retryRequested, m_autosave, &Autosave::saveNow);
    window->saveFailureBanner()->render(m_autosave->failure(), m_closeRefused);
    connect(window->storeMovedBanner(), &StoreMovedBanner::dismissRequested, this, [this] {
        m_storeMovedDismissed = true;
        showStoreMovedAside();
    });
    connect(window, &MainWindow::newWindowRequested, this, &QuorvixApp::openMainWindow);
    // After the menu or the key that asked has returned.
    connect(window, &MainWindow::quitRequested, this, &QuorvixApp::quit, Qt::QueuedConnection);
    connect(window, &MainWindow::settingsRequested, this, &QuorvixApp::openSettings);
    connect(window, &MainWindow::aboutRequested, this, [this, window] { showAbout(window); });
    const bool asked = !m_windows.isEmpty();
    m_windows.append(window);
    showStoreMovedAside();
    window->show();
    window->raise();
    window->activateWindow();
    // A window opened after the first is the person's command, by its key or its menu entry: the keyboard starts
    // with the ring Tab would show, so that they see where typing goes. Once shown and activated, which clear it.
    if (asked) {
        QMetaObject::invokeMethod(
            window, [window] { window->setAttribute(Qt::WA_KeyboardFocusChange); window->update(); },
            Qt::QueuedConnection);
    }
    return window;
}

void QuorvixApp::openSettings()
{
    if (!m_settings) {
        m_settings = new SettingsWindow(modelContext());
        m_settings->installEventFilter(this);
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}

void QuorvixApp::quit()
{
    end(ProgramEnding::Way::quit);
}

void QuorvixApp::end(ProgramEnding::Way way)
{
    if (ProgramEnding::asks(way) && !m_ending->isUnderWay() && !m_autosave->saveNow() && !m_closeRefused) {
        // Quitting now would lose what the store refused; say so once, where the user is looking.
        m_closeRefused = true;
        showSaveFailure();
        return;
    }
    m_ending->begin(way);
}

void QuorvixApp::closeEverything(ProgramEnding::Way way)
{
    if (!ProgramEnding::asks(way)) {
        // Nobody may be there to answer: what is pending is saved, then every event loop ends, a dialog's included,
        // and main() returns as after Quit.
        const bool saved = m_autosave->saveNow();
        const QString cause = way == ProgramEnding::Way::signal ? QStringLiteral("%1 received").arg(m_signalName)
                                                                : QStringLiteral("the desktop session ended");
        diag::log(QStringLiteral("Quorvix"), saved ? QStringLiteral("%1: changes saved, quitting").arg(cause)
                                                   : QStringLiteral("%1: the changes could not be saved, quitting")
                                                         .arg(cause));
        QCoreApplication::exit(saved ? EXIT_SUCCESS : EXIT_FAILURE);
        return;
    }
    QCoreApplication::quit();
    if (openWindows().isEmpty())
        return;
    // Refused by a window whose save failed (it said so): the program goes on, and so may its work.
    m_ending->abandon();
}

QList<QWidget*> QuorvixApp::openWindows() const
{
    QList<QWidget*> open;
    for (MainWindow* window : mainWindows()) {
        if (window->isVisible())
            open.append(window);
    }
    if (m_settings && m_settings->isVisible())
        open.append(m_settings);
    return open;
}

QList<MainWindow*> QuorvixApp::mainWindows() const
{
    QList<MainWindow*> open;
    for (const auto& window : m_windows) {
        if (window)
            open.append(window);
    }
    return open;
}

SettingsWindow* QuorvixApp::settingsWindow() const
{
    return m_settings;
}

bool QuorvixApp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    // The ending is already going, and takes this window with the rest once its work has ended.
    if (m_ending->isUnderWay() && !m_ending->isClosing()) {
        event->ignore();
        return true;
    }
    const bool saved = m_autosave->saveNow();
    const bool last = isLastWindow(watched);
    if (last && !m_ending->isClosing()) {
        // Closing the last window ends the program, by the road every ending takes; the window closes at its end.
        event->ignore();
        QTimer::singleShot(0, this, [this] { end(ProgramEnding::Way::lastWindowClosed); });
        return true;
    }
    if (saved || m_closeRefused || !last)
        return QObject::eventFilter(watched, event);
    // Quitting now would lose what the store refused; say so once, where the user is looking.
    m_closeRefused = true;
    event->ignore();
    showSaveFailure();
    return true;
}

bool QuorvixApp::isLastWindow(const QObject* window) const
{
    for (MainWindow* other : mainWindows()) {
        if (other != window && other->isVisible())
            return false;
    }
    return !m_settings || m_settings == window || !m_settings->isVisible();
}

void QuorvixApp::showSaveFailure()
{
    if (!m_autosave->failure())
        m_closeRefused = false;
    for (MainWindow* window : mainWindows())
        window->saveFailureBanner()->render(m_autosave->failure(), m_closeRefused);
}

void QuorvixApp::showStoreMovedAside()
{
    const std::optional<MovedAsideStore> moved
        = m_storeMovedDismissed ? std::nullopt : m_container->movedAside();
    for (MainWindow* window : mainWindows())
        window->storeMovedBanner()->render(moved);
}

void QuorvixApp::explainDamagedStore(const QString& description)
{
    // Every later save fails the same way; a banner per failed save would only repeat this.
    QWidget* parent = QApplication::activeWindow();
    if (!parent && !mainWindows().isEmpty())
        parent = mainWindows().first();
    if (!parent && m_settings && m_settings->isVisible())
        parent = m_settings;
    if (!parent)
        return;  // the last window has closed: the program is ending, with nowhere left to say it
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("storeDamagedBox"));
    box->setIcon(QMessageBox::Critical);
    box->setWindowTitle(tr("Quorvix"));
    box->setTextFormat(Qt::PlainText);  // the database's own words
    box->setText(tr("Quorvix's store is damaged, so your changes can't be saved."));
    box->setInformativeText(
        tr("The database reported: %1\n\nQuit Quorvix and start it again. The damaged store will be moved aside "
           "in %2 (nothing is deleted), a new store will be made and your apps pulled again from the stores. "
           "Changes made since the last successful save are lost.")
            .arg(description, QDir::toNativeSeparators(QFileInfo(m_container->storePath()).absolutePath())));
    box->addButton(QMessageBox::Ok);
    SheetPresenter::of(parent).present(box);
}

void QuorvixApp::showAbout(QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setWindowTitle(tr("About Quorvix"));
    box->setTextFormat(Qt::PlainText);
    box->setText(tr("Quorvix %1").arg(QCoreApplication::applicationVersion()));
    box->setInformativeText(tr("Store listings, keywords, screenshots and revenue for your apps, kept on this "
                               "computer."));
    box->addButton(QMessageBox::Ok);
    SheetPresenter::of(parent).present(box);
}
