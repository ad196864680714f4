/*
 * Builds a dialog showing one keyword: its metrics, rank history, leading apps, tags and an
 * editable note. The constructor lays out the widgets once, then subscribes to the keyword and its
 * rank and metrics records. A reported change leads to render(), which reads the record again and
 * refills the widgets, while the note has a path of its own in both directions. The flag
 * m_writingNote marks a note transfer in progress, so that the field and the record do not answer
 * each other. Scans are sorted oldest first for the chart and turned round by ScanHistoryModel,
 * from which ScanRowDelegate paints the rows.
 */
#include "keywords/tools/views/KeywordInspectorSheet.h"

#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/views/KeywordGauges.h"
#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "platform/http/RemoteImages.h"
#include "platform/system/Desktop.h"
#include "platform/text/Text.h"
#include "ui/chart/LineChartView.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Chip.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/IconFill.h"
#include "ui/widgets/PlainTextField.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/ShapeBox.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Oldest first; scans of one moment keep the order they were added in.
QList<KeywordRank*> scanList(const Keyword& keyword)
{
    // Sorting works on a local list. Scans added as A at 10:00, B at 9:00 and C at 10:00 come out
    // as B, A, C.
    QList<KeywordRank*> scans = keyword.ranks();
    std::stable_sort(scans.begin(), scans.end(),
                     [](const KeywordRank* a, const KeywordRank* b) { return a->scannedAt() < b->scannedAt(); });
    return scans;
}

// The 32-point icon of a top app, loaded once per address; the faint square while it loads or without one. The
// download is kept already cut and scaled to the square, so a paint scales nothing.
class AppIconSquare : public QWidget {
    static constexpr int kSide = 32;
    static_assert(kSide <= RemoteImages::kLargestDrawnSide, "downloaded icons are kept no larger");

public:
    AppIconSquare(const std::optional<QString>& address, QWidget* parent) : QWidget(parent)
    {
        // The size must be fixed before the image is requested, because size() below tells
        // iconFilled how large to cut the picture.
        setFixedSize(kSide, kSide);
        // A missing address is tried as an empty URL. When isWebAddress turns the URL down no
        // request starts, m_image stays null and paintEvent keeps drawing the faint square.
        const QUrl url(address.value_or(QString()));
        if (!desktop::isWebAddress(url))
            return;
        // The answer may come after render() has thrown this card away, so the callback goes
        // through a guarded pointer that turns null with the widget.
        const QPointer<AppIconSquare> self(this);
        // There are two ways to a picture: what request() returns is cut to size and kept at once,
        // and an image delivered later replaces it and asks for a repaint.
        m_image = iconFilled(RemoteImages::shared().request(url, this, [self](const QImage& image) {
            if (self) {
                self->m_image = iconFilled(image, self->size());
                self->update();
            }
        }), size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 6, 6);
        // The clip is set before the branch, so the placeholder and the picture get the same
        // rounded corners.
        painter.setClipPath(clip);
        if (m_image.isNull()) {
            QColor fill = colors::color(ColorRole::Secondary, palette());
            fill.setAlphaF(0.2f);
            painter.fillRect(rect(), fill);
            return;
        }
        painter.drawImage(QPoint(0, 0), m_image);
    }

private:
    QImage m_image;
};

// The note's field. A paste goes into the note's document once: the stock paste first copies the clipboard's text
// into a document of its own and then that document into the field's, which for a pasted page (100,000
// characters) is a second piece table, the text copied twice more and megabytes the system has to hand over
// afresh at every paste. The text, the cursor and the one undo step come out as the stock paste leaves them.
class NoteField : public PlainTextField {
public:
    using PlainTextField::PlainTextField;

protected:
    void insertFromMimeData(const QMimeData* source) override
    {
        // A plain field keeps only the text of a paste; whatever else comes (a picture alone) goes the stock way.
        if (isReadOnly() || !source || !source->hasText()) {
            PlainTextField::insertFromMimeData(source);
            return;
        }
        // The insertion goes through the field's own cursor, so selected text is replaced and
        // textChanged fires, which saves a pasted note just like a typed one.
        insertPlainText(source->text());
        // Inserting text does not scroll by itself; without this the end of a long paste could lie
        // below the visible part.
        ensureCursorVisible();
    }
};

} // namespace

// Every scan, newest first; rows are drawn only as they scroll into view.
class ScanHistoryModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Takes the list in scanList's order and by value, so the reversal leaves the caller's list
    // alone. For scans of the same moment the one added last ends up on top: B, A, C becomes C, A,
    // B.
    void setScans(QList<KeywordRank*> oldestFirst)
    {
        // The swap happens inside a model reset, so the view drops its old indexes and asks for
        // the row count again. The model holds pointers to the keyword's scans, not copies, so it
        // has to be given a new list whenever the scans change.
        beginResetModel();
        std::reverse(oldestFirst.begin(), oldestFirst.end());
        m_scans = std::move(oldestFirst);
        endResetModel();
    }
    // value() gives null for a row out of range, including the -1 of an invalid index; data() and
    // the delegate both rely on that instead of checking bounds.
    const KeywordRank* scanAt(int row) const { return m_scans.value(row); }

    // The list is flat: only the invisible root has rows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_scans.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the accessible text is served here, as the delegate paints straight from the scan.
        // The wording repeats what the delegate draws, date, time, then "#12" or "not top 200", so
        // a change to one belongs in the other too.
        const KeywordRank* scan = scanAt(index.row());
        if (!scan || role != Qt::AccessibleTextRole)
            return {};
        const QLocale locale = QLocale::system();
        const QDateTime at = scan->scannedAt().toLocalTime();
        const QString rank = scan->position() ? QStringLiteral("#%1").arg(*scan->position())
                                              : KeywordInspectorSheet::tr("not top 200");
        return locale.toString(at.date(), QLocale::ShortFormat) + u' ' + locale.toString(at.time(), QLocale::ShortFormat)
               + QStringLiteral(", ") + rank;
    }

private:
    QList<KeywordRank*> m_scans;
};

namespace {

// Paints a row from the scan itself rather than from the index's data. It keeps only a reference
// to the model, which must therefore exist for as long as rows are painted.
class ScanRowDelegate : public QStyledItemDelegate {
public:
    ScanRowDelegate(const ScanHistoryModel& model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const KeywordRank* scan = m_model.scanAt(index.row());
        if (!scan)
            return;
        const QLocale locale = QLocale::system();
        const QDateTime at = scan->scannedAt().toLocalTime();
        const QFont caption = textstyle::monospaced(TextStyle::Caption, option.font);
        // The text keeps 8 pixels clear of the right edge and one off the bottom, where the
        // divider is drawn along the full, unadjusted rectangle.
        const QRect row = option.rect.adjusted(0, 0, -8, -1);
        painter->save();
        painter->setFont(caption);
        const QString date = locale.toString(at.date(), QLocale::ShortFormat);
        painter->setPen(colors::color(ColorRole::Secondary, option.palette));
        painter->drawText(row, Qt::AlignLeft | Qt::AlignVCenter, date);
        painter->setPen(colors::color(ColorRole::Tertiary, option.palette));
        // The time starts 10 pixels after the measured date, so it moves with the locale's date
        // length: a date 60 pixels wide puts the time at 70. The measuring font has to be the one
        // the date was drawn with.
        painter->drawText(row.adjusted(QFontMetrics(caption).horizontalAdvance(date) + 10, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, locale.toString(at.time(), QLocale::ShortFormat));
        // An empty position means the scan found no rank, which is a result of its own and not a
        // missing scan; it is written out in a proportional font instead of as a number.
        if (const std::optional<qint64> position = scan->position()) {
            painter->setFont(textstyle::monospaced(option.font));
            painter->setPen(colors::color(keywords::rankColor(*position), option.palette));
            painter->drawText(row, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("#%1").arg(*position));
        } else {
            painter->setFont(textstyle::font(TextStyle::Caption, option.font));
            painter->setPen(colors::color(ColorRole::Secondary, option.palette));
            painter->drawText(row, Qt::AlignRight | Qt::AlignVCenter, KeywordInspectorSheet::tr("not top 200"));
        }
        // A divider under every row but the last.
        if (index.row() + 1 < m_model.rowCount()) {
            QColor line = colors::color(ColorRole::Secondary, option.palette);
            line.setAlphaF(0.25f);
            painter->setPen(line);
            painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // Five pixels above and below the text: a font 16 pixels high gives a row of 26. The
        // height depends on the font alone, which is what lets the view treat its rows as uniform.
        return {0, QFontMetrics(option.font).height() + 10};
    }

private:
    const ScanHistoryModel& m_model;
};

} // namespace

// The order matters: widgets first, then the watches, then the first render(), which uses almost
// every widget member without a null check. The keyword and context are held by reference and must
// outlive the dialog's use of them; a deleted keyword is recognised through isDeleted().
KeywordInspectorSheet::KeywordInspectorSheet(Keyword& keyword, ModelContext& context, QWidget* parent)
    : QDialog(parent), m_keyword(keyword), m_context(context)
{
    setObjectName(QStringLiteral("keywordInspectorSheet"));
    setWindowTitle(keyword.term());
    setMinimumSize(580, 440);
    resize(840, 700);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(horizontalDivider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setAccessibleName(tr("Keyword details"));
    scrollpage::setUp(*scroll);
    scroll->setFrameShape(QFrame::NoFrame);
    // A page: Tab walks its controls and the page follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    m_tileRow = new QWidget(body);
    m_tileRow->setObjectName(QStringLiteral("inspectorTiles"));
    // A layout made with a widget as parent installs itself there. The container and its layout
    // stay for the dialog's life, and renderTiles() only exchanges what is inside.
    new QHBoxLayout(m_tileRow);
    m_tileRow->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tileRow);

    // The order of the pages is a contract: renderChart() picks 0 for the placeholder and 1 for
    // the chart. The history stack below follows the same pattern, with render() choosing the
    // page.
    m_chartStack = new QStackedWidget(body);
    QLabel* chartPlaceholder = styledLabel(tr("Chart appears after the second scan."), TextStyle::Caption,
                                           ColorRole::Secondary, m_chartStack);
    chartPlaceholder->setAlignment(Qt::AlignCenter);
    chartPlaceholder->setMinimumHeight(200);
    m_chartStack->addWidget(chartPlaceholder);
    m_chart = new LineChartView(m_chartStack);
    m_chart->setObjectName(QStringLiteral("rankChart"));
    m_chart->setMinimumHeight(220);
    m_chartStack->addWidget(m_chart);
    column->addWidget(card(tr("Rank over time"), nullptr, m_chartStack));

    m_topApps = new QWidget(body);
    m_topApps->setObjectName(QStringLiteral("inspectorTopApps"));
    new QHBoxLayout(m_topApps);
    m_topApps->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card(tr("Top apps — latest scan"), nullptr, m_topApps));

    m_scanCount = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, body);
    m_scanCount->setObjectName(QStringLiteral("scanCount"));
    m_historyStack = new QStackedWidget(body);
    m_historyStack->addWidget(styledLabel(tr("No scans yet."), TextStyle::Caption, ColorRole::Secondary, m_historyStack));
    // Setting a model or a delegate on a view does not hand over ownership, so the model gets the
    // dialog as its parent and the delegate gets the list.
    m_historyModel = new ScanHistoryModel(this);
    m_history = new QListView(m_historyStack);
    m_history->setObjectName(QStringLiteral("scanHistory"));
    m_history->setModel(m_historyModel);
    m_history->setItemDelegate(new ScanRowDelegate(*m_historyModel, m_history));
    // The view may measure one row and use its size for the rest, which keeps a long history cheap
    // to lay out.
    m_history->setUniformItemSizes(true);
    m_history->setSelectionMode(QAbstractItemView::NoSelection);
    m_history->setFrameShape(QFrame::NoFrame);
    m_history->setMinimumHeight(160);
    m_historyStack->addWidget(m_history);
    column->addWidget(card(tr("Scan history"), m_scanCount, m_historyStack));

    m_tags = new QWidget(body);
    m_tags->setObjectName(QStringLiteral("inspectorTags"));
    new FlowLayout(4, m_tags);
    m_note = new NoteField(body);
    m_note->setObjectName(QStringLiteral("noteEditor"));
    m_note->setMinimumHeight(80);
    // The field is filled before textChanged is connected; the other way round, opening the dialog
    // would already write the note back and save it.
    m_note->setPlainText(keyword.notes());
    m_note->setAccessibleName(tr("Notes"));
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        // The flag is set while the watch below puts the record's text into the field. That also
        // fires textChanged, and without this check the text would go back to the record and be
        // saved again.
        if (m_writingNote || m_keyword.isDeleted())
            return;
        // Written as typed and saved at once: closing right after typing loses nothing.
        m_writingNote = true;
        m_keyword.setNotes(m_note->toPlainText());
        m_context.saveLeavingFailure();
        m_writingNote = false;
    });
    column->addWidget(card(tr("Notes"), m_tags, m_note));
    column->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);

    // The note is the editor's own; the rest of the keyword redraws the page.
    auto* keywordWatch = new RecordWatch(keyword, fieldsOf<Keyword>({"term", "country", "isFavorite", "addedAt", "tags"}),
                                         this);
    // The notes are left out of the watched fields, so typing does not rebuild tiles, cards and
    // tags at each keystroke. A deleted keyword has nothing left to show, so the dialog closes.
    connect(keywordWatch, &RecordWatch::changed, this, [this] {
        if (m_keyword.isDeleted())
            reject();
        else
            render();
    });
    auto* noteWatch = new RecordWatch(keyword, fieldsOf<Keyword>({"notes"}), this);
    connect(noteWatch, &RecordWatch::changed, this, [this] {
        // Equal text is left alone because setPlainText() would reset the cursor and the undo
        // history. This also covers a report of the user's own typing that arrives after the flag
        // has been cleared.
        if (m_keyword.isDeleted() || m_writingNote || m_note->toPlainText() == m_keyword.notes())
            return;
        m_writingNote = true;
        m_note->setPlainText(m_keyword.notes());
        m_writingNote = false;
    });
    // Ranks and metrics are records of their own, so changing them need not touch a field of the
    // keyword; each type gets its own watch. They do not close the dialog on deletion, as the
    // keyword's watch does that.
    for (const RecordType type : {RecordType::KeywordRank, RecordType::KeywordMetrics}) {
        auto* watch = new RecordWatch(keyword, type, FieldSet::all(), this);
        connect(watch, &RecordWatch::changed, this, [this] {
            if (!m_keyword.isDeleted())
                render();
        });
    }
    render();
}

KeywordInspectorSheet::~KeywordInspectorSheet() = default;

// Only the fixed words are set here. The term, storefront and date labels start empty and are
// filled by render(), which also shows or hides the heart and the metadata mark.
QWidget* KeywordInspectorSheet::buildHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(16, 16, 16, 16);
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_term = elidedStyledLabel(QString(), TextStyle::Title, ColorRole::Primary, header, QFont::Bold);
    m_term->setObjectName(QStringLiteral("inspectorTerm"));
    titleRow->addWidget(m_term);
    m_heart = new SymbolLabel(QStringLiteral("heart.fill"), ColorRole::Pink, TextStyle::Title3, header);
    titleRow->addWidget(m_heart);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    auto* facts = new QHBoxLayout;
    facts->setSpacing(6);
    facts->addWidget(styledLabel(tr("Storefront"), TextStyle::Caption, ColorRole::Secondary, header));
    m_country = styledLabel(QString(), TextStyle::Caption, ColorRole::Primary, header);
    m_country->setFont(textstyle::monospaced(m_country->font()));
    m_country->setObjectName(QStringLiteral("inspectorCountry"));
    facts->addWidget(m_country);
    facts->addWidget(styledLabel(QStringLiteral("·"), TextStyle::Caption, ColorRole::Secondary, header));
    m_added = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, header);
    facts->addWidget(m_added);
    // The separating dot shares a container with the mark, so hiding this one widget leaves no
    // stray dot behind.
    m_inMetadata = new QWidget(header);
    auto* metadata = new QHBoxLayout(m_inMetadata);
    metadata->setContentsMargins(0, 0, 0, 0);
    metadata->setSpacing(6);
    metadata->addWidget(styledLabel(QStringLiteral("·"), TextStyle::Caption, ColorRole::Secondary, m_inMetadata));
    auto* inMetadata = new SymbolTextLabel(QStringLiteral("checkmark.seal.fill"), tr("In metadata"), ColorRole::Blue,
                                           TextStyle::Caption, m_inMetadata);
    inMetadata->setObjectName(QStringLiteral("inMetadata"));
    metadata->addWidget(inMetadata);
    facts->addWidget(m_inMetadata);
    facts->addStretch(1);
    column->addLayout(facts);
    row->addLayout(column, 1);
    auto* close = new QPushButton(tr("Close"), header);
    close->setObjectName(QStringLiteral("closeButton"));
    // Closing counts as a rejection but discards nothing, since the note is written to the record
    // during typing.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close, 0, Qt::AlignTop);
    return header;
}

// The content and the optional header widget become children of the panel through its layout,
// whatever parent they were made with. A null headerExtra leaves the heading alone in its row.
QWidget* KeywordInspectorSheet::card(const QString& heading, QWidget* headerExtra, QWidget* content)
{
    auto* panel = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.0, 10}, this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(8);
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(styledLabel(heading, TextStyle::Headline, ColorRole::Primary, panel));
    headerRow->addStretch(1);
    if (headerExtra)
        headerRow->addWidget(headerExtra);
    column->addLayout(headerRow);
    column->addWidget(content);
    return panel;
}

// Reads the label as drawn: "#12", a dash without scans, or the translated "not top 200". It is
// empty when there is no label.
QString KeywordInspectorSheet::currentRankText() const
{
    return m_rank ? m_rank->text() : QString();
}

QString KeywordInspectorSheet::scanCountText() const
{
    return m_scanCount->text();
}

bool KeywordInspectorSheet::showsChart() const
{
    // Asks the stack for its visible page, so the answer follows the decision renderChart() took
    // last.
    return m_chartStack->currentWidget() == m_chart;
}

int KeywordInspectorSheet::topAppCount() const
{
    // Cards are found by the object name that renderTopApps() gives them, so the "No scan data
    // yet." label is not counted. The two names must stay the same.
    return int(m_topApps->findChildren<QWidget*>(QStringLiteral("topAppCard"), Qt::FindDirectChildrenOnly).size());
}

// Can run any number of times, as each part either overwrites its widget's value or clears its row
// first. The note is left out on purpose: refilling it here would disturb someone who is typing.
void KeywordInspectorSheet::render()
{
    m_term->setText(m_keyword.term());
    m_term->setToolTip(plainToolTip(m_keyword.term()));
    m_heart->setVisible(m_keyword.isFavorite());
    m_country->setText(m_keyword.country().toUpper());
    m_added->setText(tr("Added %1").arg(QLocale::system().toString(m_keyword.addedAt().toLocalTime().date(),
                                                                     QLocale::ShortFormat)));
    m_inMetadata->setVisible(m_keyword.isInKeywordsField());
    renderTiles();
    renderChart();
    renderTopApps();
    const QList<KeywordRank*> scans = scanList(m_keyword);
    m_scanCount->setText(text::countedNoun(scans.size(), tr("scan")));
    m_historyModel->setScans(scans);
    m_historyStack->setCurrentIndex(scans.isEmpty() ? 0 : 1);
    renderTags();
}

void KeywordInspectorSheet::renderTiles()
{
    // The tiles are small pure views of values; a change makes them again.
    QLayout* row = m_tileRow->layout();
    // The old rank label goes with the old tiles, so m_rank is reset right after and points to a
    // new label only further down.
    clearLayout(row);
    m_rank = nullptr;
    // Gauges arrive without a parent; the panel adopts them here and then owns them. The optional
    // widget goes between gauge and caption.
    const auto tile = [this, row](QWidget* gauge, const QString& caption, QWidget* under = nullptr) {
        auto* panel = new TintedPanel({std::nullopt, 1.0, ColorRole::Secondary, 0.0, 10}, m_tileRow);
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(10, 12, 10, 12);
        column->setSpacing(6);
        gauge->setParent(panel);
        column->addWidget(gauge, 0, Qt::AlignHCenter);
        if (under) {
            under->setParent(panel);
            column->addWidget(under, 0, Qt::AlignHCenter);
        }
        column->addWidget(styledLabel(caption, TextStyle::Caption, ColorRole::Secondary, panel), 0, Qt::AlignHCenter);
        row->addWidget(panel);
    };
    const KeywordMetrics* metrics = m_keyword.metrics();
    // A keyword without metrics and metrics without this value both reach the ring as an empty
    // optional, so unknown is never passed as 0.
    tile(new MetricRing(metrics ? metrics->popularity() : std::nullopt, true, 42, 3.5), tr("Popularity"));
    tile(new MetricRing(metrics ? metrics->difficulty() : std::nullopt, false, 42, 3.5), tr("Difficulty"));
    tile(new TargetChip(m_keyword.target()), tr("Target"));

    const KeywordRank* latest = m_keyword.latestRank();
    QWidget* trend = nullptr;
    // Three cases are kept apart: never scanned, scanned with a rank, and scanned without one. A
    // latest position of 12 shows "#12" in its rank colour. Only that case makes a trend
    // indicator; in the others trend stays null and the tile leaves its place out.
    if (!latest) {
        m_rank = styledLabel(QStringLiteral("—"), TextStyle::Title, ColorRole::Secondary, nullptr);
    } else if (const std::optional<qint64> position = latest->position()) {
        m_rank = styledLabel(QStringLiteral("#%1").arg(*position), TextStyle::Title, keywords::rankColor(*position), nullptr,
                             QFont::Bold);
        trend = new RankTrendIndicator(m_keyword.trend());
    } else {
        m_rank = styledLabel(tr("not top 200"), TextStyle::Callout, ColorRole::Secondary, nullptr);
    }
    m_rank->setObjectName(QStringLiteral("currentRank"));
    tile(m_rank, tr("Current rank"), trend);
}

void KeywordInspectorSheet::renderChart()
{
    const QList<KeywordRank*> scans = scanList(m_keyword);
    // Two scans make a chart, ranked or not; an unranked one has no mark and the line joins its neighbours.
    m_chartStack->setCurrentIndex(scans.size() >= 2 ? 1 : 0);
    // With fewer than two scans the chart's model is left as it was, since the placeholder covers
    // it. The check also makes first() and last() below valid.
    if (scans.size() < 2)
        return;
    // Time becomes seconds since the epoch on the x axis and rank the y value. Scans ranked 5,
    // none and 9 give two points, not three, and no made-up rank for the middle one.
    QList<LineChartModel::Point> points;
    for (const KeywordRank* scan : scans) {
        if (scan->position())
            points.append({double(scan->scannedAt().toSecsSinceEpoch()), double(*scan->position())});
    }
    LineChartModel::Options options;
    // Rank 1 is the best, so the axis is turned over and a climbing line means a better place.
    options.reversedY = true;
    options.yLabel = [](double value) {
        // Ranks are whole numbers, so an axis step at 2.5 gets no label while one at 3 reads "#3".
        return value == std::floor(value) ? QStringLiteral("#%1").arg(qint64(value)) : QString();
    };
    options.xLabel = [](double seconds) {
        return QLocale::system().toString(QDateTime::fromSecsSinceEpoch(qint64(seconds)).toLocalTime().date(),
                                          QLocale::ShortFormat);
    };
    // The x range comes from all scans, not from the points. If the first and last of four scans
    // are unranked, the line covers only the middle, yet the axis still spans the whole period;
    // with no ranked scan at all the range is still defined.
    m_chart->setModel(LineChartModel(points, double(scans.first()->scannedAt().toSecsSinceEpoch()),
                                     double(scans.last()->scannedAt().toSecsSinceEpoch()), options));
}

void KeywordInspectorSheet::renderTopApps()
{
    QLayout* row = m_topApps->layout();
    clearLayout(row);
    const QList<TopAppSnapshot> apps = m_keyword.latestTopApps();
    if (apps.isEmpty()) {
        // The message sits in the same row as the cards would, so the next call clears it along
        // with everything else.
        row->addWidget(styledLabel(tr("No scan data yet."), TextStyle::Caption, ColorRole::Secondary, m_topApps));
        return;
    }
    // mid() returns what there is when the list is shorter, so two apps give two cards.
    for (const TopAppSnapshot& app : apps.mid(0, 4)) {
        auto* cardBox = new TintedPanel({ColorRole::Secondary, 0.06, ColorRole::Secondary, 0.0, 6}, m_topApps);
        cardBox->setObjectName(QStringLiteral("topAppCard"));
        auto* column = new QVBoxLayout(cardBox);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(4);
        column->addWidget(new AppIconSquare(app.iconURL, cardBox));
        // Names from the store search can run to hundreds of characters: each card takes a share of the row.
        QLabel* name = elidedStyledLabel(app.name, TextStyle::Caption, ColorRole::Primary, cardBox, QFont::Bold);
        column->addWidget(name);
        if (app.artistName)
            column->addWidget(elidedStyledLabel(*app.artistName, TextStyle::Caption2, ColorRole::Secondary, cardBox));
        column->addStretch(1);
        // The stretch argument belongs to the box layout and not to QLayout, hence the cast; it
        // holds because the constructor gives m_topApps a QHBoxLayout. An equal stretch of 1
        // divides the width evenly among the cards.
        static_cast<QHBoxLayout*>(row)->addWidget(cardBox, 1);
    }
}

void KeywordInspectorSheet::renderTags()
{
    QLayout* flow = m_tags->layout();
    clearLayout(flow);
    for (const QString& tag : m_keyword.tags()) {
        ChipLook look;
        look.role = ColorRole::Secondary;
        look.fillOpacity = 0.12;
        look.strokeOpacity = 0;
        look.radius = 4;
        look.padding = {5, 2, 5, 2};
        ShapeBox* chipBox = chip::box(look, m_tags);
        chip::addText(chipBox, tag, ColorRole::Secondary, TextStyle::Caption2, QFont::Normal);
        flow->addWidget(chipBox);
    }
    // The chips sit in the header of the notes card; without tags the container is hidden so that
    // it takes no room beside the heading.
    m_tags->setVisible(!m_keyword.tags().isEmpty());
}
