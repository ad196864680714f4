/*
 * Shows, for one locale of an app at a time, which of its texts hold each tracked keyword. Work
 * runs in two steps: rebuild() gets the rows of m_localeFilter from keywordtools into m_rows, and
 * render() filters them through shownRows() and passes them to the table model, along with the
 * picker, the count and the empty page. Showing the sheet, choosing another locale or a change in
 * the watched records runs both steps in that order; the filter button runs only render(). The
 * model supplies terms, tooltips and accessible texts, while the delegate paints the cells
 * straight from the rows.
 */
#include "keywords/tools/views/KeywordDensitySheet.h"

#include "clients/itunes/StorefrontCountry.h"
#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/views/KeywordPainters.h"
#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/LocaleNames.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/PickerWidth.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/StyledLabel.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order is the order on screen. The sheet's constructor sizes the field columns in one loop
// from titleColumn to whatsNewColumn, so a column for another text has to fall in that range. With
// eight names before it, kColumnCount is 8.
enum Column { keywordColumn, titleColumn, subtitleColumn, keywordsColumn, descriptionColumn, promoColumn,
              whatsNewColumn, summaryColumn, kColumnCount };

// Maps a field column to its flag in the row. keywordColumn and summaryColumn have no flag and
// fall to false, so data() and the delegate deal with those two before they ask here.
bool presence(const keywordtools::DensityRow& row, int column)
{
    switch (column) {
    case titleColumn: return row.inTitle;
    case subtitleColumn: return row.inSubtitle;
    case keywordsColumn: return row.inKeywords;
    case descriptionColumn: return row.inDescription;
    case promoColumn: return row.inPromo;
    case whatsNewColumn: return row.inWhatsNew;
    default: return false;
    }
}

// Lower-case names that stand inside the sentences of data(), for instance "Missing from
// promotional text" for promoColumn. The headings have their own wording in headerData().
QString fieldName(int column)
{
    switch (column) {
    case titleColumn: return KeywordDensitySheet::tr("title");
    case subtitleColumn: return KeywordDensitySheet::tr("subtitle");
    case keywordsColumn: return KeywordDensitySheet::tr("keywords field");
    case descriptionColumn: return KeywordDensitySheet::tr("description");
    case promoColumn: return KeywordDensitySheet::tr("promotional text");
    case whatsNewColumn: return KeywordDensitySheet::tr("what's new");
    default: return {};
    }
}

enum Role { RowRole = Qt::UserRole + 1 };

} // namespace

// Stands outside the unnamed namespaces because the sheet's header forward-declares it for
// m_model. It has no Q_OBJECT of its own, so its strings go through KeywordDensitySheet::tr and
// share the sheet's translation context.
class DensityTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the whole list inside a model reset, because another locale or filter can change
    // any number of rows at once. The view drops its old indexes at the reset, so none is left
    // pointing past the end of a shorter list.
    void setRows(QList<keywordtools::DensityRow> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const keywordtools::DensityRow& rowAt(int row) const { return m_rows[row]; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumnCount; }
    // Only the term is given as display text. The other columns return nothing for
    // Qt::DisplayRole, as the delegate paints their marks, so the tooltip and accessible text
    // built here are what puts a mark into words.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const keywordtools::DensityRow& row = m_rows[index.row()];
        const int column = index.column();
        if (role == Qt::DisplayRole && column == keywordColumn)
            return row.term;
        if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole) {
            // The column cuts a long term short: its tooltip holds it whole, above the class's advice.
            if (column == keywordColumn && role == Qt::ToolTipRole)
                return plainToolTip(row.term + u'\n' + keywords::targetFace(row.target).advice);
            if (column == keywordColumn)
                return row.term;
            if (column == summaryColumn)
                return row.appearsAnywhere() ? KeywordDensitySheet::tr("Appears somewhere in this locale")
                                             : KeywordDensitySheet::tr("Not anywhere in this locale");
            return presence(row, column) ? KeywordDensitySheet::tr("Present in %1").arg(fieldName(column))
                                         : KeywordDensitySheet::tr("Missing from %1").arg(fieldName(column));
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole) {
            switch (section) {
            case keywordColumn: return KeywordDensitySheet::tr("Keyword");
            case titleColumn: return KeywordDensitySheet::tr("Title");
            case subtitleColumn: return KeywordDensitySheet::tr("Subtitle");
            case keywordsColumn: return KeywordDensitySheet::tr("Keywords");
            case descriptionColumn: return KeywordDensitySheet::tr("Descr.");
            case promoColumn: return KeywordDensitySheet::tr("Promo");
            case whatsNewColumn: return KeywordDensitySheet::tr("What's new");
            default: return QString();
            }
        }
        // Spells out what the narrow headings shorten: the column shown as "Descr." is announced
        // as "Description". The summary column has no heading and gives an empty string in both
        // roles.
        if (role == Qt::AccessibleTextRole) {
            switch (section) {
            case keywordColumn: return KeywordDensitySheet::tr("Keyword");
            case titleColumn: return KeywordDensitySheet::tr("Title");
            case subtitleColumn: return KeywordDensitySheet::tr("Subtitle");
            case keywordsColumn: return KeywordDensitySheet::tr("Keywords field");
            case descriptionColumn: return KeywordDensitySheet::tr("Description");
            case promoColumn: return KeywordDensitySheet::tr("Promotional text");
            case whatsNewColumn: return KeywordDensitySheet::tr("What's new");
            default: return QString();
            }
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(section == keywordColumn ? Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter)
                                                                : Qt::Alignment(Qt::AlignCenter));
        return {};
    }

private:
    QList<keywordtools::DensityRow> m_rows;
};

namespace {

// The heart, the term and the class chip; a green or grey mark per field; the summary sign.
class DensityDelegate : public QStyledItemDelegate {
public:
    // Rows are read from the model directly by row number, so the view must show this very model.
    // With a sorting or filtering proxy in between, index.row() could name another row.
    DensityDelegate(const DensityTableModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    // Paints the cell without calling the base class, so each column's look comes from here alone.
    // The view uses one painter for many cells, which is why its state is saved first and restored
    // at the end.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const keywordtools::DensityRow& row = m_model.rowAt(index.row());
        const QRect cell = option.rect;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QFont caption = textstyle::font(TextStyle::Caption, option.font);
        const int side = QFontMetrics(caption).height();
        if (index.column() == keywordColumn) {
            int x = cell.left() + 6;
            if (row.isFavorite) {
                symbols::icon(QStringLiteral("heart.fill"), ColorRole::Pink)
                    .paint(painter, QRect(x, cell.center().y() - side / 2, side, side));
                x += side + 6;
            }
            painter->setFont(option.font);
            painter->setPen(colors::color(ColorRole::Primary, option.palette));
            const QFontMetrics metrics(option.font);
            // Keeps 100 pixels free after the term for the chip, but never asks for less than 20.
            // In a cell from 0 to 299 with a heart 12 wide, x is 6 + 12 + 6 = 24 and the term gets
            // 299 - 24 - 100 = 175 pixels; without the heart it gets 193.
            const QString term = metrics.elidedText(row.term, Qt::ElideRight, std::max(cell.right() - x - 100, 20));
            painter->drawText(QRect(x, cell.top(), cell.right() - x, cell.height()), Qt::AlignLeft | Qt::AlignVCenter, term);
            x += metrics.horizontalAdvance(term) + 6;
            const keywordpaint::Fonts fonts(option.font);
            const keywords::TargetFace face = keywords::targetFace(row.target);
            const QSizeF size = keywordpaint::targetChipSize(face, fonts);
            keywordpaint::paintTargetChip(*painter, QRectF(QPointF(x, cell.center().y() - size.height() / 2), size), face,
                                          option.palette, fonts);
        } else if (index.column() == summaryColumn) {
            const bool anywhere = row.appearsAnywhere();
            symbols::icon(anywhere ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("exclamationmark.triangle.fill"),
                          anywhere ? ColorRole::Green : ColorRole::Orange)
                .paint(painter, QRect(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side));
        } else {
            const bool present = presence(row, index.column());
            // A 54 by 22 mark around the centre, hence the halves 27 and 11. The least column
            // width of 64 leaves 5 pixels on each side, and the row height of 34 leaves 6 above
            // and below.
            const QRectF mark(cell.center().x() - 27, cell.center().y() - 11, 54, 22);
            QColor fill = colors::color(present ? ColorRole::Green : ColorRole::Secondary, option.palette);
            fill.setAlphaF(present ? 0.18f : 0.08f);
            QPainterPath path;
            path.addRoundedRect(mark, 4, 4);
            painter->fillPath(path, fill);
            symbols::icon(present ? QStringLiteral("checkmark") : QStringLiteral("minus"),
                          present ? ColorRole::Green : ColorRole::Secondary)
                .paint(painter, QRect(int(mark.center().x()) - side / 2, int(mark.center().y()) - side / 2, side, side));
        }
        painter->restore();
    }

private:
    const DensityTableModel& m_model;
};

} // namespace

// Builds widgets and watches but no rows: m_localeFilter is still empty here, and showEvent()
// fills it and makes the first rebuild() and render().
KeywordDensitySheet::KeywordDensitySheet(AppRecord& app, QWidget* parent) : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("keywordDensitySheet"));
    setWindowTitle(tr("Keyword density"));
    setMinimumSize(580, 420);
    resize(760, 620);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 16, 16, 12);
    headerColumn->setSpacing(2);
    headerColumn->addWidget(styledLabel(tr("Keyword density"), TextStyle::Title2, ColorRole::Primary, header, QFont::Bold));
    headerColumn->addWidget(styledLabel(tr("Where each tracked keyword actually lives in your metadata."),
                                        TextStyle::Caption, ColorRole::Secondary, header));
    layout->addWidget(header);
    layout->addWidget(horizontalDivider(this));

    auto* controls = new QWidget(this);
    auto* controlRow = new QHBoxLayout(controls);
    controlRow->setContentsMargins(16, 10, 16, 10);
    controlRow->addWidget(styledLabel(tr("Locale"), TextStyle::Body, ColorRole::Primary, controls));
    m_localePicker = new QComboBox(controls);
    m_localePicker->setObjectName(QStringLiteral("densityLocalePicker"));
    m_localePicker->setAccessibleName(tr("Locale"));
    m_localePicker->setMaximumWidth(300);
    m_localePicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated comes only from a choice by the user. render() clears and refills this picker on
    // each call, and currentIndexChanged would lead from there back into setLocaleFilter(). The
    // code is taken from the item's data, since its text holds a flag and an English name.
    connect(m_localePicker, &QComboBox::activated, this,
            [this](int index) { setLocaleFilter(m_localePicker->itemData(index).toString()); });
    controlRow->addWidget(m_localePicker);
    controlRow->addStretch(1);
    m_missingButton = new QToolButton(controls);
    m_missingButton->setObjectName(QStringLiteral("missingOnlyButton"));
    m_missingButton->setText(tr("Missing only"));
    m_missingButton->setIcon(symbols::icon(QStringLiteral("eye.slash")));
    m_missingButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_missingButton->setCheckable(true);
    m_missingButton->setToolTip(tr("Hide terms that already appear somewhere in this locale's metadata"));
    // toggled also fires when render() sets the button from code. This ends after one extra pass:
    // setMissingOnly(true) renders, setChecked(true) fires toggled, and the second render finds
    // the button already checked.
    connect(m_missingButton, &QToolButton::toggled, this, &KeywordDensitySheet::setMissingOnly);
    controlRow->addWidget(m_missingButton);
    layout->addWidget(controls);
    layout->addWidget(horizontalDivider(this));

    m_body = new QStackedWidget(this);
    m_empty = new EmptyStatePanel(QStringLiteral("key.slash"), QString(),
                                  tr("Open Research → Tracked and add terms for this storefront, then come back to see "
                                     "where they live in the listing."),
                                  m_body);
    m_empty->setObjectName(QStringLiteral("densityEmptyState"));
    // render() picks the pages by index, so the order of the addWidget calls counts: the empty
    // state is 0, the list page 1.
    m_body->addWidget(m_empty);
    auto* listPage = new QWidget(m_body);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    m_model = new DensityTableModel(this);
    m_table = new QTableView(listPage);
    m_table->setObjectName(QStringLiteral("densityTable"));
    m_table->setAccessibleName(tr("Keyword density"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new DensityDelegate(*m_model, m_table));
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(34);
    QHeaderView* columns = m_table->horizontalHeader();
    // Applies to all sections, so it must come before the Stretch of the keyword column, which it
    // would otherwise undo. The sections exist by now because the model is set and has its eight
    // columns even without rows. The term column takes the width that the fixed ones leave over.
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setSectionResizeMode(keywordColumn, QHeaderView::Stretch);
    // Each field column as wide as its heading needs in the header's font, never narrower than its marks.
    for (int column = titleColumn; column <= whatsNewColumn; ++column)
        columns->resizeSection(column, std::max(64, columns->sectionSizeHint(column)));
    columns->resizeSection(summaryColumn, std::max(46, columns->sectionSizeHint(summaryColumn)));
    listColumn->addWidget(m_table, 1);
    m_count = styledLabel(QString(), TextStyle::Caption2, ColorRole::Tertiary, listPage);
    m_count->setObjectName(QStringLiteral("densityCount"));
    m_count->setAlignment(Qt::AlignRight);
    m_count->setContentsMargins(0, 2, 10, 2);
    listColumn->insertWidget(0, m_count);
    m_allPlaced = styledLabel(tr("Everything you track for this locale is already placed somewhere."), TextStyle::Callout,
                              ColorRole::Secondary, listPage);
    m_allPlaced->setObjectName(QStringLiteral("allPlacedLabel"));
    m_allPlaced->setAlignment(Qt::AlignCenter);
    listColumn->addWidget(m_allPlaced);
    m_body->addWidget(listPage);
    layout->addWidget(m_body, 1);
    layout->addWidget(horizontalDivider(this));

    auto* footer = new QWidget(this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 12, 16, 12);
    footerRow->addWidget(styledLabel(tr("Tip: Missing favorites usually belong in the keyword field first, then title if "
                                        "there's room."),
                                     TextStyle::Caption, ColorRole::Secondary, footer));
    footerRow->addStretch(1);
    auto* done = new QPushButton(tr("Done"), footer);
    done->setObjectName(QStringLiteral("doneButton"));
    SheetPresenter::markDefault(done);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    footerRow->addWidget(done);
    layout->addWidget(footer);

    // What the marks read: the listing's texts, the app's keywords and their scores.
    ModelContext& context = *app.context();
    auto* texts = new RecordWatch(app, RecordType::Localization,
                                  fieldsOf<Localization>({"locale", "title", "subtitle", "keywords", "appDescription",
                                                          "promoText", "whatsNew"}),
                                  this);
    auto* keywordWatch = new RecordWatch(app, RecordType::Keyword, fieldsOf<Keyword>({"term", "country", "isFavorite"}),
                                         this);
    auto* metrics = new RecordWatch(context, RecordType::KeywordMetrics, FieldSet::all(), this);
    // A change in any of these can alter the rows themselves, so all three run rebuild() first;
    // render() alone would show the old m_rows again.
    for (RecordWatch* watch : {texts, keywordWatch, metrics})
        connect(watch, &RecordWatch::changed, this, [this] {
            rebuild();
            render();
        });
    auto* appWatch = new RecordWatch(app, FieldSet(), this);
    connect(appWatch, &RecordWatch::changed, this, [this] {
        if (m_app.isDeleted())
            reject();
    });
}

// Only an empty filter is replaced by the primary locale, so one set before the sheet opens is
// kept. Each show builds the rows again, also when a hidden sheet comes back.
void KeywordDensitySheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_localeFilter.isEmpty())
        m_localeFilter = m_app.primaryLocale();
    rebuild();
    render();
}

void KeywordDensitySheet::setLocaleFilter(const QString& locale)
{
    if (locale == m_localeFilter)
        return;
    m_localeFilter = locale;
    rebuild();
    render();
}

void KeywordDensitySheet::setMissingOnly(bool on)
{
    m_missingOnly = on;
    render();
}

// With 12 rows of which 3 appear nowhere in the locale, this gives all 12 normally and those 3, in
// the order built, under "Missing only"; countText() then reads "3 of 12".
QList<keywordtools::DensityRow> KeywordDensitySheet::shownRows() const
{
    if (!m_missingOnly)
        return m_rows;
    QList<keywordtools::DensityRow> missing;
    for (const keywordtools::DensityRow& row : m_rows) {
        if (!row.appearsAnywhere())
            missing.append(row);
    }
    return missing;
}

QString KeywordDensitySheet::countText() const
{
    return tr("%1 of %2").arg(shownRows().size()).arg(m_rows.size());
}

// Asks the stack and not the data, so the answer is that of the last render(). Before the first
// one it is true, since a QStackedWidget starts on the first page added.
bool KeywordDensitySheet::showsEmptyState() const
{
    return m_body->currentWidget() == m_empty;
}

// Without a localization for the filter the rows become an empty list, so those of the previous
// locale don't linger. For a deleted app m_rows keeps its last contents.
void KeywordDensitySheet::rebuild()
{
    if (m_app.isDeleted())
        return;
    const Localization* localization = keywordtools::densityLocalization(m_app, m_localeFilter);
    m_rows = localization ? keywordtools::buildDensityRows(*localization,
                                                           keywordtools::keywordsForLocale(m_app, m_localeFilter))
                          : QList<keywordtools::DensityRow>();
}

// Brings the widgets in line with m_localeFilter, m_missingOnly and m_rows. It doesn't build rows,
// so code that changes what they depend on has to call rebuild() first.
void KeywordDensitySheet::render()
{
    if (m_app.isDeleted())
        return;
    // Refilled on each call, as localizations can come and go. Clearing loses the current item,
    // hence the lookup by code below; for a locale no longer listed findData() gives -1 and the
    // picker shows no choice.
    m_localePicker->clear();
    for (const Localization* localization : keywordtools::densityLocalizations(m_app)) {
        const QString code = localization->locale();
        m_localePicker->addItem(localeflag::flagEmoji(code) + QStringLiteral("  ") + localenames::englishName(code), code);
    }
    pickerwidth::fitWidestItem(m_localePicker);
    m_localePicker->setCurrentIndex(m_localePicker->findData(m_localeFilter));
    m_missingButton->setChecked(m_missingOnly);

    // The empty page depends on the tracked keywords and not on the shown rows. When "Missing
    // only" hides every row, the list page stays up and m_allPlaced tells why it is bare.
    const bool noneTracked = keywordtools::keywordsForLocale(m_app, m_localeFilter).isEmpty();
    m_empty->setTitle(tr("No tracked keywords for %1").arg(keywords::countryForLocale(m_localeFilter).toUpper()));
    m_body->setCurrentIndex(noneTracked ? 0 : 1);
    const QList<keywordtools::DensityRow> shown = shownRows();
    m_model->setRows(shown);
    m_count->setText(countText());
    m_allPlaced->setVisible(m_missingOnly && shown.isEmpty());
}
