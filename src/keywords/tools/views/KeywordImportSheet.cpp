/*
 * Lets the user pick terms from the keyword fields of an app's localizations and have them tracked
 * in a country. The first show chooses source and country, and rebuildEntries() fetches the
 * offered terms. After that each handler changes its own part of the state, m_selectedLocale,
 * m_country or m_selectedKeys, and calls render(), which redraws the sheet from it. Ticks live in
 * m_selectedKeys by entry key; the item model only mirrors them. Record watches renew the entries
 * or the tracked set when the app's data changes, and importSelected() hands the selection to
 * keywordtools and accepts the dialog.
 */
#include "keywords/tools/views/KeywordImportSheet.h"

#include "clients/itunes/StorefrontCountry.h"
#include "keywords/views/KeywordCountryPicker.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "nav/AppIntent.h"
#include "nav/AppNavigationModel.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/ShownText.h"
#include "platform/text/Text.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Both are set on term items only. A group heading has neither, so it reads as not tracked and the
// delegate gives it no capsule.
enum ImportRole { KeyRole = Qt::UserRole + 1, TrackedRole };
// Indexes into m_body, so the constructor must add the pages in this order: the Google Play panel,
// the list, the empty panel.
enum Page { playPage, listPage, emptyPage };

// The term, then a green "Tracked" capsule for an entry the app already tracks in its storefront.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!index.data(TrackedRole).toBool())
            return;
        QStyleOptionViewItem item = option;
        // Fills the option with this index's text, font and check box, which subElementRect()
        // needs to tell where the text starts. Without it item.text would be empty and the capsule
        // would land on top of the term.
        initStyleOption(&item, index);
        const QRect text = option.widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &item, option.widget);
        const int textEnd = text.left() + item.fontMetrics.horizontalAdvance(item.text) + 8;
        QFont font = textstyle::font(TextStyle::Caption2, option.font);
        font.setWeight(QFont::DemiBold);
        const QFontMetrics metrics(font);
        const QString label = KeywordImportSheet::tr("Tracked");
        const int side = metrics.height();
        // The width is 5 of padding, the symbol, a gap of 3, the label and 5 more of padding. With
        // a side of 14 and a label 40 wide that is 14 + 3 + 40 + 10 = 67; the label starts at 5 +
        // 14 + 3 = 22 and ends 5 before the edge, which leaves exactly its 40.
        const QRect badge(textEnd, option.rect.center().y() - (side + 2) / 2, side + 3 + metrics.horizontalAdvance(label) + 10,
                          side + 2);
        const QColor green = colors::color(ColorRole::Green, option.palette);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        // Half of the 0.5 wide outline falls outside its path, so the path is drawn in by 0.25 to
        // keep the stroke within the badge. A radius of half the height rounds the ends fully.
        capsule.addRoundedRect(QRectF(badge).adjusted(0.25, 0.25, -0.25, -0.25), badge.height() / 2.0, badge.height() / 2.0);
        QColor fill = green;
        fill.setAlphaF(0.15f);
        painter->fillPath(capsule, fill);
        QColor stroke = green;
        stroke.setAlphaF(0.35f);
        painter->setPen(QPen(stroke, 0.5));
        painter->drawPath(capsule);
        symbols::icon(QStringLiteral("checkmark.seal.fill"), ColorRole::Green)
            .paint(painter, QRect(badge.left() + 5, badge.top() + 1, side, side));
        painter->setFont(font);
        painter->setPen(green);
        painter->drawText(badge.adjusted(5 + side + 3, 0, -5, 0), Qt::AlignVCenter | Qt::AlignLeft, label);
        painter->restore();
    }
};

} // namespace

// Builds all three pages whatever the storefront, and render() chooses between them. Entries and
// ticks wait for the first showEvent(), but m_tracked is made here because render() needs it, also
// when a setter is called before the sheet is shown.
KeywordImportSheet::KeywordImportSheet(AppRecord& app, ModelContext& context, AppNavigationModel& nav, QWidget* parent)
    : QDialog(parent), m_app(app), m_context(context), m_nav(nav), m_tracked(std::make_unique<keywordtools::TrackedKeywords>(app))
{
    setObjectName(QStringLiteral("keywordImportSheet"));
    const bool play = app.storefront() == Storefront::playStore;
    const QString title = play ? tr("Import keywords from Google Play") : tr("Import keywords from App Store");
    setWindowTitle(title);
    setMinimumSize(480, 420);
    resize(600, 540);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 16, 16, 16);
    headerColumn->setSpacing(2);
    headerColumn->addWidget(styledLabel(title, TextStyle::Title2, ColorRole::Primary, header, QFont::Bold));
    headerColumn->addWidget(styledLabel(text::shownName(app.name()), TextStyle::Caption, ColorRole::Secondary, header));
    layout->addWidget(header);
    layout->addWidget(horizontalDivider(this));

    m_body = new QStackedWidget(this);
    auto* playPanel = new EmptyStatePanel(
        QStringLiteral("key.slash"), tr("Not available for Google Play"),
        tr("Google Play doesn't expose a separate keyword field — terms are extracted by Play's algorithm from your "
           "long description. Close this sheet and use the \"Add term\" field at the top of the Tracked table to add "
           "keywords manually, or run AI Discover to generate candidates."),
        m_body);
    playPanel->setObjectName(QStringLiteral("importPlayPanel"));
    playPanel->setMinimumHeight(260);
    m_gotItButton = playPanel->addButton(tr("Got it"), {}, EmptyStatePanel::ButtonKind::prominent,
                                         QStringLiteral("gotItButton"));
    connect(m_gotItButton, &QPushButton::clicked, this, &QDialog::reject);
    m_body->addWidget(playPanel);

    auto* listPage = new QWidget(m_body);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    listColumn->addWidget(buildControls());
    listColumn->addWidget(horizontalDivider(listPage));
    listColumn->addWidget(buildList(), 1);
    m_body->addWidget(listPage);

    auto* emptyPanel = new EmptyStatePanel(
        QStringLiteral("key.slash"), tr("No keyword fields with values"),
        tr("Sync this app from App Store Connect and make sure at least one locale has keywords filled in."), m_body);
    emptyPanel->setObjectName(QStringLiteral("importEmptyPanel"));
    emptyPanel->setMinimumHeight(240);
    QPushButton* sync = emptyPanel->addButton(tr("Sync now"), QStringLiteral("arrow.clockwise"),
                                              EmptyStatePanel::ButtonKind::prominent, QStringLiteral("syncNowButton"));
    sync->setToolTip(tr("Pulls the latest keyword fields from App Store Connect, then you can re-open this sheet."));
    // The sheet doesn't sync by itself: it leaves the request with the navigation model as a
    // pending intent and closes without an import.
    connect(sync, &QPushButton::clicked, this, [this] {
        m_nav.setPendingIntent(AppIntent::syncFromASC());
        reject();
    });
    m_body->addWidget(emptyPanel);
    layout->addWidget(m_body, 1);
    layout->addWidget(horizontalDivider(this));

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 16, 16, 16);
    m_footerCount = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, footer);
    m_footerCount->setObjectName(QStringLiteral("importFooterCount"));
    footerRow->addWidget(m_footerCount);
    footerRow->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), footer);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    footerRow->addWidget(cancel);
    m_importButton = new QPushButton(footer);
    m_importButton->setObjectName(QStringLiteral("importButton"));
    connect(m_importButton, &QPushButton::clicked, this, &KeywordImportSheet::importSelected);
    footerRow->addWidget(m_importButton);
    layout->addWidget(footer);

    // The tracked badges follow the app's keywords; the sources follow its keyword fields.
    auto* keywordWatch = new RecordWatch(app, RecordType::Keyword, fieldsOf<Keyword>({"term", "country"}), this);
    // The tracked set is replaced before render(), as the badges, the disabled rows and the import
    // count all ask it. Entries and ticks stay as they are.
    connect(keywordWatch, &RecordWatch::changed, this, [this] {
        m_tracked = std::make_unique<keywordtools::TrackedKeywords>(m_app);
        render();
    });
    auto* localeWatch = new RecordWatch(app, RecordType::Localization, fieldsOf<Localization>({"keywords", "locale"}), this);
    // Fetches the offer again but leaves m_selectedKeys alone, so a term whose key stays the same
    // keeps its tick, and one with a new key comes in unticked.
    connect(localeWatch, &RecordWatch::changed, this, [this] {
        rebuildEntries();
        render();
    });
    auto* appWatch = new RecordWatch(app, FieldSet(), this);
    connect(appWatch, &RecordWatch::changed, this, [this] {
        if (m_app.isDeleted())
            reject();
    });
}

KeywordImportSheet::~KeywordImportSheet() = default;

QWidget* KeywordImportSheet::buildControls()
{
    auto* controls = new QWidget(this);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto* sourceRow = new QHBoxLayout;
    sourceRow->addWidget(styledLabel(tr("Source locale"), TextStyle::Headline, ColorRole::Primary, controls));
    m_sourcePicker = new QComboBox(controls);
    m_sourcePicker->setObjectName(QStringLiteral("sourcePicker"));
    m_sourcePicker->setAccessibleName(tr("Source locale"));
    m_sourcePicker->setMaximumWidth(280);
    // Bound to activated, so that refilling the picker in render() doesn't count as a choice. The
    // item's data is a locale code or kAllLocales.
    connect(m_sourcePicker, &QComboBox::activated, this,
            [this](int index) { setSelectedLocale(m_sourcePicker->itemData(index).toString()); });
    sourceRow->addWidget(m_sourcePicker);
    sourceRow->addStretch(1);
    column->addLayout(sourceRow);

    m_countryRow = new QWidget(controls);
    auto* countryRow = new QHBoxLayout(m_countryRow);
    countryRow->setContentsMargins(0, 0, 0, 0);
    countryRow->addWidget(styledLabel(tr("Track in country"), TextStyle::Headline, ColorRole::Primary, m_countryRow));
    m_countryPicker = new KeywordCountryPicker(m_countryRow);
    m_countryPicker->setObjectName(QStringLiteral("importCountryPicker"));
    m_countryPicker->setAccessibleName(tr("Track in country"));
    m_countryPicker->setMaximumWidth(240);
    connect(m_countryPicker, &KeywordCountryPicker::countryChosen, this, &KeywordImportSheet::setCountry);
    countryRow->addWidget(m_countryPicker);
    countryRow->addStretch(1);
    column->addWidget(m_countryRow);

    m_countryNote = new QWidget(controls);
    auto* noteRow = new QHBoxLayout(m_countryNote);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(6);
    noteRow->addWidget(new SymbolLabel(QStringLiteral("globe"), ColorRole::Secondary, TextStyle::Caption, m_countryNote));
    noteRow->addWidget(styledLabel(tr("Each keyword will be tracked in its locale's default country."), TextStyle::Caption,
                                   ColorRole::Secondary, m_countryNote));
    noteRow->addStretch(1);
    column->addWidget(m_countryNote);
    return controls;
}

QWidget* KeywordImportSheet::buildList()
{
    auto* list = new QWidget(this);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 0, 16, 0);
    m_foundLine = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, list);
    m_foundLine->setObjectName(QStringLiteral("importFoundLine"));
    bar->addWidget(m_foundLine);
    bar->addStretch(1);
    m_selectAll = new QPushButton(tr("Select all"), list);
    m_selectAll->setObjectName(QStringLiteral("selectAllButton"));
    connect(m_selectAll, &QPushButton::clicked, this, &KeywordImportSheet::selectAll);
    bar->addWidget(m_selectAll);
    m_selectNone = new QPushButton(tr("Select none"), list);
    m_selectNone->setObjectName(QStringLiteral("selectNoneButton"));
    connect(m_selectNone, &QPushButton::clicked, this, &KeywordImportSheet::selectNone);
    bar->addWidget(m_selectNone);
    column->addLayout(bar);
    m_leftOutLine = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, list);
    m_leftOutLine->setObjectName(QStringLiteral("importLeftOutLabel"));
    m_leftOutLine->setWordWrap(true);
    m_leftOutLine->setContentsMargins(16, 0, 16, 0);
    m_leftOutLine->hide();
    column->addWidget(m_leftOutLine);

    m_model = new QStandardItemModel(this);
    m_tree = new QTreeView(list);
    m_tree->setObjectName(QStringLiteral("importEntries"));
    m_tree->setAccessibleName(tr("Keywords to import"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    // Makes the tree look like a plain list with headings: no branch marks, and no folding by the
    // user. renderEntries() therefore has to open the groups itself.
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(false);
    m_tree->setSelectionMode(QAbstractItemView::NoSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setItemDelegate(new EntryDelegate(m_tree));
    connect(m_model, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        // itemChanged also reports changes made by code, such as the count that closeGroup() adds
        // to a heading. The flag holds these back while the list is being filled, and the
        // checkable test leaves headings out.
        if (m_rendering || !item->isCheckable())
            return;
        setKeySelected(item->data(KeyRole).toString(), item->checkState() == Qt::Checked);
    });
    auto* inset = new QHBoxLayout;
    inset->setContentsMargins(16, 0, 16, 8);
    inset->addWidget(m_tree);
    column->addLayout(inset, 1);
    return list;
}

// Sets the opening state once, so a sheet that is hidden and shown again keeps the user's choices.
// The order matters: the source decides the country and the entries, and the entries decide the
// keys. A source set beforehand is kept, but the ticks start with every offered term.
void KeywordImportSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (m_selectedLocale.isEmpty())
        m_selectedLocale = keywordtools::initialImportSource(m_app);
    m_country = keywordtools::openingImportCountry(m_selectedLocale, m_country);
    rebuildEntries();
    m_selectedKeys.clear();
    for (const keywordtools::ImportEntry& entry : m_entries)
        m_selectedKeys.insert(entry.key());
    render();
}

// Starts over on each call, even for the locale already chosen: the entries are fetched again and
// ticks the user had removed come back.
void KeywordImportSheet::setSelectedLocale(const QString& locale)
{
    m_selectedLocale = locale;
    rebuildEntries();
    // A new source starts with all of its terms ticked, in its own storefront.
    m_selectedKeys.clear();
    for (const keywordtools::ImportEntry& entry : m_entries)
        m_selectedKeys.insert(entry.key());
    // With all localizations as the source there is no single storefront, so m_country keeps its
    // value and importTargetCountry() is asked entry by entry.
    if (locale != keywordtools::kAllLocales)
        m_country = keywords::countryForLocale(locale);
    render();
}

// Entries and ticks don't depend on the country, but what counts as tracked does. A term tracked
// in one country only loses its capsule when another is chosen, and if its key is still selected
// it counts for the import again.
void KeywordImportSheet::setCountry(const QString& country)
{
    m_country = country;
    render();
}

void KeywordImportSheet::setKeySelected(const QString& key, bool on)
{
    if (on)
        m_selectedKeys.insert(key);
    else
        m_selectedKeys.remove(key);
    render();
}

// Takes in the entries already tracked as well; importableCount() leaves them out for the footer
// and the import button.
void KeywordImportSheet::selectAll()
{
    for (const keywordtools::ImportEntry& entry : m_entries)
        m_selectedKeys.insert(entry.key());
    render();
}

void KeywordImportSheet::selectNone()
{
    m_selectedKeys.clear();
    render();
}

// Tracking goes by country, so the term is looked up in the country this entry would be imported
// into, not in the app as a whole.
bool KeywordImportSheet::isAlreadyTracked(const keywordtools::ImportEntry& entry) const
{
    return m_tracked->contains(entry.term,
                               keywordtools::importTargetCountry(m_selectedLocale, m_country, entry.locale));
}

// Walks the entries instead of taking the size of m_selectedKeys, because a key counts only if its
// entry is on offer now and not tracked yet.
qsizetype KeywordImportSheet::importableCount() const
{
    return std::count_if(m_entries.cbegin(), m_entries.cend(), [this](const keywordtools::ImportEntry& entry) {
        return m_selectedKeys.contains(entry.key()) && !isAlreadyTracked(entry);
    });
}

// Repeats the condition that disables the button, so a call from code with nothing to import
// neither reaches keywordtools nor closes the sheet.
void KeywordImportSheet::importSelected()
{
    if (importableCount() == 0 || m_app.isDeleted())
        return;
    // Qualified because the bare name would mean this method itself. The accept() after it sets an
    // import apart from the other buttons that close the sheet, which all reject.
    keywordtools::importSelected(m_context, m_app, m_entries, m_selectedKeys, m_selectedLocale, m_country);
    accept();
}

// Replaces the offer for the current source, with the two counts of terms left out of it. The
// selection isn't touched, so a caller that wants a fresh one has to clear and fill m_selectedKeys
// afterwards.
void KeywordImportSheet::rebuildEntries()
{
    keywordtools::ImportOffer offer = keywordtools::offeredEntries(m_app, m_selectedLocale);
    m_entries = std::move(offer.entries);
    m_tooLong = offer.tooLong;
    m_pastTheLimit = offer.pastTheLimit;
}

void KeywordImportSheet::render()
{
    const QList<Localization*> sources = keywordtools::importSources(m_app);
    const bool play = m_app.storefront() == Storefront::playStore;
    // Google Play is tested first, so such an app gets its own panel whether or not it has
    // sources; for others a lack of sources leads to the empty page.
    m_body->setCurrentIndex(play ? playPage : sources.isEmpty() ? emptyPage : listPage);
    // Return closes the Google Play panel; elsewhere it imports.
    if (play)
        SheetPresenter::markDefault(m_gotItButton);
    else
        SheetPresenter::markDefault(m_importButton);

    m_sourcePicker->clear();
    // A choice of all localizations makes sense only from two on. With three sources index 0 is
    // that choice, 1 the separator and 2 to 4 the locales; with one source the locale is at 0. The
    // current item is therefore found by its data and not by a fixed index.
    if (sources.size() >= 2) {
        m_sourcePicker->addItem(tr("All localizations (%1)").arg(sources.size()), keywordtools::kAllLocales);
        m_sourcePicker->insertSeparator(1);
    }
    for (const Localization* source : sources) {
        const QString code = source->locale();
        m_sourcePicker->addItem(localeflag::flagEmoji(code) + QStringLiteral("  ") + code + u' '
                                    + (code == m_app.primaryLocale() ? tr("(primary)") : QString()),
                                code);
    }
    m_sourcePicker->setCurrentIndex(m_sourcePicker->findData(m_selectedLocale));
    const bool all = m_selectedLocale == keywordtools::kAllLocales;
    m_countryRow->setVisible(!all);
    m_countryNote->setVisible(all);
    m_countryPicker->setCountry(m_country);
    renderEntries();

    const qsizetype count = m_entries.size();
    m_foundLine->setText(tr("%1 found · %2 selected").arg(text::countedNoun(count, tr("term"))).arg(m_selectedKeys.size()));
    // Holds up to two sentences, joined by a space. With none the label is hidden and takes no
    // room above the list.
    QStringList leftOut;
    if (m_pastTheLimit > 0)
        leftOut << tr("Only the first %1 are offered: %2 left out.")
                       .arg(QString::number(keywordtools::kMostImportTerms),
                            text::countedNoun(m_pastTheLimit, tr("term")));
    if (m_tooLong > 0)
        leftOut << tr("%1 longer than %2 characters left out.")
                       .arg(text::countedNoun(m_tooLong, tr("term")), QString::number(keywordtools::kLongestImportTerm));
    m_leftOutLine->setText(leftOut.join(u' '));
    m_leftOutLine->setVisible(!leftOut.isEmpty());
    m_selectAll->setEnabled(count > 0 && m_selectedKeys.size() != count);
    m_selectAll->setToolTip(count == 0                          ? tr("Nothing parsed yet — paste keywords above first.")
                            : m_selectedKeys.size() == count ? tr("All keywords already selected.")
                                                             : tr("Tick every parsed keyword."));
    m_selectNone->setEnabled(!m_selectedKeys.isEmpty());
    m_selectNone->setToolTip(m_selectedKeys.isEmpty() ? tr("Nothing selected to clear.") : tr("Clear every selection."));
    // The footer and the button count what is both ticked and not yet tracked, so they can be
    // lower than the line above the list. With 10 entries all ticked and 3 of them tracked, that
    // line says 10 selected and the footer "7 of 10 selected".
    const qsizetype importable = importableCount();
    m_footerCount->setText(tr("%1 of %2 selected").arg(importable).arg(count));
    m_importButton->setText(tr("Import %1").arg(text::countedNoun(importable, tr("keyword"))));
    m_importButton->setEnabled(importable > 0);
}

// Fills the item model anew from m_entries, flat for one source and under headings for all of
// them. A heading starts wherever the locale differs from that of the entry before, so the entries
// of one locale must stand together or it would get several headings.
void KeywordImportSheet::renderEntries()
{
    m_rendering = true;
    m_model->clear();
    const bool all = m_selectedLocale == keywordtools::kAllLocales;
    QStandardItem* group = nullptr;
    QString groupLocale;
    qsizetype groupCount = 0;
    // A heading's count is known only after its last term, so it is added when the next heading
    // starts and once more after the loop. With two terms of one locale and three of the next, the
    // first heading gets its 2 when the third term comes, the second its 3 from the last call. For
    // a single source group stays null and nothing happens.
    const auto closeGroup = [&] {
        if (group)
            group->setText(group->text() + QStringLiteral("   %1").arg(groupCount));
    };
    for (const keywordtools::ImportEntry& entry : m_entries) {
        if (all && entry.locale != groupLocale) {
            closeGroup();
            groupLocale = entry.locale;
            groupCount = 0;
            group = new QStandardItem(localeflag::flagEmoji(entry.locale) + QStringLiteral("  ") + entry.locale
                                      + QStringLiteral("   → ")
                                      + keywordtools::importTargetCountry(m_selectedLocale, m_country, entry.locale).toUpper());
            QFont bold = m_tree->font();
            bold.setBold(true);
            group->setFont(bold);
            group->setSelectable(false);
            group->setEditable(false);
            m_model->appendRow(group);
        }
        ++groupCount;
        auto* item = new QStandardItem(entry.term);
        item->setEditable(false);
        item->setCheckable(true);
        // The tick comes from m_selectedKeys and is set before the item joins the model, so it
        // raises no itemChanged. The key stored next leads from the item back to its entry when
        // the user changes the box.
        item->setCheckState(m_selectedKeys.contains(entry.key()) ? Qt::Checked : Qt::Unchecked);
        item->setData(entry.key(), KeyRole);
        const bool tracked = isAlreadyTracked(entry);
        item->setData(tracked, TrackedRole);
        if (tracked) {
            // The user can't change the box of a disabled item, though its key may be in
            // m_selectedKeys. The accessible description puts into words what the capsule only
            // paints.
            item->setEnabled(false);
            item->setToolTip(tr("Already in your Keywords table — uncheck or remove from Research before re-importing."));
            item->setData(tr("Already tracked in your Keywords table"), Qt::AccessibleDescriptionRole);
        }
        (group ? group : m_model->invisibleRootItem())->appendRow(item);
    }
    closeGroup();
    // New headings start collapsed and the user can't open them, so without this the terms beneath
    // them would stay out of sight.
    m_tree->expandAll();
    m_rendering = false;
}
