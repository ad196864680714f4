#include "ui/theme/Symbols.h"

#include "platform/system/Log.h"
#include "ui/theme/SymbolTable.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStandardPaths>

#include <optional>

namespace symbols {

namespace {

// check_box_outline_blank: an empty box, neutral enough to stand for a name the table lacks.
constexpr char16_t kNeutralGlyph = 0xe835;
const QString kFontFile = QStringLiteral("fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
const QString kFontFamily = QStringLiteral("Material Icons");

struct LoadedFont {
    QString family = kFontFamily;
    bool loaded = false;
};

const LoadedFont& loadedFont()
{
    static const LoadedFont result = [] {
        LoadedFont font;
        QStringList candidates = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, kFontFile);
        candidates << QStringLiteral("/usr/share/") + kFontFile;
        for (const QString& path : std::as_const(candidates)) {
            if (!QFile::exists(path))
                continue;
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (id >= 0 && !families.isEmpty()) {
                font.family = families.first();
                font.loaded = true;
                return font;
            }
        }
        diag::log(QStringLiteral("Symbols"),
                  QStringLiteral("Material Icons font file not found; using the family name"));
        return font;
    }();
    return result;
}

class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(QString name, ColorRole role, std::optional<QColor> colour = std::nullopt)
        : m_name(std::move(name)), m_role(role), m_colour(std::move(colour))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        const ColorRole role = mode == QIcon::Disabled ? ColorRole::Tertiary : m_role;
        QColor colour = m_colour.value_or(colors::color(role));
        if (m_colour && mode == QIcon::Disabled)
            colour.setAlphaF(0.38);
        symbols::paint(*painter, rect, m_name, colour);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // A control squeezed to nothing asks for an icon of no size: a pixmap of no size has nothing to paint on,
        // and a painter opened on it only fills the log with Qt's complaints.
        if ((size * scale).isEmpty())
            return QPixmap();
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new SymbolIconEngine(m_name, m_role, m_colour); }
    QString key() const override { return QStringLiteral("QuorvixSymbol"); }
    // QIcon::name(): which symbol a button or an action shows can be read back.
    QString iconName() override { return m_name; }

private:
    QString m_name;
    ColorRole m_role;
    std::optional<QColor> m_colour;
};

} // namespace

char16_t glyph(const QString& name)
{
    const auto& entries = table::entries();
    const auto found = entries.constFind(name);
    if (found != entries.constEnd())
        return found.value();
    static QSet<QString> reported;
    if (!reported.contains(name)) {
        reported.insert(name);
        diag::log(QStringLiteral("Symbols"), QStringLiteral("no glyph for symbol '%1'").arg(name));
    }
    return kNeutralGlyph;
}

char16_t neutralGlyph()
{
    return kNeutralGlyph;
}

bool isKnown(const QString& name)
{
    return table::entries().contains(name);
}

QStringList knownNames()
{
    QStringList names = table::entries().keys();
    names.sort();
    return names;
}

QFont font(int pixelSize)
{
    QFont font(loadedFont().family);
    font.setPixelSize(std::max(1, pixelSize));
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

bool fontLoaded()
{
    return loadedFont().loaded;
}

void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& colour)
{
    // An empty name means "no symbol": nothing is drawn and nothing logged (icon() then gives a null icon).
    if (name.isEmpty())
        return;
    const qreal side = std::min(rect.width(), rect.height());
    QRectF box(0, 0, side, side);
    box.moveCenter(rect.center());
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(qRound(side)));
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, QString(QChar(glyph(name))));
    painter.restore();
}

QIcon icon(const QString& name, ColorRole role)
{
    if (name.isEmpty())
        return {};
    glyph(name);  // report an unknown name when the icon is made, not at the first paint
    return QIcon(new SymbolIconEngine(name, role));
}

QIcon icon(const QString& name, const QColor& colour)
{
    if (name.isEmpty())
        return {};
    glyph(name);
    return QIcon(new SymbolIconEngine(name, ColorRole::Primary, colour));
}

} // namespace symbols
