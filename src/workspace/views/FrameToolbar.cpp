/*
 * Builds the row of refresh, activity, tools and push controls, in a wide form with captions or a
 * compact one with mostly icons. The frame controller holds the state: its signals lead to
 * renderRefresh() and renderTools(), which read it afresh and redraw, and clicks go back to it as
 * startRefresh() or presentSheet(). FrameHeader keeps both forms alive at once and tells them
 * through setCurrent() which one is shown, and that decides who holds the refresh shortcut.
 */
#include "workspace/views/FrameToolbar.h"

#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "nav/Shortcuts.h"
#include "nav/WorkspaceRegistry.h"
#include "ui/theme/Symbols.h"
#include "workspace/views/FrameText.h"
#include "workspace/views/ProgressRow.h"
#include "workspace/views/PushBarView.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

// Makes a button with an icon and no text; captions, tooltips and accessible names are set by the
// constructor and the render methods.
QPushButton* toolbarButton(const QString& symbol, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setIcon(symbols::icon(symbol, ColorRole::Primary));
    return button;
}

} // namespace

FrameToolbar::FrameToolbar(WorkspaceFrameController& frame, bool compact, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_compact(compact)
    , m_progress(new QWidget(this))
    , m_progressText(progressRow(m_progress, compact ? TextStyle::Caption2 : TextStyle::Caption, compact ? 3 : 4))
    , m_refresh(toolbarButton(QStringLiteral("arrow.clockwise"), QStringLiteral("refreshButton"), this))
    , m_activity(toolbarButton(QStringLiteral("clock.arrow.circlepath"), QStringLiteral("activityButton"), this))
    , m_tools(toolbarButton(QStringLiteral("wrench.and.screwdriver"), QStringLiteral("toolsButton"), this))
    , m_toolsMenu(new QMenu(m_tools))
    , m_pushBar(new PushBarView(frame, this))
{
    setObjectName(compact ? QStringLiteral("compactToolbar") : QStringLiteral("wideToolbar"));
    m_progress->setObjectName(QStringLiteral("refreshProgress"));
    m_progressText->setObjectName(QStringLiteral("refreshProgressLabel"));

    m_activity->setText(compact ? QString() : tr("Activity"));
    const QString activityShortcut = shortcuts::label(shortcuts::activityLog());
    // Kept in a member because renderTools() replaces the button's tooltip while the sheet is not
    // available and has to put this one back later.
    m_activityToolTip
        = compact ? tr("Activity log — pushes, syncs, locale changes, version creates (%1)").arg(activityShortcut)
                  : tr("Show this app's activity log: pushes, syncs, locale changes, version creates (%1)")
                        .arg(activityShortcut);
    // Needed because the compact button has no text of its own that a screen reader could name it
    // by; the same goes for the tools button.
    m_activity->setAccessibleName(tr("Activity log"));
    m_tools->setText(compact ? QString() : tr("Tools"));
    m_tools->setToolTip(compact ? tr("Tools — compare locales, consistency check, snapshots, and more")
                                : tr("Compare locales, run a consistency check, manage snapshots, and more"));
    m_tools->setAccessibleName(tr("App tools menu"));
    m_toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    m_toolsMenu->setToolTipsVisible(true);
    m_tools->setMenu(m_toolsMenu);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(compact ? 6 : 8);
    // Progress and refresh button stand side by side, but renderRefresh() shows at most one of
    // them, and a hidden widget takes no space in the layout, so they appear to share one place.
    for (QWidget* control : {m_progress, static_cast<QWidget*>(m_refresh), static_cast<QWidget*>(m_activity),
                          static_cast<QWidget*>(m_tools), static_cast<QWidget*>(m_pushBar)})
        layout->addWidget(control);

    connect(m_refresh, &QPushButton::clicked, &m_frame, &WorkspaceFrameController::startRefresh);
    connect(m_activity, &QPushButton::clicked, this, [this] { m_frame.presentSheet(FrameSheet::activityLog); });
    // The menu is filled again at each opening, so it follows a change of app or of available
    // sheets without listening for either.
    connect(m_toolsMenu, &QMenu::aboutToShow, this, &FrameToolbar::fillToolsMenu);
    connect(&m_frame, &WorkspaceFrameController::pullChanged, this, &FrameToolbar::renderRefresh);
    connect(&m_frame, &WorkspaceFrameController::appChanged, this, &FrameToolbar::renderRefresh);
    connect(&m_frame.nav(), &AppNavigationModel::activeViewChanged, this, &FrameToolbar::renderRefresh);
    connect(&m_frame, &WorkspaceFrameController::availableSheetsChanged, this, &FrameToolbar::renderTools);
    // The signals report only later changes, so the first state is drawn by hand; filling the menu
    // here gives it its actions before it is first opened.
    renderRefresh();
    renderTools();
    fillToolsMenu();
}

// Called on both forms when the row switches between them; rendering again hands the shortcut over
// from one to the other.
void FrameToolbar::setCurrent(bool current)
{
    m_current = current;
    renderRefresh();
}

// Sorts the state into progress, button or neither; a kind outside the four named here hides both.
// The same text goes to the progress label and to the button, as only one of them can be visible.
// A new text can change the toolbar's natural width, upon which FirstFit chooses between the forms
// again.
void FrameToolbar::renderRefresh()
{
    using Kind = refreshcontrol::State::Kind;
    const refreshcontrol::State state = m_frame.refreshControl(m_compact);
    const bool progress = state.kind == Kind::listingApps || state.kind == Kind::progress;
    const bool button = state.kind == Kind::retry || state.kind == Kind::refresh;
    m_progress->setVisible(progress);
    m_progressText->setText(state.text);
    // An empty label is hidden, so it leaves no gap beside the rest of the progress row.
    m_progressText->setVisible(!state.text.isEmpty());
    m_progress->setAccessibleName(state.accessibleName);
    m_refresh->setVisible(button);
    m_refresh->setText(state.text);
    m_refresh->setToolTip(state.toolTip);
    m_refresh->setAccessibleName(state.accessibleName);
    // One Ctrl+R in the window: only the shown form's button takes it, and none while a pull runs.
    m_refresh->setShortcut(button && m_current ? shortcuts::refresh() : QKeySequence());
}

void FrameToolbar::renderTools()
{
    // The activity log sheet comes with the activity log; until then the button says it is not there yet.
    const bool available = m_frame.isSheetAvailable(FrameSheet::activityLog);
    m_activity->setEnabled(available);
    m_activity->setToolTip(available ? m_activityToolTip : WorkspaceRegistry::notAvailableYet(tr("Activity log")));
}

// clear() deletes the actions the menu owns, and their connections go with them, so repeated
// filling does not pile up handlers. Without an open app the App Store's menu is built, which is
// the longer one.
void FrameToolbar::fillToolsMenu()
{
    m_toolsMenu->clear();
    const Storefront store = m_frame.app() ? m_frame.app()->storefront() : Storefront::appStore;
    const auto available = [this](FrameSheet sheet) { return m_frame.isSheetAvailable(sheet); };
    for (const frametext::ToolsItem& item : frametext::toolsMenu(store, m_compact, available)) {
        if (item.divider) {
            m_toolsMenu->addSeparator();
            continue;
        }
        QAction* action = m_toolsMenu->addAction(symbols::icon(item.symbol, ColorRole::Primary), item.title);
        action->setObjectName(item.objectName);
        action->setToolTip(item.toolTip);
        action->setEnabled(item.enabled);
        // Copied out because the handler runs long after the list that `item` refers to is gone.
        const FrameSheet sheet = item.sheet;
        connect(action, &QAction::triggered, this, [this, sheet] { m_frame.presentSheet(sheet); });
    }
}
