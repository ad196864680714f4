/*
 * Lays out the search field, issues switch, counts and overflow controls in one row and keeps them
 * in step with the controller. User actions call the controller, and its signals, with those of
 * its visible model, lead back to refresh(), which redraws everything from the controller's state.
 * The toolbar keeps no filter state of its own apart from the text in the search field. Both
 * refresh() and a resize end in fitOverflow(), which swaps the wide buttons for the menu or back.
 * The controller is held by reference and must outlive the toolbar.
 */
#include "editor/views/EditorToolbar.h"

#include "editor/views/IssuesSwitch.h"
#include "editor/views/ListingEditorController.h"
#include "model/RecordListModel.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

// Sets the object name, font and uncoloured icon shared by the text buttons; a caller that wants a
// tinted icon replaces it afterwards.
QPushButton* captionButton(const QString& text, const QString& symbol, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(symbols::icon(symbol), text, parent);
    button->setObjectName(name);
    button->setFont(textstyle::font(TextStyle::Caption));
    return button;
}

} // namespace

EditorToolbar::EditorToolbar(ListingEditorController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("editorToolbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);

    auto* searchBox = new TintedPanel({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0, 6}, this);
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(6, 4, 6, 4);
    searchRow->setSpacing(6);
    searchRow->addWidget(new SymbolLabel(QStringLiteral("magnifyingglass"), ColorRole::Secondary, TextStyle::Caption));
    m_search = new QLineEdit(searchBox);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(tr("Filter by code (de, fr) or name (Spanish)"));
    m_search->setFont(textstyle::font(TextStyle::Caption));
    m_search->setFrame(false);
    m_search->setMinimumWidth(160);
    m_search->setMaximumWidth(320);
    // Set before textChanged is connected further down, so that showing the existing query does
    // not send it back to the controller.
    m_search->setText(controller.searchQuery());
    searchRow->addWidget(m_search, 1);
    m_clearSearch = new QToolButton(searchBox);
    m_clearSearch->setObjectName(QStringLiteral("clearSearchButton"));
    m_clearSearch->setIcon(symbols::icon(QStringLiteral("xmark.circle.fill"), ColorRole::Secondary));
    m_clearSearch->setAutoRaise(true);
    m_clearSearch->setToolTip(tr("Clear search"));
    searchRow->addWidget(m_clearSearch);
    searchBox->setMaximumWidth(360);
    row->addWidget(searchBox, 1);

    m_issues = new IssuesSwitch(this);
    row->addWidget(m_issues);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("countLabel"));
    m_count->setFont(textstyle::font(TextStyle::Caption));
    m_count->setToolTip(tr("Visible / total locales"));
    tint::text(m_count, ColorRole::Secondary);
    row->addWidget(m_count);
    m_missing = captionButton(QString(), QStringLiteral("exclamationmark.circle.fill"),
                              QStringLiteral("missingRequiredButton"), this);
    m_missing->setIcon(symbols::icon(QStringLiteral("exclamationmark.circle.fill"), ColorRole::Orange));
    m_missing->setToolTip(tr("Expand and filter to the locales whose required fields are still empty."));
    tint::text(m_missing, ColorRole::Orange);
    row->addWidget(m_missing);
    // Takes up width that the search box cannot use beyond its 360 pixel maximum, which keeps the
    // overflow controls at the right end.
    row->addStretch(1);

    m_wide = new QWidget(this);
    auto* wideRow = new QHBoxLayout(m_wide);
    wideRow->setContentsMargins(0, 0, 0, 0);
    wideRow->setSpacing(10);
    const QString quickTip = tr("Set privacy / marketing / support URLs across every locale at once");
    // For a Play app m_quickURLs stays null, and buildMenu() then leaves out the matching entry.
    if (!controller.isPlayApp()) {
        m_quickURLs = captionButton(tr("Quick URLs"), QStringLiteral("link.badge.plus"),
                                    QStringLiteral("quickURLsButton"), m_wide);
        m_quickURLs->setToolTip(quickTip);
        // Checked once, at construction. Without a callback the button is disabled and emits no
        // clicks, so the lambda below does not call an empty function.
        m_quickURLs->setEnabled(bool(controller.options().onOpenBulkURLs));
        wideRow->addWidget(m_quickURLs);
        connect(m_quickURLs, &QPushButton::clicked, this, [this] { m_controller.options().onOpenBulkURLs(); });
    }
    m_expandAll = captionButton(tr("Expand all"), QStringLiteral("chevron.down.square"),
                                QStringLiteral("expandAllButton"), m_wide);
    m_expandAll->setFlat(true);
    m_expandAll->setToolTip(tr("Expand every visible locale row."));
    m_expandAll->setAccessibleName(tr("Expand all locale rows"));
    m_collapseAll = captionButton(tr("Collapse all"), QStringLiteral("chevron.up.square"),
                                  QStringLiteral("collapseAllButton"), m_wide);
    m_collapseAll->setFlat(true);
    m_collapseAll->setToolTip(tr("Collapse every locale row."));
    m_collapseAll->setAccessibleName(tr("Collapse all locale rows"));
    wideRow->addWidget(m_expandAll);
    wideRow->addWidget(m_collapseAll);
    // Its width never holds the row open: when it does not fit, the menu takes its place.
    m_wide->setMinimumWidth(1);
    row->addWidget(m_wide);

    m_more = new QToolButton(this);
    m_more->setObjectName(QStringLiteral("moreButton"));
    m_more->setIcon(symbols::icon(QStringLiteral("ellipsis.circle")));
    m_more->setAutoRaise(true);
    m_more->setPopupMode(QToolButton::InstantPopup);
    m_more->setToolTip(tr("More — Quick URLs, expand / collapse all locale rows"));
    m_more->setAccessibleName(tr("More actions"));
    // The menu copies the tooltip and enabled state of m_quickURLs, so it has to be built after
    // that button is set up.
    m_more->setMenu(buildMenu());
    m_more->hide();
    row->addWidget(m_more);

    // textChanged, unlike textEdited, also fires for changes made in code, so the clear button's
    // QLineEdit::clear reaches the controller by this same path.
    connect(m_search, &QLineEdit::textChanged, &controller, &ListingEditorController::setSearchQuery);
    connect(m_clearSearch, &QToolButton::clicked, m_search, &QLineEdit::clear);
    // The new state is worked out from the controller, not from the switch, which gets its look
    // from setState() in refresh().
    connect(m_issues, &IssuesSwitch::clicked, this,
            [this] { m_controller.setNeedsAttentionOnly(!m_controller.needsAttentionOnly()); });
    connect(m_missing, &QPushButton::clicked, &controller, &ListingEditorController::showMissingRequired);
    connect(m_expandAll, &QPushButton::clicked, &controller, &ListingEditorController::expandAllVisible);
    connect(m_collapseAll, &QPushButton::clicked, &controller, &ListingEditorController::collapseAll);
    connect(&controller, &ListingEditorController::filterChanged, this, &EditorToolbar::refresh);
    connect(&controller, &ListingEditorController::expansionChanged, this, &EditorToolbar::refresh);
    // The visible count is taken from this model's rows, so it has to be redrawn when rows come or
    // go without a filter change.
    connect(&controller.visibleModel(), &QAbstractItemModel::rowsInserted, this, &EditorToolbar::refresh);
    connect(&controller.visibleModel(), &QAbstractItemModel::rowsRemoved, this, &EditorToolbar::refresh);
    refresh();
}

QMenu* EditorToolbar::buildMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("moreMenu"));
    if (m_quickURLs) {
        QAction* quick = menu->addAction(symbols::icon(QStringLiteral("link.badge.plus")), tr("Quick URLs"));
        quick->setToolTip(m_quickURLs->toolTip());
        quick->setEnabled(m_quickURLs->isEnabled());
        // Goes through the button so that both share one action. click() works while the button is
        // hidden in compact form, and does nothing when it is disabled.
        connect(quick, &QAction::triggered, m_quickURLs, &QPushButton::click);
    }
    menu->addAction(symbols::icon(QStringLiteral("chevron.down.square")), tr("Expand all locales"), &m_controller,
                    &ListingEditorController::expandAllVisible);
    menu->addAction(symbols::icon(QStringLiteral("chevron.up.square")), tr("Collapse all locales"), &m_controller,
                    &ListingEditorController::collapseAll);
    // QMenu does not show the tooltips of its actions unless told to.
    menu->setToolTipsVisible(true);
    return menu;
}

bool EditorToolbar::isCompact() const
{
    // Tests the menu button's own flag, so the answer reflects the last fitOverflow() even while
    // the toolbar is not on screen.
    return !m_more->isHidden();
}

void EditorToolbar::refresh()
{
    // While the user types, the field already holds the controller's query. Setting it again would
    // move the cursor to the end, so it is written only when the query was changed elsewhere.
    if (m_search->text() != m_controller.searchQuery())
        m_search->setText(m_controller.searchQuery());
    m_clearSearch->setVisible(!m_controller.searchQuery().isEmpty());
    m_issues->setState(m_controller.needsAttentionOnly(), m_controller.attentionCount());
    // Three locales left by the filters out of twelve read "3 / 12".
    m_count->setText(QStringLiteral("%1 / %2").arg(m_controller.visibleModel().rowCount()).arg(m_controller.totalCount()));
    const qsizetype missing = m_controller.missingRequiredLocalizations().size();
    // With nothing missing the button is hidden, and fitOverflow() then leaves it out of the width
    // it adds up.
    m_missing->setVisible(missing > 0);
    m_missing->setText(tr("%1 missing required").arg(missing));
    m_expandAll->setEnabled(!m_controller.allVisibleExpanded());
    m_collapseAll->setEnabled(!m_controller.expandedLocales().isEmpty());
    // Comes last because the new texts and the visibility of the missing button change the widths
    // that it adds up.
    fitOverflow();
}

void EditorToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitOverflow();
}

void EditorToolbar::fitOverflow()
{
    // The wide form while it fits beside the row's other items at their smallest; the menu otherwise.
    int used = 0;
    // The cast relies on the constructor having installed a QHBoxLayout as this widget's layout.
    const auto* row = static_cast<QHBoxLayout*>(layout());
    for (int i = 0; i < row->count(); ++i) {
        QWidget* w = row->itemAt(i)->widget();
        // The stretch has no widget and is skipped. m_wide and m_more are left out because they
        // are what is being decided: counting them would make the result depend on the form now
        // showing, and it could flip back and forth. isHidden() also lets the sum work before the
        // toolbar is first shown, when isVisible() is false for every item.
        if (w && w != m_wide && w != m_more && !w->isHidden())
            used += w->minimumSizeHint().width() + row->spacing();
    }
    // With minimum widths of 200, 90 and 50 and a spacing of 10, used is 210 + 100 + 60 = 370. If
    // the wide buttons ask for 300, they need 670: a toolbar 680 wide shows them and one 660 wide
    // shows the menu. An exact fit stays wide.
    const bool compact = used + m_wide->sizeHint().width() > width();
    // Exactly one of the two forms is shown after each call, which is what lets isCompact() look
    // at m_more alone.
    m_wide->setVisible(!compact);
    m_more->setVisible(compact);
}
