/*
 * Shows one of several alternative widgets according to the width at hand. Each change that can
 * alter the answer (a form or trailing widget added, a resize, a new natural size) leads to
 * choose(), which picks the form, sets visibility, lets place() set the geometry and only then
 * emits currentChanged(). No QLayout is involved, so size hints and positions are worked out here.
 */
#include "workspace/views/FirstFit.h"

#include <QEvent>
#include <QResizeEvent>

FirstFit::FirstFit(Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
    , m_alignment(alignment)
{
    // The size hint is only as wide as the last form, so the row has to be able to grow past it
    // for a wider form to get its turn.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FirstFit::addForm(QWidget* form)
{
    form->setParent(this);
    form->installEventFilter(this);
    m_forms.append(form);
    choose();
    updateGeometry();
}

void FirstFit::setTrailing(QWidget* trailing)
{
    m_trailing = trailing;
    trailing->setParent(this);
    trailing->installEventFilter(this);
    choose();
    updateGeometry();
}

int FirstFit::trailingWidth() const
{
    if (!m_trailing || m_trailing->isHidden())
        return 0;
    const int width = m_trailing->sizeHint().width();
    return width > 0 ? width + kTrailingSpacing : 0;
}

QSize FirstFit::sizeHint() const
{
    QSize size(0, 0);
    // Hidden forms count too, so the row keeps its height when it switches between them.
    for (const QWidget* form : m_forms)
        size.setHeight(std::max(size.height(), form->sizeHint().height()));
    if (!m_forms.isEmpty())
        size.setWidth(m_forms.last()->sizeHint().width());
    if (m_trailing) {
        size.rwidth() += trailingWidth();
        size.setHeight(std::max(size.height(), m_trailing->sizeHint().height()));
    }
    return size;
}

QSize FirstFit::minimumSizeHint() const
{
    return sizeHint();
}

void FirstFit::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    choose();
}

bool FirstFit::eventFilter(QObject* watched, QEvent* event)
{
    // A form or the trailing widgets changed their natural size (a longer text, a badge shown).
    const bool resized = event->type() == QEvent::LayoutRequest;
    // Only the trailing widget counts here: choose() shows and hides the forms itself, and their
    // events would lead straight back into it.
    const bool shownOrHidden = event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent;
    if ((resized && (watched == m_trailing || m_forms.contains(watched))) || (shownOrHidden && watched == m_trailing)) {
        updateGeometry();
        choose();
    }
    return QWidget::eventFilter(watched, event);
}

void FirstFit::choose()
{
    if (m_forms.isEmpty())
        return;
    const int available = width() - trailingWidth();
    // Falls back to the last form when none fits. With forms of 400 and 250 and a trailing part of
    // 60 + 10, a row of 480 leaves 410 and shows the first; a row of 360 leaves 290 and shows the
    // second.
    int chosen = int(m_forms.size()) - 1;
    for (int i = 0; i < m_forms.size(); ++i) {
        if (m_forms[i]->sizeHint().width() <= available) {
            chosen = i;
            break;
        }
    }
    const bool changed = chosen != m_current;
    m_current = chosen;
    for (int i = 0; i < m_forms.size(); ++i) {
        // Hidden forms must not count as hidden-by-the-user when they come back.
        if ((i == chosen) == m_forms[i]->isHidden())
            m_forms[i]->setVisible(i == chosen);
    }
    place();
    if (changed)
        emit currentChanged(chosen);
}

void FirstFit::place()
{
    QWidget* form = currentForm();
    if (!form)
        return;
    const int formWidth = std::min(form->sizeHint().width(), std::max(0, width() - trailingWidth()));
    const int trailing = trailingWidth();
    // On the right, form and trailing part end at the row's edge: 480 - 400 - 70 puts the form at
    // 10 and the trailing widget at 420.
    const int x = m_alignment.testFlag(Qt::AlignRight) ? width() - formWidth - trailing : 0;
    const auto centred = [this](const QWidget* w) { return std::max(0, (height() - w->sizeHint().height()) / 2); };
    form->setGeometry(x, centred(form), formWidth, std::min(height(), form->sizeHint().height()));
    if (m_trailing && !m_trailing->isHidden()) {
        const int tx = x + formWidth + kTrailingSpacing;
        m_trailing->setGeometry(tx, centred(m_trailing), m_trailing->sizeHint().width(),
                                std::min(height(), m_trailing->sizeHint().height()));
    }
}
