#include "ui/widgets/SidewaysStrip.h"

#include <QChildEvent>
#include <QEvent>
#include <QGraphicsEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

// Draws the strip's content with its alpha going to nothing over the last kFadeWidth pixels before each edge of the
// viewport that the content runs past: independent of what the strip stands on, which shows through.
class EdgeFade final : public QGraphicsEffect {
public:
    EdgeFade(QScrollArea& strip, QObject* parent) : QGraphicsEffect(parent), m_strip(&strip) {}

protected:
    void draw(QPainter* painter) override
    {
        QWidget* content = m_strip ? m_strip->widget() : nullptr;
        const QScrollBar* bar = m_strip ? m_strip->horizontalScrollBar() : nullptr;
        const bool before = bar && bar->value() > bar->minimum();
        const bool after = bar && bar->value() < bar->maximum();
        if (!content || (!before && !after)) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        QPixmap drawn = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        // The viewport's edges, in the content's coordinates, and so in the drawn pixmap's.
        const int left = -content->x() - offset.x();
        const int right = left + m_strip->viewport()->width();
        const qreal ratio = drawn.devicePixelRatio();
        const int height = int(drawn.height() / ratio);
        QPainter mask(&drawn);
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const auto fade = [&](int from, int to) {
            QLinearGradient ramp(from, 0, to, 0);
            ramp.setColorAt(0, Qt::black);
            ramp.setColorAt(1, Qt::transparent);
            mask.fillRect(QRect(std::min(from, to), 0, std::abs(to - from), height), ramp);
        };
        if (after) {
            fade(right - sidewaysstrip::kFadeWidth, right);
            mask.fillRect(QRect(right, 0, int(drawn.width() / ratio) - right, height), Qt::transparent);
        }
        if (before) {
            fade(left + sidewaysstrip::kFadeWidth, left);
            mask.fillRect(QRect(0, 0, left, height), Qt::transparent);
        }
        mask.end();
        painter->drawPixmap(offset, drawn);
    }

private:
    QPointer<QScrollArea> m_strip;
};

// Gives each content of the strip the fade, redraws it as it scrolls, and turns Shift and the wheel into sideways
// turns.
class StripWatch final : public QObject {
public:
    explicit StripWatch(QScrollArea& strip) : QObject(&strip), m_strip(strip), m_viewport(strip.viewport())
    {
        setObjectName(QStringLiteral("sidewaysStrip"));
        m_viewport->installEventFilter(this);
        const QScrollBar* bar = strip.horizontalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, &StripWatch::redraw);
        connect(bar, &QScrollBar::rangeChanged, this, &StripWatch::redraw);
        if (QWidget* content = strip.widget())
            fade(content);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The viewport's last events come while the strip is being destroyed, no longer a scroll area to ask.
        if (watched != m_viewport)
            return false;
        if (event->type() == QEvent::ChildAdded) {
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
                fade(static_cast<QWidget*>(child));
        } else if (event->type() == QEvent::Resize) {
            redraw();
        } else if (event->type() == QEvent::Wheel) {
            return turn(*static_cast<QWheelEvent*>(event));
        }
        return false;
    }

private:
    void fade(QWidget* content)
    {
        if (!dynamic_cast<EdgeFade*>(content->graphicsEffect()))
            content->setGraphicsEffect(new EdgeFade(m_strip, content));
    }

    void redraw()
    {
        if (QWidget* content = m_strip.widget(); content && content->graphicsEffect())
            content->graphicsEffect()->update();
    }

    // The wheel turned up and down is the page's: a strip under the pointer never stops the page from scrolling,
    // wherever the strip stands in it. Turned with Shift, as a desktop scrolls sideways with a mouse, it scrolls the
    // strip, and at the strip's end it does nothing (a sideways turn never moves the page up or down). A sideways
    // wheel or a trackpad's sideways swipe is the strip's scroll bar's, as in every scroll area.
    bool turn(const QWheelEvent& wheel)
    {
        QScrollBar* bar = m_strip.horizontalScrollBar();
        const QPoint delta = wheel.angleDelta();
        if (!(wheel.modifiers() & Qt::ShiftModifier) || bar->maximum() <= bar->minimum() || delta.x() != 0
            || delta.y() == 0)
            return false;
        const int step = bar->singleStep() * 3 * -delta.y() / QWheelEvent::DefaultDeltasPerStep;
        bar->setValue(bar->value() + (step != 0 ? step : (delta.y() > 0 ? -1 : 1)));
        return true;
    }

    QScrollArea& m_strip;
    const QPointer<QWidget> m_viewport;
};

} // namespace

namespace sidewaysstrip {

void setUp(QScrollArea& strip)
{
    if (!strip.findChild<QObject*>(QStringLiteral("sidewaysStrip"), Qt::FindDirectChildrenOnly))
        new StripWatch(strip);
}

} // namespace sidewaysstrip
