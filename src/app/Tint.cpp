/*
 * Colours a widget's text through its palette and leaves a Follower child on it that remembers the
 * role and colours it again when the application palette changes. Calling text() again gives the
 * existing follower the new role, so two followers never compete over one widget.
 */
#include "app/Tint.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tint {

namespace {

void apply(QWidget* widget, ColorRole role)
{
    QPalette palette = widget->palette();
    // Resolved against the application's palette for this widget, since the widget's own already
    // carries the last tint.
    const QColor colour = colors::color(role, QApplication::palette(widget));
    for (QPalette::ColorRole part : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(part, colour);
    widget->setPalette(palette);
}

class Follower : public QObject {
public:
    Follower(QWidget* widget, ColorRole role) : QObject(widget), m_role(role) { widget->installEventFilter(this); }
    void setRole(ColorRole role) { m_role = role; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange)
            apply(static_cast<QWidget*>(watched), m_role);
        return false;
    }

private:
    ColorRole m_role;
};

} // namespace

void text(QWidget* widget, ColorRole role)
{
    Follower* follower = nullptr;
    for (QObject* child : widget->children()) {
        // Follower declares no Q_OBJECT, so qobject_cast could not pick it out.
        if ((follower = dynamic_cast<Follower*>(child)))
            break;
    }
    if (follower)
        follower->setRole(role);
    else
        new Follower(widget, role);
    apply(widget, role);
}

} // namespace tint
