// Every toast and passing banner of the program, in the running program: the first one a fresh window shows has its
// whole text, as wide as it needs or wrapped between words, never cut short for want of a width it had no reason to
// lack; every button on one stays readable under the pointer; and nothing of what it floats over shows through it.
// Screenshots of each hovered button go to QUORVIX_SHOT_DIR when it is set.
#include "app/FloatingMessages.h"
#include "nav/AppNavigationModel.h"
#include "support/ClippedText.h"
#include "support/ElidedText.h"
#include "support/InactivePalette.h"
#include "support/QStringPrinter.h"
#include "support/Shot.h"
#include "support/ToolTips.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/WrapAnywhereLabel.h"
#include "keywords/views/CoverageCard.h"
#include "model/records/Localization.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class FloatingMessagesTest : public floating::ProgramTest {
protected:
    // Shows `message` over its workspace and hands back its floating widget once it stands in its place, held there
    // until the test lets it go (floating::release) or ends.
    QWidget* show(const floating::Message& message)
    {
        root->nav().setActiveView(message.view);
        testsupport::settle();
        message.show(*window);
        floating::hold(*window, message);
        QWidget* shown = nullptr;
        waitUntil([&] {
            shown = testsupport::shownChild<QWidget>(*window, message.name);
            return shown != nullptr;
        });
        testsupport::settle();
        return shown;
    }
};

// What a label paints of its text, line by line, joined by spaces: a line broken inside a word shows as a space in it.
QString paintedText(QLabel* label)
{
    QStringList lines;
    for (const testsupport::elided::PaintedLine& line : testsupport::elided::paintedLines(label))
        lines.append(line.text.trimmed());
    return lines.join(u' ');
}

class FirstFloatingMessageTest : public FloatingMessagesTest, public ::testing::WithParamInterface<int> {};

TEST_P(FirstFloatingMessageTest, ShowsItsWholeTextTheFirstTime)
{
    const floating::Message& message = floating::messages().at(GetParam());
    SCOPED_TRACE(message.kind);
    QWidget* floating = show(message);
    ASSERT_NE(floating, nullptr);
    const QWidget* host = floating->parentWidget();
    EXPECT_LE(floating->x() + floating->width(), host->width());
    for (QLabel* label : floating->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        EXPECT_EQ(paintedText(label), label->text().simplified())
            << testsupport::clipped::where(label).toStdString() << " in a message " << floating->width() << " px wide";
    }
    for (QAbstractButton* button : floating->findChildren<QAbstractButton*>()) {
        if (button->isVisible()) {
            EXPECT_FALSE(testsupport::clipped::buttonIsCut(button)) << button->text().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMessage, FirstFloatingMessageTest,
                         ::testing::Range(0, int(floating::messages().size())));

// WCAG's relative luminance of a colour, 0 for black to 1 for white.
double luminance(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// How a button reads: the contrast ratio (1 to 21) between the colour most of it has, its background, and the colour
// in it farthest from that, its label's. A band at its edge (a frame's line) is left out.
double labelContrast(const QImage& image)
{
    constexpr int kEdge = 3;
    QHash<QRgb, int> counts;
    for (int y = kEdge; y < image.height() - kEdge; ++y) {
        for (int x = kEdge; x < image.width() - kEdge; ++x)
            ++counts[image.pixel(x, y)];
    }
    if (counts.isEmpty())
        return 1;
    const QRgb background = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; })
                                ->first;
    const double back = luminance(QColor(background));
    double farthest = 1;
    for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it) {
        const double own = luminance(QColor(*it));
        farthest = std::max(farthest, (std::max(own, back) + 0.05) / (std::min(own, back) + 0.05));
    }
    return farthest;
}

TEST_F(FloatingMessagesTest, EveryButtonReadsUnderThePointer)
{
    QSet<QString> walked;
    for (const floating::Message& message : floating::messages()) {
        SCOPED_TRACE(message.kind);
        walked.insert(QString::fromLatin1(message.name));
        QWidget* floating = show(message);
        ASSERT_NE(floating, nullptr);
        for (QAbstractButton* button : floating->findChildren<QAbstractButton*>()) {
            if (!button->isVisible())
                continue;
            const QString name = button->objectName();
            const QRect place(button->mapTo(window, QPoint()), button->size());
            const double resting = labelContrast(window->grab(place).toImage());
            QTest::mouseMove(button, button->rect().center());
            ASSERT_TRUE(waitUntil([&] { return button->underMouse(); })) << name.toStdString();
            const double hovered = labelContrast(window->grab(place).toImage());
            testsupport::shoot(floating, QStringLiteral("hovered-%1.png").arg(name));
            EXPECT_GE(hovered, 2.0) << name.toStdString() << " under the pointer";
            EXPECT_GE(hovered, resting * 0.9) << name.toStdString() << " reads worse under the pointer than at rest";
            QTest::mouseMove(window, QPoint(4, 4));
            ASSERT_TRUE(waitUntil([&] { return !button->underMouse(); })) << name.toStdString();
        }
    }
    const QStringList unwalked = floating::unwalkedFloatingWidgets(*window, *root, walked);
    EXPECT_TRUE(unwalked.isEmpty()) << unwalked.join(u' ').toStdString() << " not walked";
}

// Whether `message`'s own motion (its slide or fade, named after it) has come to its end.
bool standsStill(MainWindow& window, const floating::Message& message)
{
    const QList<QAbstractAnimation*> motions = window.findChildren<QAbstractAnimation*>();
    return std::none_of(motions.begin(), motions.end(), [&](const QAbstractAnimation* motion) {
        return motion->objectName().startsWith(QLatin1String(message.name))
               && motion->state() == QAbstractAnimation::Running;
    });
}

// What the window draws in `area`, cut from the whole window: a widget under a graphics effect (a fading banner)
// draws nothing into a grab of a part of its window.
QImage bodyOf(QWidget& window, const QRect& area)
{
    return window.grab().toImage().copy(area).convertToFormat(QImage::Format_RGB32);
}

// A message floats over the workspace's controls, which change as the user works: with a desktop palette that
// greys an inactive window's text and darkens its buttons, the window losing the focus to another redraws what lies
// under each message, and the message itself looks as it did.
TEST_F(FloatingMessagesTest, NothingUnderAMessageShowsThrough)
{
    window->setPalette(testsupport::withInactiveLookOfADesktop(window->palette()));
    QSet<QString> walked;
    for (const floating::Message& message : floating::messages()) {
        SCOPED_TRACE(message.kind);
        walked.insert(QString::fromLatin1(message.name));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* floating = show(message);
        ASSERT_NE(floating, nullptr);
        ASSERT_TRUE(waitUntil([&] { return standsStill(*window, message); }));
        // Its body, without the rounded ends, where its edge meets what is under it.
        const int end = floating->height() / 2;
        const QRect body = QRect(floating->mapTo(window, QPoint()), floating->size()).adjusted(end, 1, -end, -1);
        const QImage active = bodyOf(*window, body);
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        ASSERT_TRUE(waitUntil([&] { return !window->isActiveWindow(); }));
        testsupport::settle();
        const QImage inactive = bodyOf(*window, body);
        ASSERT_TRUE(floating->isVisible()) << "the message went before the window lost the focus";
        floating::release(*window, message);
        ASSERT_EQ(active.size(), inactive.size());
        int unlike = 0;
        for (int y = 0; y < active.height(); ++y) {
            for (int x = 0; x < active.width(); ++x) {
                const QColor was = active.pixelColor(x, y);
                const QColor now = inactive.pixelColor(x, y);
                unlike += std::max({std::abs(was.red() - now.red()), std::abs(was.green() - now.green()),
                                    std::abs(was.blue() - now.blue())})
                          > 8;
            }
        }
        EXPECT_EQ(unlike, 0) << "of " << active.width() * active.height() << " pixels of the message's body";
    }
    const QStringList unwalked = floating::unwalkedFloatingWidgets(*window, *root, walked);
    EXPECT_TRUE(unwalked.isEmpty()) << unwalked.join(u' ').toStdString() << " not walked";
}

// Where each shown widget of `window` stands in it, what floats over the coverage card's edge (and what it holds) left
// out: what the card's overlays must leave where it is.
QHash<const QWidget*, QRect> placesIn(QWidget& window, const QWidget& card)
{
    QHash<const QWidget*, QRect> places;
    const auto floats = [&card](const QWidget* widget) {
        for (const char* name : {"packBanner", "applyErrorLabel"}) {
            const auto* overlay = card.findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
            if (overlay && (overlay == widget || overlay->isAncestorOf(widget)))
                return true;
        }
        return false;
    };
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isVisible() && !widget->isWindow() && !floats(widget))
            places.insert(widget, QRect(widget->mapTo(&window, QPoint()), widget->size()));
    }
    return places;
}

// What is wrong with how `overlay` shows `text` over `card`: lines painted past its text's room or cut short, text
// missing, a control or text of the card under it.
QStringList overlayProblems(QWidget& overlay, QWidget& textView, const QString& text, QWidget& card)
{
    QStringList problems;
    const QRect inCard(overlay.mapTo(&card, QPoint()), overlay.size());
    if (!card.rect().contains(inCard))
        problems << QStringLiteral("it stands at %1,%2 %3×%4, past the card's %5×%6")
                        .arg(inCard.x()).arg(inCard.y()).arg(inCard.width()).arg(inCard.height())
                        .arg(card.width()).arg(card.height());
    QString painted;
    for (const testsupport::elided::PaintedLine& line : testsupport::elided::paintedLines(&textView)) {
        const QFontMetricsF metrics(line.font);
        if (line.left < -1 || line.left + line.width > textView.width() + 1 || line.baseline - metrics.ascent() < -1
            || line.baseline + metrics.descent() > textView.height() + 1)
            problems << QStringLiteral("\"%1\" is painted past its %2×%3 room")
                            .arg(line.text).arg(textView.width()).arg(textView.height());
        painted += line.text;
    }
    if (testsupport::withoutSpaces(painted) != testsupport::withoutSpaces(text))
        problems << QStringLiteral("it paints \"%1\"").arg(painted);
    for (const QWidget* widget : card.findChildren<QWidget*>()) {
        const bool shows = qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget)
                           || widget->objectName() == QLatin1String("coverageRing");
        if (!shows || !widget->isVisible() || &overlay == widget || overlay.isAncestorOf(widget))
            continue;
        const QRect under(widget->mapTo(&card, QPoint()), widget->size());
        if (under.intersects(inCard))
            problems << QStringLiteral("it covers %1").arg(testsupport::clipped::where(widget));
    }
    return problems;
}

// The coverage card's two overlays in a small laptop's window, 960 wide, and in one 1280 wide: the banner of a
// pack and the refusal of one with nothing left to add. Each shows its whole text inside the card, over none of the
// card's texts and controls (its summary line, its "missing" button), and its coming and going moves nothing in the
// window. Screenshots go to QUORVIX_SHOT_DIR when it is set.
class PackOverlayTest : public FloatingMessagesTest, public ::testing::WithParamInterface<int> {};

TEST_P(PackOverlayTest, ShowsWholeOverNoTextOfTheCardAndMovesNothing)
{
    window->resize(GetParam(), 700);
    root->nav().setActiveView(AppView::research);
    testsupport::settle();
    auto* card = testsupport::shownChild<CoverageCard>(*window, "coverageCard");
    ASSERT_NE(card, nullptr);
    Localization* listing = root->context().fetchFirst<AppRecord>(field("ascId") == appId)->localization(
        QStringLiteral("en-US"));
    ASSERT_NE(listing, nullptr);
    const floating::Message& pack = *std::find_if(floating::messages().cbegin(), floating::messages().cend(),
                                                  [](const floating::Message& m) { return m.name == std::string_view("packBanner"); });
    const struct {
        const char* name;
        const char* overlay;
        // The field as the pack finds it: edited since the last push either way, so that what the pack writes
        // changes nothing else on the screen (the unpushed marks).
        QString keywords;
    } cases[] = {
        {"refusal", "applyErrorLabel", QStringLiteral("tide,") + QString(95, u'x')},
        {"banner", "packBanner", QStringLiteral("tide,harbour")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        listing->setKeywords(each.keywords);
        root->context().save();
        testsupport::settle();
        const QHash<const QWidget*, QRect> atRest = placesIn(*window, *card);
        card->packIntoKeywords();
        floating::hold(*window, pack);
        QWidget* overlay = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (overlay = testsupport::shownChild<QWidget>(*card, each.overlay)); }));
        ASSERT_TRUE(waitUntil([&] { return standsStill(*window, pack); }));
        testsupport::settle();
        testsupport::shoot(window, QStringLiteral("pack-%1-%2.png").arg(QLatin1String(each.name)).arg(GetParam()));
        auto* banner = qobject_cast<Banner*>(overlay);
        auto* error = qobject_cast<ErrorLine*>(overlay);
        ASSERT_TRUE(banner || error);
        QWidget* text = banner ? static_cast<QWidget*>(banner->textLabel()) : error->textView()->viewport();
        const QString whole = banner ? banner->text() : error->text();
        const QStringList problems = overlayProblems(*overlay, *text, whole, *card);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
        QStringList moved;
        const QHash<const QWidget*, QRect> now = placesIn(*window, *card);
        for (auto it = atRest.cbegin(); it != atRest.cend(); ++it) {
            if (now.contains(it.key()) && now.value(it.key()) != it.value())
                moved << testsupport::clipped::where(it.key());
        }
        EXPECT_TRUE(moved.isEmpty()) << moved.size() << " moved: " << moved.mid(0, 10).join(u' ').toStdString();
        floating::release(*window, pack);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, PackOverlayTest, ::testing::Values(960, 1280));

} // namespace
