#include "keywords/views/KeywordGaugeDelegate.h"
#include "keywords/views/KeywordGauges.h"
#include "keywords/views/KeywordPainters.h"
#include "keywords/views/KeywordTableModel.h"
#include "keywords/views/KeywordsView.h"

#include "keywords/engine/EngineFixture.h"
#include "nav/AppNavigationModel.h"
#include "platform/prefs/PrefKeys.h"
#include "support/FakeHttpServer.h"
#include "support/PeakMemory.h"
#include "support/Shot.h"
#include "support/TestImages.h"
#include "support/Wait.h"
#include "ui/theme/ColorRole.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QHelpEvent>
#include <QPainter>
#include <QTableView>
#include <QToolTip>
#include <QtMath>

namespace {

using namespace enginetest;
using fake::Reply;
using testsupport::waitUntil;

// A PNG twice as wide as tall: red on its left half, blue on its right.
QByteArray widePng()
{
    QImage image(44, 22, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, 22, 22, Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Whether a pixel near `at` has `colour` (antialiased edges blend a little).
bool showsNear(const QImage& image, QPoint at, const QColor& colour, int tolerance = 40)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor pixel = image.pixelColor(at + QPoint(dx, dy));
            if (std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green())
                    + std::abs(pixel.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

class KeywordGaugesTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        images.route("GET", QStringLiteral("/red.png"), [](const fake::RecordedRequest&) {
            Reply reply(200);
            reply.body = testsupport::pngBytes(30, Qt::red);
            // Long enough for the table to be painted with the placeholder first.
            reply.delay = std::chrono::milliseconds(400);
            return reply;
        });
        images.route("GET", QStringLiteral("/wide.png"), [](const fake::RecordedRequest&) {
            Reply reply(200);
            reply.body = widePng();
            return reply;
        });
        app = addApp(ctx(), QStringLiteral("Notes"));
    }
    void TearDown() override
    {
        view.reset();
        StoreTest::TearDown();
    }

    QString address(const char* path) const { return images.origin() + QLatin1String(path); }
    qsizetype requestsFor(const char* path) const
    {
        qsizetype count = 0;
        for (const fake::RecordedRequest& r : images.requests())
            count += r.path == QLatin1String(path) ? 1 : 0;
        return count;
    }
    KeywordGaugeDelegate* gauges() const
    {
        return qobject_cast<KeywordGaugeDelegate*>(view->table()->itemDelegateForColumn(KeywordTableModel::rank));
    }
    // The painted parts of a cell, in the viewport's coordinates, as the table lays them out.
    QList<KeywordGaugeDelegate::Part> parts(int row, KeywordTableModel::Column column) const
    {
        QTableView* table = view->table();
        const QModelIndex index = view->model().index(row, column);
        QStyleOptionViewItem option;
        option.initFrom(table->viewport());
        option.font = table->font();
        option.rect = table->visualRect(index);
        option.widget = table;
        return gauges()->parts(option, index);
    }
    // The tooltip a hover over `at` shows.
    QString toolTipAt(QPoint at) const
    {
        QWidget* viewport = view->table()->viewport();
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
        const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return text;
    }

    fake::FakeHttpServer images;
    AppNavigationModel nav;
    AppRecord* app = nullptr;
    std::unique_ptr<KeywordsView> view;
};

TEST_F(KeywordGaugesTest, ARowPaintsItsRingsSparklineChipsAndIconsAndEachPartExplainsItself)
{
    // Five locales sell in the US; only en-US carries the term.
    for (const char* code : {"en-US", "es-US", "ko-US", "qq-US", "vi-US"})
        addLocale(ctx(), app, QString::fromLatin1(code), {}, {}, code == QByteArray("en-US") ? QStringLiteral("notes") : QString());
    const QString tops = TopAppSnapshot::encodeList({
        {1, QStringLiteral("Bear"), std::nullopt, address("/red.png")},
        {2, QStringLiteral("Notion"), std::nullopt, QStringLiteral("not a web address")},
        {3, QStringLiteral("Evernote"), std::nullopt, std::nullopt},
        {4, QStringLiteral("Obsidian"), std::nullopt, address("/wide.png")},
        {5, QStringLiteral("Craft"), std::nullopt, address("/fifth.png")},
    });
    Keyword* notes = addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"), false, 72, 72.4);
    Keyword* journal = addKeyword(ctx(), app, QStringLiteral("journal"), QStringLiteral("us"), false, 20, 10);
    int day = 1;
    for (const qint64 rank : {40, 25, 12})
        addRank(ctx(), notes, utc(2024, 5, day++), rank, tops);
    // Another row showing the same first icon: still one download.
    addRank(ctx(), journal, utc(2024, 5, day++), 90, tops);
    ctx().save();
    prefs().set(pref::KeywordsSortMode, QStringLiteral("Rank"));
    view = std::make_unique<KeywordsView>(*app, ctx(), nav);
    view->resize(1500, 520);
    view->show();
    QCoreApplication::processEvents();
    QTableView* table = view->table();
    ASSERT_EQ(view->model().rowCount(), 2);
    const int row = view->model().visibleRowOf(notes);

    // Until the icon arrives its place is the grey placeholder.
    ASSERT_TRUE(waitUntil([&] { return requestsFor("/red.png") == 1; }));
    const QList<KeywordGaugeDelegate::Part> icons = parts(row, KeywordTableModel::topApps);
    ASSERT_EQ(icons.size(), 4);  // the first four apps only
    const QPoint firstIcon = icons[0].rect.center().toPoint();
    EXPECT_FALSE(showsNear(table->viewport()->grab().toImage(), firstIcon, Qt::red));

    // It arrives and the column repaints by itself.
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* count) : count(count) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            *count += event->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter(&paints);
    table->viewport()->installEventFilter(&counter);
    ASSERT_TRUE(waitUntil([&] { return !gauges()->iconFor(address("/red.png")).isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return paints > 0; }));
    table->viewport()->removeEventFilter(&counter);
    const QImage shown = table->viewport()->grab().toImage();
    EXPECT_TRUE(showsNear(shown, firstIcon, Qt::red));
    // The wide icon fills its square, cropped from the middle: red on the left, blue on the right, nothing empty.
    const QRect wide = icons[3].rect.toRect();
    EXPECT_TRUE(showsNear(shown, wide.topLeft() + QPoint(4, 11), Qt::red));
    EXPECT_TRUE(showsNear(shown, wide.topLeft() + QPoint(17, 11), Qt::blue));
    EXPECT_TRUE(showsNear(shown, wide.topLeft() + QPoint(11, 2), Qt::red) || showsNear(shown, wide.topLeft() + QPoint(11, 2), Qt::blue));
    // A malformed address and a missing one show the grey placeholder.
    const QColor base = shown.pixelColor(QPoint(icons[3].rect.right() + 8, icons[3].rect.center().y()));
    for (const int i : {1, 2}) {
        const QColor placeholder = shown.pixelColor(icons[i].rect.center().toPoint());
        EXPECT_NE(placeholder, base) << i;
        EXPECT_LE(std::max({placeholder.red(), placeholder.green(), placeholder.blue()})
                      - std::min({placeholder.red(), placeholder.green(), placeholder.blue()}),
                  8)
            << i;
    }
    // One download per address, however many rows and repaints; no request for an address that is no web address.
    EXPECT_EQ(requestsFor("/red.png"), 1);
    EXPECT_EQ(requestsFor("/wide.png"), 1);
    EXPECT_EQ(requestsFor("/fifth.png"), 0);
    EXPECT_EQ(images.requestCount(), 2);

    // The rings: popularity 72 is green from 12 o'clock round past 3; difficulty 72.4 is red there, and its
    // arc stops short of 10 o'clock.
    const QPalette palette = table->palette();
    const auto ringPoint = [](const QRectF& ring, qreal degrees) {  // clockwise from 12 o'clock
        const qreal radius = (ring.width() - 3.5) / 2;
        const qreal a = qDegreesToRadians(degrees);
        return (ring.center() + QPointF(radius * std::sin(a), -radius * std::cos(a))).toPoint();
    };
    const QRectF popularity = parts(row, KeywordTableModel::popularity).at(0).rect;
    const QRectF difficulty = parts(row, KeywordTableModel::difficulty).at(0).rect;
    EXPECT_TRUE(showsNear(shown, ringPoint(popularity, 90), colors::color(ColorRole::Green, palette)));
    EXPECT_TRUE(showsNear(shown, ringPoint(difficulty, 90), colors::color(ColorRole::Red, palette)));
    EXPECT_FALSE(showsNear(shown, ringPoint(difficulty, 300), colors::color(ColorRole::Red, palette)));
    // The sparkline of 40, 25, 12 rises to a green end dot on its right edge.
    const QList<KeywordGaugeDelegate::Part> rank = parts(row, KeywordTableModel::rank);
    ASSERT_EQ(rank.size(), 2);  // the trend arrow and the sparkline
    const QRectF sparkline = rank[1].rect;
    EXPECT_TRUE(showsNear(shown, QPointF(sparkline.right() - 1, sparkline.top() + 18 * 11 / 199.0).toPoint(),
                          colors::color(ColorRole::Green, palette)));

    // Each painted part has its own tooltip; the rest of a cell has the column's.
    EXPECT_EQ(toolTipAt(firstIcon), QStringLiteral("Bear"));
    EXPECT_EQ(toolTipAt(icons[1].rect.center().toPoint()), QStringLiteral("Notion"));
    EXPECT_EQ(toolTipAt(popularity.center().toPoint()), QStringLiteral("Score 72 of 100 — strong (higher is better)"));
    EXPECT_EQ(toolTipAt(difficulty.center().toPoint()), QStringLiteral("Score 72 of 100 — low (lower is better)"));
    EXPECT_EQ(toolTipAt(rank[0].rect.center().toPoint()), QStringLiteral("Moved up 13 positions (#25 → #12)"));
    EXPECT_EQ(toolTipAt(sparkline.center().toPoint()),
              QStringLiteral("Trending up — rank improved from #40 to #12 over 3 scans (lower number = better position)."));
    EXPECT_EQ(toolTipAt(parts(row, KeywordTableModel::tier).at(0).rect.center().toPoint()),
              QStringLiteral("Tough Fight — Dominated by well-reviewed incumbents. Low ROI unless you have an edge."));
    // A first scan draws no trend arrow: the sparkline is the rank cell's only part.
    EXPECT_EQ(parts(view->model().visibleRowOf(journal), KeywordTableModel::rank).size(), 1);
    const QList<KeywordGaugeDelegate::Part> chips = parts(row, KeywordTableModel::country);
    ASSERT_EQ(chips.size(), 5);  // four flags and "+1"
    EXPECT_EQ(toolTipAt(chips[0].rect.center().toPoint()), QStringLiteral("English (United States) — in keyword field"));
    EXPECT_EQ(toolTipAt(chips[3].rect.center().toPoint()), QStringLiteral("qq-US — not in keyword field yet"));
    EXPECT_EQ(toolTipAt(chips[4].rect.center().toPoint()), QStringLiteral("vi-US"));
    const QRect popularityCell = table->visualRect(view->model().index(row, KeywordTableModel::popularity));
    EXPECT_TRUE(toolTipAt(QPoint(popularityCell.right() - 3, popularityCell.top() + 3)).startsWith("Heuristic 0–100 for demand"));
    EXPECT_EQ(view->model().index(row, KeywordTableModel::popularity).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("Score 72 of 100 — strong (higher is better); ~37k/wk"));
    EXPECT_EQ(view->model().index(row, KeywordTableModel::country).data(Qt::AccessibleTextRole).toString(),
              QStringLiteral("US: English (United States) — in keyword field; Spanish (United States) — not in keyword "
                             "field yet; Korean (United States) — not in keyword field yet; qq-US — not in keyword field "
                             "yet; vi-US"));

    testsupport::shoot(view.get(), QStringLiteral("keywords-gauges-wide.png"));
    view->resize(900, 520);
    testsupport::shoot(view.get(), QStringLiteral("keywords-gauges-narrow.png"));
}

// A store's icon is a download: a strip of one pixel is cut to the square before it is scaled, not scaled to fill
// it first (22 × 1.3 million pixels for this one).
TEST(TopAppIconTest, AStripCostsNoMoreThanASquareIcon)
{
    const auto filled = [](QSize size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::blue);
        return image;
    };
    const QImage square = filled(QSize(512, 512));
    const QImage strip = filled(QSize(1, 60000));
    QPixmap icon;
    const qint64 squarePeak = testsupport::peakKilobytes([&] { icon = keywordpaint::roundedIcon(square); });
    const qint64 stripPeak = testsupport::peakKilobytes([&] { icon = keywordpaint::roundedIcon(strip); });
    EXPECT_LE(stripPeak, 2 * std::max<qint64>(squarePeak, 8 * 1024)) << stripPeak << " KB";
    EXPECT_EQ(icon.size(), QSize(keywordpaint::kTopAppIconSide, keywordpaint::kTopAppIconSide));
}

TEST_F(KeywordGaugesTest, TheSmallWidgetsCarryTheFacesTextsAndLoadTheirIcon)
{
    MetricRing ring(59.5, true);
    EXPECT_EQ(ring.toolTip(), QStringLiteral("Score 60 of 100 — moderate (higher is better)"));
    EXPECT_EQ(ring.accessibleName(), ring.toolTip());
    ring.setValue(std::nullopt);
    EXPECT_EQ(ring.toolTip(), QStringLiteral("No score yet — scan to populate"));
    EXPECT_EQ(ring.accessibleName(), QStringLiteral("Score not available"));
    EXPECT_EQ(ring.sizeHint(), QSize(28, 28));
    // Shown, a new value moves the arc there in a moment, the texts at once.
    ring.setValue(20);
    ring.show();
    ring.setValue(80);
    EXPECT_EQ(ring.toolTip(), QStringLiteral("Score 80 of 100 — strong (higher is better)"));
    EXPECT_LT(ring.shownFraction(), 0.8);
    ASSERT_TRUE(waitUntil([&] { return qFuzzyCompare(ring.shownFraction(), 0.8); }));

    RankSparkline sparkline({12, std::nullopt, 30});
    EXPECT_EQ(sparkline.sizeHint(), QSize(64, 18));
    EXPECT_EQ(sparkline.accessibleName(), QStringLiteral("Rank trend"));
    EXPECT_EQ(sparkline.accessibleDescription(), sparkline.toolTip());
    EXPECT_TRUE(sparkline.toolTip().startsWith("Trending down"));

    RankTrendIndicator nothing(RankTrend{RankTrend::FirstScan{3}});
    EXPECT_TRUE(nothing.sizeHint().isEmpty());
    RankTrendIndicator down(RankTrend{RankTrend::Declined{3, 17, 14}});
    EXPECT_EQ(down.toolTip(), QStringLiteral("Dropped 14 positions (#3 → #17)"));
    EXPECT_EQ(down.accessibleName(), QStringLiteral("Dropped 14 positions, now ranked 17"));
    EXPECT_GT(down.sizeHint().width(), down.sizeHint().height());  // the arrow and the number

    TargetChip chip(KeywordTarget::hiddenGem);
    EXPECT_EQ(chip.toolTip(), QStringLiteral("High demand but shockingly low competition. Chase it."));
    EXPECT_EQ(chip.accessibleName(), QStringLiteral("Hidden Gem"));

    KeywordLocaleChips five({"de-DE", "en-US", "fr-FR", "xx-YY", "ja-JP"}, {"fr-FR"});
    const QList<QRectF> flags = keywordpaint::layoutLocaleChips(five.face(), 0, five.sizeHint().height() / 2.0,
                                                               keywordpaint::Fonts(five.font())).chips;
    ASSERT_EQ(flags.size(), 4);
    EXPECT_EQ(five.toolTipAt(flags[2].center().toPoint()), QStringLiteral("French (France) — in keyword field"));
    EXPECT_EQ(five.toolTipAt(flags[3].center().toPoint()), QStringLiteral("xx-YY — not in keyword field yet"));
    EXPECT_EQ(five.toolTipAt(QPoint(five.sizeHint().width() - 2, five.sizeHint().height() / 2)), QStringLiteral("ja-JP"));
    EXPECT_EQ(KeywordLocaleChips({}, {}).accessibleName(), QStringLiteral("No app locale targets this keyword's storefront"));

    // A non-square icon fills its 22 × 22 square, cropped; a malformed address never asks.
    TopAppIcon icon(address("/wide.png"), QStringLiteral("Obsidian"));
    TopAppIcon malformed(QStringLiteral("::not an address"), QStringLiteral("Craft"));
    EXPECT_EQ(icon.toolTip(), QStringLiteral("Obsidian"));
    ASSERT_TRUE(waitUntil([&] { return icon.hasImage(); }));
    const QImage drawn = icon.grab().toImage();
    EXPECT_EQ(drawn.size(), QSize(22, 22));
    EXPECT_TRUE(showsNear(drawn, {4, 11}, Qt::red));
    EXPECT_TRUE(showsNear(drawn, {17, 11}, Qt::blue));
    EXPECT_EQ(drawn.pixelColor(11, 1).alpha(), 255);  // not letter-boxed
    EXPECT_FALSE(malformed.hasImage());
    EXPECT_EQ(images.requestCount(), 1);
}

} // namespace
