#include "app/notices/WindDownNotice.h"

#include "platform/system/QuitWindDown.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Banner.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMargins>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The message's distance from its window's top edge and sides.
constexpr int kMargin = 12;
// A line for its heading and each task; more than this ends in "…", the whole text in its tooltip.
constexpr int kMostLines = 8;

// Where a window's message floats: over a main window's content, under its menus; over the whole of any other.
QWidget* hostOf(QWidget* window)
{
    if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget())
        return main->centralWidget();
    return window;
}

} // namespace

WindDownNotice::WindDownNotice(QuitWindDown& windDown, std::function<QList<QWidget*>()> windows, QObject* parent)
    : QObject(parent)
    , m_windDown(windDown)
    , m_windows(std::move(windows))
    , m_text(text(windDown.heldWork()))
{
    for (QWidget* window : m_windows())
        cover(window);
    coverWindowInFront();
    announce();
    connect(&m_windDown, &QuitWindDown::heldChanged, this, &WindDownNotice::render);
    // The user may turn to another window while the program waits: the message is there too.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &WindDownNotice::coverWindowInFront);
}

WindDownNotice::~WindDownNotice()
{
    for (const QPointer<Banner>& banner : std::as_const(m_banners))
        delete banner.data();
    for (const QPointer<QWidget>& window : std::as_const(m_busy)) {
        if (window)
            window->unsetCursor();
    }
}

QString WindDownNotice::text(const QStringList& work)
{
    QStringList lines{tr("Quorvix will quit once this is done:")};
    for (const QString& task : work)
        lines.append(tr("• %1").arg(task));
    return lines.join(u'\n');
}

Banner* WindDownNotice::cover(QWidget* window)
{
    if (!window || !window->isVisible())
        return nullptr;
    QWidget* host = hostOf(window);
    for (const QPointer<Banner>& banner : std::as_const(m_banners)) {
        if (banner && banner->parentWidget() == host)
            return nullptr;
    }
    // Washed over the control background, so that what lies under it never shows through.
    auto* banner = new Banner({ColorRole::Blue, 0.16, ColorRole::Blue, 0.45, 10, 1, true}, host);
    banner->setObjectName(QStringLiteral("windDownNotice"));
    banner->setPadding(QMargins(12, 8, 12, 8), 8);
    banner->setSymbolStyle(TextStyle::Callout);
    banner->setTextStyle(TextStyle::Callout);
    banner->setTextRole(ColorRole::Primary);
    banner->setMaxLines(kMostLines);
    banner->setMessage(QStringLiteral("clock"), m_text, ColorRole::Blue);
    banner->setAccessibleName(m_text);
    m_banners.append(banner);
    host->installEventFilter(this);
    place(*banner);
    banner->show();
    banner->raise();
    window->setCursor(Qt::BusyCursor);
    m_busy.append(window);
    return banner;
}

void WindDownNotice::coverWindowInFront()
{
    QWidget* front = QApplication::activeWindow();
    // A sheet or prompt of the program's own; Qt's own dialogs (a file chooser) are left as they are.
    if (front && !m_windows().contains(front) && SheetPresenter::presentedFrom(front).isEmpty())
        return;
    // Said again where the user turned to, once it shows there.
    if (Banner* shown = cover(front); shown && m_said)
        accessibility::announceAlert(*shown);
}

void WindDownNotice::announce()
{
    // The message over the window in front, or the first shown when none of the program's is.
    Banner* said = nullptr;
    for (const QPointer<Banner>& banner : std::as_const(m_banners)) {
        if (banner && (!said || banner->window() == QApplication::activeWindow()))
            said = banner;
    }
    if (said)
        accessibility::announceAlert(*said);
    m_said = true;
}

void WindDownNotice::render()
{
    const QStringList work = m_windDown.heldWork();
    // The last task let go: the program ends on the next turn, and the message stays as it was until then.
    if (work.isEmpty() || text(work) == m_text)
        return;
    m_text = text(work);
    for (const QPointer<Banner>& banner : std::as_const(m_banners)) {
        if (!banner)
            continue;
        banner->setText(m_text);
        banner->setAccessibleName(m_text);
        place(*banner);
    }
    announce();
}

bool WindDownNotice::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::ChildAdded) {
        for (const QPointer<Banner>& banner : std::as_const(m_banners)) {
            if (!banner || banner->parentWidget() != watched)
                continue;
            place(*banner);
            // Above a control the window makes meanwhile, once it is made.
            QTimer::singleShot(0, banner, [banner] { banner->raise(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindDownNotice::place(Banner& banner) const
{
    const QWidget* host = banner.parentWidget();
    const int room = std::max(0, host->width() - 2 * kMargin);
    const int width = std::min(banner.sizeHint().width(), room);
    const int height = std::min(banner.heightForWidth(width), std::max(0, host->height() - 2 * kMargin));
    banner.setGeometry((host->width() - width) / 2, kMargin, width, height);
}
