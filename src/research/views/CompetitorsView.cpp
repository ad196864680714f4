/*
 * Shows the competitors found in an app's keyword scans as a filterable list with custom painted
 * rows, inside a section or a dialog. A host's `reload` aggregates the scans and passes the result
 * to the pane, which filters it, fills the model and switches between list and empty state. The
 * delegate then reads whole entries from that model while painting, and icons that arrive later
 * trigger a repaint. The hosts differ in when they reload: the section follows keywords and stored
 * scans, the dialog the number of keywords. Requests for a scan or for Research go from the pane
 * through its host to the navigation model.
 */
#include "research/views/CompetitorsView.h"

#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "nav/AppNavigationModel.h"
#include "platform/system/Log.h"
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
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using competitors::CompetitorEntry;

namespace {

// Row geometry in pixels, shared by `sizeHint` and `paint`. The two must agree: a change made in
// one alone would cut rows off or leave gaps.
constexpr int kIcon = 42;
constexpr int kPadX = 16;
constexpr int kPadY = 10;
constexpr int kGap = 12;
constexpr int kCountWidth = 90;

// The aggregation of the app's newest scans; an unreadable store leaves the list empty and says why in the log.
QList<CompetitorEntry> aggregate(const AppRecord& app)
{
    try {
        return competitors::aggregateCompetitors(app);
    } catch (const StoreError& e) {
        // Other exception types pass through to the caller. The empty result goes to `setList`
        // like a good one, so it replaces what was shown before.
        diag::log(QStringLiteral("Competitors"), QStringLiteral("reading the scans failed: %1").arg(e.description()));
        return {};
    }
}

} // namespace

// Replaces the whole list as a model reset, so views drop their indexes and ask again. The
// assignment has to stay between the two calls, or a view could use old rows against the new
// entries.
void CompetitorListModel::setEntries(QList<CompetitorEntry> entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

// An invalid index or a row past the end gives an empty variant. `paint` reads the entry itself;
// these roles serve the view's other needs, such as the tooltip and assistive tools.
QVariant CompetitorListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const CompetitorEntry& entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return entry.name;
    case Qt::AccessibleTextRole:
        // Both values go into one `arg` call, which fills the places in a single pass. With two
        // chained calls, a name that itself contains "%2" would have the count put inside it.
        return entry.appearances == 1 ? tr("%1, %2 appearance").arg(entry.name, QString::number(entry.appearances))
                                      : tr("%1, %2 appearances").arg(entry.name, QString::number(entry.appearances));
    // The same summary `paint` draws as the last text line, where it may be cut; the tooltip gives
    // it in full.
    case Qt::ToolTipRole: return competitors::competitorTermsSummary(entry.keywordTerms);
    default: return {};
    }
}

// The list is both the delegate's parent and the widget to repaint. The first function turns a
// loaded image into a pixmap, the second repaints the viewport, so visible rows come back to
// `icon` and can draw what has arrived.
CompetitorRowDelegate::CompetitorRowDelegate(QListView* list)
    : QStyledItemDelegate(list)
    , m_list(list)
    , m_icons(this, [](const QImage& image) { return QPixmap::fromImage(image); },
              [list] { list->viewport()->update(); })
{
}

// Assumes three text lines whatever the entry holds, because the view uses one height for all
// rows. Text heights of 18, 15 and 13 plus 4 give 50, above the icon's 42, so the row is 70 high;
// with smaller fonts the icon decides and it is 62. The 4 is two gaps of 2, as in `paint`. The
// width of 176 counts no text, which is cut to the space the row gets.
QSize CompetitorRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const QFont body = option.font;
    const int texts = QFontMetrics(textstyle::font(TextStyle::Body, body)).height()
                      + QFontMetrics(textstyle::font(TextStyle::Caption, body)).height()
                      + QFontMetrics(textstyle::font(TextStyle::Caption2, body)).height() + 4;
    return {kPadX * 2 + kIcon + kGap + kCountWidth, std::max(kIcon, texts) + kPadY * 2};
}

// Callable from the const `paint` because the cache is mutable; asking for an icon may start a
// load.
QPixmap CompetitorRowDelegate::icon(const std::optional<QString>& address) const
{
    return m_icons.icon(address);
}

// Draws the row from left and right inward: the icon, then the count column, then the text in what
// remains between them. The base class isn't called, so no selection or hover background appears.
void CompetitorRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const CompetitorListModel*>(index.model());
    // Needs the concrete model for whole entries. With a proxy model in between the cast gives
    // null and the row stays blank. The return comes before `save`, so save and restore remain
    // paired.
    if (!model)
        return;
    const CompetitorEntry& entry = model->entryAt(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    const QPalette& palette = option.palette;

    // The icon, filling its rounded square (cropped to keep its aspect), or a faint square.
    const QRect square(row.left(), row.center().y() - kIcon / 2, kIcon, kIcon);
    // One path serves both cases: filled as the placeholder, or used as the clip for the picture,
    // so the shape doesn't change when an icon arrives.
    QPainterPath clip;
    clip.addRoundedRect(square, 9, 9);
    const QPixmap image = icon(entry.iconURL);
    if (image.isNull()) {
        QColor fill = colors::color(ColorRole::Secondary, palette);
        fill.setAlphaF(0.2);
        painter->fillPath(clip, fill);
    } else {
        painter->setClipPath(clip);
        // Scales until the shorter side is 42, then centres the overhang. A 100 by 50 image
        // becomes 84 by 42 and is drawn 21 pixels left of the square, with the clip hiding 21 on
        // either side.
        const QPixmap scaled = image.scaled(square.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter->drawPixmap(square.topLeft() - QPoint((scaled.width() - kIcon) / 2, (scaled.height() - kIcon) / 2), scaled);
        // Without this the count and the texts would be clipped to the icon's square and vanish.
        painter->setClipping(false);
    }

    // The count on the right, its noun under it.
    const QRect counts(row.right() - kCountWidth + 1, row.top(), kCountWidth, row.height());
    QFont countFont = textstyle::font(TextStyle::Title3, option.font);
    countFont.setBold(true);
    const QFont nounFont = textstyle::font(TextStyle::Caption2, option.font);
    const int countHeight = QFontMetrics(countFont).height();
    const int nounHeight = QFontMetrics(nounFont).height();
    // Centres count and noun as one block with 2 pixels between them: heights of 20 and 12 make
    // 34, so the block starts 17 above the centre.
    const int countTop = counts.center().y() - (countHeight + 2 + nounHeight) / 2;
    painter->setFont(countFont);
    painter->setPen(colors::color(ColorRole::Primary, palette));
    painter->drawText(QRect(counts.left(), countTop, counts.width(), countHeight), Qt::AlignRight | Qt::AlignVCenter,
                      QString::number(entry.appearances));
    painter->setFont(nounFont);
    painter->setPen(colors::color(ColorRole::Secondary, palette));
    painter->drawText(QRect(counts.left(), countTop + countHeight + 2, counts.width(), nounHeight),
                      Qt::AlignRight | Qt::AlignVCenter,
                      entry.appearances == 1 ? CompetitorListModel::tr("appearance") : CompetitorListModel::tr("appearances"));

    // Name, developer and terms, each on one line, cut at the end.
    const int textLeft = square.right() + 1 + kGap;
    const int textWidth = counts.left() - kGap - textLeft;
    // The lines are collected first because their total height must be known before the first is
    // drawn.
    struct Line {
        QString text;
        QFont font;
        ColorRole role;
    };
    QFont nameFont = textstyle::font(TextStyle::Body, option.font);
    nameFont.setWeight(QFont::DemiBold);
    QList<Line> lines{{entry.name, nameFont, ColorRole::Primary}};
    // A missing developer or an empty term list adds no line, and the remaining ones are centred
    // as a smaller block instead of leaving a hole.
    if (entry.artistName)
        lines.append({*entry.artistName, textstyle::font(TextStyle::Caption, option.font), ColorRole::Secondary});
    if (!entry.keywordTerms.isEmpty())
        lines.append({competitors::competitorTermsSummary(entry.keywordTerms), nounFont, ColorRole::Tertiary});
    int height = 0;
    for (const Line& line : lines)
        height += QFontMetrics(line.font).height();
    // Adds 2 pixels between neighbours and none after the last: three lines get 4, a lone name
    // gets 0.
    height += 2 * int(lines.size() - 1);
    int y = row.center().y() - height / 2;
    for (const Line& line : std::as_const(lines)) {
        // Measured with the line's own font, since the same metrics set the box height, the cut
        // and the step to the next line.
        const QFontMetrics metrics(line.font);
        painter->setFont(line.font);
        painter->setPen(colors::color(line.role, palette));
        painter->drawText(QRect(textLeft, y, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(line.text, Qt::ElideRight, textWidth));
        y += metrics.height() + 2;
    }

    // The divider under every row.
    QColor rule = colors::color(ColorRole::Secondary, palette);
    rule.setAlphaF(0.25);
    painter->setPen(rule);
    // Uses the full item rectangle, not the padded one, so the line runs from edge to edge along
    // the row's last pixels.
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

// Widgets are made from top to bottom and `applyFilter` runs last, since it writes to nearly all
// of them. The variant changes the bar's padding and the clear button's help here; the other
// differences are decided at each update.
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
    // Goes through the field's `textChanged` signal, the same path as typing, so list, count and
    // button are updated together.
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
    m_listView->setModel(m_model);
    // Parented to the view, which uses the delegate without owning it.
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
    applyFilter();
}

// The text in the filter field survives a new list and is applied to it at once, so a reload in
// the background doesn't undo the user's search.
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

// Runs for every edit of the field and every new list. It always filters from `m_list`, never from
// the last result, so deleting a letter can widen the list again.
void CompetitorsPane::applyFilter()
{
    const QString query = m_filter->text();
    m_filtered = competitors::filteredCompetitors(query, m_list);
    m_model->setEntries(m_filtered);
    // For one entry the sheet reads "1 match" under a filter and "1 competitor" without one; zero
    // takes the plural.
    const qsizetype n = m_filtered.size();
    // Whether the user filters is read from the text as typed: a filter of spaces still counts as one.
    if (m_variant == Variant::sheet && !query.isEmpty())
        m_count->setText(n == 1 ? tr("%1 match").arg(n) : tr("%1 matches").arg(n));
    else
        m_count->setText(n == 1 ? tr("%1 competitor").arg(n) : tr("%1 competitors").arg(n));
    m_clear->setVisible(!query.isEmpty());
    refresh();
    // Comes after `refresh` so the sheet's footer, which reads `filtered()`, changes when the pane
    // is already up to date.
    emit filteredChanged();
}

// The panel is brought up to date before it is shown, as `m_empty` is null until the first
// rebuild.
void CompetitorsPane::refresh()
{
    if (!m_filtered.isEmpty()) {
        m_body->setCurrentWidget(m_listView);
        return;
    }
    rebuildEmptyState();
    m_body->setCurrentWidget(m_empty);
}

void CompetitorsPane::rebuildEmptyState()
{
    // Here the raw text decides, as it does for the count label: spaces that match nothing lead to
    // "No matches".
    const bool filtering = !m_filter->text().isEmpty();
    const bool hasKeywords = !m_app.keywords().isEmpty();
    const QString shape = QStringLiteral("%1%2").arg(int(filtering)).arg(int(hasKeywords));
    // Typing further letters that still match nothing keeps the same key, so the panel and its
    // buttons stay instead of being rebuilt per keystroke.
    if (m_empty && shape == m_emptyShape)
        return;
    m_emptyShape = shape;
    if (m_empty) {
        m_body->removeWidget(m_empty);
        // Deferred because the rebuild may have been started by one of this panel's buttons, which
        // must live until its click has been handled.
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
    // The key "01" is the one case with a scan button. For "00" there is nothing to scan, and
    // under a filter the advice is to search differently.
    if (!filtering && hasKeywords) {
        QPushButton* scan = m_empty->addButton(tr("Scan all keywords now"), QString(),
                                               EmptyStatePanel::ButtonKind::prominent,
                                               QStringLiteral("scanAllKeywordsButton"));
        connect(scan, &QPushButton::clicked, this, &CompetitorsPane::scanRequested);
    }
    // The section already sits in Research, so the way there is offered by the sheet alone. It
    // appears with or without keywords, under slightly different wording.
    if (!filtering && m_variant == Variant::sheet) {
        QPushButton* research = m_empty->addButton(hasKeywords ? tr("Open Research tab") : tr("Open Research"),
                                                   QString(), EmptyStatePanel::ButtonKind::bordered,
                                                   QStringLiteral("openResearchButton"));
        connect(research, &QPushButton::clicked, this, &CompetitorsPane::researchRequested);
    }
    m_body->addWidget(m_empty);
}

// Sets up two watches that feed one timer, then loads at once. `app` and `nav` are kept by
// reference and must outlive the section; the timer and watches are its children and go with it.
CompetitorsSection::CompetitorsSection(AppRecord& app, ModelContext& context, AppNavigationModel& nav, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_pane(new CompetitorsPane(CompetitorsPane::Variant::section, app, this))
{
    setObjectName(QStringLiteral("competitorsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The Research header above already says what this section is; the pane starts right under it.
    column->addWidget(m_pane, 1);

    connect(m_pane, &CompetitorsPane::scanRequested, this, [this, &nav] {
        nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::scanAllKeywords, &m_app));
    });
    // A keyword added, removed or retermed, or a scan stored or dropped for one of the app's keywords, changes
    // the list; several in one turn (a scan run's save) aggregate once, on the next turn.
    auto* later = new QTimer(this);
    later->setSingleShot(true);
    // A zero interval fires once control returns to the event loop. Starting a running timer just
    // restarts it, so ten changes in one turn end in a single `reload`.
    later->setInterval(0);
    connect(later, &QTimer::timeout, this, &CompetitorsSection::reload);
    auto* keywords = new RecordWatch(app, RecordType::Keyword, FieldSet::all(), this);
    // `qOverload<>` picks the `start` without arguments; the list of changes isn't needed, as any
    // keyword change of this app counts.
    connect(keywords, &RecordWatch::changed, later, qOverload<>(&QTimer::start));
    // Watches the whole context rather than the app, so scans of other apps' keywords arrive here
    // too and the handler has to sort them out by owner.
    auto* ranks = new RecordWatch(context, RecordType::KeywordRank, fieldsOf<KeywordRank>({"topAppsJSON"}), this);
    connect(ranks, &RecordWatch::changed, this, [this, later](const QList<RecordChange>& changes) {
        for (const RecordChange& change : changes) {
            // A rank belongs to a keyword and that keyword to an app, so two steps up lead to the
            // app. A rank without an owner can't be placed and counts as a change, while the
            // former owner catches one moved away from this app's keywords.
            const Record* keyword = change.record->owner();
            const Record* former = change.formerOwner;
            if (!keyword || keyword->owner() == &m_app || (former && former->owner() == &m_app)) {
                later->start();
                // One relevant change is enough, since the reload reads everything anew.
                return;
            }
        }
    });
    // Called directly rather than through the timer, so the pane has its data when the constructor
    // returns.
    reload();
}

void CompetitorsSection::reload()
{
    ++m_aggregations;
    m_pane->setList(aggregate(m_app));
}

// Connects the pane before loading it, so the first list already updates the footer.
CompetitorsSheet::CompetitorsSheet(AppRecord& app, ModelContext&, AppNavigationModel& nav, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_pane(new CompetitorsPane(CompetitorsPane::Variant::sheet, app, this))
{
    setObjectName(QStringLiteral("competitorsSheet"));
    setWindowTitle(tr("Competitors"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(560, 420);
    resize(780, 600);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(styledLabel(tr("Competitors"), TextStyle::Title2, ColorRole::Primary, this, QFont::Bold));
    QLabel* subtitle = styledLabel(tr("Apps that keep showing up in your top-4 across keyword scans — your actual "
                                      "competition surfaces here."),
                                   TextStyle::Caption, ColorRole::Secondary, this);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    header->addLayout(titles, 1);
    auto* done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    header->addWidget(done, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(horizontalDivider(this));
    column->addWidget(m_pane, 1);
    column->addWidget(horizontalDivider(this));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    m_footer = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this);
    m_footer->setObjectName(QStringLiteral("competitorFooterLabel"));
    footer->addWidget(m_footer);
    footer->addStretch();
    column->addLayout(footer);

    // Shows how many entries are left after filtering, not the total: 12 competitors with 3
    // matches read "3 distinct competitors".
    const auto updateFooter = [this] {
        const qsizetype n = m_pane->filtered().size();
        m_footer->setText(n == 1 ? tr("%1 distinct competitor").arg(n) : tr("%1 distinct competitors").arg(n));
    };
    connect(m_pane, &CompetitorsPane::filteredChanged, this, updateFooter);
    // Leaves the intent with the navigation model before closing, so whoever reacts to the close
    // finds it there.
    connect(m_pane, &CompetitorsPane::scanRequested, this, [this, &nav] {
        nav.setPendingIntent(AppIntent::forApp(AppIntent::Kind::scanAllKeywords, &m_app));
        accept();
    });
    connect(m_pane, &CompetitorsPane::researchRequested, this, [this, &nav] {
        nav.setActiveView(AppView::research);
        accept();
    });
    auto* keywords = new RecordWatch(app, RecordType::Keyword, FieldSet::all(), this);
    // Fires for changes in a keyword's fields as well as its coming and going; `reload` compares
    // the number to tell them apart.
    connect(keywords, &RecordWatch::changed, this, &CompetitorsSheet::reload);
    reload();
    updateFooter();
}

QString CompetitorsSheet::footerText() const
{
    return m_footer->text();
}

void CompetitorsSheet::reload()
{
    // Only a change of the number of keywords aggregates again; a scan finishing meanwhile leaves the list.
    const qsizetype count = m_app.keywords().size();
    if (count == m_keywordCount)
        return;
    // Remembered even if the aggregation then yields an empty list after a store error, so the
    // next attempt waits for another change in number. The initial -1 makes the first call pass
    // the test above even with no keywords.
    m_keywordCount = count;
    m_pane->setList(aggregate(m_app));
}
