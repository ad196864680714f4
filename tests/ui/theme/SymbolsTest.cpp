/*
 * Checks that symbol names resolve to glyphs of the installed font, that icons are drawn in the
 * colour of their role, and that roles follow a palette. Log checks swap in a message handler that
 * fills one shared list, so each of them clears the list first and puts the previous handler back
 * before judging it. Colour checks render an icon and compare its commonest opaque pixel with the
 * role's colour. One test changes the application's palette, which is global, and restores it at
 * the end.
 */
#include "ui/theme/ColorRole.h"
#include "support/QStringPrinter.h"
#include "ui/theme/Symbols.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Global because Qt takes a plain function as message handler, which can carry no state of its
// own.
QStringList g_messages;

void capture(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages.append(message);
}

// The most common opaque colour of an icon drawn at 32 px.
QColor inkOf(const QIcon& icon)
{
    const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Antialiased edge pixels are partly transparent and would blur the count. A role
            // drawn with alpha below 255 therefore can't be measured here: the result would be an
            // invalid colour.
            if (qAlpha(pixel) == 255)
                ++counts[pixel];
        }
    }
    QRgb best = 0;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount)
            best = it.key(), bestCount = it.value();
    }
    // The count, not the colour, tells whether anything opaque was found, as 0 is also the
    // starting value of best.
    return bestCount ? QColor::fromRgba(best) : QColor();
}

TEST(SymbolsTest, EveryNameInTheTableHasAGlyphInTheInstalledFont)
{
    ASSERT_TRUE(symbols::fontLoaded());
    const QRawFont raw = QRawFont::fromFont(symbols::font(24));
    ASSERT_TRUE(raw.isValid());
    const QStringList names = symbols::knownNames();
    // Without a lower bound, an empty table would pass the loop below unchecked.
    EXPECT_GT(names.size(), 150);
    for (const QString& name : names)
        EXPECT_TRUE(raw.supportsCharacter(QChar(symbols::glyph(name)))) << name.toStdString();
    EXPECT_TRUE(raw.supportsCharacter(QChar(symbols::neutralGlyph())));
    for (const char* used : {"exclamationmark.triangle.fill", "arrow.clockwise", "gearshape", "magnifyingglass",
                             "sparkles", "checkmark.circle.fill", "trash", "app.fill", "command"})
        EXPECT_TRUE(symbols::isKnown(QString::fromLatin1(used))) << used;
}

TEST(SymbolsTest, AnUnknownNameDrawsTheNeutralGlyphAndIsLoggedOnce)
{
    g_messages.clear();
    // No fatal assertion may stand between this line and the restoring one: it would return early
    // and leave capture installed for later tests.
    const auto previous = qInstallMessageHandler(capture);
    const char16_t first = symbols::glyph(QStringLiteral("no.such.symbol"));
    symbols::icon(QStringLiteral("no.such.symbol"), ColorRole::Red);
    symbols::glyph(QStringLiteral("no.such.symbol"));
    symbols::glyph(QStringLiteral("arrow.clockwise"));
    qInstallMessageHandler(previous);
    EXPECT_EQ(first, symbols::neutralGlyph());
    // Three lookups of the unknown name and one of a known name must give one message. Fatal,
    // since first() needs a non-empty list.
    ASSERT_EQ(g_messages.size(), 1);
    EXPECT_TRUE(g_messages.first().contains(QStringLiteral("no.such.symbol")));
}

TEST(SymbolsTest, IconsAreTintedByRoleAndFollowThePalette)
{
    const QPalette original = QApplication::palette();
    QPalette light = original;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    QApplication::setPalette(light);
    const QIcon icon = symbols::icon(QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Orange);
    EXPECT_EQ(inkOf(icon), colors::color(ColorRole::Orange));

    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    EXPECT_TRUE(colors::isDark(QApplication::palette()));
    // Shows that the two palettes give different oranges; otherwise the next check would pass even
    // if the icon kept its old pixels.
    EXPECT_NE(colors::color(ColorRole::Orange), colors::color(ColorRole::Orange, light));
    EXPECT_EQ(inkOf(icon), colors::color(ColorRole::Orange));  // the same icon, redrawn for the dark palette
    QApplication::setPalette(original);
}

// A control squeezed to nothing (a tool button whose row has no room left) asks its icon for a picture of no size:
// it gets none, and nothing is painted on a device that cannot be painted on, so the log stays quiet.
TEST(SymbolsTest, AnIconAskedForNoSizeDrawsNothingAndLogsNothing)
{
    g_messages.clear();
    const auto previous = qInstallMessageHandler(capture);
    const QIcon icon = symbols::icon(QStringLiteral("sparkles"), ColorRole::Purple);
    // One side of zero is enough to make a size empty, so each side is tried alone too.
    for (const QSize size : {QSize(0, 0), QSize(16, 0), QSize(0, 16)})
        EXPECT_TRUE(icon.pixmap(size).isNull());
    QToolButton squeezed;
    squeezed.setIcon(icon);
    squeezed.setToolButtonStyle(Qt::ToolButtonIconOnly);
    squeezed.setFixedSize(4, 4);
    // Renders the button without showing it, which makes it paint its icon in the 4 by 4 space.
    squeezed.grab();
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_messages, QStringList());
    // Proves that the null pixmaps above came from the sizes and not from an icon that never
    // draws.
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());
}

TEST(ColorRoleTest, TextRolesComeFromThePalette)
{
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(10, 20, 30));
    palette.setColor(QPalette::Highlight, QColor(0, 100, 200));
    EXPECT_FALSE(colors::isDark(palette));
    EXPECT_EQ(colors::color(ColorRole::Primary, palette), QColor(10, 20, 30));
    EXPECT_EQ(colors::color(ColorRole::Accent, palette), QColor(0, 100, 200));
    const QColor secondary = colors::color(ColorRole::Secondary, palette);
    const QColor tertiary = colors::color(ColorRole::Tertiary, palette);
    // rgb() leaves out the alpha, so this compares the hue alone; the next two lines check the
    // fading, tertiary below secondary below opaque.
    EXPECT_EQ(secondary.rgb(), QColor(10, 20, 30).rgb());
    EXPECT_LT(secondary.alphaF(), 1.0);
    EXPECT_LT(tertiary.alphaF(), secondary.alphaF());
    const ColorRole tints[] = {ColorRole::Red,  ColorRole::Orange, ColorRole::Yellow, ColorRole::Green,
                               ColorRole::Mint, ColorRole::Teal,   ColorRole::Blue,   ColorRole::Indigo,
                               ColorRole::Purple, ColorRole::Pink, ColorRole::Gray};
    // Equal colours collapse in a set: if two of the 11 tints matched, its size would be 10.
    QSet<QRgb> distinct;
    for (ColorRole role : tints)
        distinct.insert(colors::color(role, palette).rgb());
    EXPECT_EQ(distinct.size(), std::size(tints));
}

} // namespace
