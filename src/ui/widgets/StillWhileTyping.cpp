/*
 * Shows or hides a notice at once, or defers the layout change while the keyboard focus is inside
 * a given area. Each notice carries one Hold as a named child, which remembers the last wanted
 * state and applies it when the application's focus moves out of the area.
 */
#include "ui/widgets/StillWhileTyping.h"

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QSizePolicy>
#include <QWidget>

namespace stillwhiletyping {

namespace {

const QString kHold = QStringLiteral("stillWhileTyping");

// What a notice is to show, held back while the keyboard is in its area.
class Hold : public QObject {
public:
    Hold(QWidget& notice, const QWidget& area) : QObject(&notice), m_notice(notice), m_area(&area)
    {
        setObjectName(kHold);
        connect(qApp, &QApplication::focusChanged, this, &Hold::settle);
    }

    void want(bool visible)
    {
        m_wanted = visible;
        // Three cases while typing: a shown notice hides but keeps its room, one hidden with its
        // room kept returns to it, and one hidden without room stays hidden until settle() applies
        // the wish.
        if (!typedIn()) {
            apply();
        } else if (!visible && !m_notice.isHidden()) {
            // Must come before hide(), or the layout would close the gap and move the fields.
            keepRoom(true);
            m_notice.hide();
        } else if (visible && m_notice.isHidden() && m_notice.sizePolicy().retainSizeWhenHidden()) {
            // Back into the room it kept.
            m_notice.show();
            keepRoom(false);
        }
    }

private:
    bool typedIn() const
    {
        const QWidget* focus = QApplication::focusWidget();
        // The area is held by a QPointer, so once it is destroyed this is false and notices change
        // at once. Focus on the area widget itself does not count, only on a widget inside it.
        return m_area && focus && m_area->isVisible() && m_area->isAncestorOf(focus);
    }
    void settle()
    {
        if (!typedIn())
            apply();
    }
    void apply()
    {
        // Equal means the notice is in the wrong state. isHidden() tells its own state, even while
        // its parent is not shown, where isVisible() would be false either way.
        if (m_notice.isHidden() == m_wanted)
            m_notice.setVisible(m_wanted);
        keepRoom(false);
    }
    void keepRoom(bool keep)
    {
        QSizePolicy policy = m_notice.sizePolicy();
        if (policy.retainSizeWhenHidden() == keep)
            return;
        policy.setRetainSizeWhenHidden(keep);
        m_notice.setSizePolicy(policy);
    }

    QWidget& m_notice;
    QPointer<const QWidget> m_area;
    bool m_wanted = true;
};

} // namespace

void setVisible(QWidget& notice, const QWidget& area, bool visible)
{
    auto* hold = notice.findChild<Hold*>(kHold, Qt::FindDirectChildrenOnly);
    if (!hold)
        hold = new Hold(notice, area);
    hold->want(visible);
}

} // namespace stillwhiletyping
