#include "ui/widgets/Accessibility.h"

#include "platform/text/Text.h"
#include "ui/widgets/AccessibleItems.h"
#include "ui/widgets/AccessibleTexts.h"
#include "ui/widgets/NoticeVoice.h"
#include "ui/widgets/RowWidgetListAccessible.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QTreeView>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>

namespace {

using accessibleitems::readable;

// The property that holds the role a widget was given.
constexpr char kRole[] = "quorvixAccessibleRole";

// The interface Qt (or a factory of ours) made for a widget, read as the widget shows itself (see
// AccessibleTexts.h), a window known as one, and the parts it hands out readable too; everything else is the inner
// interface's, its role-specific parts (actions, text, value) included.
class ReadableWidget final : public QAccessibleInterface {
public:
    explicit ReadableWidget(QAccessibleInterface* inner)
        : m_inner(inner), m_object(inner->object()), m_table([inner] { return inner; })
    {
    }

    bool isValid() const override { return m_inner->isValid(); }
    // Its own: when the program ends, Qt's cache deletes what it still holds in any order, and asks each
    // interface for its object as it goes.
    QObject* object() const override { return m_object; }
    QWindow* window() const override { return m_inner->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> out;
        for (const auto& [other, relation] : m_inner->relations(match))
            out.append({readable(other), relation});
        return out;
    }
    QAccessibleInterface* focusChild() const override { return readable(m_inner->focusChild()); }
    QAccessibleInterface* childAt(int x, int y) const override { return readable(m_inner->childAt(x, y)); }
    QAccessibleInterface* parent() const override
    {
        if (QAccessibleInterface* cell = listingCell())
            return cell;
        return readable(m_inner->parent());
    }
    QAccessibleInterface* child(int index) const override { return readable(m_inner->child(index)); }
    int childCount() const override { return m_inner->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? m_inner->indexOfChild(accessibleitems::unwrapped(child)) : -1;
    }
    QString text(QAccessible::Text kind) const override
    {
        // A value (a field's content) is the user's text as it stands; only the words that name and explain a
        // widget are the program's.
        const QString said = m_inner->text(kind);
        const QWidget* widget = this->widget();
        switch (kind) {
        case QAccessible::Name:
            return widget ? accessibletexts::shownName(*widget, said) : text::withoutIsolates(said);
        case QAccessible::Description: {
            if (!widget)
                return text::withoutIsolates(said);
            // A name taken from the tooltip or the placeholder is not read a second time.
            const QString described = accessibletexts::shownDescription(*widget, said);
            return described == text(QAccessible::Name) ? QString() : described;
        }
        case QAccessible::Help:
            return widget && said == widget->whatsThis() ? accessibletexts::shown(said) : text::withoutIsolates(said);
        default:
            return said;
        }
    }
    void setText(QAccessible::Text kind, const QString& value) override { m_inner->setText(kind, value); }
    QRect rect() const override { return m_inner->rect(); }
    QAccessible::Role role() const override
    {
        const QAccessible::Role said = m_inner->role();
        const QWidget* widget = this->widget();
        if (!widget)
            return said;
        // A window of no kind of its own (a plain widget, a frame: the settings window, a popover) is a window,
        // where a tool looks for the windows of a program.
        if (widget->isWindow() && (said == QAccessible::Client || said == QAccessible::Border))
            return QAccessible::Window;
        if (const QVariant given = widget->property(kRole); given.isValid())
            return QAccessible::Role(given.toInt());
        // A message shown for reading, selectable but not editable, is read as a label is.
        if (qobject_cast<const WrapAnywhereLabel*>(widget))
            return QAccessible::StaticText;
        return said;
    }
    QAccessible::State state() const override
    {
        QAccessible::State said = m_inner->state();
        // A pane that hands its focus to a control (a tab widget to its tab bar, a prompt's row of buttons to its
        // default one, a scroll area's viewport to the area) says it has the focus whenever that control does: a
        // reader would announce a nameless filler over the whole pane. The control has the focus, and says so.
        const QWidget* widget = this->widget();
        const QAccessible::Role role = m_inner->role();
        const bool pane = role == QAccessible::Client || role == QAccessible::Grouping || role == QAccessible::Pane
            || role == QAccessible::Border;
        if (widget && pane && widget->focusProxy()) {
            said.focusable = false;
            said.focused = false;
        }
        return said;
    }
    QColor foregroundColor() const override { return m_inner->foregroundColor(); }
    QColor backgroundColor() const override { return m_inner->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return m_inner->tableInterface() ? static_cast<QAccessibleTableInterface*>(&m_table) : nullptr;
        return m_inner->interface_cast(type);
    }
    void virtual_hook(int id, void* data) override { m_inner->virtual_hook(id, data); }

private:
    const QWidget* widget() const { return qobject_cast<const QWidget*>(m_object.data()); }

    // The cell of a table or a list that lists this widget among its children, an editor open in its place: the
    // way up from the field goes through the cell the way down came by, not through the view's viewport, which the
    // tree does not list. None for every other widget.
    QAccessibleInterface* listingCell() const
    {
        const QWidget* widget = this->widget();
        if (!widget)
            return nullptr;
        const auto [view, index] = accessibletexts::editedCell(*widget);
        if (!view || qobject_cast<const QTreeView*>(view) || index.parent() != view->rootIndex())
            return nullptr;  // a tree's cells are counted by the rows it shows, not by the model's
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<QAbstractItemView*>(view));
        QAccessibleTableInterface* table = face ? face->tableInterface() : nullptr;
        QAccessibleInterface* cell = table ? table->cellAt(index.row(), index.column()) : nullptr;
        return cell && cell->indexOfChild(this) >= 0 ? cell : nullptr;
    }

    // Owned by Qt's cache of interfaces, which deletes it with the widget, as it does this one.
    QAccessibleInterface* m_inner;
    QPointer<QObject> m_object;
    accessibleitems::ReadableTable m_table;
};

// The program as assistive tools find it: its windows, as Qt lists them, and each popup that is open and hangs from
// nothing else (a popover, a context menu; a menu of the menu bar hangs from its entry there). Qt leaves every popup
// out, so what a popover shows could not be read.
class ProgramAccessible final : public QAccessibleApplication {
public:
    int childCount() const override { return int(windows().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QObjectList shown = windows();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() ? int(windows().indexOf(child->object())) : -1;
    }
    // The open popup has the keyboard, whichever window the platform says is active.
    QAccessibleInterface* focusChild() const override
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return QAccessible::queryAccessibleInterface(popup);
        return QAccessibleApplication::focusChild();
    }

private:
    static QObjectList windows()
    {
        QObjectList found;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            const Qt::WindowType type = window->type();
            if (type == Qt::Desktop || (type == Qt::Popup && !window->isVisible()))
                continue;
            QAccessibleInterface* root = window->accessibleRoot();
            if (!root || !root->object())
                continue;
            if (type == Qt::Popup) {
                const QAccessibleInterface* above = root->parent();
                if (above && above->object() != QCoreApplication::instance())
                    continue;
            }
            found.append(root->object());
        }
        return found;
    }
};

// The widgets whose interface is being made below, each asked for once more to get the interface without us.
QList<QObject*>& beingWrapped()
{
    static QList<QObject*> objects;
    return objects;
}

// Consulted before every factory installed earlier (Qt's own for its widgets last): it has the interface the
// others make for the widget and hands out that one, wrapped. Qt's own widget factory and its interface classes are
// not exported, not even to its private headers' users, so asking Qt once more is the one way to the interface it
// would make. Qt's cache then holds both for the widget (Qt 6.4 keeps an entry per object and class, since a widget
// asked for while it is being built answers as a plain QWidget), returns the newer one, and deletes both when the
// widget goes. (A debug build of Qt asserts that an object enters its cache once per class; the release build the
// program runs on does not check.) The application's interface is ours from the start.
QAccessibleInterface* readableInterface(const QString&, QObject* object)
{
    if (object && object == QCoreApplication::instance())
        return new ProgramAccessible;
    if (!object || !object->isWidgetType() || beingWrapped().contains(object))
        return nullptr;
    beingWrapped().append(object);
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    beingWrapped().removeOne(object);
    return inner ? new ReadableWidget(inner) : nullptr;
}

} // namespace

namespace accessibility {

void install()
{
    QAccessible::installFactory(rowwidgetlistaccessible::factory);
    // Last, so it is asked first.
    QAccessible::installFactory(readableInterface);
}

void announceAlert(QWidget& message)
{
    setRole(message, QAccessible::AlertMessage);
    QAccessibleEvent alert(&message, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void announceWhenShown(QWidget& notice, std::function<QString()> words, Say when, QObject* together)
{
    if (!NoticeVoice::of(notice))
        new NoticeVoice(notice, std::move(words), when, together);
}

void sayWhen(QWidget& notice, Say when)
{
    if (NoticeVoice* voice = NoticeVoice::of(notice))
        voice->setWhen(when);
}

void noticeChanged(QWidget& notice)
{
    if (NoticeVoice* voice = NoticeVoice::of(notice); voice && notice.isVisible())
        voice->sayLater();
}

void setName(QWidget& widget, const QString& name)
{
    if (widget.accessibleName() != name)
        widget.setAccessibleName(name);
}

void setRole(QWidget& widget, QAccessible::Role role)
{
    widget.setProperty(kRole, int(role));
}

} // namespace accessibility
