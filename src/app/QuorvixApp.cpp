#include "app/QuorvixApp.h"

#include "app/MainWindow.h"
#include "app/SettingsWindow.h"
#include "app/menus/UpdateNotice.h"
#include "model/ModelContainer.h"
#include "model/StoreError.h"
#include "nav/Notifications.h"
#include "platform/http/SharedNetwork.h"
#include "platform/update/UpdaterController.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

namespace {
QuorvixApp* g_instance = nullptr;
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
    m_container->setDamageListener([this](const QString& description) { explainDamagedStore(description); });
    http::installSharedUrlCache();
    m_updater = new UpdaterController(http::sharedNetwork(), this);
    connect(m_updater, &UpdaterController::checkFinished, this,
            [](const update::CheckResult& result) { updatenotice::show(result); });
    Notifications::center().observe(notify::openSettings, this, [this](const QVariant&) { openSettings(); });
}

QuorvixApp::~QuorvixApp()
{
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

MainWindow* QuorvixApp::openMainWindow()
{
    auto* window = new MainWindow(modelContext(), *m_updater);
    connect(window, &MainWindow::newWindowRequested, this, &QuorvixApp::openMainWindow);
    connect(window, &MainWindow::settingsRequested, this, &QuorvixApp::openSettings);
    connect(window, &MainWindow::aboutRequested, this, [this, window] { showAbout(window); });
    m_windows.append(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void QuorvixApp::openSettings()
{
    if (!m_settings)
        m_settings = new SettingsWindow(modelContext());
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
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

void QuorvixApp::explainDamagedStore(const QString& description)
{
    // Every later save fails the same way; a banner per failed save would only repeat this.
    QWidget* parent = QApplication::activeWindow();
    if (!parent && !mainWindows().isEmpty())
        parent = mainWindows().first();
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("storeDamagedBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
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
    box->open();
}

void QuorvixApp::showAbout(QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(tr("About Quorvix"));
    box->setTextFormat(Qt::PlainText);
    box->setText(tr("Quorvix %1").arg(QCoreApplication::applicationVersion()));
    box->setInformativeText(tr("Store listings, keywords, screenshots and revenue for your apps, kept on this "
                               "computer."));
    box->addButton(QMessageBox::Ok);
    box->open();
}
