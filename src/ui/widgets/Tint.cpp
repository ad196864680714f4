/*
 * Writes role colours into a widget's palette and leaves a follower object on the widget that
 * writes them again when the application palette changes. The first call makes the follower; a
 * later call of the same kind finds it among the widget's children and replaces its stored
 * function, so the last call wins. Being a child, the follower is deleted with its widget.
 */
#include "ui/widgets/Tint.h"

#include "ui/theme/Symbols.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace tint {

namespace {

void applyText(QWidget* widget, ColorRole role, qreal opacity)
{
    QPalette palette = widget->palette();
    // Read from the application's palette, since the widget's own already holds the last tint: a
    // role taken from its text colour at opacity 0.5 would fade to 0.25 on the second pass.
    QColor colour = colors::color(role, QApplication::palette(widget));
    colour.setAlphaF(colour.alphaF() * opacity);
    for (QPalette::ColorRole part : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(part, colour);
    widget->setPalette(palette);
}

void applyProminent(QPushButton* button, const QString& symbol, ColorRole fill)
{
    const QPalette app = QApplication::palette(button);
    QPalette palette = button->palette();
    const QColor onAccent = app.color(QPalette::HighlightedText);
    // Without a group, setColor writes Disabled as well, so the two Disabled colours must be set
    // after these.
    palette.setColor(QPalette::Button, colors::color(fill, app));
    palette.setColor(QPalette::ButtonText, onAccent);
    // A disabled prominent button must look disabled: the ordinary disabled button, not the accent.
    palette.setColor(QPalette::Disabled, QPalette::Button, app.color(QPalette::Disabled, QPalette::Button));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, app.color(QPalette::Disabled, QPalette::ButtonText));
    button->setPalette(palette);
    if (symbol.isEmpty())
        return;
    const qreal ratio = button->devicePixelRatioF();
    // At a ratio of 2 this holds 64 by 64 device pixels, still painted in 32 by 32 logical units.
    QPixmap pixmap(QSize(32, 32) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    symbols::paint(painter, QRectF(0, 0, 32, 32), symbol, onAccent);
    button->setIcon(QIcon(pixmap));
}

// Applies its look again whenever the application palette changes. One follower per widget and kind.
class Follower : public QObject {
public:
    using Apply = std::function<void(QWidget*)>;

    Follower(QWidget* widget, Apply apply) : QObject(widget), m_apply(std::move(apply))
    {
        widget->installEventFilter(this);
        m_apply(widget);
    }
    void setApply(Apply apply, QWidget* widget)
    {
        m_apply = std::move(apply);
        m_apply(widget);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Not PaletteChange: applying sets the widget's palette, which sends that event and would
        // call this again.
        if (event->type() == QEvent::ApplicationPaletteChange)
            m_apply(static_cast<QWidget*>(watched));
        return false;
    }

private:
    Apply m_apply;
};

// The two kinds differ only in type, which is what the search in follow() goes by, so a button can
// carry one of each.
class TextFollower : public Follower {
    using Follower::Follower;
};
class ProminentFollower : public Follower {
    using Follower::Follower;
};

template <typename Kind>
void follow(QWidget* widget, Follower::Apply apply)
{
    for (QObject* child : widget->children()) {
        if (auto* follower = dynamic_cast<Kind*>(child)) {
            follower->setApply(std::move(apply), widget);
            return;
        }
    }
    new Kind(widget, std::move(apply));
}

} // namespace

void text(QWidget* widget, ColorRole role, qreal opacity)
{
    follow<TextFollower>(widget, [role, opacity](QWidget* w) { applyText(w, role, opacity); });
}

void prominent(QPushButton* button, const QString& symbol, ColorRole fill)
{
    follow<ProminentFollower>(button,
                              [symbol, fill](QWidget* w) { applyProminent(static_cast<QPushButton*>(w), symbol, fill); });
}

} // namespace tint
