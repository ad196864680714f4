/*
 * Shows the shortcut table as a list in a dialog, narrowed by a filter field. The field's text is
 * the only state: typing, setQuery and clearFilter all change it, and its textChanged signal runs
 * render. render throws away the page in the stacked area and builds a new one from the filtered
 * groups, either the list or the no-match panel. The constructor calls render once itself, because
 * no text has changed by then and the area would stay blank.
 */
#include "onboarding/views/KeyboardShortcutsSheet.h"

#include "nav/ShortcutTable.h"
#include "onboarding/views/KeyCap.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"
#include "ui/widgets/StyledLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QSize kShortcutsMinimumSize{520, 420};
constexpr QSize kShortcutsIdealSize{660, 620};
constexpr int kFilterMaxWidth = 220;

// The title and detail take the spare width and the caps stay at the far edge, level with the
// title even when the detail wraps to several lines.
QWidget* itemRow(const shortcuttable::Item& item, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("shortcutRow"));
    row->setAccessibleName(item.title);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* title = styledLabel(item.title, TextStyle::Body, ColorRole::Primary, row);
    title->setObjectName(QStringLiteral("shortcutTitle"));
    texts->addWidget(title);
    // Without a detail no second label is made, so the title gets no blank line under it.
    if (!item.detail.isEmpty()) {
        auto* detail = styledLabel(item.detail, TextStyle::Caption, ColorRole::Secondary, row);
        detail->setWordWrap(true);
        texts->addWidget(detail);
    }
    layout->addLayout(texts, 1);
    layout->addWidget(keycap::row(item.keys, row), 0, Qt::AlignTop);
    return row;
}

} // namespace

KeyboardShortcutsSheet::KeyboardShortcutsSheet(QWidget* parent)
    : QDialog(parent)
    , m_filter(new QLineEdit(this))
    , m_clear(new QToolButton(this))
    , m_area(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("keyboardShortcutsSheet"));
    setWindowTitle(tr("Keyboard shortcuts"));
    setMinimumSize(kShortcutsMinimumSize);
    resize(kShortcutsIdealSize);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(styledLabel(tr("Keyboard shortcuts"), TextStyle::Title2, ColorRole::Primary, this, QFont::Bold));
    titles->addWidget(styledLabel(tr("Everything you can do without touching the mouse."), TextStyle::Caption,
                                  ColorRole::Secondary, this));
    m_filter->setObjectName(QStringLiteral("filterField"));
    m_filter->setPlaceholderText(tr("Filter shortcuts"));
    m_filter->setAccessibleName(tr("Filter keyboard shortcuts"));
    m_filter->setFont(textstyle::font(TextStyle::Callout));
    // The field draws the magnifier as a button of its own, which a screen reader names by the action's text.
    m_filter->addAction(symbols::icon(QStringLiteral("magnifyingglass"), ColorRole::Secondary),
                        QLineEdit::LeadingPosition)
        ->setText(tr("Filter"));
    m_filter->setMaximumWidth(kFilterMaxWidth);
    m_clear->setObjectName(QStringLiteral("clearFilterButton"));
    m_clear->setIcon(symbols::icon(QStringLiteral("xmark.circle.fill"), ColorRole::Secondary));
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(tr("Clear filter"));
    m_clear->setAccessibleName(tr("Clear filter"));
    m_clear->hide();
    connect(m_clear, &QToolButton::clicked, this, &KeyboardShortcutsSheet::clearFilter);
    // textChanged also fires for changes made by code, unlike textEdited, so setQuery and
    // clearFilter need no render call of their own.
    connect(m_filter, &QLineEdit::textChanged, this, &KeyboardShortcutsSheet::render);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(12);
    header->addLayout(titles);
    header->addStretch(1);
    header->addWidget(m_filter, 0, Qt::AlignTop);
    header->addWidget(m_clear, 0, Qt::AlignTop);

    auto* note = new TintedPanel({ColorRole::Blue, 0.08, ColorRole::Blue, 0, 0}, this);
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(10, 10, 10, 10);
    noteRow->setSpacing(8);
    noteRow->addWidget(new SymbolLabel(QStringLiteral("info.circle.fill"), ColorRole::Blue, TextStyle::Caption, note),
                       0, Qt::AlignTop);
    auto* noteText = styledLabel(tr("Shortcuts only fire when the main window is focused. Inside a sheet or dialog, "
                                    "only esc works — close the sheet first to use the rest."),
                                 TextStyle::Caption, ColorRole::Secondary, note);
    noteText->setWordWrap(true);
    noteRow->addWidget(noteText, 1);

    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    SheetPresenter::markDefault(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->addStretch(1);
    footer->addWidget(close);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));
    column->addWidget(note);
    column->addWidget(horizontalDivider(this));
    column->addWidget(m_area, 1);
    column->addWidget(horizontalDivider(this));
    column->addLayout(footer);
    render();
}

QString KeyboardShortcutsSheet::query() const
{
    return m_filter->text();
}

// Setting the text the field already has emits no textChanged, so the page is not rebuilt then.
void KeyboardShortcutsSheet::setQuery(const QString& query)
{
    m_filter->setText(query);
}

void KeyboardShortcutsSheet::clearFilter()
{
    m_filter->clear();
}

void KeyboardShortcutsSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The focus request waits for the next turn of the event loop, after the show event has been
    // handled. It is made at each show event, not just the first. With m_filter as the timer's
    // context, the call is dropped if the field is destroyed before then.
    QTimer::singleShot(0, m_filter, [filter = m_filter] { filter->setFocus(Qt::OtherFocusReason); });
}

void KeyboardShortcutsSheet::render()
{
    m_clear->setVisible(!m_filter->text().isEmpty());
    // Each pass takes the widget at index 0, as a removal moves the rest down. removeWidget only
    // takes the page out of the stack, so it must be deleted too, and later rather than at once:
    // the no-match panel's "Clear filter" button sits on that page, and its click leads through
    // clearFilter and textChanged to this loop. A direct delete would destroy the button while its
    // own signal is still running.
    while (m_area->count() > 0) {
        QWidget* old = m_area->widget(0);
        m_area->removeWidget(old);
        old->deleteLater();
    }
    const QList<shortcuttable::Group> groups = shortcuttable::filtered(m_filter->text());
    // The stack is empty here, and the first widget added to an empty QStackedWidget becomes the
    // current one, so no setCurrentWidget is needed. The stack also takes ownership of the page,
    // which is built without a parent.
    m_area->addWidget(groups.isEmpty() ? buildEmptyState() : buildList(groups));
    // Made after the sheet's own buttons, the list is drawn between the filter and them: Tab takes it there.
    focuschain::placeAfter(m_clear, focuschain::stopsIn(m_area));
}

QWidget* KeyboardShortcutsSheet::buildList(const QList<shortcuttable::Group>& groups)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("shortcutList"));
    scroll->setAccessibleName(tr("Keyboard shortcuts"));
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(18);
    for (const shortcuttable::Group& group : groups) {
        auto* section = new QVBoxLayout;
        section->setSpacing(8);
        auto* heading = styledLabel(group.title, TextStyle::Headline, ColorRole::Primary, content);
        heading->setObjectName(QStringLiteral("groupTitle"));
        section->addWidget(heading);
        auto* panel = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.15, 10}, content);
        auto* rows = new QVBoxLayout(panel);
        rows->setContentsMargins(4, 4, 4, 4);
        rows->setSpacing(0);
        for (const shortcuttable::Item& item : group.items) {
            rows->addWidget(itemRow(item, panel));
            // A divider goes between rows and not after the last: three items get two, a single
            // item none. The test compares ids, so they must be unique within a group; an earlier
            // row sharing the last one's id would lose its divider.
            if (item.id != group.items.last().id)
                rows->addWidget(horizontalDivider(panel));
        }
        section->addWidget(panel);
        column->addLayout(section);
    }
    // Takes the spare height, so that a few matches stay together at the top.
    column->addStretch(1);
    // The content already has its layout, which QScrollArea needs before setWidget. From here on
    // the scroll area owns it.
    scroll->setWidget(content);
    return scroll;
}

QWidget* KeyboardShortcutsSheet::buildEmptyState()
{
    // The filter text is shown as typed: zzz gives No shortcuts match "zzz". The quotes also make
    // leading and trailing spaces noticeable.
    const QString quoted = u'"' + m_filter->text() + u'"';
    auto* panel = new EmptyStatePanel(QStringLiteral("magnifyingglass"), tr("No shortcuts match %1").arg(quoted),
                                      tr("Try a different word, or clear the filter."));
    panel->setObjectName(QStringLiteral("noMatchPanel"));
    auto* clear = panel->addButton(tr("Clear filter"), QString(), EmptyStatePanel::ButtonKind::bordered,
                                   QStringLiteral("clearFilterEmptyButton"));
    connect(clear, &QPushButton::clicked, this, &KeyboardShortcutsSheet::clearFilter);
    return panel;
}
