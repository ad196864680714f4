#include "workspace/views/WorkspaceFrameView.h"

#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "nav/WorkspaceRegistry.h"
#include "ui/content/ContentLoadingPlaceholder.h"
#include "ui/content/DeferredContent.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/ColorRole.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/ShapeBox.h"
#include "ui/widgets/TintedPanel.h"
#include "workspace/NewVersionRule.h"
#include "workspace/views/CreateVersionSheet.h"
#include "workspace/views/EmptyListingPlaceholder.h"
#include "workspace/views/FailureBanner.h"
#include "workspace/views/FrameHeader.h"
#include "workspace/views/PlatformCapabilitiesSheet.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QBoxLayout>
#include <QEvent>
#include <QList>
#include <QMargins>
#include <QPushButton>
#include <QRect>
#include <QShowEvent>
#include <QSize>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <tuple>

namespace {

// What the content region shows: a workspace of an app, or the empty-listing placeholder in its place.
using ContentIdentity = std::tuple<AppView, const AppRecord*, bool>;

// A banner laid over the workspace stands this far in from its edges, and grows no wider than a line can be read.
constexpr int kFloatingMargin = 12;
constexpr int kFloatingWidest = 640;

// The create-version line: a band of tint across the column, or, laid over the workspace, an outlined card that hides
// what lies under it.
const TintedPanel::Look kCreateVersionLook{ColorRole::Red, 0.08, ColorRole::Red, 0, 0};
const TintedPanel::Look kFloatingCreateVersionLook{ColorRole::Red, 0.08, ColorRole::Red, 0.45, 8, 1, true};

bool showsEmptyListing(AppView view)
{
    return view == AppView::overview || view == AppView::markets;
}

} // namespace

WorkspaceFrameView::WorkspaceFrameView(ModelContext& context, AppNavigationModel& nav, SheetPresenter& sheets,
                                   const WorkspaceRegistry& registry, QWidget* parent)
    : QWidget(parent)
    , m_controller(new WorkspaceFrameController(context, nav, this))
    , m_sheets(sheets)
    , m_registry(registry)
    , m_header(new FrameHeader(*m_controller, this))
    , m_divider(ShapeBox::divider(this))
    , m_pullBanner(new FailureBanner(tr("Retry"), this))
    , m_pushBanner(new FailureBanner(tr("Retry unpushed locales"), this))
    , m_createVersionBanner(new Banner(kCreateVersionLook, this))
    , m_content(new DeferredContent(this))
{
    setObjectName(QStringLiteral("appStorePage"));
    m_pullBanner->setObjectName(QStringLiteral("pullErrorBanner"));
    m_pushBanner->setObjectName(QStringLiteral("pushErrorBanner"));
    // The sheet that asked shows the failure whole; the window's banner keeps it in view once the sheet is closed,
    // shortened as every banner is, with the whole of it in its tooltip.
    m_createVersionBanner->setObjectName(QStringLiteral("createVersionBanner"));
    m_createVersionBanner->setPadding(QMargins(16, 6, 16, 6), 6);
    m_createVersionBanner->setSymbolStyle(TextStyle::Body);
    m_createVersionBanner->setTextStyle(TextStyle::Body);
    m_createVersionBanner->setMessage(QStringLiteral("xmark.octagon.fill"), QString(), ColorRole::Red);
    auto* dismissCreateVersion = new QPushButton(tr("Dismiss"), m_createVersionBanner);
    dismissCreateVersion->setObjectName(QStringLiteral("createVersionDismissButton"));
    dismissCreateVersion->setFlat(true);
    m_createVersionBanner->addAction(dismissCreateVersion, Qt::AlignVCenter);
    m_createVersionDismiss = dismissCreateVersion;
    // It comes by itself, when a creation fails or goes unanswered, often after its sheet has closed.
    accessibility::announceWhenShown(*m_createVersionBanner,
                                     [banner = m_createVersionBanner] { return banner->text(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_divider);
    column->addWidget(m_pullBanner);
    column->addWidget(m_pushBanner);
    column->addWidget(m_createVersionBanner);
    column->addWidget(m_content, 1);

    m_content->installEventFilter(this);
    m_pullBanner->installEventFilter(this);
    m_pushBanner->installEventFilter(this);
    m_createVersionBanner->installEventFilter(this);

    m_controller->setAvailableSheets(m_registry.sheets());

    WorkspaceFrameController& frame = *m_controller;
    connect(m_pullBanner, &FailureBanner::retryClicked, &frame, &WorkspaceFrameController::startRefresh);
    connect(m_pullBanner, &FailureBanner::dismissClicked, &frame, &WorkspaceFrameController::dismissPullError);
    connect(m_pushBanner, &FailureBanner::retryClicked, &frame, &WorkspaceFrameController::startRetryPush);
    connect(m_pushBanner, &FailureBanner::dismissClicked, &frame, &WorkspaceFrameController::dismissPushError);
    connect(dismissCreateVersion, &QPushButton::clicked, &frame, &WorkspaceFrameController::dismissCreateVersionError);
    connect(m_pushBanner, &FailureBanner::createVersionClicked, this,
            [this] { m_controller->presentSheet(FrameSheet::createVersion); });
    // Every banner of the frame is drawn from the shown app's state, and again whenever the app changes.
    for (auto signal : {&WorkspaceFrameController::pullChanged, &WorkspaceFrameController::pushChanged,
                        &WorkspaceFrameController::appChanged, &WorkspaceFrameController::countsChanged,
                        &WorkspaceFrameController::createVersionChanged})
        connect(&frame, signal, this, &WorkspaceFrameView::renderBanners);
    connect(&frame, &WorkspaceFrameController::createVersionChanged, this,
            &WorkspaceFrameView::renderCreateVersionSheet);
    connect(&frame, &WorkspaceFrameController::appChanged, this, &WorkspaceFrameView::renderContent);
    connect(&frame, &WorkspaceFrameController::listingChanged, this, &WorkspaceFrameView::renderContent);
    connect(&nav, &AppNavigationModel::activeViewChanged, this, &WorkspaceFrameView::switchWorkspace);
    connect(&frame, &WorkspaceFrameController::sheetRequested, this, &WorkspaceFrameView::presentSheet);
    connect(&frame, &WorkspaceFrameController::sheetDismissRequested, this, [this](FrameSheet sheet) {
        if (sheet == FrameSheet::createVersion && m_createVersionSheet)
            m_createVersionSheet->created();
    });
    renderBanners();
}

WorkspaceFrameView::~WorkspaceFrameView() = default;

void WorkspaceFrameView::setApp(AppRecord* app)
{
    m_controller->setApp(app);
}

void WorkspaceFrameView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    observeWindowCommands();
    m_controller->appeared();
    renderContent();
}

void WorkspaceFrameView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    m_controller->disappeared();
}

void WorkspaceFrameView::observeWindowCommands()
{
    // The menu bar's push and activity-log commands concern the app of the window they were given in.
    const auto forThisWindow = [this](const QVariant& object) {
        return isVisible() && notify::reachesWindow(object, window(), window()->isActiveWindow());
    };
    if (m_observingWindowCommands)
        return;
    m_observingWindowCommands = true;
    Notifications& center = Notifications::center();
    center.observe(notify::pushToASC, this, [this, forThisWindow](const QVariant& object) {
        if (forThisWindow(object))
            m_controller->startPushFlow();
    });
    center.observe(notify::openActivityLog, this, [this, forThisWindow](const QVariant& object) {
        if (forThisWindow(object))
            m_controller->presentSheet(FrameSheet::activityLog);
    });
}

void WorkspaceFrameView::renderBanners()
{
    const std::optional<frametext::Banner> pull = m_controller->pullBanner();
    if (pull)
        m_pullBanner->render(*pull);
    floatBanner(m_pullBanner, pull && pull->floats);
    m_pullBanner->setVisible(pull.has_value());
    const std::optional<frametext::Banner> push = m_controller->pushBanner();
    if (push)
        m_pushBanner->render(*push);
    floatBanner(m_pushBanner, push && push->floats);
    m_pushBanner->setVisible(push.has_value());
    // A creation not confirmed shows until a pull settles it: there is nothing to dismiss. It comes by itself, when
    // the store's answer is given up on, so it floats as the push's passing words do; a failure the person asked
    // about takes its place in the column.
    const std::optional<QString> error = m_controller->createVersionError();
    const std::optional<QString> shown = error ? error : m_controller->createVersionUnconfirmed();
    const bool unconfirmed = shown && !error;
    m_createVersionBanner->setLook(unconfirmed ? kFloatingCreateVersionLook : kCreateVersionLook);
    floatBanner(m_createVersionBanner, unconfirmed);
    m_createVersionBanner->setVisible(shown.has_value());
    m_createVersionBanner->setText(shown.value_or(QString()));
    m_createVersionDismiss->setVisible(error.has_value());
    placeFloatingBanners();
    fitBanners();
}

void WorkspaceFrameView::floatBanner(QWidget* banner, bool floats)
{
    // A failure takes its place in the column, above the workspace, and stays until dealt with; a passing word lies
    // over the workspace's top, in no layout, so that the field being typed in stays under the hands.
    auto* column = static_cast<QBoxLayout*>(layout());
    const bool inColumn = column->indexOf(banner) >= 0;
    if (floats && inColumn) {
        column->removeWidget(banner);
    } else if (!floats && !inColumn) {
        // Back where it stood: under the divider, the pull's, the push's and the creation's in that order.
        int at = column->indexOf(m_divider) + 1;
        for (QWidget* above : {static_cast<QWidget*>(m_pullBanner), static_cast<QWidget*>(m_pushBanner)}) {
            if (above == banner)
                break;
            if (column->indexOf(above) >= 0)
                at = column->indexOf(above) + 1;
        }
        column->insertWidget(at, banner);
        return;
    }
    if (floats)
        banner->raise();
}

void WorkspaceFrameView::placeFloatingBanners()
{
    // One under the other, from the workspace's top, each as tall as it needs where the workspace has the room.
    const QRect over = m_content->geometry();
    const int width = std::max(0, std::min(kFloatingWidest, over.width() - 2 * kFloatingMargin));
    int top = over.y() + kFloatingMargin;
    for (QWidget* banner : {static_cast<QWidget*>(m_pullBanner), static_cast<QWidget*>(m_pushBanner),
                            static_cast<QWidget*>(m_createVersionBanner)}) {
        if (layout()->indexOf(banner) >= 0 || banner->isHidden())
            continue;
        const int room = std::max(0, over.bottom() + 1 - kFloatingMargin - top);
        // A long failure scrolls inside its banner, its buttons in view, rather than run past the workspace.
        if (auto* failure = qobject_cast<FailureBanner*>(banner))
            failure->setRoom(room);
        const int needed = banner->hasHeightForWidth() ? banner->heightForWidth(width) : banner->sizeHint().height();
        const int height = std::min(needed, room);
        banner->setGeometry(over.x() + (over.width() - width) / 2, top, width, height);
        top += height + kFloatingMargin / 2;
    }
}

void WorkspaceFrameView::fitBanners()
{
    // The failures in the column share what the workspace leaves of it at its least: a long message scrolls inside
    // its banner rather than press the workspace below what it needs. The create-version line is a few lines at most.
    int room = height() - m_header->height() - m_divider->height() - m_content->minimumSizeHint().height();
    if (!m_createVersionBanner->isHidden() && layout()->indexOf(m_createVersionBanner) >= 0)
        room -= m_createVersionBanner->height();
    QList<FailureBanner*> shared;
    for (FailureBanner* banner : {m_pullBanner, m_pushBanner}) {
        if (banner->isHidden())
            banner->setRoom(QWIDGETSIZE_MAX);
        else if (layout()->indexOf(banner) >= 0)
            shared << banner;
        // (One lying over the workspace is given its room where it is placed.)
    }
    // Each takes its share of what the ones before it left; one that needs less leaves the rest to the next.
    for (qsizetype i = 0; i < shared.size(); ++i) {
        FailureBanner* banner = shared[i];
        banner->setRoom(std::max(0, room) / int(shared.size() - i));
        room -= banner->hasHeightForWidth() ? banner->heightForWidth(width()) : banner->sizeHint().height();
    }
}

QSize WorkspaceFrameView::minimumSizeHint() const
{
    return {QWidget::minimumSizeHint().width(), leastHeight()};
}

int WorkspaceFrameView::leastHeight() const
{
    // Not the layout's least, which holds each banner's message at the height it has now: a window would never
    // shrink below the height it had when a long message came.
    int least = m_header->height() + m_divider->height() + m_content->minimumSizeHint().height();
    if (!m_createVersionBanner->isHidden() && layout()->indexOf(m_createVersionBanner) >= 0)
        least += m_createVersionBanner->height();
    for (const FailureBanner* banner : {m_pullBanner, m_pushBanner}) {
        if (!banner->isHidden() && layout()->indexOf(banner) >= 0)
            least += banner->leastHeight();
    }
    return least;
}

bool WorkspaceFrameView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Once laid out anew (a banner came or went, the workspace changed) or resized, the banners are fitted to what
    // is left; a banner whose message changes height asks for another layout, which settles when nothing changes.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
        fitBanners();
    return handled;
}

bool WorkspaceFrameView::eventFilter(QObject* watched, QEvent* event)
{
    // The floating banner follows the workspace it lies over, and its own height as its text wraps.
    const bool moved = watched == m_content && (event->type() == QEvent::Resize || event->type() == QEvent::Move);
    const bool relaid = (watched == m_pullBanner || watched == m_pushBanner || watched == m_createVersionBanner)
                        && event->type() == QEvent::LayoutRequest;
    if (moved || relaid)
        placeFloatingBanners();
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        fitBanners();
    return QWidget::eventFilter(watched, event);
}

void WorkspaceFrameView::renderContent()
{
    const AppRecord* app = m_controller->app();
    const AppView view = m_controller->nav().activeView();
    const bool placeholder = app && showsEmptyListing(view) && !m_controller->hasLocalizations();
    m_content->render(ContentIdentity{view, app, placeholder}, tr("Loading %1…").arg(appview::title(view)),
                      [this] { return buildContent(); });
}

void WorkspaceFrameView::switchWorkspace()
{
    // A switch lands the keyboard focus in the workspace it opens: left in the sidebar's filter, typing would
    // filter the app list; left on the workspace being hidden, it would drift to whatever follows in the window.
    // A focus on the frame's own controls, such as the workspace switcher, stays where it is.
    const QWidget* focus = window()->focusWidget();
    const bool intoContent = isVisible() && (!focus || !isAncestorOf(focus) || m_content->isAncestorOf(focus));
    renderContent();
    if (intoContent)
        m_content->focusContent();
}

QWidget* WorkspaceFrameView::buildContent()
{
    AppRecord* app = m_controller->app();
    const AppView view = m_controller->nav().activeView();
    if (app && showsEmptyListing(view) && !m_controller->hasLocalizations())
        return new EmptyListingPlaceholder(*m_controller, m_content);
    if (app && !app->isDeleted()) {
        const WorkspaceContext workspace{*app, m_controller->context(), m_controller->nav(), *m_controller};
        if (QWidget* built = m_registry.buildWorkspace(view, workspace, m_content))
            return built;
    }
    // Until its feature exists, a workspace is an empty page.
    auto* empty = new QWidget(m_content);
    empty->setObjectName(QStringLiteral("emptyWorkspacePage"));
    return empty;
}

void WorkspaceFrameView::presentSheet(FrameSheet sheet)
{
    AppRecord* app = m_controller->app();
    QDialog* dialog = nullptr;
    if (app && !app->isDeleted()) {
        if (sheet == FrameSheet::createVersion) {
            dialog = buildCreateVersionSheet();
        } else if (sheet == FrameSheet::platformCapabilities) {
            dialog = new PlatformCapabilitiesSheet(app->storefront(), window());
        } else {
            const WorkspaceContext workspace{*app, m_controller->context(), m_controller->nav(), *m_controller};
            dialog = m_registry.buildSheet(sheet, workspace, window());
        }
    }
    if (!dialog) {
        m_controller->sheetClosed(sheet);  // nothing to show for it yet
        return;
    }
    // Closed, or gone with its window: either way the frame may ask for it again.
    connect(dialog, &QDialog::finished, m_controller, [this, sheet] { m_controller->sheetClosed(sheet); });
    connect(dialog, &QObject::destroyed, m_controller, [this, sheet] { m_controller->sheetClosed(sheet); });
    m_sheets.present(dialog);
}

QDialog* WorkspaceFrameView::buildCreateVersionSheet()
{
    auto* sheet = new CreateVersionSheet(newversion::editedVersionOf(*m_controller->app()), window());
    m_createVersionSheet = sheet;
    sheet->setHeld(m_controller->createVersionUnconfirmed().value_or(QString()));
    connect(sheet, &CreateVersionSheet::confirmed, this, [this, sheet](const QString& typed) {
        if (!m_controller->startCreateVersion(typed, sheet->stop()))
            sheet->setCreating(false);
    });
    return sheet;
}

void WorkspaceFrameView::renderCreateVersionSheet()
{
    // A failure shows in the sheet as well, which stays open for another try.
    CreateVersionSheet* sheet = m_createVersionSheet;
    if (!sheet)
        return;
    sheet->setHeld(m_controller->createVersionUnconfirmed().value_or(QString()));
    if (!sheet->isCreating() || m_controller->isCreatingVersion())
        return;
    if (const std::optional<QString>& error = m_controller->createVersionError())
        sheet->setError(*error);
    sheet->setCreating(false);
}
