/*
 * Shows the picker's state as a popup with a header, a refetch button and one body at a time:
 * error, loading, rows or the empty note. Each change of the picker or of the app's fields runs
 * render, which picks the body and rebuilds the rows when needed. User actions go the other way:
 * refetch, "Use" and hiding the popup call the picker, and what they change comes back through its
 * signal.
 */
#include "workspace/views/VersionsPopover.h"

#include "model/records/AppRecord.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/PopupPlacement.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/ShapeBox.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "workspace/VersionList.h"
#include "workspace/views/ProgressRow.h"
#include "ui/widgets/StyledLabel.h"
#include "workspace/views/VersionPicker.h"
#include "workspace/views/WorkspaceFrameController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds one line of the list: version and platform above, state and creation date below, and at
// the right either the "Current" mark or a "Use" button. The row supplies the texts to show, while
// the version itself is what a click hands to the picker.
QWidget* versionRow(const ASCAppStoreVersion& version, const versionlist::Row& row, VersionPicker& picker,
                    QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QStringLiteral("versionRow"));
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(styledLabel(row.versionString, TextStyle::Body, ColorRole::Primary, widget, QFont::Bold));
    QLabel* platform = styledLabel(row.platform, TextStyle::Caption2, ColorRole::Secondary, widget);
    // Derived from the label's own font, so the caption size set by styledLabel is the starting
    // point.
    platform->setFont(textstyle::monospaced(platform->font()));
    title->addWidget(platform);
    title->addStretch(1);
    auto* state = new QHBoxLayout;
    state->setSpacing(6);
    QLabel* stateLabel = styledLabel(row.stateLabel, TextStyle::Caption, row.stateRole, widget);
    stateLabel->setObjectName(QStringLiteral("versionStateLabel"));
    stateLabel->setToolTip(row.stateToolTip);
    state->addWidget(stateLabel);
    if (row.created) {
        state->addWidget(styledLabel(QStringLiteral("·"), TextStyle::Caption, ColorRole::Secondary, widget));
        state->addWidget(styledLabel(QLocale().toString(*row.created, QLocale::ShortFormat), TextStyle::Caption2,
                                     ColorRole::Secondary, widget));
    }
    state->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addLayout(title);
    column->addLayout(state);

    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(10);
    layout->addLayout(column, 1);
    // The version already being edited gets a mark in place of the button, so it cannot be chosen
    // again from here.
    if (row.current) {
        auto* current = new SymbolTextLabel(QStringLiteral("checkmark.circle.fill"), VersionsPopover::tr("Current"),
                                            ColorRole::Green, TextStyle::Caption, widget);
        current->setObjectName(QStringLiteral("currentVersionLabel"));
        current->textLabel()->setWordWrap(false);  // one word beside the row, never wrapped under its mark
        layout->addWidget(current, 0, Qt::AlignTop);
    } else {
        auto* use = new QPushButton(VersionsPopover::tr("Use"), widget);
        use->setObjectName(QStringLiteral("useVersionButton"));
        use->setFont(textstyle::font(TextStyle::Footnote));
        // The version is captured by value because a later load replaces the picker's list while
        // this row may still exist. The picker is captured by reference and must outlive the row;
        // with the row as context, the connection ends when the row is destroyed.
        QObject::connect(use, &QPushButton::clicked, widget, [&picker, version] { picker.use(version); });
        layout->addWidget(use, 0, Qt::AlignTop);
    }
    return widget;
}

} // namespace

// m_error is a child of m_errorRow, so m_errorRow has to be declared, and thereby initialised,
// before it. Qt::Popup makes the window close by itself on a click outside, which is why hideEvent
// has to tell the picker.
VersionsPopover::VersionsPopover(WorkspaceFrameController& frame, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_frame(frame)
    , m_refetch(new QToolButton(this))
    , m_refetchSpinner(smallSpinner(this))
    , m_errorRow(new QWidget(this))
    , m_error(new ErrorLine(m_errorRow))
    , m_loading(new QWidget(this))
    , m_list(new QScrollArea(this))
    , m_empty(styledLabel(tr("No versions returned by ASC."), TextStyle::Caption, ColorRole::Secondary, this))
{
    setObjectName(QStringLiteral("versionsPopover"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(kWidth);

    m_refetch->setObjectName(QStringLiteral("refetchVersionsButton"));
    m_refetch->setAutoRaise(true);
    m_refetch->setIcon(symbols::icon(QStringLiteral("arrow.clockwise"), ColorRole::Accent));
    m_refetch->setToolTip(tr("Re-fetch the list from ASC"));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    header->addWidget(styledLabel(tr("App Store versions"), TextStyle::Headline, ColorRole::Primary, this));
    header->addStretch(1);
    header->addWidget(m_refetchSpinner);
    header->addWidget(m_refetch);

    m_error->setObjectName(QStringLiteral("versionsErrorLabel"));
    auto* errorRow = new QHBoxLayout(m_errorRow);
    errorRow->setContentsMargins(12, 12, 12, 12);
    errorRow->addWidget(m_error, 1);

    m_loading->setObjectName(QStringLiteral("versionsLoading"));
    auto* loading = new QHBoxLayout(m_loading);
    loading->setContentsMargins(30, 30, 30, 30);
    loading->addStretch(1);
    loading->addWidget(smallSpinner(m_loading));
    loading->addWidget(styledLabel(tr("Loading versions…"), TextStyle::Caption, ColorRole::Secondary, m_loading));
    loading->addStretch(1);

    m_list->setObjectName(QStringLiteral("versionsList"));
    scrollpage::setUp(*m_list);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A frameless list has nowhere to show focus and reads as a nameless filler; Tab walks the rows' buttons and
    // the list follows the focus.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_empty->setObjectName(QStringLiteral("noVersionsLabel"));
    m_empty->setContentsMargins(16, 16, 16, 16);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(ShapeBox::divider(this));
    // The casts give the braced list a single element type, which the loop needs to deduce it. All
    // the bodies sit in the layout permanently; hidden ones take no space, so render only switches
    // visibility.
    for (QWidget* body : {m_errorRow, m_loading, static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_empty)})
        layout->addWidget(body);

    connect(m_refetch, &QToolButton::clicked, &m_frame.versions(), &VersionPicker::startLoad);
    connect(&m_frame.versions(), &VersionPicker::changed, this, &VersionsPopover::render);
    connect(&m_frame, &WorkspaceFrameController::appFieldsChanged, this, &VersionsPopover::render);
    // Sets the first state by hand, since the signals report only later changes and all the bodies
    // would otherwise show together.
    render();
}

// The size is settled before the popup is placed, so that the placement works with the real height
// of the current body.
void VersionsPopover::popUp(const QWidget* anchor)
{
    adjustSize();
    popupplacement::openBelow(*this, tr("App Store versions"), *anchor, 4);
}

// Keeps the picker's open flag in step however the popup was closed. If the picker closed first,
// closeMenu returns early and sends no second signal.
void VersionsPopover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    m_frame.versions().closeMenu();
}

// Brings the widgets in line with the picker; it can run at any time, also while the popup is
// hidden. An error wins over everything else; without one, a filled list shows its rows, and an
// empty list shows loading or the empty note depending on whether a fetch runs.
void VersionsPopover::render()
{
    const VersionPicker& picker = m_frame.versions();
    const bool fetching = picker.isFetching();
    m_refetch->setVisible(!fetching);
    m_refetchSpinner->setVisible(fetching);
    m_refetch->setEnabled(!fetching);
    const bool failed = picker.fetchError().has_value();
    // The error hides the rows but does not discard them. After a failed refetch of a list of
    // five, the next load clears the error and the same five rows reappear at once, without being
    // rebuilt.
    m_errorRow->setVisible(failed);
    m_error->setText(picker.fetchError().value_or(QString()));
    m_loading->setVisible(!failed && picker.versions().isEmpty() && fetching);
    m_list->setVisible(!failed && !picker.versions().isEmpty());
    m_empty->setVisible(!failed && picker.versions().isEmpty() && !fetching);
    // The rows are made again only when what they show changed; a row whose "Use" was just clicked goes later.
    const std::optional<QString> edited = m_frame.app() ? m_frame.app()->editableVersionId() : std::nullopt;
    // isVisibleTo asks whether the list would show if the popover did, so the rows are also
    // prepared while the popup is closed; isVisible would be false then. The edited id is compared
    // too, because a new choice moves the "Current" mark even when the versions stay the same.
    if (m_list->isVisibleTo(this) && (picker.versions() != m_rowsShown || edited != m_editedShown)) {
        m_rowsShown = picker.versions();
        m_editedShown = edited;
        // takeWidget hands the old rows over to this code. Left in place, they would be deleted
        // immediately by setWidget, possibly while one of their buttons is still handling its
        // click.
        if (QWidget* old = m_list->takeWidget())
            old->deleteLater();
        QWidget* rows = buildRows();
        m_list->setWidget(rows);
        // A short list gets just the height its rows need; a longer one stops at kListHeight and
        // scrolls.
        m_list->setFixedHeight(std::min(kListHeight, rows->sizeHint().height()));
    }
    // While hidden there is no need to resize, as popUp adjusts the size itself before showing.
    if (isVisible())
        adjustSize();
}

// Returns the rows without a parent; the scroll area becomes their owner in setWidget, and a
// caller that does not pass them on has to delete them.
QWidget* VersionsPopover::buildRows()
{
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const std::optional<QString> edited = m_frame.app() ? m_frame.app()->editableVersionId() : std::nullopt;
    for (const ASCAppStoreVersion& version : m_frame.versions().versions()) {
        column->addWidget(versionRow(version, versionlist::row(version, edited), m_frame.versions(), rows));
        column->addWidget(ShapeBox::divider(rows));
    }
    // Takes up any spare height, so the rows stay packed at the top instead of spreading out.
    column->addStretch(1);
    return rows;
}
