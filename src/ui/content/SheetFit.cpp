#include "ui/content/SheetFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

QMargins knownFrame(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Watches a sheet for what makes it larger (its first showing, a layout that grew, a resize) and caps it once that is
// through. One per sheet.
class ScreenRoom final : public QObject {
public:
    ScreenRoom(QWidget& sheet, const QWidget& over)
        : QObject(&sheet)
        , m_sheet(sheet)
        , m_over(&over)
    {
        setObjectName(QStringLiteral("sheetScreenRoom"));
        sheet.installEventFilter(this);
    }

    void setOver(const QWidget& over) { m_over = &over; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_sheet)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Before the dialog places itself (centred over its window, inside the screen) and before it is mapped:
            // it places and shows the capped size.
            fit();
            break;
        case QEvent::Resize:
        case QEvent::LayoutRequest:
            schedule(true);
            break;
        case QEvent::Move:
            // As the window manager frames it, its frame becomes known; where the person moves it is theirs.
            schedule(false);
            break;
        default:
            break;
        }
        return false;
    }

    // Caps the sheet to its room; and moves it inside the screen where it stands past an edge, when `place` or when
    // it had to be made smaller.
    void fit(bool place = true)
    {
        const QWidget& over = m_over ? *m_over : m_sheet;
        const QRect available = sheetfit::area(over);
        const QMargins frame = sheetfit::frameOf(m_sheet, over);
        const QSize room(available.width() - frame.left() - frame.right(),
                         available.height() - frame.top() - frame.bottom());
        if (room.isEmpty())
            return;
        const QSize least = m_sheet.minimumSize();
        if (least.width() > room.width() || least.height() > room.height())
            m_sheet.setMinimumSize(least.boundedTo(room));
        const bool tooLarge = m_sheet.width() > room.width() || m_sheet.height() > room.height();
        if (tooLarge)
            m_sheet.resize(m_sheet.size().boundedTo(room));
        if (!m_sheet.isVisible() || !(place || tooLarge))
            return;
        // Grown past an edge of the screen: moved back inside, as little as it takes.
        const QRect outer = m_sheet.frameGeometry();
        const int x = std::clamp(outer.left(), available.left(), available.right() + 1 - outer.width());
        const int y = std::clamp(outer.top(), available.top(), available.bottom() + 1 - outer.height());
        if (x != outer.left() || y != outer.top())
            m_sheet.move(x, y);
    }

private:
    // Once what made it larger is through: a resize from within its own resize would be undone by the one under way.
    void schedule(bool place)
    {
        m_place = m_place || place;
        if (m_scheduled)
            return;
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            fit(std::exchange(m_place, false));
        });
    }

    QWidget& m_sheet;
    QPointer<const QWidget> m_over;
    bool m_scheduled = false;
    bool m_place = false;  // whether a scheduled fit also moves the sheet inside
};

} // namespace

namespace sheetfit {

QRect area(const QWidget& over)
{
    const QScreen* screen = over.window()->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins frameOf(const QWidget& window, const QWidget& over)
{
    const QMargins own = knownFrame(window);
    return own.isNull() ? knownFrame(*over.window()) : own;
}

void hold(QWidget& sheet, const QWidget& over)
{
    auto* room = sheet.findChild<ScreenRoom*>(QStringLiteral("sheetScreenRoom"), Qt::FindDirectChildrenOnly);
    if (room)
        room->setOver(over);
    else
        room = new ScreenRoom(sheet, over);
    room->fit();
}

} // namespace sheetfit
