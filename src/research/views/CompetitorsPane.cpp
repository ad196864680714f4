/*
 * Builds the filter bar, list and empty state that let a user look through an app's competitors.
 * Data comes in through `aggregate` or `setList`, and both lead to `applyFilter`, which a
 * keystroke in the filter field reaches too. From the kept full list it derives the filtered one,
 * hands that to the model, rewrites the count and lets `refresh` choose the page to show. The
 * empty state is built lazily and replaced when the facts it was built for change. Button clicks
 * and list changes leave the pane as signals, so the host decides where they lead.
 */
#include "research/views/CompetitorsPane.h"

#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "research/views/CompetitorListModel.h"
#include "research/views/CompetitorRowDelegate.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using competitors::CompetitorEntry;

// The order matters: the closing `applyFilter` call touches the model, field, clear button, count
// label, stack and list view, so they must all exist by then. The model comes from the initializer
// list, the rest from the body.
CompetitorsPane::CompetitorsPane(Variant variant, AppRecord& app, QWidget* parent)
    : QWidget(parent)
    , m_variant(variant)
    , m_app(app)
    , m_model(new CompetitorListModel(this))
{
    setObjectName(QStringLiteral("competitorsPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("competitorFilterBar"));
    auto* row = new QHBoxLayout(bar);
    const int inset = variant == Variant::sheet ? 10 : 8;
    row->setContentsMargins(16, inset, 16, inset);
    row->setSpacing(6);
    row->addWidget(new SymbolLabel(QStringLiteral("magnifyingglass"), ColorRole::Secondary, TextStyle::Body, bar));
    m_filter = new QLineEdit(bar);
    m_filter->setObjectName(QStringLiteral("competitorFilterField"));
    m_filter->setPlaceholderText(tr("Filter by name, artist, or keyword"));
    m_filter->setAccessibleName(tr("Filter competitors"));
    m_filter->setFrame(false);
    m_filter->setMinimumWidth(220);
    row->addWidget(m_filter);
    m_clear = new QToolButton(bar);
    m_clear->setObjectName(QStringLiteral("clearFilterButton"));
    m_clear->setIcon(symbols::icon(QStringLiteral("xmark.circle.fill"), ColorRole::Secondary));
    m_clear->setAutoRaise(true);
    if (variant == Variant::sheet) {
        m_clear->setToolTip(tr("Clear filter"));
        m_clear->setAccessibleName(tr("Clear filter"));
    }
    m_clear->hide();
    // Clearing the field emits `textChanged`, so the button needs no call to `applyFilter` of its
    // own. That run also hides the button again.
    connect(m_clear, &QToolButton::clicked, m_filter, &QLineEdit::clear);
    row->addWidget(m_clear);
    row->addStretch();
    m_count = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, bar);
    m_count->setObjectName(QStringLiteral("competitorCountLabel"));
    m_count->setFont(textstyle::monospaced(TextStyle::Caption, m_count->font()));
    row->addWidget(m_count);
    column->addWidget(bar);
    column->addWidget(horizontalDivider(this));

    m_body = new QStackedWidget(this);
    m_listView = new QListView(m_body);
    m_listView->setObjectName(QStringLiteral("competitorList"));
    m_listView->setAccessibleName(tr("Competitors"));
    m_listView->setModel(m_model);
    // The view doesn't take ownership of a delegate, so the list view is passed to it as its
    // parent and deletes it.
    m_listView->setItemDelegate(new CompetitorRowDelegate(m_listView));
    // Rows all share one height, so the view lays out only the rows it shows.
    m_listView->setUniformItemSizes(true);
    m_listView->setFrameShape(QFrame::NoFrame);
    m_listView->setSelectionMode(QAbstractItemView::NoSelection);
    m_listView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_body->addWidget(m_listView);
    column->addWidget(m_body, 1);

    connect(m_filter, &QLineEdit::textChanged, this, &CompetitorsPane::applyFilter);
    // With no list set yet this writes "0 competitors" and builds the first empty state, so the
    // pane is complete before data arrives.
    applyFilter();
}

// Keeps the unfiltered list apart from the filtered one, so that shortening the filter brings
// entries back without a new aggregation. Text already in the field stays and applies to the new
// list.
void CompetitorsPane::setList(QList<CompetitorEntry> list)
{
    m_list = std::move(list);
    applyFilter();
}

QString CompetitorsPane::countText() const
{
    return m_count->text();
}

bool CompetitorsPane::showsList() const
{
    return m_body->currentWidget() == m_listView;
}

// Recomputes everything that depends on the list or the filter. `m_filtered` is stored first
// because `refresh` and the listeners of `filteredChanged` read it.
void CompetitorsPane::applyFilter()
{
    const QString query = m_filter->text();
    m_filtered = competitors::filteredCompetitors(query, m_list);
    m_model->setEntries(m_filtered);
    // In the sheet with a filter typed, 1 gives "1 match" and 0 gives "0 matches". The section
    // says "competitors" whether filtered or not.
    const qsizetype n = m_filtered.size();
    // Whether the user filters is read from the text as typed: a filter of spaces still counts as one.
    if (m_variant == Variant::sheet && !query.isEmpty())
        m_count->setText(n == 1 ? tr("%1 match").arg(n) : tr("%1 matches").arg(n));
    else
        m_count->setText(n == 1 ? tr("%1 competitor").arg(n) : tr("%1 competitors").arg(n));
    m_clear->setVisible(!query.isEmpty());
    refresh();
    // Emitted last, so a listener finds the model, the count and the visible page already in step.
    // It is sent on every run, even when the result equals the one before.
    emit filteredChanged();
}

// With entries to show, the empty state is left as it is, even if outdated; its shape is compared
// the next time the list comes out empty.
void CompetitorsPane::refresh()
{
    if (!m_filtered.isEmpty()) {
        m_body->setCurrentWidget(m_listView);
        return;
    }
    rebuildEmptyState();
    m_body->setCurrentWidget(m_empty);
}

// Makes sure `m_empty` exists and fits the present filter and keywords. The two facts become a
// key: "10" is filtering without keywords, "01" is keywords without a filter. The variant isn't
// part of the key because it never changes after construction.
void CompetitorsPane::rebuildEmptyState()
{
    // Judged by the search needle rather than the raw text: a text whose needle is empty gets the
    // "No competitor data yet" state, though the count label treats it as a filter.
    const bool filtering = !text::searchNeedle(m_filter->text()).isEmpty();
    const bool hasKeywords = !m_app.keywords().isEmpty();
    const QString shape = QStringLiteral("%1%2").arg(int(filtering)).arg(int(hasKeywords));
    if (m_empty && shape == m_emptyShape)
        return;
    m_emptyShape = shape;
    // `removeWidget` takes the panel out of the stack without deleting it. Deletion waits for the
    // event loop, so a rebuild started from a click on one of the panel's own buttons doesn't
    // destroy the button while its signal is running.
    if (m_empty) {
        m_body->removeWidget(m_empty);
        m_empty->deleteLater();
    }
    QString description;
    if (filtering)
        description = tr("Try a different search term.");
    else if (m_variant == Variant::section)
        description = tr("Add keywords and run a scan — competitors are pulled from the apps appearing alongside "
                         "yours in scan results.");
    else if (!hasKeywords)
        description = tr("Competitors are pulled from the apps appearing alongside yours during keyword scans. Add "
                         "keywords first, then run a scan to populate this view.");
    else
        description = tr("Competitors are pulled from the apps appearing alongside yours during keyword scans. Run a "
                         "scan on your tracked keywords to populate this view.");
    m_empty = new EmptyStatePanel(QStringLiteral("person.2"), filtering ? tr("No matches") : tr("No competitor data yet"),
                                  description, m_body);
    m_empty->setObjectName(QStringLiteral("competitorsEmptyState"));
    // A scan needs keywords, and under a filter the remedy is another search term, so the button
    // is left out in both cases.
    if (!filtering && hasKeywords) {
        QPushButton* scan = m_empty->addButton(tr("Scan all keywords now"), QString(),
                                               EmptyStatePanel::ButtonKind::prominent,
                                               QStringLiteral("scanAllKeywordsButton"));
        connect(scan, &QPushButton::clicked, this, &CompetitorsPane::scanRequested);
    }
    if (!filtering && m_variant == Variant::sheet) {
        QPushButton* research = m_empty->addButton(hasKeywords ? tr("Open Research tab") : tr("Open Research"),
                                                   QString(), EmptyStatePanel::ButtonKind::bordered,
                                                   QStringLiteral("openResearchButton"));
        connect(research, &QPushButton::clicked, this, &CompetitorsPane::researchRequested);
    }
    m_body->addWidget(m_empty);
}

// A `StoreError` ends here and doesn't reach the caller. The failure path goes through `setList`
// too, so entries from an earlier run disappear and the count, empty state and `filteredChanged`
// follow as for any other list.
void CompetitorsPane::aggregate()
{
    try {
        setList(competitors::aggregateCompetitors(m_app));
    } catch (const StoreError& e) {
        diag::log(QStringLiteral("Competitors"), QStringLiteral("reading the scans failed: %1").arg(e.description()));
        setList({});
    }
}
