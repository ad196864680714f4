/*
 * Builds the markets rail from top to bottom and keeps it in step with what its owner sets.
 * Snapshots and typed text meet in applyFilter, which hands the kept rows to the list model; the
 * list then makes or refreshes row widgets through two functions that read the model by row
 * number. Picks go the other way, as signals to the owner, which answers through setters such as
 * setSelected and setSort. The constructor has to build the header, filter bar and no-match row
 * before its closing calls, because those write to the widgets made there.
 */
#include "markets/views/LocaleRailView.h"

#include "markets/MarketsRules.h"
#include "markets/views/LocaleRailListModel.h"
#include "markets/views/LocaleRailRow.h"
#include "markets/views/RailEntry.h"
#include "platform/text/Text.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/RowWidgetList.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The first entry of the rail: every locale at once, with the AI hint when bulk translation is at hand.
class AllLocalesEntry : public RailEntry {
public:
    // The class has no Q_OBJECT macro and so no tr of its own; borrowing LocaleRailView::tr keeps
    // its strings in the rail's translation context.
    explicit AllLocalesEntry(QWidget* parent)
        : RailEntry(parent)
        , m_symbol(new SymbolLabel(QStringLiteral("rectangle.3.group"), ColorRole::Secondary, TextStyle::Body, this))
        , m_hint(new SymbolLabel(QStringLiteral("sparkles"), ColorRole::Purple, TextStyle::Caption2, this))
    {
        setObjectName(QStringLiteral("allLocalesButton"));
        // A fixed width keeps the start of the texts independent of how wide the symbol is drawn.
        m_symbol->setFixedWidth(18);
        auto* title = new QLabel(LocaleRailView::tr("All locales"), this);
        QFont font = textstyle::font(TextStyle::Callout);
        font.setWeight(QFont::DemiBold);
        title->setFont(font);
        // A narrow rail shortens it with "…"; the entry, which takes the pointer, shows it whole in its tooltip.
        const QString subtitleText = LocaleRailView::tr("Edit and push every market at once");
        auto* subtitle = new ElidedLabel(subtitleText, this);
        subtitle->setFont(textstyle::font(TextStyle::Caption2));
        setToolTip(subtitleText);
        tint::text(subtitle, ColorRole::Secondary);
        m_hint->setObjectName(QStringLiteral("aiHintSymbol"));
        m_hint->setToolTip(
            LocaleRailView::tr("Bulk AI translate empty fields lives in this view — open All locales to use it."));
        column()->addWidget(title);
        column()->addWidget(subtitle);
        row()->addWidget(m_symbol);
        row()->addLayout(column());
        row()->addWidget(m_hint);
        row()->addStretch(1);
        // The hint stays off this list because it carries a tooltip of its own, while the title
        // and subtitle rely on the entry's.
        passClicks({m_symbol, title, subtitle});
        setAccessibleName(LocaleRailView::tr("All locales"));
    }

    // The symbol's colour is set apart from the entry's selected state, so both have to change
    // here together.
    void choose(bool selected)
    {
        setSelected(selected);
        m_symbol->setRole(selected ? ColorRole::Accent : ColorRole::Secondary);
    }
    // A hidden widget takes no room in a Qt layout, so the trailing stretch takes up the space.
    // The constructor leaves the hint visible; it follows this setting from the first call on.
    void setShowsHint(bool shows) { m_hint->setVisible(shows); }

private:
    SymbolLabel* m_symbol;
    SymbolLabel* m_hint;
};

namespace {

// Word wrap lets a longer translation run onto more lines instead of forcing the rail wider.
QLabel* smallCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(textstyle::font(TextStyle::Caption2));
    label->setWordWrap(true);
    tint::text(label, ColorRole::Secondary);
    return label;
}

} // namespace

LocaleRailView::LocaleRailView(bool canAddLocale, QWidget* parent)
    : QWidget(parent)
    , m_model(new LocaleRailListModel(this))
{
    setObjectName(QStringLiteral("localeRail"));
    setMinimumWidth(180);
    setMaximumWidth(280);
    // Auto fill paints the palette's Window role, which is why the half-transparent Button colour
    // is stored under that role below.
    setAutoFillBackground(true);
    QPalette railPalette = palette();
    QColor background = railPalette.color(QPalette::Button);
    background.setAlphaF(0.5);
    railPalette.setColor(QPalette::Window, background);
    setPalette(railPalette);

    // Made in the order they are drawn, which is the order Tab takes them in.
    QWidget* header = buildHeader();
    QWidget* filterBar = buildFilterBar();
    m_allLocales = new AllLocalesEntry(this);
    connect(m_allLocales, &QAbstractButton::clicked, this, &LocaleRailView::allLocalesChosen);
    QWidget* noMatch = buildNoMatch();

    // The first function makes the widget for a model row, the second refreshes one that exists.
    // Both read the row's data and its selected state from m_model, so the model must outlive the
    // list's use of them.
    m_list = new RowWidgetList(
        [this](const QModelIndex& index, QWidget* parent) -> QWidget* {
            auto* row = new LocaleRailRow(m_model->at(index.row()), m_model->isSelected(index.row()), parent);
            // The locale is read from the row's snapshot at the click. A locale or index captured
            // here would go stale once sorting or filtering puts another snapshot into the same
            // widget.
            connect(row, &QAbstractButton::clicked, this, [this, row] { emit localeChosen(row->snapshot().locale); });
            return row;
        },
        [this](QWidget* row, const QModelIndex& index) {
            // The cast holds because the function above makes nothing but LocaleRailRow widgets.
            static_cast<LocaleRailRow*>(row)->render(m_model->at(index.row()), m_model->isSelected(index.row()));
        },
        this);
    m_list->setObjectName(QStringLiteral("localeRailList"));
    m_list->setAccessibleName(tr("Locales"));
    // Which row is selected is kept in the model and passed to each row widget, so the view's own
    // selection is turned off to avoid a second, competing one.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setSpacing(1);
    // Without its own fill the viewport lets the rail's tinted background show through.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setModel(m_model);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(filterBar);
    layout->addWidget(horizontalDivider(this));
    layout->addSpacing(6);
    layout->addWidget(m_allLocales);
    auto* entryDivider = horizontalDivider(this);
    entryDivider->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(entryDivider);
    layout->addWidget(noMatch);
    // Only the list has a stretch factor, so it takes the spare height and the add button stays at
    // the bottom edge.
    layout->addWidget(m_list, 1);
    // The flag is read once and not stored: a rail built without the button can't gain it later.
    if (canAddLocale) {
        auto* add = new QPushButton(symbols::icon(QStringLiteral("plus.circle"), ColorRole::Accent), tr("Add locale"),
                                    this);
        add->setObjectName(QStringLiteral("addLocaleButton"));
        add->setFlat(true);
        add->setFont(textstyle::font(TextStyle::Caption));
        add->setCursor(Qt::PointingHandCursor);
        add->setStyleSheet(QStringLiteral("text-align: left; padding: 8px 10px 6px 10px;"));
        connect(add, &QPushButton::clicked, this, &LocaleRailView::addLocaleRequested);
        layout->addWidget(add);
    }
    // Starting state before the owner has set anything. These calls need the count label, sort
    // group, filter field and no-match row, so they come last.
    setLocaleCount(0);
    setSort(RailSort::health);
    applyFilter();
}

QWidget* LocaleRailView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* title = new QLabel(tr("Markets"), header);
    title->setFont(textstyle::font(TextStyle::Headline));
    auto* info = new SymbolLabel(QStringLiteral("info.circle"), ColorRole::Secondary, TextStyle::Caption, header);
    info->setToolTip(tr("One row per App Store / Play Store localization. Click to focus a market and edit its "
                        "listing."));
    m_count = new QLabel(header);
    m_count->setObjectName(QStringLiteral("localeCountLabel"));
    QFont countFont = textstyle::font(TextStyle::Caption);
    m_count->setFont(countFont);
    tint::text(m_count, ColorRole::Secondary);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    titleRow->addWidget(title);
    titleRow->addWidget(info);
    titleRow->addStretch(1);
    titleRow->addWidget(m_count);

    auto* caption = smallCaption(tr("Pick a market to edit its listing — one row per locale."), header);
    // Room for two lines and 2 pixels: a line spacing of 14 gives 30. On a narrow rail the caption
    // can't wrap further and push the controls below it down.
    caption->setMaximumHeight(2 * caption->fontMetrics().lineSpacing() + 2);

    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_sortGroup = new QButtonGroup(header);
    m_sortGroup->setExclusive(true);
    // Indexed by the numeric value of RailSort, so the order must match the enum. A case added to
    // the enum needs a name here too, or at() is asked for an entry past the end.
    const QStringList names{QStringLiteral("sortHealthButton"), QStringLiteral("sortNameButton"),
                            QStringLiteral("sortPrimaryFirstButton")};
    for (RailSort sort : railsort::allCases()) {
        auto* segment = new QToolButton(header);
        segment->setObjectName(names.at(int(sort)));
        segment->setText(RailSortText::label(sort));
        segment->setCheckable(true);
        segment->setFont(textstyle::font(TextStyle::Caption));
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The enum value doubles as the button id: setSort finds the segment by it and the click
        // handler below casts it back to RailSort.
        m_sortGroup->addButton(segment, int(sort));
        segments->addWidget(segment);
    }
    // idClicked comes from clicks and not from setChecked, so setSort can check a segment without
    // sending sortChosen back to the owner.
    connect(m_sortGroup, &QButtonGroup::idClicked, this, [this](int id) { emit sortChosen(RailSort(id)); });

    m_orderCaption = smallCaption(QString(), header);
    m_orderCaption->setObjectName(QStringLiteral("orderCaptionLabel"));

    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);
    layout->addLayout(titleRow);
    layout->addWidget(caption);
    layout->addLayout(segments);
    layout->addWidget(m_orderCaption);
    return header;
}

QWidget* LocaleRailView::buildFilterBar()
{
    m_filterBar = new QWidget(this);
    m_filterBar->setObjectName(QStringLiteral("railFilterBar"));
    m_filterBar->setAutoFillBackground(true);
    QPalette barPalette = m_filterBar->palette();
    // The secondary colour at 6 percent goes into the Window role, the one that auto fill paints.
    QColor tint = colors::color(ColorRole::Secondary, barPalette);
    tint.setAlphaF(0.06);
    barPalette.setColor(QPalette::Window, tint);
    m_filterBar->setPalette(barPalette);
    auto* magnifier = new SymbolLabel(QStringLiteral("magnifyingglass"), ColorRole::Secondary, TextStyle::Caption2,
                                      m_filterBar);
    m_filterField = new QLineEdit(m_filterBar);
    m_filterField->setObjectName(QStringLiteral("railFilterField"));
    m_filterField->setPlaceholderText(tr("Filter (de, German, …)"));
    m_filterField->setAccessibleName(tr("Filter locales by code or name"));
    m_filterField->setFrame(false);
    m_filterField->setFont(textstyle::font(TextStyle::Caption));
    m_clearButton = new QToolButton(m_filterBar);
    m_clearButton->setObjectName(QStringLiteral("clearFilterButton"));
    m_clearButton->setIcon(symbols::icon(QStringLiteral("xmark.circle.fill"), ColorRole::Secondary));
    m_clearButton->setAutoRaise(true);
    m_clearButton->setToolTip(tr("Clear filter"));
    m_clearButton->setAccessibleName(tr("Clear filter"));
    connect(m_clearButton, &QToolButton::clicked, this, &LocaleRailView::clearFilter);
    // textChanged also fires when code changes the text, unlike textEdited. clearFilter depends on
    // this to have the rows filtered again.
    connect(m_filterField, &QLineEdit::textChanged, this, &LocaleRailView::applyFilter);
    auto* row = new QHBoxLayout(m_filterBar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    row->addWidget(magnifier);
    row->addWidget(m_filterField, 1);
    row->addWidget(m_clearButton);
    return m_filterBar;
}

QWidget* LocaleRailView::buildNoMatch()
{
    m_noMatch = new QWidget(this);
    m_noMatch->setObjectName(QStringLiteral("noMatchRow"));
    m_noMatchLabel = new QLabel(m_noMatch);
    m_noMatchLabel->setObjectName(QStringLiteral("noMatchLabel"));
    // The label repeats what the user typed. Under the default automatic format, input such as
    // <b>de</b> would be taken as markup instead of being shown as typed.
    m_noMatchLabel->setTextFormat(Qt::PlainText);
    m_noMatchLabel->setWordWrap(true);
    m_noMatchLabel->setFont(textstyle::font(TextStyle::Caption));
    tint::text(m_noMatchLabel, ColorRole::Secondary);
    auto* clear = new QPushButton(tr("Clear filter"), m_noMatch);
    clear->setObjectName(QStringLiteral("noMatchClearButton"));
    clear->setFlat(true);
    clear->setFont(textstyle::font(TextStyle::Caption));
    connect(clear, &QPushButton::clicked, this, &LocaleRailView::clearFilter);
    auto* layout = new QVBoxLayout(m_noMatch);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->setSpacing(6);
    layout->addWidget(m_noMatchLabel);
    layout->addWidget(clear, 0, Qt::AlignLeft);
    return m_noMatch;
}

// The full list is kept, not just the rows that pass, so that shortening or clearing the filter
// can bring rows back without asking the owner again.
void LocaleRailView::setSnapshots(const QList<LocaleRailSnapshot>& snapshots)
{
    m_snapshots = snapshots;
    applyFilter();
}

// The count comes from the owner and is separate from the rows shown. The bar appears once the
// count reaches the threshold: at the five named in the header, 4 hides it and 5 shows it.
void LocaleRailView::setLocaleCount(int count)
{
    m_count->setText(QString::number(count));
    m_count->setToolTip(text::countedNoun(count, tr("localization")));
    m_filterBar->setVisible(count >= markets::kFilterThreshold);
}

// An empty optional stands for the "All locales" entry. Entry and model are both told on each
// call, so choosing one side releases the other. None of the rail's own signals is emitted, so an
// owner may call this while handling localeChosen.
void LocaleRailView::setSelected(const std::optional<QString>& locale)
{
    m_allLocales->choose(!locale.has_value());
    m_model->setSelected(locale);
}

// Every segment gets the same tooltip, the help text of the order now in force, not a text about
// the segment itself. The caption shows the short form and gives the long one to a screen reader.
void LocaleRailView::setSort(RailSort sort)
{
    if (QAbstractButton* segment = m_sortGroup->button(int(sort)))
        segment->setChecked(true);
    for (QAbstractButton* segment : m_sortGroup->buttons())
        segment->setToolTip(RailSortText::help(sort));
    m_orderCaption->setText(RailSortText::caption(sort));
    m_orderCaption->setAccessibleName(RailSortText::help(sort));
}

void LocaleRailView::setShowsAIHint(bool shows)
{
    m_allLocales->setShowsHint(shows);
}

// Clearing a field that holds text emits textChanged, which runs applyFilter. On an empty field
// nothing changes and nothing runs.
void LocaleRailView::clearFilter()
{
    m_filterField->clear();
}

// Runs on every new snapshot list and every change of the typed text, always starting from the
// full m_snapshots, so an earlier, narrower filter leaves no trace.
void LocaleRailView::applyFilter()
{
    const QString typed = m_filterField->text();
    const QList<LocaleRailSnapshot> kept = markets::filtered(m_snapshots, typed);
    m_model->setRows(kept);
    m_clearButton->setVisible(!typed.isEmpty());
    // The two tests differ on purpose: the clear button shows for any typed text, but the no-match
    // row also needs a non-empty search needle. A rail that simply has no snapshots yet is
    // therefore not reported as a failed search.
    const bool noMatch = kept.isEmpty() && !text::searchNeedle(typed).isEmpty();
    m_noMatch->setVisible(noMatch);
    m_noMatchLabel->setText(tr("No locales match \"%1\"").arg(typed));
}
