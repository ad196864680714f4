#include "ui/widgets/ScreenFit.h"

#include "platform/system/WindowFit.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// How long after a window first shows the window manager may take to frame it, and after it comes back from
// maximised to give it its former size; a manager that draws no frame never says so, and a window its user moves
// or sizes later is theirs.
constexpr int kManagerWaitMs = 3000;
constexpr Qt::WindowStates kGrownStates = Qt::WindowMaximized | Qt::WindowFullScreen;
constexpr Qt::WindowStates kManagedStates = kGrownStates | Qt::WindowMinimized;
const char* const kScreenRoomName = "screenRoom";

QMargins knownFrame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

bool isPopup(const QWidget& window)
{
    return window.windowType() == Qt::Popup;
}

// The frame round `window`: its own once the window manager has drawn it. Until then (a manager frames a window only
// once it is mapped), that of the window it opens over, or of another window of the program, is the best guess. A
// popup is drawn without one.
QMargins frameOf(const QWidget& window)
{
    const QMargins own = knownFrame(window);
    if (!own.isNull() || isPopup(window))
        return own;
    if (const QWidget* parent = window.parentWidget()) {
        if (const QMargins over = knownFrame(*parent->window()); !over.isNull())
            return over;
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || isPopup(*other) || other->windowType() == Qt::ToolTip)
            continue;
        if (const QMargins framed = knownFrame(*other); !framed.isNull())
            return framed;
    }
    return {};
}

QRect availableAt(const QPoint& point, const QScreen* otherwise)
{
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = otherwise ? otherwise : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// How far a window whose far edge went from `before` to `now` is moved back towards `nearNow`'s side so that its
// growth takes it no further past `areaFar` than it stood already; never past the area's near edge.
int growthBack(int before, int nearNow, int now, int areaNear, int areaFar)
{
    const int pastBefore = std::max(0, before - areaFar);
    const int pastNow = std::max(0, now - areaFar);
    return std::clamp(pastNow - pastBefore, 0, std::max(0, nearNow - areaNear));
}

// Holds one window to its screen; see the header. One per window, its child.
class ScreenRoom final : public QObject {
public:
    explicit ScreenRoom(QWidget& window)
        : QObject(&window)
        , m_window(window)
    {
        setObjectName(QLatin1String(kScreenRoomName));
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Before a dialog centres itself over its window and before the window is mapped: it is placed, and
            // shows, at the size it fits.
            if (!event->spontaneous())
                open();
            break;
        case QEvent::LayoutRequest:
            // Its content asks anew: what it grows by is seen once the layout has been through.
            watchGrowth(m_window.frameGeometry());
            break;
        case QEvent::Resize:
            followWidth(*static_cast<QResizeEvent*>(event));
            if (grewToItsLeast(*static_cast<QResizeEvent*>(event))) {
                const auto* resize = static_cast<QResizeEvent*>(event);
                QRect before = m_window.frameGeometry();
                before.setSize(before.size() - (resize->size() - resize->oldSize()));
                watchGrowth(before);
            }
            managerAnswered(true);
            break;
        case QEvent::Move:
            managerAnswered(false);
            break;
        case QEvent::WindowStateChange:
            if ((static_cast<QWindowStateChangeEvent*>(event)->oldState() & kGrownStates)
                && !(m_window.windowState() & kManagedStates)) {
                // The manager gives a restored window the size it had before it grew, and a window it maximised
                // at its first showing because it asked for the whole screen gets that back: larger than the
                // screen once the frame is counted. It may resize the window before or after it says so.
                m_restoreDeadline.setRemainingTime(kManagerWaitMs);
                refitLater();
            }
            break;
        default:
            break;
        }
        return false;
    }

    // Fits it now: where it will open when it is not shown yet, where it stands when it is.
    void fitNow()
    {
        if (m_window.isVisible())
            fitTo(standingArea(), frameOf(m_window), !isPopup(m_window));
        else
            fitTo(openingArea(), frameOf(m_window), false);
    }

private:
    void open()
    {
        m_refit = false;
        m_growthFrom.reset();
        m_needed.reset();
        const bool framed = !knownFrame(m_window).isNull();
        if (!framed && !isPopup(m_window))
            m_frameDeadline.setRemainingTime(kManagerWaitMs);
        // A popup is placed by its anchor, a dialog centres itself over its window; a window the program placed is
        // kept inside, as is one whose frame is known already.
        const bool placesItself = isPopup(m_window)
            || (qobject_cast<const QDialog*>(&m_window) && !m_window.testAttribute(Qt::WA_Moved));
        fitTo(openingArea(), frameOf(m_window), !placesItself && (framed || m_window.testAttribute(Qt::WA_Moved)));
    }

    bool grewToItsLeast(const QResizeEvent& resize) const
    {
        const QSize now = resize.size();
        const QSize old = resize.oldSize();
        return old.isValid() && m_window.isVisible()
               && ((now.width() > old.width() && now.width() == m_window.minimumWidth())
                   || (now.height() > old.height() && now.height() == m_window.minimumHeight()));
    }

    // The window manager has moved or sized the window: framed at last, or giving a restored window its size (by a
    // resize: one dragged out of its maximised state is then moved by its user).
    void managerAnswered(bool resized)
    {
        if (!m_frameDeadline.hasExpired() && !knownFrame(m_window).isNull()) {
            m_frameDeadline.setRemainingTime(0);
            refitLater();
        } else if (resized && !m_restoreDeadline.hasExpired()) {
            refitLater();
        }
    }

    // Once what makes it change is through: a resize from within its own resize or layout would be undone by the one
    // under way, and the manager's own move or resize has to have ended before the window answers it.
    void watchGrowth(const QRect& before)
    {
        if (!m_window.isVisible())
            return;
        if (!m_growthFrom)
            m_growthFrom = before;
        later();
    }

    void refitLater()
    {
        m_refit = true;
        later();
    }

    void later()
    {
        if (std::exchange(m_scheduled, true))
            return;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            settle();
        });
    }

    void settle()
    {
        const std::optional<QRect> before = std::exchange(m_growthFrom, std::nullopt);
        if (!m_window.isVisible())
            return;
        const QRect area = standingArea();
        const QMargins frame = frameOf(m_window);
        if (std::exchange(m_refit, false)) {
            fitTo(area, frame, !isPopup(m_window));
            return;
        }
        capLeast(area, frame);
        growToContent(area, frame);
        if (before)
            keepGrowthInside(*before, area, frame);
    }

    // The available area of the screen the window will open on: that of what it opens over (the window of a sheet,
    // the button of a popover), else that of where the program placed it, else its own.
    QRect openingArea() const
    {
        if (const QWidget* over = m_window.parentWidget())
            return availableAt(over->mapToGlobal(over->rect().center()), over->screen());
        if (m_window.testAttribute(Qt::WA_Moved))
            return availableAt(m_window.geometry().topLeft(), m_window.screen());
        const QScreen* screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
        return screen ? screen->availableGeometry() : QRect();
    }

    // That of the screen it stands on now (where its user may have moved it), by its middle.
    QRect standingArea() const { return availableAt(m_window.frameGeometry().center(), m_window.screen()); }

    static QSize roomIn(const QRect& area, const QMargins& frame)
    {
        return area.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    }

    // Its least size no larger than the room: set outright, which its layout keeps from then on.
    void capLeast(const QRect& area, const QMargins& frame)
    {
        const QSize room = roomIn(area, frame);
        const QSize least = m_window.minimumSize();
        if (area.isValid() && (least.width() > room.width() || least.height() > room.height()))
            m_window.setMinimumSize(least.boundedTo(room));
    }

    // Sized to the room `area` leaves it with `frame` (and its least size), and, when `place`, moved inside it.
    void fitTo(const QRect& area, const QMargins& frame, bool place)
    {
        if (!area.isValid() || (m_window.windowState() & kManagedStates))
            return;
        capLeast(area, frame);
        const WindowPlacement wanted{m_window.size(),
                                     place ? std::optional<QPoint>(m_window.geometry().topLeft()) : std::nullopt};
        const WindowPlacement fitted = windowfit::fit(area, frame, wanted);
        if (fitted == wanted)
            return;
        if (fitted.position)
            m_window.setGeometry(QRect(*fitted.position, fitted.size));
        else
            m_window.resize(fitted.size);
    }

    // What its layout needs at `width`: what wraps (a flow of buttons, a message) needs its least height at the width
    // it has, not at its narrowest.
    QSize neededAt(int width) const
    {
        const QLayout* layout = m_window.layout();
        if (!layout)
            return {};
        QSize needed = layout->totalMinimumSize();
        if (layout->hasHeightForWidth())
            needed.setHeight(layout->totalMinimumHeightForWidth(width));
        return needed;
    }

    // Made narrower or wider, by its user or by the program, its content wraps anew: what it needed at the old width
    // is taken to the new one, so that the next look sees as growth only what its content itself asks for more.
    void followWidth(const QResizeEvent& resize)
    {
        const QLayout* layout = m_window.layout();
        if (!m_needed || !layout || !layout->hasHeightForWidth() || !resize.oldSize().isValid()
            || resize.size().width() == resize.oldSize().width())
            return;
        m_needed->rheight() += neededAt(resize.size().width()).height() - neededAt(resize.oldSize().width()).height();
    }

    // A least size set outright (a sheet's own, or the room's) is never raised by the window's layout: what its
    // content comes to need beyond it (a notice, a message wrapped over lines) would be taken from the fields above
    // it, squeezed, or cut after its first line. So the window grows by what its content grows, as far as its layout
    // needs at its width, within the room; at the first look after it opens, to all its layout needs. A window its
    // user made smaller than its content asks keeps their size until the content asks for more, and then grows by
    // that alone.
    void growToContent(const QRect& area, const QMargins& frame)
    {
        if (!m_window.layout() || !area.isValid() || (m_window.windowState() & kManagedStates))
            return;
        const QSize needed = neededAt(m_window.width());
        const QSize grown = m_needed ? (needed - *m_needed).expandedTo(QSize(0, 0)) : needed;
        m_needed = needed;
        const QSize size = m_window.size();
        const QSize wanted = needed.boundedTo(size + grown).boundedTo(roomIn(area, frame));
        if (wanted.width() > size.width() || wanted.height() > size.height())
            m_window.resize(size.expandedTo(wanted));
    }

    // Its content made it grow from `before` (its frame then): no larger than the room, and back only as far as the
    // growth took it past an edge. Where its user had put it (partly past an edge, on another screen) is theirs.
    void keepGrowthInside(const QRect& before, const QRect& area, const QMargins& frame)
    {
        const QRect now = m_window.frameGeometry();
        if ((now.width() <= before.width() && now.height() <= before.height()) || !area.isValid()
            || (m_window.windowState() & kManagedStates))
            return;
        const QSize room = roomIn(area, frame);
        if (m_window.width() > room.width() || m_window.height() > room.height())
            m_window.resize(m_window.size().boundedTo(room));
        if (isPopup(m_window))
            return;  // its anchor's to place
        const QRect grown = m_window.frameGeometry();
        const QPoint back(growthBack(before.right(), grown.left(), grown.right(), area.left(), area.right()),
                          growthBack(before.bottom(), grown.top(), grown.bottom(), area.top(), area.bottom()));
        if (!back.isNull())
            m_window.move(m_window.pos() - back);
    }

    QWidget& m_window;
    bool m_scheduled = false;
    bool m_refit = false;  // the scheduled turn fits it anew, moving it inside
    std::optional<QRect> m_growthFrom;  // its frame before a growth the scheduled turn looks at
    std::optional<QSize> m_needed;      // what its layout needed at the last look, at its width now
    QDeadlineTimer m_frameDeadline{0};
    QDeadlineTimer m_restoreDeadline{0};
};

} // namespace

namespace screenfit {

void hold(QWidget& window)
{
    auto* room = window.findChild<ScreenRoom*>(QLatin1String(kScreenRoomName), Qt::FindDirectChildrenOnly);
    if (!room)
        room = new ScreenRoom(window);
    room->fitNow();
}

} // namespace screenfit
