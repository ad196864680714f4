/*
 * Shows the tracked keywords of one app and locale as a collapsible strip of chips.
 * refreshKeywords is the centre: it runs at construction, on a new locale and when keywords or
 * their ranks come or go, reads the list into m_cached, and has the texts, the chips and the
 * visible page follow from it. rebuildChips replaces the chips and fitChips sets their widths,
 * which also happens when the viewport is resized. A chip measures and paints itself with the same
 * fonts and constants, and a click on it opens its keyword through the navigation model.
 */
#include "markets/views/MarketsKeywordPanel.h"

#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/engine/TargetLabel.h"
#include "model/RecordWatch.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "nav/AppNavigationModel.h"
#include "platform/system/Log.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/ShownText.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/FocusRingStyle.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/SidewaysStrip.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"

#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Pixel measures shared by the size hints, dotRect and paintEvent. Measuring and drawing agree
// only while all of them use these.
constexpr int kPadX = 8;
constexpr int kPadY = 6;
constexpr int kDot = 6;

// Measuring and painting both take the font from here; a weight set in just one place would make
// the term's measured width wrong.
QFont termFont(const QFont& base)
{
    QFont font = textstyle::font(TextStyle::Caption, base);
    font.setWeight(QFont::Medium);
    return font;
}

// The base font has no effect: the monospaced style alone decides. The parameter keeps the calls
// alike to those of termFont.
QFont rankFont(const QFont& base)
{
    Q_UNUSED(base);
    return textstyle::monospaced(TextStyle::Caption2);
}

} // namespace

KeywordChip::KeywordChip(const keywordpanel::PanelKeyword& entry, AppNavigationModel& nav, QWidget* parent)
    : QAbstractButton(parent)
    , m_entry(entry)
{
    setObjectName(QStringLiteral("keywordChip"));
    setCursor(Qt::PointingHandCursor);
    const QString label = targetLabel(entry.keyword->target());
    setToolTip(tr("%1 — %2. Click to open in Research.").arg(term(), label));
    setAccessibleName(term());
    Keyword* keyword = entry.keyword;
    // The record can be deleted while its chip is still on screen, hence the test at the click.
    // The navigation model is the context object, so the connection ends with it as well as with
    // the chip.
    connect(this, &QAbstractButton::clicked, &nav, [&nav, keyword] {
        if (!keyword->isDeleted())
            nav.openKeyword(*keyword);
    });
}

QString KeywordChip::term() const
{
    // Laid out and elided on every paint: a stored term far longer than a chip is cut before it is measured.
    return text::shownName(m_entry.keyword->term());
}

// The wider of two lines decides: the term with its star, or the rank with its dot. Take a
// favourite whose term measures 40.3, a rank text of 30 and line heights of 15 and 12. The first
// line is 41 + 12 + 4 = 57, the second 30 + 4 + 6 = 40, so the chip asks for 57 + 16 = 73 by 15 +
// 2 + 12 + 12 = 41.
QSize KeywordChip::sizeHint() const
{
    const QFontMetrics termMetrics(termFont(font()));
    const QFontMetrics rankMetrics(rankFont(font()));
    // Rounded up from the fractional width that elision measures against: the whole-pixel advance can fall a
    // fraction short of it, and the chip would then cut its own term.
    int first = int(std::ceil(QFontMetricsF(termFont(font())).horizontalAdvance(term())));
    // The star is a square as high as the rank line, followed by a gap of 4, the same step
    // paintEvent takes before the term.
    if (m_entry.keyword->isFavorite())
        first += rankMetrics.height() + 4;
    const int second = rankMetrics.horizontalAdvance(rankText()) + 4 + kDot;
    return {std::max(first, second) + 2 * kPadX, termMetrics.height() + 2 + rankMetrics.height() + 2 * kPadY};
}

// The floor fitChips respects: room for about three letters and "…", or the whole rank line with
// its dot if that is wider. The height is that of sizeHint, so a narrowed chip stays level with
// its neighbours.
QSize KeywordChip::minimumSizeHint() const
{
    const QFontMetrics termMetrics(termFont(font()));
    const QFontMetrics rankMetrics(rankFont(font()));
    const int first = termMetrics.horizontalAdvance(QStringLiteral("abc\u2026"));
    const int second = rankMetrics.horizontalAdvance(rankText()) + 4 + kDot;
    return {std::max(first, second) + 2 * kPadX, sizeHint().height()};
}

// Places the dot after the rank text, centred on its line. With a rank text of 30 and line heights
// of 15 and 12, x is 8 + 30 + 4 = 42 and y is 23 + 3 = 26. Painting and the dot's tooltip both use
// this, so the hover area follows the drawing.
QRect KeywordChip::dotRect() const
{
    const QFontMetrics termMetrics(termFont(font()));
    const QFontMetrics rankMetrics(rankFont(font()));
    const int lineTop = kPadY + termMetrics.height() + 2;
    const int x = kPadX + rankMetrics.horizontalAdvance(rankText()) + 4;
    return {x, lineTop + (rankMetrics.height() - kDot) / 2, kDot, kDot};
}

void KeywordChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1-pixel outline on whole pixels and keeps it within the widget
    // instead of half cut off at the edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QColor fill = colors::color(ColorRole::Secondary, palette());
    fill.setAlphaF(isDown() ? 0.16f : 0.08f);
    painter.fillPath(shape, fill);
    QColor stroke = colors::color(ColorRole::Secondary, palette());
    stroke.setAlphaF(0.2f);
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(shape);

    const QFont termF = termFont(font());
    const QFont rankF = rankFont(font());
    const QFontMetrics termMetrics(termF);
    const QFontMetrics rankMetrics(rankF);
    int x = kPadX;
    if (m_entry.keyword->isFavorite()) {
        const QPixmap star = symbols::icon(QStringLiteral("star.fill"), ColorRole::Yellow)
                                 .pixmap(rankMetrics.height(), rankMetrics.height());
        // Centred on the term's line: with line heights of 15 and 12 the star sits 1 pixel below
        // the padding.
        painter.drawPixmap(x, kPadY + (termMetrics.height() - rankMetrics.height()) / 2, star);
        x += rankMetrics.height() + 4;
    }
    painter.setFont(termF);
    painter.setPen(colors::color(ColorRole::Primary, palette()));
    // Elided to the width left after the star and the right padding, so a chip narrowed by
    // fitChips ends its term in "…".
    painter.drawText(QRect(x, kPadY, width() - x - kPadX, termMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     termMetrics.elidedText(term(), Qt::ElideRight, width() - x - kPadX));
    painter.setFont(rankF);
    painter.drawText(QRect(kPadX, kPadY + termMetrics.height() + 2, width(), rankMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, rankText());
    // With no pen the dot is the bare fill; an outline would add to its diameter.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::color(keywords::targetFace(m_entry.keyword->target()).color, palette()));
    painter.drawEllipse(dotRect());
    // QAbstractButton draws nothing by itself, so the keyboard focus has to be painted here too.
    FocusRingStyle::drawFocusFrame(painter, *this);
}

bool KeywordChip::event(QEvent* event)
{
    // The dot names the class; the rest of the chip says what a click does.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // A dot of 6 pixels is hard to hit, so 3 more on each side make a target of 12. Returning
        // true keeps the base class from showing the chip's general tooltip instead.
        if (dotRect().adjusted(-3, -3, 3, 3).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), targetLabel(m_entry.keyword->target()), this);
            return true;
        }
    }
    return QAbstractButton::event(event);
}

MarketsKeywordPanel::MarketsKeywordPanel(AppRecord& app, ModelContext& context, AppNavigationModel& nav,
                                         const QString& locale, QWidget* parent)
    : QWidget(parent)
    , m_app(app)
    , m_nav(nav)
    , m_locale(locale)
{
    setObjectName(QStringLiteral("marketsKeywordPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new TintedPanel({std::nullopt, 0.4, ColorRole::Secondary, 0.0, 0}, this);
    outer->addWidget(panel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 8, 14, 8);
    header->setSpacing(8);
    m_chevron = new QToolButton(panel);
    m_chevron->setObjectName(QStringLiteral("collapseButton"));
    m_chevron->setAutoRaise(true);
    // The chevron flips the state held in m_collapsed; setCollapsed then updates the icon, the
    // body and the spoken name together.
    connect(m_chevron, &QToolButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
    header->addWidget(m_chevron);
    header->addWidget(new SymbolLabel(QStringLiteral("key"), ColorRole::Teal, TextStyle::Callout, panel));
    m_title = styledLabel(QString(), TextStyle::Callout, ColorRole::Primary, panel, QFont::DemiBold);
    m_title->setObjectName(QStringLiteral("panelTitle"));
    header->addWidget(m_title);
    m_count = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, panel);
    m_count->setObjectName(QStringLiteral("panelCount"));
    header->addWidget(m_count);
    header->addStretch(1);
    auto* open = new QPushButton(tr("Open in Research"), panel);
    open->setObjectName(QStringLiteral("openInResearchButton"));
    open->setFlat(true);
    open->setToolTip(tr("Switch to Research for the full keyword table — rankings, search-volume, trends, and "
                        "add/scan controls."));
    open->setAccessibleDescription(tr("Opens the Research workspace, which has the full keyword table for this app."));
    connect(open, &QPushButton::clicked, this, &MarketsKeywordPanel::openResearch);
    header->addWidget(open);
    column->addLayout(header);

    // Two pages whose order matters: the chip strip is added first as index 0 and the empty
    // message second as index 1, and refreshKeywords picks them by those numbers.
    m_body = new QStackedWidget(panel);
    auto* scroll = new QScrollArea(m_body);
    scroll->setObjectName(QStringLiteral("chipScroll"));
    // A frameless strip has nowhere to show focus; Tab walks the chips and the strip follows the focus.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scrollpage::setUp(*scroll);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    sidewaysstrip::setUp(*scroll);
    m_chipViewport = scroll->viewport();
    // The viewport, not the panel, decides how much of the strip can be seen, so its resize events
    // are the ones watched for refitting the chips.
    m_chipViewport->installEventFilter(this);
    auto* strip = new QWidget(scroll);
    strip->setAutoFillBackground(false);
    m_chipRow = new QHBoxLayout(strip);
    m_chipRow->setContentsMargins(14, 8, 14, 8);
    m_chipRow->setSpacing(8);
    m_chipRow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_moreButton = new QPushButton(strip);
    m_moreButton->setObjectName(QStringLiteral("moreButton"));
    m_moreButton->setFlat(true);
    m_moreButton->setContentsMargins(6, 0, 6, 0);
    connect(m_moreButton, &QPushButton::clicked, this, &MarketsKeywordPanel::openResearch);
    // Added before any chip exists. rebuildChips inserts the chips in front of it, which keeps it
    // last in the row.
    m_chipRow->addWidget(m_moreButton);
    scroll->setWidget(strip);
    m_body->addWidget(scroll);

    auto* empty = new QWidget(m_body);
    auto* emptyRow = new QHBoxLayout(empty);
    emptyRow->setContentsMargins(14, 10, 14, 10);
    emptyRow->setSpacing(10);
    emptyRow->addWidget(new SymbolLabel(QStringLiteral("tray"), ColorRole::Secondary, TextStyle::Body, empty));
    m_emptyText = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, empty);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    emptyRow->addWidget(m_emptyText);
    emptyRow->addStretch(1);
    m_addButton = new QPushButton(symbols::icon(QStringLiteral("plus"), ColorRole::Primary), tr("Add in Research"), empty);
    m_addButton->setObjectName(QStringLiteral("addInResearchButton"));
    m_addButton->setToolTip(
        tr("Switch to Research to add keywords for this storefront — they'll show up here once tracked."));
    connect(m_addButton, &QPushButton::clicked, this, &MarketsKeywordPanel::openResearch);
    emptyRow->addWidget(m_addButton);
    m_body->addWidget(empty);
    column->addWidget(m_body);

    // Counts are what move the list: a keyword or a scan that comes or goes, never an edit of either.
    auto* keywordWatch = new RecordWatch(app, RecordType::Keyword, FieldSet(), this);
    connect(keywordWatch, &RecordWatch::changed, this, &MarketsKeywordPanel::refreshKeywords);
    // Ranks are watched across the whole context, so changes for other apps arrive here as well
    // and are sorted out in the handler.
    auto* scanWatch = new RecordWatch(context, RecordType::KeywordRank, FieldSet(), this);
    connect(scanWatch, &RecordWatch::changed, this, [this](const QList<RecordChange>& changes) {
        for (const RecordChange& change : changes) {
            // A rank without a keyword can't be matched to an app, so it counts as possibly this
            // one's. One refresh reads the whole list again, so the loop stops at the first change
            // that matters.
            const Keyword* keyword = static_cast<KeywordRank*>(change.record)->keyword();
            if (!keyword || keyword->app() == &m_app) {
                refreshKeywords();
                return;
            }
        }
    });
    // Sets the chevron's icon and the body's visibility, which have no value until now; the
    // refresh then fills in the texts and chips.
    setCollapsed(false);
    refreshKeywords();
}

// A refresh deletes and remakes every chip, so setting the same locale again is stopped early.
void MarketsKeywordPanel::setLocale(const QString& locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    refreshKeywords();
}

// Only hides the body. The chips are kept and go on being refreshed, so expanding has nothing to
// load.
void MarketsKeywordPanel::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    m_chevron->setIcon(symbols::icon(collapsed ? QStringLiteral("chevron.right") : QStringLiteral("chevron.down"),
                                     ColorRole::Secondary));
    m_body->setVisible(!collapsed);
    nameChevron();
}

// The chevron shows only a symbol; a screen reader says what pressing it does to which keywords.
void MarketsKeywordPanel::nameChevron()
{
    const QString language = localenames::englishName(m_locale);
    m_chevron->setAccessibleName(m_collapsed ? tr("Expand tracked keywords for %1").arg(language)
                                             : tr("Collapse tracked keywords for %1").arg(language));
}

// Searches all levels below the body, as the chips sit inside the scroll area's strip. The list is
// a copy, which lets rebuildChips delete chips while walking it.
QList<KeywordChip*> MarketsKeywordPanel::chips() const
{
    return m_body->findChildren<KeywordChip*>();
}

void MarketsKeywordPanel::refreshKeywords()
{
    const QString country = countryCode();
    try {
        // A deleted app counts as having no keywords and is not queried. m_cached is assigned only
        // if the call returns, so after an exception the lines below work on the previous list.
        m_cached = m_app.isDeleted() ? QList<keywordpanel::PanelKeyword>() : keywordpanel::panelKeywords(m_app, country);
    } catch (const std::exception& e) {
        // An unreadable store leaves the chips as they were; the keyword screen reports the store itself.
        diag::log(QStringLiteral("Markets"), QStringLiteral("keyword panel not refreshed: %1").arg(QString::fromUtf8(e.what())));
    }
    m_title->setText(tr("Tracked keywords for %1").arg(localenames::englishName(m_locale)));
    nameChevron();
    m_count->setText(tr("%1 tracked").arg(m_cached.size()));
    // The lookup takes the country code as it is; upper case is for display.
    m_emptyText->setText(tr("No keywords tracked for %1 yet.").arg(country.toUpper()));
    m_addButton->setAccessibleName(tr("Add keywords for %1 in Research").arg(country.toUpper()));
    rebuildChips();
    // Page 1 holds the empty message with its add button, page 0 the chips.
    m_body->setCurrentIndex(m_cached.isEmpty() ? 1 : 0);
}

void MarketsKeywordPanel::rebuildChips()
{
    for (KeywordChip* chip : chips())
        delete chip;
    QWidget* strip = m_moreButton->parentWidget();
    // At most kMaxChips become widgets, and the button stands for the rest. Were the limit 20, 27
    // keywords would give 20 chips and "+ 7 more", while 20 or fewer would hide the button.
    const qsizetype shown = std::min(m_cached.size(), kMaxChips);
    for (qsizetype i = 0; i < shown; ++i)
        m_chipRow->insertWidget(int(i), new KeywordChip(m_cached.at(i), m_nav, strip));
    const qsizetype beyond = m_cached.size() - shown;
    m_moreButton->setVisible(beyond > 0);
    m_moreButton->setText(tr("+ %1 more").arg(beyond));
    // New chips have no width limit yet, and no resize event need follow a rebuild, so they are
    // fitted here.
    fitChips();
}

bool MarketsKeywordPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_chipViewport && event->type() == QEvent::Resize)
        fitChips();
    // The event is only observed: passing it on lets the viewport handle its resize as usual.
    return QWidget::eventFilter(watched, event);
}

// A chip is never wider than the strip it stands in, and one that would run past the strip's visible end (the
// strip at rest) ends there instead: a long term (a stored term may hold hundreds of characters) ends in "…", whole
// in the tooltip and to a screen reader, instead of running past the pane and the window with its end unseen. The
// chips beyond the end are the strip's to scroll to, as Tab and the wheel do; its edge fades where it goes on.
void MarketsKeywordPanel::fitChips()
{
    const QMargins margins = m_chipRow->contentsMargins();
    const int end = m_chipViewport->width() - margins.right();
    const int widest = end - margins.left();
    int x = margins.left();
    // In the row's order, which is the order the chips were made in.
    for (KeywordChip* chip : chips()) {
        const int least = chip->minimumSizeHint().width();
        // Take a viewport of 300, margins of 14, spacing of 8 and a least width of 60: end is 286
        // and widest 272. A first chip wanting 200 gets it, and x moves to 222. A second wanting
        // 120 has 64 left, enough for its least, so it ends at 286. For a third nothing is left,
        // so it lies beyond the visible end and is limited only by widest.
        const int room = end - x >= least ? end - x : widest;
        // The least width wins over the room, so in a very narrow strip a chip may be wider than
        // the view but keeps its rank line whole.
        const int width = std::max(least, std::min(chip->sizeHint().width(), room));
        chip->setMaximumWidth(width);
        x += width + m_chipRow->spacing();
    }
}

// Shared by the header button, the "more" button and the add button. It only switches the view;
// neither the locale nor a keyword is passed along.
void MarketsKeywordPanel::openResearch()
{
    m_nav.setActiveView(AppView::research);
}
