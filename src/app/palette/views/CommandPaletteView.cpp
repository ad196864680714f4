#include "app/palette/views/CommandPaletteView.h"

#include "app/palette/CommandPalette.h"
#include "app/palette/PaletteText.h"
#include "app/palette/views/PaletteEmptyState.h"
#include "app/palette/views/PaletteFooter.h"
#include "app/palette/views/PaletteResultsModel.h"
#include "app/palette/views/PaletteRowDelegate.h"
#include "nav/AppNavigationModel.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/SymbolLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr QSize kPaletteMinimumSize{520, 360};
constexpr QSize kPaletteIdealSize{640, 480};
constexpr QSize kMaximumSize{720, 600};
constexpr int kScrollMs = 120;

// The result list, with a little room above the first row and below the last.
class ResultList : public QListView {
public:
    explicit ResultList(QWidget* parent)
        : QListView(parent)
    {
        setViewportMargins(0, 4, 0, 4);
    }
};

} // namespace

CommandPaletteView::CommandPaletteView(const QList<AppRecord*>& apps, AppNavigationModel& nav, QWidget* parent)
    : QDialog(parent)
    , m_apps(apps)
    , m_nav(nav)
    , m_model(new PaletteResultsModel(this))
    , m_search(new QLineEdit(this))
    , m_content(new QStackedWidget(this))
    , m_list(new ResultList(m_content))
    , m_empty(new PaletteEmptyState(m_content))
    , m_footer(new PaletteFooter(this))
    , m_rebuildTimer(new QTimer(this))
    , m_scroll(new QPropertyAnimation(m_list->verticalScrollBar(), "value", this))
{
    setObjectName(QStringLiteral("commandPalette"));
    setWindowTitle(tr("Command Palette"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(kPaletteMinimumSize);
    setMaximumSize(kMaximumSize);
    resize(kPaletteIdealSize);

    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(14, 12, 14, 12);
    searchRow->setSpacing(8);
    searchRow->addWidget(new SymbolLabel(QStringLiteral("magnifyingglass"), ColorRole::Secondary, TextStyle::Title3, this));
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(tr("Search apps, locales, keywords, or run a command"));
    m_search->setFont(textstyle::font(TextStyle::Title3));
    m_search->setAccessibleName(tr("Command palette search"));
    m_search->setAccessibleDescription(tr("Type to filter apps, locales, keywords, and actions. Use up and down arrow "
                                          "keys to navigate, Return to pick."));
    searchRow->addWidget(m_search, 1);

    m_list->setObjectName(QStringLiteral("resultList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new PaletteRowDelegate(*m_model, m_list));
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFocusPolicy(Qt::NoFocus);  // the keys belong to the search field
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_content->addWidget(m_list);
    m_content->addWidget(m_empty);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(searchRow);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(m_content, 1);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(m_footer);

    m_rebuildTimer->setSingleShot(true);
    m_rebuildTimer->setInterval(kRebuildDelay);
    m_scroll->setDuration(kScrollMs);
    m_scroll->setEasingCurve(QEasingCurve::InOutQuad);
    m_search->installEventFilter(this);
    takeExamples();

    connect(m_search, &QLineEdit::textChanged, this, &CommandPaletteView::queryChanged);
    connect(m_rebuildTimer, &QTimer::timeout, this, [this] { rebuild(query()); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { pick(index.row()); });
    connect(&m_nav, &AppNavigationModel::selectedAppIdChanged, this, &CommandPaletteView::selectionChanged);
}

CommandPaletteView::~CommandPaletteView() = default;

void CommandPaletteView::setApps(const QList<AppRecord*>& apps)
{
    m_apps = apps;
    takeExamples();
}

void CommandPaletteView::setRebuildDelay(std::chrono::milliseconds delay)
{
    m_rebuildTimer->setInterval(delay);
}

QString CommandPaletteView::query() const
{
    return m_search->text();
}

const PaletteResults& CommandPaletteView::results() const
{
    return m_model->results();
}

int CommandPaletteView::highlightedIndex() const
{
    return m_model->highlight();
}

void CommandPaletteView::moveHighlight(int step)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    setHighlight((m_model->highlight() + step + count) % count);
}

void CommandPaletteView::pickHighlighted()
{
    const int index = m_model->highlight();
    if (index >= 0 && index < m_model->rowCount())
        pick(index);
}

void CommandPaletteView::pick(int index)
{
    if (index < 0 || index >= m_model->rowCount())
        return;
    // A copy: the action may select another app, which builds the rows again under it.
    const PaletteItem row = m_model->item(index);
    if (row.action)
        row.action(m_nav);
    accept();
}

void CommandPaletteView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    rebuild(query());
    // Once the sheet is on screen, so typing starts without a click.
    QTimer::singleShot(0, m_search, [search = m_search] { search->setFocus(Qt::OtherFocusReason); });
}

void CommandPaletteView::keyPressEvent(QKeyEvent* event)
{
    if (handleKey(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape closes
}

bool CommandPaletteView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress
        && handleKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool CommandPaletteView::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
        moveHighlight(-1);
        return true;
    case Qt::Key_Down:
        moveHighlight(+1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pickHighlighted();
        return true;
    default:
        return false;
    }
}

void CommandPaletteView::queryChanged()
{
    setHighlight(0);
    m_rebuildTimer->start();  // a pending rebuild starts over
    renderEmptyState();
}

void CommandPaletteView::selectionChanged()
{
    setHighlight(0);
    rebuild(query());
}

void CommandPaletteView::rebuild(const QString& query)
{
    m_scroll->stop();
    m_model->setResults(CommandPalette::buildResults(m_apps, m_nav.selectedAppId(), query));
    takeExamples();
    const PaletteResults& results = m_model->results();
    m_list->scrollToTop();
    renderEmptyState();
    m_content->setCurrentWidget(results.items.isEmpty() ? static_cast<QWidget*>(m_empty) : m_list);
    m_footer->render(int(results.items.size()), results.totalMatches);
    emit resultsRebuilt();
}

// Walks every app's keywords, so a keystroke reuses the examples of the last rebuild; a rebuild takes them
// again, as it does the rows, so the store's changes show at the same moment.
void CommandPaletteView::takeExamples()
{
    m_appExample = palettetext::appExample(m_apps);
    m_keywordExample = palettetext::keywordExample(m_apps);
}

void CommandPaletteView::renderEmptyState()
{
    m_empty->render(palettetext::emptyTitle(query()), m_appExample, m_keywordExample);
}

void CommandPaletteView::setHighlight(int index)
{
    if (index == m_model->highlight())
        return;
    m_model->setHighlight(index);
    if (m_shownOnce)
        scrollToHighlight();
}

void CommandPaletteView::scrollToHighlight()
{
    const QModelIndex index = m_model->index(m_model->highlight());
    if (!index.isValid())
        return;
    QScrollBar* bar = m_list->verticalScrollBar();
    m_scroll->stop();
    const int from = bar->value();
    m_list->scrollTo(index, QAbstractItemView::PositionAtCenter);
    const int to = bar->value();
    if (from == to)
        return;
    bar->setValue(from);
    m_scroll->setStartValue(from);
    m_scroll->setEndValue(to);
    m_scroll->start();
}
