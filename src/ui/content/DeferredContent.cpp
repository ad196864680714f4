#include "ui/content/DeferredContent.h"

#include "ui/content/ContentLoadingPlaceholder.h"
#include "ui/content/SheetKeyboard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <utility>

QString DeferredContent::slowLoadHint()
{
    return tr("Still working — large catalogs can take a few seconds.");
}

DeferredContent::DeferredContent(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("deferredContent"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A workspace: a control of it that goes keeps the keyboard in it.
    sheetkeyboard::keepWithin(*this);
}

void DeferredContent::render(const ContentKey& key, const QString& message, Builder builder)
{
    m_key = key;
    m_message = message;
    m_builder = std::move(builder);
    if (m_renderedKey && *m_renderedKey == key) {
        // Back to the key already released (A → B → A before B's turn came): older deferrals are moot.
        m_taskKey = key;
        m_pending.clear();
        m_releasable = 0;
        if (!m_content)
            showContent();
        return;
    }
    showPlaceholder();
    if (!m_taskKey || !(*m_taskKey == key)) {
        // A new deferral for the new key. Older ones still release their own, older key when they run; that
        // key differs from the current one, so the placeholder stays until this one has run.
        m_taskKey = key;
        m_pending.append(key);
        m_placeholder->update();
    }
}

void DeferredContent::focusContent()
{
    if (m_content) {
        focusFirstControl();
        return;
    }
    // The keyboard stays where it is until the content is there to take it: it moves once, straight to the first
    // control, and a screen reader hears nothing in between (neither the placeholder nor what Tab order reaches).
    m_focusOnShow = true;
    m_focusAsked = window()->focusWidget();
}

void DeferredContent::focusFirstControl()
{
    // The program moves the keyboard here, not the person's click: it shows the ring Tab would show.
    window()->setAttribute(Qt::WA_KeyboardFocusChange);
    for (QWidget* next = m_content->nextInFocusChain(); next && next != m_content; next = next->nextInFocusChain()) {
        if (m_content->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(m_content) &&
            next->isEnabled()) {
            next->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    m_content->setFocus(Qt::OtherFocusReason);
}

void DeferredContent::showPlaceholder()
{
    if (m_content) {
        // Holding the keyboard, the content stays under the placeholder until the next one is built: hidden, it
        // would pass the keyboard on in Tab order (the sidebar's filter), and a screen reader would name each stop.
        QWidget* focus = window()->focusWidget();
        if (focus && m_content->isAncestorOf(focus))
            holdUnderPlaceholder(m_content, *focus);
        else
            discard(m_content);
        m_content = nullptr;
    }
    if (!m_placeholder) {
        m_placeholder = new ContentLoadingPlaceholder(m_message, slowLoadHint(), this);
        m_placeholder->installEventFilter(this);
        m_placeholder->setAutoFillBackground(true);
        layout()->addWidget(m_placeholder);
        m_placeholder->show();
        m_placeholder->raise();
    } else {
        m_placeholder->setMessage(m_message);
    }
    // What a reader says of it while it holds the keyboard for the content to come.
    setAccessibleName(m_placeholder->accessibleName());
}

void DeferredContent::holdUnderPlaceholder(QWidget* content, QWidget& focus)
{
    if (m_leaving)
        discard(m_leaving);
    layout()->removeWidget(content);
    m_leaving = content;
    m_leavingFocus = &focus;
    // What is typed meanwhile goes to no control of the content that is going.
    focus.installEventFilter(this);
    m_focusOnShow = true;
    m_focusAsked = &focus;
}

void DeferredContent::discard(QWidget* widget)
{
    // Later, not now: the owner may render from inside an event of the widget being replaced.
    layout()->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
}

void DeferredContent::showContent()
{
    if (m_placeholder) {
        discard(m_placeholder);
        m_placeholder = nullptr;
    }
    setAccessibleName(QString());
    m_content = m_builder ? m_builder() : nullptr;
    if (m_content) {
        m_content->setParent(this);
        layout()->addWidget(m_content);
        m_content->show();
    }
    QWidget* focus = window()->focusWidget();
    const bool passFocus = std::exchange(m_focusOnShow, false)
                           && (focus == this || focus == m_focusAsked || (m_leaving && m_leaving->isAncestorOf(focus)));
    if (m_content && passFocus)
        focusFirstControl();
    // Only now, the keyboard gone from it (or held elsewhere, where the person put it).
    if (m_leavingFocus)
        m_leavingFocus->removeEventFilter(this);
    if (m_leaving)
        discard(m_leaving);
    m_leaving = nullptr;
    m_focusAsked = nullptr;
}

bool DeferredContent::eventFilter(QObject* watched, QEvent* event)
{
    if (m_leaving && watched == m_leavingFocus
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
            || event->type() == QEvent::InputMethod))
        return true;
    // The deferrals wait until the placeholder has been painted, then for one more turn of the event loop,
    // so the content is never built before the placeholder is on screen.
    if (watched == m_placeholder && event->type() == QEvent::Paint && m_releasable < m_pending.size()) {
        const bool scheduled = m_releasable > 0;
        m_releasable = m_pending.size();
        if (!scheduled)
            QMetaObject::invokeMethod(this, &DeferredContent::release, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void DeferredContent::release()
{
    m_releasable = std::min(m_releasable, m_pending.size());
    for (qsizetype i = 0; i < m_releasable; ++i)
        m_renderedKey = m_pending[i];
    m_pending.remove(0, m_releasable);
    m_releasable = 0;
    if (m_key && m_renderedKey && *m_renderedKey == *m_key && !m_content)
        showContent();
    else if (!m_pending.isEmpty() && m_placeholder)
        m_placeholder->update();
}
