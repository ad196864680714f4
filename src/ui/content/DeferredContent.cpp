#include "ui/content/DeferredContent.h"

#include "ui/content/ContentLoadingPlaceholder.h"

#include <QEvent>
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
    m_focusOnShow = true;
    setFocus(Qt::OtherFocusReason);
}

void DeferredContent::focusFirstControl()
{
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
        discard(m_content);
        m_content = nullptr;
    }
    if (!m_placeholder) {
        m_placeholder = new ContentLoadingPlaceholder(m_message, slowLoadHint(), this);
        m_placeholder->installEventFilter(this);
        layout()->addWidget(m_placeholder);
        m_placeholder->show();
    } else {
        m_placeholder->setMessage(m_message);
    }
    // What a reader says of it while it holds the keyboard for the content to come.
    setAccessibleName(m_placeholder->accessibleName());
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
    const bool passFocus = std::exchange(m_focusOnShow, false) && window()->focusWidget() == this;
    if (m_content && passFocus)
        focusFirstControl();
}

bool DeferredContent::eventFilter(QObject* watched, QEvent* event)
{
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
