#include "ui/widgets/ErrorLine.h"

#include "ui/widgets/Accessibility.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// Keeps a window at least as tall as its layout's least height, within the screen. Qt does so for a window whose
// minimum size nobody set; a sheet sets one, and then the layout squeezes what it holds, its fields too, when it has
// more to show (a failure's message under the fields) than that minimum leaves room for. The least height is taken
// at the window's width, where the message's lines are counted. Once the message is shorter or gone, the minimum
// goes back down as far as the sheet's own. One per window, made by the first error line the window shows.
class WindowRoom : public QObject {
public:
    explicit WindowRoom(QWidget& window) : QObject(&window), m_window(window), m_ownMinimum(window.minimumHeight())
    {
        setObjectName(QStringLiteral("errorLineWindowRoom"));
        window.installEventFilter(this);
        schedule();
    }

    static void keep(QWidget& window)
    {
        if (!window.findChild<WindowRoom*>(QStringLiteral("errorLineWindowRoom"), Qt::FindDirectChildrenOnly))
            new WindowRoom(window);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The layout has taken in what its parts ask for; a message just set may ask again once it has its width,
        // so the room is measured once the posted layout requests are through.
        if (watched == &m_window
            && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show
                || event->type() == QEvent::Resize))
            schedule();
        return QObject::eventFilter(watched, event);
    }

private:
    void schedule()
    {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QTimer::singleShot(0, this, [this] {
            m_scheduled = false;
            makeRoom();
        });
    }

    void makeRoom()
    {
        QLayout* layout = m_window.layout();
        if (!layout || !m_window.isVisible())
            return;
        int needed = layout->hasHeightForWidth() ? layout->totalMinimumHeightForWidth(m_window.width())
                                                 : layout->totalMinimumSize().height();
        const QScreen* screen = m_window.screen();
        const QMargins frame = m_window.windowHandle() ? m_window.windowHandle()->frameMargins() : QMargins();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        if (screen)
            needed = std::min(needed, available.height() - frame.top() - frame.bottom());
        // Set by hand since, the sheet's own minimum is what it now is.
        if (m_window.minimumHeight() != m_set)
            m_ownMinimum = m_window.minimumHeight();
        const int least = std::max(needed, m_ownMinimum);
        if (least == m_window.minimumHeight())
            return;
        const bool grows = least > m_window.minimumHeight();
        const QRect before = m_window.frameGeometry();
        m_set = least;
        m_window.setMinimumHeight(least);
        // Grown downwards past the screen's edge: moved up by as much as the growth took it past, as far as the
        // screen's top. A window its user left partly past the edge stays as far past it as they left it.
        if (grows && screen) {
            const QRect outer = m_window.frameGeometry();
            const int pastBefore = std::max(0, before.bottom() - available.bottom());
            const int back = std::min(outer.bottom() - available.bottom() - pastBefore, outer.top() - available.top());
            if (back > 0)
                m_window.move(m_window.x(), m_window.y() - back);
        }
    }

    QWidget& m_window;
    int m_ownMinimum;
    int m_set = -1;  // the minimum height this set last
    bool m_scheduled = false;
};

} // namespace

ErrorLine::ErrorLine(QWidget* parent)
    : ErrorLine(QStringLiteral("exclamationmark.triangle.fill"), ColorRole::Red, TextStyle::Caption, parent)
{
}

ErrorLine::ErrorLine(const QString& symbol, ColorRole role, TextStyle style, QWidget* parent)
    : QWidget(parent)
    , m_symbol(new SymbolLabel(symbol, role, style, this))
    , m_text(new WrapAnywhereLabel(this))
    , m_role(role)
{
    m_text->setObjectName(QStringLiteral("errorText"));
    m_text->setFont(textstyle::font(style));
    m_text->setMostLines(kMostLines);
    tint::text(m_text, role);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    m_symbol->setVisible(!symbol.isEmpty());
    // A failure shows by itself where the person did not look: a screen reader is told it, each time it shows and
    // whenever its words change, or its user would wait on a sheet that has long given up. Here, so that no sheet
    // has to remember it.
    accessibility::announceWhenShown(*this, [this] { return text(); });
}

void ErrorLine::setText(const QString& text)
{
    m_text->setText(text);
    accessibility::noticeChanged(*this);
}

void ErrorLine::setContent(const QString& symbol, const QString& text, ColorRole role)
{
    m_symbol->setSymbol(symbol);
    m_symbol->setRole(role);
    m_symbol->setVisible(!symbol.isEmpty());
    if (role != m_role) {
        m_role = role;
        tint::text(m_text, role);
    }
    m_text->setText(text);
    accessibility::noticeChanged(*this);
}

QString ErrorLine::text() const
{
    return m_text->text();
}

QString ErrorLine::symbol() const
{
    return m_symbol->symbol();
}

ColorRole ErrorLine::role() const
{
    return m_role;
}

void ErrorLine::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Sheets set minimum sizes; a main window's layout keeps it as large as it needs already.
    if (auto* sheet = qobject_cast<QDialog*>(window()))
        WindowRoom::keep(*sheet);
}
