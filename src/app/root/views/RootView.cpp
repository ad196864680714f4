#include "app/root/views/RootView.h"

#include "app/palette/views/CommandPalettePresenter.h"
#include "app/root/PlaceholderText.h"
#include "app/root/RootController.h"
#include "app/root/RootRequestHandler.h"
#include "app/root/views/PullingPlaceholder.h"
#include "app/sidebar/views/SidebarView.h"
#include "locales/AddPlayAppFlow.h"
#include "locales/AddPlayAppInput.h"
#include "locales/views/AddPlayAppSheet.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "nav/WorkspaceRegistry.h"
#include "nav/holders/SyncHolder.h"
#include "onboarding/views/OnboardingView.h"
#include "platform/text/ShownText.h"
#include "ui/content/SheetPresenter.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kSidebarMinimumWidth = 190;
constexpr int kSidebarDefaultWidth = 260;
// The column's least: wide enough for every workspace, and low enough that the window with its menu bar, a window
// manager's title bar and a desktop's panel fits a 1920×1080 screen drawn at 200 % (960×540 as the program counts).
// Every workspace fits it below the frame's header.
constexpr QSize kDetailMinimumSize{720, 420};

// The sheet that registers a Google Play app; the new app is selected once it is pulled. The flow outlives
// the sheet while an add runs.
void presentAddPlayApp(RootController& controller, QWidget* window)
{
    auto flow = std::make_shared<AddPlayAppFlow>(controller.context());
    QObject::connect(flow.get(), &AddPlayAppFlow::created, &controller,
                     [nav = &controller.nav()](AppRecord* app) { nav->setSelectedAppId(app); });
    auto* sheet = new AddPlayAppSheet(flow, addplayapp::googlePlayCatalogue(), window);
    QObject::connect(sheet, &AddPlayAppSheet::credentialSettingsRequested, &controller,
                     &RootController::openCredentialsSettings);
    SheetPresenter::of(window).present(sheet);
}

} // namespace

RootView::RootView(ModelContext& context, QWidget* parent, SheetPresenter* sheets)
    : QWidget(parent)
    , m_controller(new RootController(context, this))
    , m_requests(new RootRequestHandler(*m_controller, this))
    , m_split(new QSplitter(Qt::Horizontal, this))
    , m_sidebar(new SidebarView(m_controller->nav(), context, m_split))
    , m_detail(new QStackedWidget(m_split))
    , m_sheets(sheets ? sheets : new SheetPresenter(this))
{
    setObjectName(QStringLiteral("rootView"));
    m_split->setObjectName(QStringLiteral("rootSplit"));
    m_split->setChildrenCollapsible(false);
    m_sidebar->setMinimumWidth(kSidebarMinimumWidth);
    m_detail->setObjectName(QStringLiteral("detailColumn"));
    // The column does not scroll: each workspace fits its least and scrolls what it holds below its own fixed parts
    // itself, so that the frame's header stays in view and no page scrolls inside another.
    m_detail->setMinimumSize(kDetailMinimumSize);
    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_detail);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({kSidebarDefaultWidth, kDetailMinimumSize.width()});

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);

    AppNavigationModel& nav = m_controller->nav();
    connect(m_controller, &RootController::stateChanged, this, &RootView::renderDetail);
    connect(m_controller, &RootController::settingsRequested, this, &RootView::settingsRequested);
    connect(m_requests, &RootRequestHandler::platformCapabilitiesRequested, this,
            &RootView::platformCapabilitiesRequested);
    connect(m_requests, &RootRequestHandler::gettingStartedRequested, this, &RootView::gettingStartedRequested);
    connect(m_requests, &RootRequestHandler::shortcutsSheetRequested, this, &RootView::shortcutsSheetRequested);
    connect(m_controller, &RootController::gettingStartedRequested, this, &RootView::gettingStartedRequested);
    connect(&m_controller->sync(), &SyncHolder::changed, this, &RootView::renderSyncState);
    connect(m_controller, &RootController::lastSyncedAtChanged, this, &RootView::renderSyncState);
    connect(&nav, &AppNavigationModel::selectedAppIdChanged, this, &RootView::showAllColumns);
    connect(&nav, &AppNavigationModel::activeViewChanged, this, &RootView::showAllColumns);
    connect(m_sidebar, &SidebarView::refreshRequested, m_controller, &RootController::startRefresh);
    connect(m_sidebar, &SidebarView::settingsRequested, this, &RootView::settingsRequested);
    connect(m_sidebar, &SidebarView::addPlayAppRequested, this, [this] { presentAddPlayApp(*m_controller, window()); });

    new CommandPalettePresenter(nav, m_controller->appList(), this);

    renderSyncState();
    renderDetail();
}

RootView::~RootView() = default;

void RootView::toggleSidebar()
{
    m_sidebar->setVisible(m_sidebar->isHidden());
}

void RootView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_controller->startUp();
    if (!event->spontaneous() && m_placeholder && m_detail->currentWidget() == m_placeholder)
        offerKeyboardTo(m_placeholder);
}

void RootView::offerKeyboardTo(QWidget* page)
{
    // With no app to pick, the keyboard goes where the page asks for something (the empty state's action, the
    // first field of the credentials form), showing the ring Tab would draw: left to Qt, it would sit on the empty
    // app list, or the first control of the sidebar, with nothing drawn for it. Where the person has put it, it
    // stays.
    QMetaObject::invokeMethod(
        this,
        [this, shown = QPointer<QWidget>(page)] {
            if (!shown || !shown->isVisible() || !m_controller->apps().isEmpty())
                return;
            // Until Tab has been pressed in the window, the keyboard is where Qt put it, not where the person did.
            QWidget* focus = window()->focusWidget();
            const auto* list = qobject_cast<const QAbstractItemView*>(focus);
            const bool idle = !window()->testAttribute(Qt::WA_KeyboardFocusChange) || !focus || !focus->isVisible()
                              || focus == window() || (list && (!list->model() || list->model()->rowCount() == 0));
            if (!idle)
                return;
            for (QWidget* next = shown->nextInFocusChain(); next && next != shown; next = next->nextInFocusChain()) {
                if (shown->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisible()
                    && next->isEnabled()) {
                    window()->setAttribute(Qt::WA_KeyboardFocusChange);
                    next->setFocus(Qt::OtherFocusReason);
                    return;
                }
            }
        },
        Qt::QueuedConnection);
}

void RootView::renderSyncState()
{
    m_sidebar->setSyncState(m_controller->syncStatus(), m_controller->lastSyncedAt());
}

void RootView::renderDetail()
{
    const RootController& root = *m_controller;
    const detail::State state = root.detailState();
    // A pull's first apps come in one change notice, which also builds their sidebar rows. Their workspace, the
    // heaviest page of all, is built on a later turn, so the window lays out and paints the rows in between;
    // until then the column keeps the pulling page, title and all, and that turn asks the rule again.
    if (state == detail::State::workspace && !m_frame && m_shown == detail::State::pulling) {
        if (!m_workspaceDue) {
            m_workspaceDue = true;
            QTimer::singleShot(0, this, [this] {
                m_workspaceDue = false;
                if (m_controller->detailState() == detail::State::workspace)
                    buildWorkspaceFrame();
                renderDetail();
            });
        }
        return;
    }
    m_shown = state;
    const AppRecord* app = root.selectedApp();
    const QString subtitle = detail::windowSubtitle(m_shown, root.nav().activeView());
    const QString title = detail::windowTitle(m_shown, app);
    setWindowTitle(subtitle.isEmpty() ? title : tr("%1 — %2").arg(title, subtitle));

    const std::optional<Storefront> store =
        m_shown == detail::State::workspace && app ? std::optional<Storefront>(app->storefront()) : std::nullopt;
    if (store != m_shownStore) {
        m_shownStore = store;
        emit shownStorefrontChanged(store);
    }

    switch (m_shown) {
    case detail::State::workspace:
        showWorkspace();
        return;
    case detail::State::pulling:
        if (m_pulling && m_detail->currentWidget() == m_pulling) {
            m_pulling->render(root.syncStatus());
            return;
        }
        m_pulling = new PullingPlaceholder(root.syncStatus(), m_detail);
        showPlaceholder(m_pulling, QStringLiteral("pulling"));
        return;
    case detail::State::pullError: {
        const QString message = root.syncStatus().message;
        const QString key = QStringLiteral("error:") + message;
        if (key != m_placeholderKey || m_detail->currentWidget() != m_placeholder)
            showPlaceholder(buildPullError(message), key);
        return;
    }
    case detail::State::onboarding:
        if (m_placeholderKey != QStringLiteral("onboarding") || m_detail->currentWidget() != m_placeholder)
            showPlaceholder(buildOnboarding(), QStringLiteral("onboarding"));
        return;
    case detail::State::noAppsYet: {
        const bool asc = root.ascCredsCached();
        const bool play = root.playCredsCached();
        const QString key = QStringLiteral("noApps:%1%2").arg(int(asc)).arg(int(play));
        if (key != m_placeholderKey || m_detail->currentWidget() != m_placeholder)
            showPlaceholder(buildNoAppsYet(asc, play), key);
        return;
    }
    case detail::State::selectApp: {
        const QList<AppRecord*>& apps = root.apps();
        const QString key = QStringLiteral("select:%1:%2:%3")
                                .arg(QString::number(apps.size()), QString::number(quintptr(apps.first())),
                                     text::shownName(apps.first()->name()));
        if (key != m_placeholderKey || m_detail->currentWidget() != m_placeholder)
            showPlaceholder(buildSelectApp(), key);
        return;
    }
    }
}

void RootView::buildWorkspaceFrame()
{
    // One frame for the window's life: another app is handed to the same frame, which keeps its own state.
    if (m_frame)
        return;
    m_frame = new WorkspaceFrameView(m_controller->context(), m_controller->nav(), *m_sheets,
                                   WorkspaceRegistry::shared(), m_detail);
    m_detail->addWidget(m_frame);
    m_frame->installEventFilter(this);
}

bool RootView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_frame && event->type() == QEvent::LayoutRequest)
        fitDetailColumn();
    return QWidget::eventFilter(watched, event);
}

void RootView::fitDetailColumn()
{
    // A failure in the frame's column takes room the workspace needs at its least: the column grows for it rather
    // than press the workspace, so that a window at its least grows as little as the banner needs.
    const bool frameShown = m_frame && m_detail->currentWidget() == m_frame;
    const int least = frameShown ? m_frame->minimumSizeHint().height() : 0;
    int height = std::max(kDetailMinimumSize.height(), least);
    // Never past the screen: a window manager's title bar and panels take their share of it, and a window whose
    // least is taller than what they leave cannot be shown whole. There the workspace gives what it must.
    if (const QScreen* screen = window()->screen()) {
        const int besides = window()->frameGeometry().height() - m_detail->height();
        height = std::min(height, std::max(kDetailMinimumSize.height(), screen->availableGeometry().height() - besides));
    }
    if (m_detail->minimumHeight() != height)
        m_detail->setMinimumHeight(height);
}

void RootView::showWorkspace()
{
    buildWorkspaceFrame();
    m_frame->setApp(m_controller->selectedApp());
    m_detail->setCurrentWidget(m_frame);
    fitDetailColumn();
}

void RootView::showPlaceholder(QWidget* page, const QString& key)
{
    if (m_placeholder) {
        m_detail->removeWidget(m_placeholder);
        m_placeholder->deleteLater();  // one of its buttons may have led here
    }
    m_placeholder = page;
    m_placeholderKey = key;
    m_detail->addWidget(page);
    m_detail->setCurrentWidget(page);
    fitDetailColumn();
    offerKeyboardTo(page);
}

QWidget* RootView::buildPullError(const QString& message)
{
    auto* panel = new EmptyStatePanel(QStringLiteral("exclamationmark.triangle.fill"), tr("Couldn't pull your apps"),
                                      message, m_detail);
    panel->setObjectName(QStringLiteral("pullErrorPlaceholder"));
    panel->setDescriptionSelectable(true);
    using Kind = EmptyStatePanel::ButtonKind;
    const bool credentials = placeholder::isCredentialError(message);
    if (credentials) {
        auto* settings = panel->addButton(tr("Open Settings"), QStringLiteral("gearshape"), Kind::prominent,
                                          QStringLiteral("openSettingsButton"));
        connect(settings, &QPushButton::clicked, m_controller, &RootController::openCredentialsSettings);
    }
    auto* retry = panel->addButton(tr("Try again"), QString(), credentials ? Kind::bordered : Kind::prominent,
                                   QStringLiteral("tryAgainButton"));
    connect(retry, &QPushButton::clicked, m_controller, &RootController::startRefresh);
    return panel;
}

QWidget* RootView::buildNoAppsYet(bool hasASCCreds, bool hasPlayCreds)
{
    auto* panel = new EmptyStatePanel(QStringLiteral("app.dashed"), tr("No apps yet"),
                                      placeholder::noAppsDescription(hasASCCreds, hasPlayCreds), m_detail);
    panel->setObjectName(QStringLiteral("noAppsPlaceholder"));
    using Kind = EmptyStatePanel::ButtonKind;
    if (hasASCCreds) {
        auto* refresh = panel->addButton(tr("Refresh from App Store Connect"), QString(), Kind::prominent,
                                         QStringLiteral("refreshFromASCButton"));
        connect(refresh, &QPushButton::clicked, m_controller, &RootController::startRefresh);
    } else if (hasPlayCreds) {
        auto* settings = panel->addButton(tr("Open Settings to add a Google Play app"), QStringLiteral("gearshape"),
                                          Kind::prominent, QStringLiteral("openSettingsButton"));
        connect(settings, &QPushButton::clicked, m_controller, &RootController::openCredentialsSettings);
    }
    return panel;
}

QWidget* RootView::buildOnboarding()
{
    // The form calls the completion once per successful save and verification.
    return new OnboardingView([controller = QPointer<RootController>(m_controller)] {
        if (controller)
            controller->finishOnboarding();
    }, m_detail);
}

QWidget* RootView::buildSelectApp()
{
    const QList<AppRecord*>& apps = m_controller->apps();
    auto* panel = new EmptyStatePanel(QStringLiteral("app.dashed"), tr("Select an app to start editing"),
                                      placeholder::selectAppDescription(apps.size()), m_detail);
    panel->setObjectName(QStringLiteral("selectAppPlaceholder"));
    using Kind = EmptyStatePanel::ButtonKind;
    AppRecord* first = apps.first();
    auto* open = panel->addButton(tr("Open %1").arg(text::shownName(first->name())), QStringLiteral("app.fill"), Kind::prominent,
                                  QStringLiteral("openFirstAppButton"));
    connect(open, &QPushButton::clicked, m_controller, [this, first] {
        if (!first->isDeleted())
            m_controller->openApp(first);
    });
    auto* jump = panel->addButton(placeholder::jumpButtonTitle(), QStringLiteral("magnifyingglass"), Kind::bordered,
                                  QStringLiteral("jumpButton"));
    jump->setToolTip(tr("Open the command palette to search apps, locales, keywords, and actions."));
    connect(jump, &QPushButton::clicked, m_controller, [this] { m_controller->nav().setShowCommandPalette(true); });
    return panel;
}

void RootView::showAllColumns()
{
    m_sidebar->show();
    // Once more after the change has settled, as a workspace may hide the sidebar while it is being set up.
    QTimer::singleShot(0, this, [this] { m_sidebar->show(); });
}
