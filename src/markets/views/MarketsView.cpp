/*
 * Keeps the chosen locale in the navigation model, the rail on the left and the detail pane on the
 * right in step. A click in the rail only writes to the navigation model; its change signal comes
 * back to showSelection, which marks the rail and goes on to showDetail. That method compares what
 * should be shown with what is built and replaces the pane only when they differ. No pane is built
 * until the first showEvent has made the bulk service.
 */
#include "markets/views/MarketsView.h"

#include "clients/secrets/KeychainStore.h"
#include "editor/views/ListingEditorView.h"
#include "markets/BulkLocalizeService.h"
#include "markets/MarketsRail.h"
#include "markets/MarketsRules.h"
#include "markets/views/BulkLocalizeBar.h"
#include "markets/views/LocaleRailView.h"
#include "markets/views/LocaleSectionCards.h"
#include "markets/views/MarketsKeywordPanel.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "nav/holders/AIHolder.h"
#include "platform/prefs/PrefKeys.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// The rail view tests m_environment, not the parameter, which has been moved from by then. This
// relies on m_environment being declared before m_railView, since members are initialised in the
// order of their declaration.
MarketsView::MarketsView(AppRecord& app, ModelContext& context, AppNavigationModel& nav, Environment environment,
                         QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_context(context)
    , m_nav(nav)
    , m_environment(std::move(environment))
    , m_rail(new MarketsRail(app, railsort::fromStored(prefs().get(pref::MarketsRailSort)), this))
    , m_railView(new LocaleRailView(bool(m_environment.editor.onAddLocale), this))
    , m_detailLayout(new QVBoxLayout)
    , m_ai(new AIHolder(this))
{
    setObjectName(QStringLiteral("marketsView"));
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailLayout->setSpacing(0);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_railView);
    layout->addWidget(verticalDivider(this));
    layout->addLayout(m_detailLayout, 1);
    m_railView->setSort(m_rail->sort());

    connect(m_railView, &LocaleRailView::localeChosen, this,
            [this](const QString& locale) { m_nav.setMarketsSelectedLocale(locale); });
    connect(m_railView, &LocaleRailView::allLocalesChosen, this, [this] { m_nav.setMarketsSelectedLocale(std::nullopt); });
    // The chosen sort goes to the preferences alone. The Prefs::changed handler below hands it to
    // the model and the view, so a change made elsewhere takes the same path.
    connect(m_railView, &LocaleRailView::sortChosen, this,
            [](RailSort sort) { prefs().set(pref::MarketsRailSort, railsort::rawValue(sort)); });
    connect(m_railView, &LocaleRailView::addLocaleRequested, this, [this] {
        if (m_environment.editor.onAddLocale)
            m_environment.editor.onAddLocale();
    });
    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        if (key != pref::MarketsRailSort)
            return;
        m_rail->setSort(railsort::fromStored(prefs().get(pref::MarketsRailSort)));
        m_railView->setSort(m_rail->sort());
    });
    connect(m_rail, &MarketsRail::snapshotsChanged, this, &MarketsView::showRail);
    // A locale added or removed moves the choice to a valid one, even when the old one is still there.
    connect(m_rail, &MarketsRail::localeCountChanged, this, [this] { ensureSelection(true); });
    connect(&m_nav, &AppNavigationModel::marketsSelectedLocaleChanged, this, &MarketsView::showSelection);
    // The notification's payload is ignored and the key store is asked again.
    Notifications::center().observe(notify::credentialsDidUpdate, this, [this](const QVariant&) { readKey(); });

    // Marks the choice in the rail; showDetail returns without building, as m_bulk is still null.
    showSelection();
}

MarketsView::~MarketsView() = default;

// The guarded pointer turns null when the old pane is really deleted, which is after control
// returns to the event loop, not at the moment of the switch. The conversion to a plain pointer
// needs the complete class, so this can't be inline in the header, which only declares it.
BulkLocalizeBar* MarketsView::bulkBar() const
{
    return m_bar;
}

ListingEditorView* MarketsView::editor() const
{
    return m_editor;
}

void MarketsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window restored from the taskbar shows the workspace as it was; only coming on screen chooses again.
    if (event->spontaneous())
        return;
    // Made once and kept for later showings, so each new bar gets the same service. It must exist
    // before ensureSelection, whose signal may already build a pane.
    if (!m_bulk) {
        m_ai->ensureService(m_context);
        m_bulk = std::make_shared<BulkLocalizeService>(m_ai->sharedService(), m_context);
    }
    // Read before the choice, so that a bar built for it starts with the key it will show.
    readKey();
    ensureSelection(false);
    m_rail->rebuild();
    // Covers the case where neither the choice nor the rail led to showDetail by a signal. If one
    // did, the pane is already right and this call returns early.
    showDetail();
}

// The result goes through the navigation model rather than straight to the views, so showSelection
// handles it like any other choice. A changed locale count passes `force` as true, coming on
// screen passes false.
void MarketsView::ensureSelection(bool force)
{
    m_nav.setMarketsSelectedLocale(
        markets::chooseSelection(m_app, m_nav.marketsSelectedLocale(), m_nav.pendingLocale(), force));
}

// Stores the answer for bars built later and tells the present one, if there is one. The rail's
// hint also needs an App Store app.
void MarketsView::readKey()
{
    m_hasKey = KeychainStore::shared().contains(KeychainStore::Key::openRouterApiKey);
    m_railView->setShowsAIHint(m_hasKey && m_app.storefront() == Storefront::appStore);
    if (m_bar)
        m_bar->setHasKey(m_hasKey);
}

// Ends in showDetail because new rows can change the kind of pane: the first locale ends the empty
// state, and losing the last one brings it back.
void MarketsView::showRail()
{
    m_railView->setSnapshots(m_rail->snapshots());
    m_railView->setLocaleCount(m_rail->localeCount());
    showDetail();
}

void MarketsView::showSelection()
{
    m_railView->setSelected(m_nav.marketsSelectedLocale());
    showDetail();
}

// Having no locales wins over any choice. A choice the app doesn't hold, say "fr-FR" with only
// "de-DE" present, shows all locales with no pin and leaves the navigation model as it is.
void MarketsView::showDetail()
{
    if (m_app.isDeleted())
        return;
    const std::optional<QString> selected = m_nav.marketsSelectedLocale();
    Detail detail = Detail::allLocales;
    std::optional<QString> pin;
    if (m_app.localizations().isEmpty()) {
        detail = Detail::noLocales;
    } else if (selected && m_app.localization(*selected)) {
        detail = Detail::pinned;
        pin = selected;
    }
    // A bar or an editor is built only when what it shows changes: its own state (a run under way, the
    // editor's scroll position) lives as long as the choice does.
    if (m_detailBuilt && detail == m_detail && pin == m_shownPin)
        return;
    // Before the first showing there is nothing to build for: no service yet.
    if (!m_bulk)
        return;
    // Recorded before the building starts, so a nested call for the same choice finds nothing to
    // do.
    m_detail = detail;
    m_shownPin = pin;
    m_detailBuilt = true;
    if (m_detailPane) {
        m_detailLayout->removeWidget(m_detailPane);
        m_detailPane->hide();
        // Deletion waits for the event loop, since this may run inside a signal from one of the
        // pane's own children. It also keeps the old keyword panel alive for buildDetail, which
        // reads its collapsed state next.
        m_detailPane->deleteLater();
    }
    m_detailPane = buildDetail(detail, pin);
    m_detailLayout->addWidget(m_detailPane);
    m_detailPane->show();
}

MarketsKeywordPanel* MarketsView::keywordPanel() const
{
    return m_keywordPanel;
}

// Builds the pane for `detail` and sets the pointers to the parts it holds; the caller puts it in
// the layout. `pinned` holds a locale exactly when `detail` is `pinned`.
QWidget* MarketsView::buildDetail(Detail detail, const std::optional<QString>& pinned)
{
    // From one locale to another the keyword panel stays on screen, and so does its collapsed state.
    const bool collapsed = m_keywordPanel && m_keywordPanel->isCollapsed();
    // Cleared by hand, as the old panel is still alive here. A detail without a panel therefore
    // reports none, and the next pinned locale after it starts expanded.
    m_keywordPanel = nullptr;
    if (detail == Detail::noLocales) {
        auto* empty = new EmptyStatePanel(QStringLiteral("globe"), tr("No locales yet"),
                                          tr("Pull this app's locales from App Store Connect, or add one manually."),
                                          this);
        empty->setObjectName(QStringLiteral("noLocalesState"));
        if (m_environment.editor.onAddLocale) {
            QPushButton* add = empty->addButton(tr("Add locale"), QString(), EmptyStatePanel::ButtonKind::prominent,
                                                QStringLiteral("emptyAddLocaleButton"));
            // Needs no test of its own: the button exists only when the callback does, and the
            // environment isn't changed after construction.
            connect(add, &QPushButton::clicked, this, [this] { m_environment.editor.onAddLocale(); });
        }
        return empty;
    }
    auto* pane = new QWidget(this);
    auto* column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (detail == Detail::allLocales) {
        m_bar = new BulkLocalizeBar(m_app, m_bulk, m_hasKey, pane);
        connect(m_bar, &BulkLocalizeBar::connectRequested, this, [this] {
            if (m_environment.openSettings)
                m_environment.openSettings();
        });
        column->addWidget(m_bar);
    }
    // A new editor for each choice: switching between one locale and all of them starts it afresh.
    ListingEditorOptions options = m_environment.editor;
    // Set on a copy, so the pin doesn't carry over to the next pane built from m_environment.
    options.pinnedLocale = pinned;
    m_editor = new ListingEditorView(m_app, m_nav, localecards::sectionFactory(), options, pane);
    // The editor alone stretches; the bar above or the keywords below keep to the height they ask
    // for.
    column->addWidget(m_editor, 1);
    if (detail == Detail::pinned) {
        column->addWidget(horizontalDivider(pane));
        // The tracked keywords of the pinned locale's storefront come here.
        auto* keywords = new QWidget(pane);
        keywords->setObjectName(QStringLiteral("keywordPanelSlot"));
        auto* slot = new QVBoxLayout(keywords);
        slot->setContentsMargins(0, 0, 0, 0);
        m_keywordPanel = new MarketsKeywordPanel(m_app, m_context, m_nav, pinned.value_or(QString()), keywords);
        m_keywordPanel->setCollapsed(collapsed);
        slot->addWidget(m_keywordPanel);
        column->addWidget(keywords);
    }
    return pane;
}
