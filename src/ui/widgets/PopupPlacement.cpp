#include "ui/widgets/PopupPlacement.h"

#include "ui/widgets/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kMostMovesBack = 3;

// The first control Tab reaches in `popup`; none when it holds none.
QWidget* firstControl(QWidget& popup)
{
    for (QWidget* w = popup.nextInFocusChain(); w && w != &popup; w = w->nextInFocusChain()) {
        if (w->window() == &popup && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy())
            return w;
    }
    return nullptr;
}

// Puts the keyboard on the popup's first control unless one of its controls has it: a popup that shows its
// controls only once they have loaded (a list fetched from a store) gets it then.
void takeKeyboard(QWidget& popup)
{
    const QWidget* focus = popup.focusWidget();
    if (focus && focus != &popup && focus->isVisible() && focus->isEnabled())
        return;
    if (QWidget* first = firstControl(popup))
        first->setFocus(Qt::PopupFocusReason);
}

// Where the popup belongs; it places the popup again whenever the popup is shown or changes size, or the platform
// moves it.
class Placement : public QObject {
public:
    explicit Placement(QWidget& popup)
        : QObject(&popup)
        , m_popup(popup)
    {
        popup.installEventFilter(this);
    }

    void set(const QRect& anchor, int gap, Qt::Alignment alignment)
    {
        m_anchor = anchor;
        m_gap = gap;
        m_alignment = alignment;
    }

    void place()
    {
        const QScopedValueRollback<bool> placing(m_placing, true);
        QScreen* screen = QGuiApplication::screenAt(m_anchor.center());
        if (!screen)
            screen = m_popup.screen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        // Once it is a window on screen its frame counts; before that its size is all there is to go by.
        const QSize size = m_popup.isVisible() ? m_popup.frameGeometry().size() : m_popup.size();
        int x = m_alignment.testFlag(Qt::AlignHCenter) ? m_anchor.center().x() - size.width() / 2 : m_anchor.left();
        int y = m_anchor.bottom() + 1 + m_gap;
        if (y + size.height() > area.y() + area.height() && m_anchor.top() - m_gap - size.height() >= area.top())
            y = m_anchor.top() - m_gap - size.height();
        x = std::clamp(x, area.left(), std::max(area.left(), area.x() + area.width() - size.width()));
        y = std::clamp(y, area.top(), std::max(area.top(), area.y() + area.height() - size.height()));
        // Moved by how far its frame is from where it belongs.
        const QPoint off = QPoint(x, y) - (m_popup.isVisible() ? m_popup.frameGeometry().topLeft() : m_popup.pos());
        if (!off.isNull())
            m_popup.move(m_popup.pos() + off);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != &m_popup || m_placing || !m_popup.isVisible())
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Resize:
            m_moves = 0;
            place();
            takeKeyboard(m_popup);
            break;
        case QEvent::Move:
            // A platform may shift a window it has shown by the frame it would have had, once it has shown it; put
            // back, a few times at most, so that two placements never chase each other.
            if (++m_moves <= kMostMovesBack)
                place();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget& m_popup;
    QRect m_anchor;
    int m_gap = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_placing = false;
    int m_moves = 0;
};

} // namespace

namespace popupplacement {

void open(QWidget& popup, const QString& title, const QRect& anchor, int gap, Qt::Alignment alignment)
{
    popup.setWindowTitle(title);
    popup.setFocusPolicy(Qt::NoFocus);
    Placement* placement = nullptr;
    for (QObject* child : popup.children()) {
        if (auto* found = dynamic_cast<Placement*>(child))
            placement = found;
    }
    if (!placement)
        placement = new Placement(popup);
    // Its screen's watch comes after the placement's, so it is asked first: sized to the screen, then placed.
    screenfit::hold(popup);
    placement->set(anchor, gap, alignment);
    placement->place();
    popup.show();
    // Once more where the window is on screen: a platform may shift a window it shows by the frame it would have.
    placement->place();
    takeKeyboard(popup);
}

void openBelow(QWidget& popup, const QString& title, const QWidget& anchor, int gap)
{
    open(popup, title, QRect(anchor.mapToGlobal(QPoint(0, 0)), anchor.size()), gap);
}

} // namespace popupplacement
