/*
 * Lets the user pick catalogue locales and translation options, and keeps its widgets in step with
 * a state object it shares with its owner. A click or a typed letter writes to that state and
 * emits edited(); the owner answers with render(), which works out the available and filtered
 * locales anew and brings buttons, options and list in line. start() comes first, as it alone
 * hands the stored model to the model picker. The list is built as sections that first only
 * reserve height. followListScroll() fills those near the view, sets the Tab order and places the
 * pinned heading; it runs on scrolling, on a viewport resize and after a rebuild.
 */
#include "locales/views/LocalePickingPage.h"

#include "ai/core/OpenRouterModelStore.h"
#include "ai/core/views/ModelPicker.h"
#include "ai/core/views/ModelPickerSheet.h"
#include "model/records/AppRecord.h"
#include "platform/text/LocaleFlag.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/AdaptiveGridLayout.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/FocusChain.h"
#include "ui/widgets/FocusRingStyle.h"
#include "ui/widgets/PickerWidth.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace addlocale;

namespace {

// The section's height estimate and the tiles themselves share these sizes. If a tile took another
// height than kTileHeight, a section would change its length when its tiles are made, and the list
// would jump under the user while scrolling.
constexpr int kTileMinimum = 220;
constexpr int kTileMaximum = 300;
constexpr int kTileHeight = 52;
constexpr int kTileSpacing = 8;

// A group heading of the locale list: caption, bold, on a strip of the window's background, so the copy that
// stays pinned at the top of the list hides the tiles scrolling under it.
QLabel* sectionHeading(const QString& group, QWidget* parent)
{
    QLabel* heading = styledLabel(group, TextStyle::Caption, ColorRole::Secondary, parent);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setContentsMargins(0, 4, 0, 4);
    // A label fills no background unless told to. The fill takes the palette's Window colour,
    // which is why that role is the one replaced in the copied palette below.
    heading->setAutoFillBackground(true);
    QPalette palette = heading->palette();
    QColor strip = palette.color(QPalette::Window);
    strip.setAlphaF(0.97);
    palette.setColor(QPalette::Window, strip);
    heading->setPalette(palette);
    return heading;
}

// One group's tiles, made only when the list scrolls near them: until then the section only takes the height
// its tiles will need, so the list opens at once and scrolls to its true length.
class TileSection : public QWidget {
public:
    using Make = std::function<QWidget*(const localecatalog::Entry&, QWidget*)>;

    // Only stores the entries and the tile maker; no tile exists yet. The height-for-width policy
    // makes the list's layout ask heightForWidth() for the real width instead of settling for the
    // one-column height in sizeHint().
    TileSection(const QList<localecatalog::Entry>& entries, Make make, QWidget* parent)
        : QWidget(parent), m_entries(entries), m_make(std::move(make))
    {
        setObjectName(QStringLiteral("tileSection"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // The layout doubles as the flag, since populate() is the one place that gives the section a
    // layout.
    bool isPopulated() const { return layout() != nullptr; }
    // The layout comes with the tiles: a parent layout asks a widget's own layout for its height first.
    void populate()
    {
        // Scrolling calls this again and again. A second pass would make every tile twice and try
        // to put a second layout on a widget that can have only one.
        if (isPopulated())
            return;
        auto* grid = new AdaptiveGridLayout(kTileMinimum, kTileSpacing, kTileSpacing, this);
        grid->setMaximumColumnWidth(kTileMaximum);
        for (const localecatalog::Entry& entry : m_entries) {
            QWidget* tile = m_make(entry, this);
            grid->addWidget(tile);
            // A child made under a parent that is already on screen starts hidden, so it is shown
            // here at once. While the section itself is still hidden, its tiles appear along with
            // it.
            if (isVisible())
                tile->show();
        }
        // From now on the height comes from the grid instead of the estimate, so the parent layout
        // has to ask again.
        updateGeometry();
    }

    int heightForWidth(int width) const override
    {
        // With the tiles made, the base class passes the question on to the grid layout.
        if (isPopulated())
            return QWidget::heightForWidth(width);
        // One gap is added to the width because n columns have only n - 1 gaps. A width of 700
        // gives 708 / 228 = 3 columns; a width below one tile still counts as one column, which
        // also keeps the division below from dividing by zero.
        const int columns = std::max(1, (width + kTileSpacing) / (kTileMinimum + kTileSpacing));
        // Rounds up, so a partly filled last row counts: 10 entries in 3 columns give 12 / 3 = 4
        // rows, and the height is 4 * 52 + 3 * 8 = 232. An empty section takes no height at all.
        const int rows = int((m_entries.size() + columns - 1) / columns);
        return rows > 0 ? rows * kTileHeight + (rows - 1) * kTileSpacing : 0;
    }
    // The hint is for the narrowest case, a single column; the layout replaces it with
    // heightForWidth() once it knows the width.
    QSize sizeHint() const override { return {kTileMinimum, heightForWidth(kTileMinimum)}; }

private:
    QList<localecatalog::Entry> m_entries;
    Make m_make;
};

// One catalogue locale of the picker: flag, English name over native name and code, and whether it is picked.
class LocaleTile : public QAbstractButton {
public:
    LocaleTile(const localecatalog::Entry& entry, QWidget* parent) : QAbstractButton(parent), m_entry(entry)
    {
        setObjectName(QStringLiteral("localeTile"));
        // The accessible name also serves as the tile's key: renderList() reads the code back from
        // it to look up the selection. Putting another text here would leave the tiles unchecked
        // after the next render.
        setAccessibleName(entry.code);
        // A click flips the tile's own check mark before clicked is emitted. The selection in the
        // state remains what counts, and the next render sets the mark from it again.
        setCheckable(true);
        setMinimumWidth(kTileMinimum);
        setMaximumWidth(kTileMaximum);
        setFixedHeight(kTileHeight);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the middle of the one-pixel border on pixel centres, so its
        // straight edges stay sharp and nothing is cut off at the widget's rim.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = isChecked() ? colors::color(ColorRole::Accent) : palette().color(QPalette::Base);
        if (isChecked())
            fill.setAlphaF(0.12);
        QColor border = colors::color(isChecked() ? ColorRole::Accent : ColorRole::Secondary);
        if (!isChecked())
            border.setAlphaF(0.2);
        QPainterPath path;
        path.addRoundedRect(box, 8, 8);
        p.fillPath(path, fill);
        p.setPen(QPen(border, 1));
        p.drawPath(path);

        QFont flagFont = textstyle::font(TextStyle::Title3);
        p.setFont(flagFont);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(10, 0, 30, height()), Qt::AlignVCenter | Qt::AlignLeft, localeflag::flagEmoji(m_entry.code));
        // The text starts right of the flag's box (10 to 40) and leaves 34 pixels at the end for
        // the mark. In a tile 220 wide it gets 140 pixels, up to 186, and the mark runs from 192
        // to 210.
        const int left = 46;
        const int textWidth = width() - left - 34;
        QFont nameFont = textstyle::font(TextStyle::Body);
        nameFont.setWeight(QFont::Medium);
        p.setFont(nameFont);
        const QFontMetrics nameMetrics(nameFont);
        // The two lines of text share the fixed height: at 52 the name's box runs from 8 to 28 and
        // the second line's from 26 to 44. Both are cut with an ellipsis, so a long name never
        // runs under the mark.
        p.drawText(QRect(left, 8, textWidth, height() / 2 - 6), Qt::AlignLeft | Qt::AlignVCenter,
                   nameMetrics.elidedText(m_entry.englishName, Qt::ElideRight, textWidth));
        const QFont captionFont = textstyle::font(TextStyle::Caption);
        p.setFont(captionFont);
        p.setPen(colors::color(ColorRole::Secondary));
        const QString second = m_entry.nativeName + QStringLiteral(" · ") + m_entry.code;
        p.drawText(QRect(left, height() / 2, textWidth, height() / 2 - 8), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(captionFont).elidedText(second, Qt::ElideRight, textWidth));
        symbols::paint(p, QRectF(width() - 28, height() / 2.0 - 9, 18, 18),
                       isChecked() ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                       colors::color(isChecked() ? ColorRole::Accent : ColorRole::Secondary));
        // The tile paints itself without calling the base class, so the keyboard focus has to be
        // drawn here as well, and last, on top of the rest.
        FocusRingStyle::drawFocusFrame(p, *this);
    }

private:
    localecatalog::Entry m_entry;
};

} // namespace

// The profile, the app record and the state are kept as references, so all three must outlive the
// page. The controls are made once, here; the texts, marks and list entries that depend on the
// state come later with start() and render().
LocalePickingPage::LocalePickingPage(const Profile& profile, AppRecord& app, State& state, QWidget* parent)
    : QWidget(parent), m_profile(profile), m_app(app), m_state(state)
{
    auto* controls = new QWidget(this);

    auto* searchRow = new TintedPanel({ColorRole::Secondary, 0.08, ColorRole::Secondary, 0.0, 6}, controls);
    m_search = new QLineEdit(searchRow);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setFrame(false);
    m_search->setPlaceholderText(tr("Search language, code, or native name"));
    m_search->setAccessibleName(tr("Search locales"));
    m_clearSearch = new QPushButton(symbols::icon(QStringLiteral("xmark.circle.fill"), ColorRole::Secondary),
                                    QString(), searchRow);
    m_clearSearch->setObjectName(QStringLiteral("clearSearchButton"));
    m_clearSearch->setFlat(true);
    m_clearSearch->setToolTip(tr("Clear search"));
    m_clearSearch->setAccessibleName(tr("Clear search"));
    auto* searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(8, 4, 8, 4);
    searchLayout->setSpacing(10);
    searchLayout->addWidget(new SymbolLabel(QStringLiteral("magnifyingglass"), ColorRole::Secondary, TextStyle::Body,
                                            searchRow));
    searchLayout->addWidget(m_search, 1);
    searchLayout->addWidget(m_clearSearch);
    // This also fires when render() puts the state's query into the field. The text written back
    // is then the same one, so the extra pass changes nothing and ends there.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& typed) {
        m_state.query = typed;
        emit edited();
    });
    // Clearing goes through textChanged like typing does, so the state needs no separate reset.
    connect(m_clearSearch, &QPushButton::clicked, m_search, &QLineEdit::clear);

    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(searchRow);

    // A profile without packs leaves m_packButtons empty, and render() then has no pack button to
    // update.
    if (m_profile.packs) {
        auto* caption = new QWidget(controls);
        auto* captionRow = new QHBoxLayout(caption);
        captionRow->setContentsMargins(0, 0, 0, 0);
        captionRow->setSpacing(4);
        QLabel* packsLabel = styledLabel(tr("Market packs"), TextStyle::Caption, ColorRole::Secondary, caption);
        QFont bold = packsLabel->font();
        bold.setBold(true);
        packsLabel->setFont(bold);
        auto* info = new SymbolLabel(QStringLiteral("info.circle"), ColorRole::Secondary, TextStyle::Caption, caption);
        info->setToolTip(tr("Pre-grouped locales (Western Europe, East Asia, Tier 1, …). Click a pack to toggle every "
                            "locale in that group on or off in one shot."));
        caption->setAccessibleName(
            tr("Market packs — pre-grouped locales. Click a pack to toggle all of its locales at once."));
        captionRow->addWidget(packsLabel);
        captionRow->addWidget(info);
        captionRow->addStretch(1);
        column->addWidget(caption);

        // The packs wrap onto as many rows as the sheet's width needs: at its narrowest, a row that scrolled
        // sideways without a scroll bar hid the last packs.
        auto* packs = new QWidget(controls);
        packs->setObjectName(QStringLiteral("marketPacks"));
        auto* packRow = new FlowLayout(8, packs);
        packRow->setContentsMargins(0, 0, 0, 0);
        for (const localecatalog::Pack& pack : localecatalog::packs()) {
            auto* button = new QPushButton(packs);
            button->setObjectName(QStringLiteral("packButton"));
            button->setAccessibleName(pack.name);
            button->setToolTip(pack.subtitle);
            button->setCheckable(true);
            packRow->addWidget(button);
            // render() matches buttons to pack states by position, so the buttons are kept in the
            // catalogue's order of packs.
            m_packButtons.append(button);
            // The handler keeps only the pack's name and works out the pack's state at the click,
            // because both the app's locales and the selection may have changed since the button
            // was made.
            connect(button, &QPushButton::clicked, this, [this, name = pack.name] {
                for (const PackState& state : packStates(localecatalog::availableEntries(m_app), m_state.selected)) {
                    if (state.pack.name == name)
                        togglePack(m_state, state);
                }
                emit edited();
            });
        }
        column->addWidget(packs);
    }

    m_selectShown = new QPushButton(symbols::icon(QStringLiteral("checkmark.circle")), QString(), controls);
    m_selectShown->setObjectName(QStringLiteral("selectShownButton"));
    m_selectNone = new QPushButton(symbols::icon(QStringLiteral("circle")), tr("Select none"), controls);
    m_selectNone->setObjectName(QStringLiteral("selectNoneButton"));
    m_selectNone->setToolTip(tr("Clear the current selection."));
    auto* selectRow = new QHBoxLayout;
    selectRow->setSpacing(6);
    selectRow->addWidget(m_selectShown);
    selectRow->addWidget(m_selectNone);
    selectRow->addStretch(1);
    connect(m_selectShown, &QPushButton::clicked, this, [this] {
        // Uses the same filter as render(), so the button acts on exactly the locales that match
        // the current search, including those whose tiles have not been made yet.
        selectShown(m_state, filteredEntries(localecatalog::availableEntries(m_app), m_state.query));
        emit edited();
    });
    connect(m_selectNone, &QPushButton::clicked, this, [this] {
        m_state.selected.clear();
        emit edited();
    });

    // The store decides the switch's wording, whether it has a caption, and whether the selection
    // buttons stand above or below the options.
    const bool appStore = m_profile.store == Store::appStore;
    m_autoTranslate = new QCheckBox(appStore ? tr("Auto-translate from") : tr("Auto-translate from source locale"),
                                    controls);
    m_autoTranslate->setObjectName(QStringLiteral("autoTranslateSwitch"));
    QFont switchFont = textstyle::font(TextStyle::Callout);
    switchFont.setBold(true);
    m_autoTranslate->setFont(switchFont);
    // Set before the signal is connected, so this starting value does not overwrite the state;
    // render() brings in the state's own value.
    m_autoTranslate->setChecked(true);
    // The switch and its caption sit in one box so that layOutOptions() can move them as a single
    // item.
    m_switchBox = new QWidget(controls);
    auto* switchColumn = new QVBoxLayout(m_switchBox);
    switchColumn->setContentsMargins(0, 0, 0, 0);
    switchColumn->setSpacing(0);
    switchColumn->addWidget(m_autoTranslate);
    if (appStore)
        switchColumn->addWidget(styledLabel(tr("Uses your keyword research + current metadata as source"),
                                      TextStyle::Caption2, ColorRole::Secondary, m_switchBox));
    connect(m_autoTranslate, &QCheckBox::toggled, this, [this](bool on) {
        m_state.autoTranslate = on;
        emit edited();
    });
    m_sourcePicker = new QComboBox(controls);
    m_sourcePicker->setObjectName(QStringLiteral("sourcePicker"));
    // activated comes only from the user's choice, not from setCurrentIndex(), so filling the
    // picker never changes the source locale in the state. The bare code is read from the item's
    // data, as the visible text also carries a flag.
    connect(m_sourcePicker, &QComboBox::activated, this, [this](int index) {
        m_state.sourceLocale = m_sourcePicker->itemData(index).toString();
        emit edited();
    });
    m_modelPicker = new ModelPicker(QString(), tr("Translate model"), OpenRouterModelStore::shared(), controls);
    m_modelPicker->setObjectName(QStringLiteral("modelPicker"));
    connect(m_modelPicker, &ModelPicker::selectionChanged, this, [this](const QString& model) {
        m_state.model = model;
        emit edited();
    });
    m_selectedCount = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, controls);
    m_selectedCount->setObjectName(QStringLiteral("selectedCountLabel"));
    auto* options = new QVBoxLayout;
    options->setSpacing(8);
    // Both rows stay for the life of the page and only their contents move. In the one-row
    // arrangement the lower one is empty.
    m_optionsTop = new QHBoxLayout;
    m_optionsTop->setSpacing(10);
    m_optionsBottom = new QHBoxLayout;
    m_optionsBottom->setSpacing(10);
    options->addLayout(m_optionsTop);
    options->addLayout(m_optionsBottom);
    // The first placing has to be done here: fitOptions() moves the widgets only when the
    // arrangement changes, and it starts out as one row.
    layOutOptions(true);
    // Google Play shows its selection buttons under the options, the App Store above them.
    column->addLayout(appStore ? static_cast<QLayout*>(selectRow) : options);
    column->addLayout(appStore ? static_cast<QLayout*>(options) : selectRow);
    if (!appStore)  // made before the options, drawn under them
        focuschain::placeAfter(m_modelPicker, {m_selectShown, m_selectNone});
    m_controls = controls;

    m_list = new QWidget(this);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(16, 16, 16, 16);
    m_listLayout->setSpacing(8);
    auto* listScroll = new QScrollArea(this);
    listScroll->setWidget(m_list);
    scrollpage::setUp(*listScroll);
    listScroll->setFrameShape(QFrame::NoFrame);
    listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listScroll->setObjectName(QStringLiteral("localeList"));
    // A frameless list has nowhere to show focus; Tab walks the tiles and the list follows the focus.
    listScroll->setFocusPolicy(Qt::NoFocus);
    m_listScroll = listScroll;
    // A child of the viewport and not of the list, so it keeps its place while the list moves. It
    // is in no layout; followListScroll() gives it its position and size.
    m_pinnedHeading = sectionHeading(QString(), listScroll->viewport());
    m_pinnedHeading->setObjectName(QStringLiteral("pinnedHeading"));
    m_pinnedHeading->hide();
    connect(listScroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &LocalePickingPage::followListScroll);
    // A resize changes the number of columns and with it every section's position, without the
    // scroll bar having to move. The filter catches that case.
    listScroll->viewport()->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(controls);
    layout->addWidget(horizontalDivider(this));
    layout->addWidget(listScroll, 1);
}

void LocalePickingPage::start(const QStringList& existing)
{
    // render() leaves the model picker alone, so the stored model has to be shown from here.
    m_modelPicker->setSelection(m_state.model);
    fillSourcePicker(existing);
}

void LocalePickingPage::layOutOptions(bool oneRow)
{
    for (QHBoxLayout* row : {m_optionsTop, m_optionsBottom}) {
        // takeAt() returns null once the row is empty, which ends the loop, and hands over the
        // item it removed, so the item has to be deleted here. Both rows are emptied first, so the
        // placing below works from either arrangement.
        while (QLayoutItem* item = row->takeAt(0))
            delete item;  // the item only: its widget stays and is placed again below
    }
    m_optionsOneRow = oneRow;
    if (oneRow) {
        for (QWidget* w : {m_switchBox, static_cast<QWidget*>(m_sourcePicker), static_cast<QWidget*>(m_modelPicker)})
            m_optionsTop->addWidget(w);
        m_optionsTop->addStretch(1);
        m_optionsTop->addWidget(m_selectedCount);
        return;
    }
    m_optionsTop->addWidget(m_switchBox);
    m_optionsTop->addStretch(1);
    m_optionsTop->addWidget(m_selectedCount);
    m_optionsBottom->addWidget(m_sourcePicker);
    m_optionsBottom->addWidget(m_modelPicker);
    m_optionsBottom->addStretch(1);
}

void LocalePickingPage::fitOptions(int width)
{
    if (!m_switchBox)
        return;
    // The options share one row while the sheet is wide enough for all of them as the layout will make them (the
    // source picker at least as wide as its widest code), else they take two.
    const auto wanted = [](const QWidget* w) { return std::max(w->sizeHint().width(), w->minimumWidth()); };
    // Adds the row's spacing of 10 four times and the column's margin of 16 on both sides, 72 in
    // all. Parts of 160, 90, 200 and 70 need 592: at that width they share a row, at 591 they take
    // two. The source picker counts even while it is hidden.
    const int needed = wanted(m_switchBox) + wanted(m_sourcePicker) + wanted(m_modelPicker)
        + wanted(m_selectedCount) + 4 * 10 + 2 * 16;
    const bool oneRow = width >= needed;
    // Most changes of width leave the arrangement as it is, and the widgets are then not taken out
    // and placed again.
    if (oneRow != m_optionsOneRow)
        layOutOptions(oneRow);
}

void LocalePickingPage::fillSourcePicker(const QStringList& existing)
{
    // Clearing and refilling moves the current index several times; with signals blocked, nobody
    // listening can take that for a choice.
    const QSignalBlocker blocker(m_sourcePicker);
    m_sourcePicker->clear();
    for (const QString& code : existing)
        m_sourcePicker->addItem(localeflag::flagEmoji(code) + u' ' + code, code);
    // If the state's source is not among the app's locales, findData() gives -1 and the picker
    // shows no choice. The state keeps its value either way.
    m_sourcePicker->setCurrentIndex(m_sourcePicker->findData(m_state.sourceLocale));
    // The picker's own measure falls short of a country's flag and keeps the width of the codes it first showed.
    pickerwidth::fitWidestItem(m_sourcePicker);
}

void LocalePickingPage::render(const QStringList& existing)
{
    // The two lists serve different parts: packs and the "all added" message go by everything
    // available, while the list and the select button go by what the search leaves.
    const QList<localecatalog::Entry> available = localecatalog::availableEntries(m_app);
    const QList<localecatalog::Entry> shown = filteredEntries(available, m_state.query);
    m_clearSearch->setVisible(!m_state.query.isEmpty());
    // Written only when it differs. Setting the text emits edited() and so asks for another
    // render, which finds the two equal and stops there; it also leaves the cursor alone while the
    // user types.
    if (m_search->text() != m_state.query)
        m_search->setText(m_state.query);
    const QList<PackState> packs = packStates(available, m_state.selected);
    // Bounded by both lists, since a page without packs has no buttons. setChecked() does not emit
    // clicked, so updating a button never toggles its pack.
    for (qsizetype i = 0; i < packs.size() && i < m_packButtons.size(); ++i) {
        QPushButton* button = m_packButtons[i];
        button->setText(packs[i].pack.name + u'\n' + Text::packCount(packs[i]));
        button->setIcon(symbols::icon(packs[i].pack.systemImage,
                                      packs[i].fullySelected ? ColorRole::Accent : ColorRole::Secondary));
        button->setChecked(packs[i].fullySelected);
        // A pack none of whose locales can still be added has nothing to toggle.
        button->setEnabled(!packs[i].available.isEmpty());
    }
    m_selectShown->setText(Text::selectButton(m_state.query, int(shown.size())));
    m_selectShown->setToolTip(Text::selectButtonTip(m_profile, m_state.query, int(shown.size())));
    m_selectShown->setEnabled(!shown.isEmpty());
    m_selectNone->setEnabled(!m_state.selected.isEmpty());
    // Compared first for the same reason as the search text: a change here emits toggled, and
    // through it edited().
    if (m_autoTranslate->isChecked() != m_state.autoTranslate)
        m_autoTranslate->setChecked(m_state.autoTranslate);
    if (m_sourcePicker->count() != existing.size())
        fillSourcePicker(existing);
    m_sourcePicker->setEnabled(m_state.autoTranslate);
    m_sourcePicker->setVisible(m_profile.sourceMenuWithoutLocales || !existing.isEmpty());
    const QString count = Text::selectedCount(m_state);
    m_selectedCount->setText(count);
    m_selectedCount->setVisible(!count.isEmpty());
    // What the options hold may have grown since the sheet last changed its width.
    if (isVisible())
        fitOptions(width());
    renderList(shown, available);
}

void LocalePickingPage::renderList(const QList<localecatalog::Entry>& shown, const QList<localecatalog::Entry>& available)
{
    // The codes in their order stand for what the list shows; comparing them with the last build
    // tells whether the widgets have to be made again.
    QStringList codes;
    for (const localecatalog::Entry& entry : shown)
        codes.append(entry.code);
    // Built again only when what is listed changes, so a click keeps the list where it was scrolled to.
    // An empty list is built again when the search changes: its message quotes the search as typed.
    if (!m_listBuilt || codes != m_listedCodes || (codes.isEmpty() && m_state.query != m_listedQuery)) {
        m_listBuilt = true;
        m_listedCodes = codes;
        m_listedQuery = m_state.query;
        clearLayout(m_listLayout);
        const QList<localecatalog::Section> sections = m_profile.groupedList
            ? localecatalog::grouped(shown)
            : QList<localecatalog::Section>{{QString(), shown}};
        // The entries are plain pointers to widgets of the old list, so they are dropped in the
        // same go as the layout's contents, before a scroll can reach them.
        m_sections.clear();
        for (const localecatalog::Section& section : sections) {
            QLabel* heading = nullptr;
            if (m_profile.groupedList) {
                heading = sectionHeading(section.group, m_list);
                heading->setObjectName(QStringLiteral("sectionHeading"));
                m_listLayout->addWidget(heading);
            }
            // The section calls this later, when it comes near the view, so the check mark is
            // taken from the selection as it is then and not as it was when the list was built.
            auto* tiles = new TileSection(section.entries, [this](const localecatalog::Entry& entry, QWidget* parent) {
                auto* tile = new LocaleTile(entry, parent);
                tile->setChecked(m_state.selected.contains(entry.code));
                connect(tile, &QAbstractButton::clicked, this, [this, code = entry.code] {
                    toggleSelection(m_state, code);
                    emit edited();
                });
                return tile;
            }, m_list);
            m_listLayout->addWidget(tiles);
            m_sections.append({heading, tiles});
        }
        // Two reasons for an empty list get two messages: here the search matches none of the
        // locales still available, below no locale is left to add. Only one of them can apply at a
        // time.
        if (m_profile.emptyStates && shown.isEmpty() && !available.isEmpty()) {
            QLabel* none = styledLabel(Text::noMatch(m_state.query), TextStyle::Caption, ColorRole::Secondary, m_list);
            none->setObjectName(QStringLiteral("noMatchLabel"));
            m_listLayout->addWidget(none);
        }
        if (m_profile.emptyStates && available.isEmpty()) {
            auto* all = new EmptyStatePanel(QStringLiteral("checkmark.seal.fill"), tr("All locales added"),
                                            tr("You've enabled every ASC-supported locale on this app."), m_list);
            all->setObjectName(QStringLiteral("allAddedState"));
            m_listLayout->addWidget(all);
        }
        // Takes up the spare height, so a short list stays at the top instead of spreading over
        // the view.
        m_listLayout->addStretch(1);
        // Once the list has its geometry, the sections in view get their tiles.
        QTimer::singleShot(0, this, &LocalePickingPage::followListScroll);
    }
    // Finds only the tiles already made; the others take their mark from the selection when they
    // are. This runs on each render, so picking a pack updates the tiles without building the list
    // again.
    for (QAbstractButton* tile : m_list->findChildren<QAbstractButton*>(QStringLiteral("localeTile"))) {
        tile->setChecked(m_state.selected.contains(tile->accessibleName()));
        tile->update();
    }
}

void LocalePickingPage::followListScroll()
{
    if (!m_listScroll || m_sections.isEmpty())
        return;
    QWidget* viewport = m_listScroll->viewport();
    const int top = -m_list->y();  // the list's own coordinate at the top of the view
    const int height = viewport->height();
    // The sections in view, and a view's height below and above, get their tiles before they are seen. Where
    // each one starts is worked out from the heights it will take, not read from a layout that may not have
    // run since the list was built.
    const QMargins margins = m_listLayout->contentsMargins();
    // The width the sections will get inside the list's margins, which their height estimate needs
    // to count the columns.
    const int width = viewport->width() - margins.left() - margins.right();
    const int spacing = m_listLayout->spacing();
    int y = margins.top();
    for (const ListSection& section : m_sections) {
        if (section.heading)
            y += section.heading->sizeHint().height() + spacing;
        auto* tiles = static_cast<TileSection*>(section.tiles);
        const int tall = tiles->heightForWidth(width);
        // With the view's top at 900 and a height of 400, sections that touch the stretch from 500
        // to 1700 get their tiles. One that ends at 480 or starts at 1750 waits.
        if (!tiles->isPopulated() && y + tall >= top - height && y <= top + 2 * height)
            tiles->populate();
        // Asked again and not taken from `tall`, because populate() may just have replaced the
        // estimate with the grid's own height.
        y += tiles->heightForWidth(width) + spacing;
    }
    // Tiles are made as their sections come near, after everything else in the sheet: Tab takes them after the
    // controls above the list, section by section as drawn.
    QList<QWidget*> tiles;
    for (const ListSection& section : std::as_const(m_sections))
        tiles << focuschain::stopsIn(section.tiles);
    // Done on each pass, as newly made tiles would otherwise come last in the Tab order.
    focuschain::placeAfter(m_controls, tiles);
    // The heading of the group under the top edge stays pinned there, pushed up by the next one's heading.
    const ListSection* current = nullptr;
    int pushedBy = 0;
    // Goes down the headings in order: the last one at or above the top edge is current, and the
    // first one below it ends the search. With the edge at 500 and headings at 16, 420 and 520,
    // the one at 420 is current and pushedBy is 20.
    for (const ListSection& section : m_sections) {
        if (!section.heading)
            continue;
        if (section.heading->y() <= top) {
            current = &section;
            continue;
        }
        pushedBy = section.heading->y() - top;
        break;
    }
    // No copy is needed above the first heading, nor when the real heading sits exactly at the
    // edge.
    if (!current || current->heading->y() == top) {
        m_pinnedHeading->hide();
        return;
    }
    m_pinnedHeading->setText(current->heading->text());
    const int h = current->heading->height();
    // The copy moves up only once the next heading is nearer than its own height. At a height of
    // 24 with the next heading 10 below the edge, the shift is -14, so the copy ends just where
    // that heading begins. A pushedBy of 0 means there is no next heading.
    const int shift = pushedBy > 0 && pushedBy < h ? pushedBy - h : 0;
    m_pinnedHeading->setGeometry(current->heading->x(), shift, current->heading->width(), h);
    m_pinnedHeading->show();
    // The copy shares the viewport with the list and must be drawn over it.
    m_pinnedHeading->raise();
}

bool LocalePickingPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only listens, and passes the event on. The zero timer puts the work off until the event loop
    // runs again, so that the list can be laid out for the new size before the headings' positions
    // are read.
    if (m_listScroll && watched == m_listScroll->viewport() && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, &LocalePickingPage::followListScroll);
    return QWidget::eventFilter(watched, event);
}

