/*
 * Lets the user move between workspaces through one of three forms, labelled segments, icon
 * segments or a menu button, with a help button and an overview badge trailing them. A click asks
 * the frame controller to select a workspace and changes no other form itself; the navigation
 * model's activeViewChanged then leads to render, which brings all the forms to the active view,
 * shown or not. The badge is also redrawn alone when the controller's counts change.
 */
#include "workspace/views/WorkspaceSwitcher.h"

#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "nav/Shortcuts.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/Chip.h"
#include "workspace/views/FirstFit.h"
#include "workspace/views/FrameText.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

QString currentText(AppView view)
{
    return WorkspaceSwitcher::tr("Currently: %1.").arg(appview::title(view));
}

// One tooltip for the whole segmented form: each workspace's name and purpose, its shortcut in
// parentheses, joined by middle dots.
QString segmentedToolTip()
{
    QStringList parts;
    // Looked up by the view's integer value, not by its place in kAll, so the entries must stay in
    // the order of the AppView values. A new view needs its entry here too, or the lookup runs
    // past the end of the array.
    const QString names[] = {
        WorkspaceSwitcher::tr("Overview — what to do next"),
        WorkspaceSwitcher::tr("Markets — per-locale listing editor"),
        WorkspaceSwitcher::tr("Research — keyword tracking & opportunities"),
        WorkspaceSwitcher::tr("Releases — versions & release notes"),
        WorkspaceSwitcher::tr("Previews — App Store screenshots"),
        WorkspaceSwitcher::tr("Revenue — daily proceeds & installs")};
    for (AppView view : appview::kAll)
        parts << QStringLiteral("%1 (%2)").arg(names[int(view)], shortcuts::label(shortcuts::workspace(view)));
    return parts.join(QStringLiteral(" · "));
}

} // namespace

WorkspaceSwitcher::WorkspaceSwitcher(WorkspaceFrameController& frame, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_fit(new FirstFit(Qt::AlignLeft, this))
{
    setObjectName(QStringLiteral("workspaceSwitcher"));
    // From the roomiest form to the tightest. All are built up front, so that a change of form
    // needs no rebuilding and finds the current workspace already marked.
    m_fit->addForm(buildSegments(false));
    m_fit->addForm(buildSegments(true));
    m_fit->addForm(buildMenuButton());
    m_fit->setTrailing(buildTrailing());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_fit);

    connect(&m_frame.nav(), &AppNavigationModel::activeViewChanged, this, &WorkspaceSwitcher::render);
    connect(&m_frame, &WorkspaceFrameController::countsChanged, this, &WorkspaceSwitcher::renderBadge);
    // Has to come last: it uses the segment groups, the menu button and the badge without null
    // checks, and the build calls above are what set them.
    render();
}

int WorkspaceSwitcher::currentForm() const
{
    return m_fit->currentIndex();
}

QWidget* WorkspaceSwitcher::buildSegments(bool iconsOnly)
{
    auto* form = new QWidget;
    form->setObjectName(iconsOnly ? QStringLiteral("iconSwitcher") : QStringLiteral("labelledSwitcher"));
    form->setToolTip(segmentedToolTip());
    auto* group = new QButtonGroup(form);
    // Being exclusive, the group unchecks the old segment when render checks the new one, so
    // render touches only one button.
    group->setExclusive(true);
    auto* row = new QHBoxLayout(form);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (AppView view : appview::kAll) {
        auto* segment = new QToolButton(form);
        segment->setObjectName(appview::rawValue(view) + QStringLiteral("Segment"));
        segment->setCheckable(true);
        segment->setIcon(symbols::icon(appview::symbol(view), ColorRole::Primary));
        segment->setText(appview::title(view));
        segment->setAccessibleName(appview::title(view));
        segment->setToolButtonStyle(iconsOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        // The id serves two lookups: render finds the button by int(current), and the click
        // handler below uses the id as an index into kAll. Both agree only while each view's
        // integer value equals its position in kAll.
        group->addButton(segment, int(view));
        row->addWidget(segment);
    }
    // idClicked comes from a click and not from setChecked, so render can check a segment without
    // selecting the workspace a second time.
    connect(group, &QButtonGroup::idClicked, this,
            [this](int id) { m_frame.selectWorkspace(appview::kAll[std::size_t(id)]); });
    // Appended together, since render walks both lists with one index: entry i of one belongs to
    // entry i of the other.
    m_segments.append(group);
    m_segmentForms.append(form);
    return form;
}

QPushButton* WorkspaceSwitcher::buildMenuButton()
{
    m_menuButton = new QPushButton;
    m_menuButton->setObjectName(QStringLiteral("menuSwitcher"));
    auto* menu = new QMenu(m_menuButton);
    menu->setObjectName(QStringLiteral("workspaceMenu"));
    for (AppView view : appview::kAll) {
        QAction* item = menu->addAction(symbols::icon(appview::symbol(view), ColorRole::Primary), appview::title(view));
        item->setObjectName(appview::rawValue(view) + QStringLiteral("MenuItem"));
        // The view is captured by value because the loop variable is gone by the time the item is
        // triggered.
        connect(item, &QAction::triggered, this, [this, view] { m_frame.selectWorkspace(view); });
    }
    m_menuButton->setMenu(menu);
    return m_menuButton;
}

QWidget* WorkspaceSwitcher::buildTrailing()
{
    auto* trailing = new QWidget;
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* help = new QPushButton(symbols::icon(QStringLiteral("questionmark.circle"), ColorRole::Primary), tr("Help"),
                                 trailing);
    help->setObjectName(QStringLiteral("helpButton"));
    help->setToolTip(tr("What does each workspace do? — opens Getting Started"));
    help->setAccessibleName(tr("Open Getting Started"));
    connect(help, &QPushButton::clicked, this, [] { postMenuNotification(notify::openGettingStarted); });
    row->addWidget(help);

    m_badge = new ChipButton({ColorRole::Orange, 0.12, 0.4, 1, -1, {8, 4, 8, 4}, 4}, trailing);
    m_badge->setObjectName(QStringLiteral("overviewBadge"));
    chip::addSymbol(m_badge->box(), QStringLiteral("exclamationmark.circle.fill"), ColorRole::Orange,
                    TextStyle::Caption2);
    // Left empty here; renderBadge writes the text each time the badge is to show.
    m_badgeText = chip::addText(m_badge->box(), QString(), ColorRole::Orange, TextStyle::Caption2, QFont::DemiBold);
    // Opening the overview also hides the badge, through the render that follows the change of
    // view.
    connect(m_badge, &ChipButton::clicked, this, [this] { m_frame.selectWorkspace(AppView::overview); });
    row->addWidget(m_badge);
    return trailing;
}

// Brings every form to the active view, including those not on show. Ends with the badge, whose
// visibility depends on the view as well as on the count.
void WorkspaceSwitcher::render()
{
    const AppView current = m_frame.nav().activeView();
    const QString accessible = tr("Workspace. %1").arg(currentText(current));
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        m_segments[i]->button(int(current))->setChecked(true);
        m_segmentForms[i]->setAccessibleName(accessible);
    }
    m_menuButton->setText(appview::title(current));
    m_menuButton->setIcon(symbols::icon(appview::symbol(current), ColorRole::Primary));
    m_menuButton->setToolTip(tr("Switch workspace — %1").arg(appview::description(current)));
    m_menuButton->setAccessibleName(accessible);
    renderBadge();
}

// Shows the badge only away from the overview and with at least one item to act on: a count of 3
// shows it in markets and hides it in overview, and a count of 0 hides it everywhere. A hidden
// badge keeps its old text, which is rewritten before it is next seen.
void WorkspaceSwitcher::renderBadge()
{
    const int count = m_frame.cachedOverviewActionable();
    const bool shown = m_frame.nav().activeView() != AppView::overview && count >= 1;
    m_badge->setVisible(shown);
    if (!shown)
        return;
    m_badgeText->setText(frametext::overviewBadgeText(count));
    m_badge->setToolTip(
        frametext::overviewBadgeToolTip(count, shortcuts::label(shortcuts::workspace(AppView::overview))));
    m_badge->setAccessibleName(frametext::overviewBadgeAccessibleName(count));
}
