/*
 * Puts four pages into a tab widget and keeps its current tab and a stored preference in step, in
 * both directions. A pick goes through storeChosenTab() into the preference; a change of the
 * preference comes back through followStoredTab(), and m_following stops that from being written
 * again. updateTabLabels() draws the labels from two sources: the credential flags cached by the
 * last probe and the settings record, fetched anew at each call.
 */
#include "settings/views/SettingsView.h"

#include "ai/core/OpenRouterModelStore.h"
#include "clients/secrets/KeychainStore.h"
#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/AppSettings.h"
#include "nav/Notifications.h"
#include "platform/prefs/PrefKeys.h"
#include "settings/views/AIDefaultsView.h"
#include "settings/views/AutoScanSettingsView.h"
#include "settings/views/CredentialsForm.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/ScrollPage.h"

#include <QScrollArea>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumWidth = 580;
constexpr int kMinimumHeight = 420;

int indexOf(SettingsTab tab)
{
    // The place in allCases() doubles as the tab widget's index; a value not in that list gives
    // -1.
    return int(settingstab::allCases().indexOf(tab));
}

} // namespace

SettingsView::SettingsView(ModelContext& context, QWidget* revenueTab, QWidget* parent)
    : SettingsView(context, OpenRouterModelStore::shared(), revenueTab, parent)
{
}

SettingsView::SettingsView(ModelContext& context, OpenRouterModelStore& models, QWidget* revenueTab,
                           QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_tabs(new QTabWidget(this))
    , m_credentials(new CredentialsForm)
    , m_aiDefaults(new AIDefaultsView(context, models))
    , m_autoScan(new AutoScanSettingsView(context))
    , m_revenue(revenueTab)
    , m_credentialFlags(settingstab::probeCredentials(KeychainStore::shared()))
{
    setObjectName(QStringLiteral("settingsView"));
    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->setMinimumSize(kMinimumWidth, kMinimumHeight);
    // Pages must be added in the order of allCases(), because indexes are turned into tabs, and
    // back, through that list. The labels start empty and are filled by updateTabLabels().
    m_tabs->addTab(scrolling(m_credentials, QStringLiteral("credentialsScrollArea")), QString());
    m_tabs->addTab(scrolling(m_aiDefaults, QStringLiteral("aiScrollArea")), QString());
    m_tabs->addTab(scrolling(m_autoScan, QStringLiteral("autoScanScrollArea")), QString());
    m_tabs->addTab(scrolling(m_revenue, QStringLiteral("revenueScrollArea")), QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);

    updateTabLabels();
    followStoredTab();
    // Connected only after the pages are in: the first page added becomes current at once, and
    // that would store its tab over the user's preference.
    connect(m_tabs, &QTabWidget::currentChanged, this, &SettingsView::storeChosenTab);
    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        if (key == pref::SettingsSelectedTab)
            followStoredTab();
    });
    Notifications::center().observe(notify::credentialsDidUpdate, this,
                                    [this](const QVariant&) { refreshCredentialFlags(); });
    // Names the record fields that redraw the labels; a symbol that comes to depend on another
    // field needs it added here.
    auto* watch = new RecordWatch(m_context, AppSettings::kType,
                                  fieldsOf<AppSettings>({"autoScanEnabled", "appleVendorNumber", "playEarningsBucket"}),
                                  this);
    connect(watch, &RecordWatch::changed, this, &SettingsView::updateTabLabels);
}

SettingsTab SettingsView::currentTab() const
{
    // With no current page the index is -1, which value() turns into the credentials tab.
    return settingstab::allCases().value(m_tabs->currentIndex(), SettingsTab::credentials);
}

QString SettingsView::tabSymbol(SettingsTab tab) const
{
    return m_tabs->tabBar()->tabData(indexOf(tab)).toString();
}

void SettingsView::refreshCredentialFlags()
{
    m_credentialFlags = settingstab::probeCredentials(KeychainStore::shared());
    updateTabLabels();
}

void SettingsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a minimised window being restored,
    // and does not probe the secret store again.
    if (!event->spontaneous())
        refreshCredentialFlags();
}

QWidget* SettingsView::scrolling(QWidget* content, const QString& name)
{
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(24, 24, 24, 24);
    pageLayout->addWidget(content);
    // Takes up the spare height, so short content stays at the top of the page.
    pageLayout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    // A frameless page has nowhere to show focus; Tab walks the page's controls and the page follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scrollpage::setUp(*scroll);
    scroll->setMinimumWidth(kMinimumWidth);
    scroll->setWidget(page);
    return scroll;
}

void SettingsView::followStoredTab()
{
    // setCurrentIndex() emits currentChanged before it returns, so the flag has to be set around
    // it. Without it, a stored text that names no tab would be overwritten by the tab shown in its
    // place.
    m_following = true;
    m_tabs->setCurrentIndex(indexOf(settingstab::selected(prefs().get(pref::SettingsSelectedTab))));
    m_following = false;
}

void SettingsView::storeChosenTab(int index)
{
    // The index is -1 when the widget has no current tab, and at() must not be given that.
    if (m_following || index < 0)
        return;
    prefs().set(pref::SettingsSelectedTab, settingstab::rawValue(settingstab::allCases().at(index)));
}

void SettingsView::updateTabLabels()
{
    // Works on a copy, so the record is looked up for each redraw and not kept in
    // m_credentialFlags.
    settingstab::Status status = m_credentialFlags;
    status.settings = m_context.fetchFirst<AppSettings>();
    for (SettingsTab tab : settingstab::allCases()) {
        const int index = indexOf(tab);
        const QString symbol = settingstab::symbol(tab, status);
        m_tabs->setTabText(index, settingstab::title(tab));
        // An icon cannot be turned back into its symbol's name, so the name is kept as tab data
        // for tabSymbol() to read.
        m_tabs->tabBar()->setTabData(index, symbol);
        m_tabs->setTabIcon(index, symbols::icon(symbol, ColorRole::Secondary));
    }
}
