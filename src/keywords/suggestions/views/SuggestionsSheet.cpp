/*
 * Searches app names for one seed term and lets the user tick them or add them as keywords.
 * Showing the sheet obtains the scan service and starts a search, whose result replaces the
 * suggestion list. Two steps bring the window up to date: rebuildRows() makes new row widgets when
 * the suggestions or the tracked names may have changed, and render() adjusts the existing widgets
 * to the selection and loading state. The set of selected names is what counts, and the check
 * boxes are copies of it. Where both steps are needed, the rows are rebuilt first.
 */
#include "keywords/suggestions/views/SuggestionsSheet.h"

#include "clients/itunes/KeywordProviderError.h"
#include "keywords/suggestions/SuggestionRules.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "nav/holders/ScanHolder.h"
#include "platform/system/Log.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/LiteralTitle.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace {

// A suggestion's check box: its name ends in "…" when the row is narrower than the name, so the row's "Add" stays
// inside the sheet; the whole name is in its tooltip.
class NameCheckBox : public QCheckBox {
public:
    // The box shows the name through literalTitle(), so code that needs the name itself must not
    // read it back from text(); rebuildRows() keeps it in a property.
    NameCheckBox(const QString& name, QWidget* parent) : QCheckBox(literalTitle(name), parent)
    {
        setToolTip(plainToolTip(name));
        // A button's own policy never lets it shrink below its whole text.
        setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
    }

    // Measures the box as if its text were a lone "…", so the smallest width is the indicator plus
    // that one character, however long the name is. The inherited size hint still asks for the
    // whole text.
    QSize minimumSizeHint() const override
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text = QStringLiteral("…");
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, option.text);
        return style()->sizeFromContents(QStyle::CT_CheckBox, &option, text, this);
    }

protected:
    // Shortens the text in the style option only; text() keeps the whole name, so a wider row
    // shows more of it at the next paint. The room comes from the style's contents rectangle,
    // which leaves out the indicator.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect label = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
        // The mnemonic flag makes the measuring treat "&" as the control will draw it, so an
        // escaped "&&" counts as one character.
        option.text = fontMetrics().elidedText(text(), Qt::ElideRight, label.width(), Qt::TextShowMnemonic);
        painter.drawControl(QStyle::CE_CheckBox, option);
    }
};

} // namespace

// Builds the widgets once and starts no search; that waits for showEvent(). The term and country
// are copied, so the seed itself isn't needed afterwards, while the app and the context are held
// by reference and must outlive the sheet.
SuggestionsSheet::SuggestionsSheet(const Keyword& seed, AppRecord& app, ModelContext& context,
                                   std::function<void(const QString&)> onPick, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_context(context)
    , m_term(seed.term())
    , m_country(seed.country())
    , m_onPick(std::move(onPick))
    , m_scanHolder(new ScanHolder(this))
{
    setObjectName(QStringLiteral("suggestionsSheet"));
    setWindowTitle(tr("Suggestions from '%1'").arg(m_term));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(520, 380);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // The seed may be a long name taken from an earlier search: the title ends in "…" before it widens the sheet.
    titles->addWidget(elidedStyledLabel(tr("Suggestions from '%1'").arg(m_term), TextStyle::Title2, ColorRole::Primary,
                                        this, QFont::Bold));
    titles->addWidget(styledLabel(tr("Based on apps ranking for this term on iTunes %1.").arg(m_country.toUpper()),
                                  TextStyle::Caption, ColorRole::Secondary, this));
    header->addLayout(titles);
    header->addStretch(1);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);

    m_selectionBar = new QWidget(this);
    auto* barColumn = new QVBoxLayout(m_selectionBar);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(12);
    // The divider sits inside the bar's own widget, so render() hides the line together with the
    // buttons.
    barColumn->addWidget(horizontalDivider(m_selectionBar));
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    m_countLabel = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, m_selectionBar);
    m_countLabel->setObjectName(QStringLiteral("selectionCount"));
    bar->addWidget(m_countLabel);
    bar->addStretch(1);
    m_selectAllButton = new QPushButton(tr("Select all"), m_selectionBar);
    m_selectAllButton->setObjectName(QStringLiteral("selectAllButton"));
    connect(m_selectAllButton, &QPushButton::clicked, this, &SuggestionsSheet::selectAll);
    bar->addWidget(m_selectAllButton);
    m_clearButton = new QPushButton(tr("Clear"), m_selectionBar);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    connect(m_clearButton, &QPushButton::clicked, this, &SuggestionsSheet::clearSelection);
    bar->addWidget(m_clearButton);
    m_addSelectedButton = new QPushButton(symbols::icon(QStringLiteral("plus.circle.fill"), ColorRole::Accent),
                                          QString(), m_selectionBar);
    m_addSelectedButton->setObjectName(QStringLiteral("addSelectedButton"));
    m_addSelectedButton->setToolTip(
        tr("Add every selected suggestion to your tracked keywords for %1.").arg(m_country.toUpper()));
    connect(m_addSelectedButton, &QPushButton::clicked, this, &SuggestionsSheet::addSelected);
    bar->addWidget(m_addSelectedButton);
    barColumn->addLayout(bar);
    layout->addWidget(m_selectionBar);
    layout->addWidget(horizontalDivider(this));

    // render() relies on the order in which the pages are added: 0 is loading, 1 the list, 2 the
    // empty state. A page inserted before the last would shift these numbers.
    m_body = new QStackedWidget(this);
    auto* loading = new QWidget(m_body);
    auto* loadingRow = new QHBoxLayout(loading);
    loadingRow->setContentsMargins(0, 20, 0, 20);
    loadingRow->addStretch(1);
    loadingRow->addWidget(new BusySpinner(loading));
    loadingRow->addWidget(styledLabel(tr("Fetching suggestions…"), TextStyle::Body, ColorRole::Primary, loading));
    loadingRow->addStretch(1);
    auto* loadingPage = new QWidget(m_body);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    loadingColumn->setContentsMargins(0, 0, 0, 0);
    loadingColumn->addWidget(loading);
    loadingColumn->addStretch(1);
    m_body->addWidget(loadingPage);

    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("suggestionList"));
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With no sideways scrolling, whatever is wider than the viewport could not be reached, so
    // long names have to shrink inside their rows.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    column->addLayout(m_rows);
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    column->addStretch(1);
    scroll->setWidget(content);
    m_body->addWidget(scroll);

    m_empty = new EmptyStatePanel(
        QStringLiteral("tray"), tr("No suggestions for \"%1\"").arg(m_term),
        tr("iTunes Search didn't return apps ranking for this term in %1. Try a more popular seed term, scan it first "
           "to confirm it ranks, or pick a different storefront.")
            .arg(m_country.toUpper()),
        m_body);
    m_empty->setObjectName(QStringLiteral("noSuggestionsState"));
    QPushButton* retry = m_empty->addButton(tr("Try again"), QStringLiteral("arrow.clockwise"),
                                            EmptyStatePanel::ButtonKind::bordered, QStringLiteral("tryAgainButton"));
    connect(retry, &QPushButton::clicked, this, &SuggestionsSheet::load);
    QPushButton* emptyClose = m_empty->addButton(tr("Close"), QString(), EmptyStatePanel::ButtonKind::prominent,
                                                 QStringLiteral("emptyCloseButton"));
    connect(emptyClose, &QPushButton::clicked, this, &QDialog::reject);
    m_body->addWidget(m_empty);
    layout->addWidget(m_body, 1);
    // Runs last, since it touches the bar, the labels and the pages made above. With nothing
    // loaded yet it selects the empty page, which gives way to the loading page once a search
    // starts.
    render();
}

SuggestionsSheet::~SuggestionsSheet() = default;

void SuggestionsSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The service has to be there before load(), which returns without searching when the holder
    // has none.
    m_scanHolder->ensureService(m_context, m_app);
    load();
}

// Asks about the app's keywords afresh at each call, for the seed's country only; addSelected()
// depends on seeing a term as soon as it was added.
bool SuggestionsSheet::isTracked(const QString& name) const
{
    return suggestions::isTrackedIn(m_app, name, m_country);
}

QStringList SuggestionsSheet::addableSuggestions() const
{
    // A name the search returned twice is one choice.
    QStringList unique = m_suggestions;
    // The comparison is exact: "Photo", "Photo", "photo" become "Photo", "photo". rebuildRows()
    // reduces the list the same way, so the rows and the count start from the same names.
    unique.removeDuplicates();
    return suggestions::addableSuggestions(m_app, unique, m_country);
}

// Serves both a showing and "Try again". While one search is running a further call does nothing,
// so two results never compete for the list.
void SuggestionsSheet::load()
{
    if (!m_scanHolder->hasService() || m_loading)
        return;
    // The task is not awaited: a QCoro task begins at once and runs on by itself after the
    // returned object is dropped.
    search();
}

QCoro::Task<> SuggestionsSheet::search()
{
    // The coroutine can outlive the sheet, so the guarded pointer lives in the coroutine's own
    // frame, where it can still be read after the wait.
    const QPointer<SuggestionsSheet> self(this);
    // The service owns the provider; holding it keeps the provider alive through the wait.
    const std::shared_ptr<KeywordScanService> service = m_scanHolder->sharedService();
    // Set before the wait, so load() refuses a second search and render() turns to the loading
    // page at once.
    m_loading = true;
    render();
    QStringList found;
    try {
        found = co_await service->provider().searchTitles(m_term, m_country);
    } catch (const keywords::KeywordProviderError&) {
        // found stays empty here, which leads render() to the empty page and replaces even the
        // names of an earlier search.
        diag::log(QStringLiteral("Suggestions"), QStringLiteral("title search failed in %1").arg(m_country));
    }
    if (!self)
        co_return;
    m_suggestions = suggestions::termsOfNames(found);
    // Cleared before render(), which would otherwise keep the loading page up and the selection
    // bar hidden.
    m_loading = false;
    rebuildRows();
    render();
}

// Replaces the whole selection and lets render() carry it to the check boxes; the rows are not
// rebuilt because only the ticks change.
void SuggestionsSheet::setSelected(const QSet<QString>& selected)
{
    m_selected = selected;
    render();
}

void SuggestionsSheet::selectAll()
{
    const QStringList addable = addableSuggestions();
    setSelected(QSet<QString>(addable.cbegin(), addable.cend()));
}

void SuggestionsSheet::clearSelection()
{
    setSelected({});
}

// Hands the ticked terms to the pick callback in the order bulkAddOrder() gives. The selection is
// emptied afterwards whether or not a term was passed on, and the rows are rebuilt so that newly
// tracked names lose their "Add" button.
void SuggestionsSheet::addSelected()
{
    // Tested one at a time, so a name added earlier in the pass counts as tracked for the next (Photo, photo).
    for (const QString& term : suggestions::bulkAddOrder(m_selected)) {
        if (!isTracked(term) && m_onPick)
            m_onPick(term);
    }
    m_selected.clear();
    rebuildRows();
    render();
}

// Discards the rows and makes one per distinct name, reading the tracked state at that moment. It
// has to run after a search and after an addition, because a row's "Tracked" mark or "Add" button
// is chosen only here.
void SuggestionsSheet::rebuildRows()
{
    clearLayout(m_rows);
    // m_rows is nested in the content widget's layout; parentWidget() looks up through the layouts
    // to that widget, which becomes the parent of the rows.
    QWidget* content = m_rows->parentWidget();
    QStringList shown = m_suggestions;
    shown.removeDuplicates();
    for (const QString& name : shown) {
        const bool tracked = isTracked(name);
        auto* row = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.0, 6}, content);
        row->setObjectName(QStringLiteral("suggestionRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 4, 8, 4);
        line->setSpacing(8);
        auto* box = new NameCheckBox(name, row);
        box->setObjectName(QStringLiteral("suggestionCheck"));
        // render() learns from this property which name a box stands for.
        box->setProperty("term", name);
        // Set before the signal is connected, so restoring a tick does not run the handler below.
        box->setChecked(m_selected.contains(name));
        box->setEnabled(!tracked);
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
            if (on)
                m_selected.insert(name);
            else
                m_selected.remove(name);
            render();
        });
        line->addWidget(box);
        line->addStretch(1);
        if (tracked) {
            auto* mark = new SymbolTextLabel(QStringLiteral("checkmark"), tr("Tracked"), ColorRole::Secondary,
                                             TextStyle::Caption, row);
            mark->setObjectName(QStringLiteral("trackedMark"));
            line->addWidget(mark);
        } else {
            auto* add = new QPushButton(tr("Add"), row);
            add->setObjectName(QStringLiteral("addRowButton"));
            connect(add, &QPushButton::clicked, this, [this, name] {
                if (m_onPick)
                    m_onPick(name);
                rebuildRows();
                render();
            });
            line->addWidget(add);
        }
        m_rows->addWidget(row);
    }
}

// Derives the visible state from the suggestions, the selection, the tracked keywords and the
// loading flag, so a repeated call changes nothing more.
void SuggestionsSheet::render()
{
    const qsizetype addable = addableSuggestions().size();
    m_selectionBar->setVisible(addable > 0 && !m_loading);
    // With 5 addable names and 2 of them ticked the label reads "2 of 5 selected", the add button
    // reads "Add 2", and "Select all" stays enabled until the two counts match.
    m_countLabel->setText(tr("%1 of %2 selected").arg(m_selected.size()).arg(addable));
    QPalette palette = m_countLabel->palette();
    palette.setColor(QPalette::WindowText, colors::color(m_selected.isEmpty() ? ColorRole::Secondary : ColorRole::Accent));
    m_countLabel->setPalette(palette);
    m_selectAllButton->setEnabled(m_selected.size() != addable);
    m_clearButton->setEnabled(!m_selected.isEmpty());
    m_addSelectedButton->setText(tr("Add %1").arg(m_selected.size()));
    m_addSelectedButton->setEnabled(!m_selected.isEmpty());
    for (auto* box : findChildren<QCheckBox*>(QStringLiteral("suggestionCheck"))) {
        // Without the block, setChecked() would emit toggled, whose handler edits m_selected and
        // calls render() again from inside this loop.
        const QSignalBlocker quiet(box);
        box->setChecked(m_selected.contains(box->property("term").toString()));
    }
    // Loading wins over the list, so during a repeated search the earlier rows are out of sight
    // though still there.
    m_body->setCurrentIndex(m_loading ? 0 : m_suggestions.isEmpty() ? 2 : 1);
}
