#include "ui/widgets/Accessibility.h"

#include "platform/text/Text.h"
#include "ui/widgets/RowWidgetListAccessible.h"

#include <QAccessible>
#include <QList>
#include <QPointer>

namespace {

// The interface Qt (or a factory of ours) made for a widget, with its texts read without isolates; everything else
// is the inner interface's, its role-specific parts (actions, text, value, table) included.
class IsolateFreeTexts final : public QAccessibleInterface {
public:
    explicit IsolateFreeTexts(QAccessibleInterface* inner) : m_inner(inner), m_object(inner->object()) {}

    bool isValid() const override { return m_inner->isValid(); }
    // Its own: when the program ends, Qt's cache deletes what it still holds in any order, and asks each
    // interface for its object as it goes.
    QObject* object() const override { return m_object; }
    QWindow* window() const override { return m_inner->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        return m_inner->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return m_inner->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return m_inner->childAt(x, y); }
    QAccessibleInterface* parent() const override { return m_inner->parent(); }
    QAccessibleInterface* child(int index) const override { return m_inner->child(index); }
    int childCount() const override { return m_inner->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override { return m_inner->indexOfChild(child); }
    QString text(QAccessible::Text kind) const override
    {
        // A value (a field's content) is the user's text as it stands; only the words that name and explain a
        // widget are the program's.
        const QString said = m_inner->text(kind);
        switch (kind) {
        case QAccessible::Name:
        case QAccessible::Description:
        case QAccessible::Help:
            return text::withoutIsolates(said);
        default:
            return said;
        }
    }
    void setText(QAccessible::Text kind, const QString& value) override { m_inner->setText(kind, value); }
    QRect rect() const override { return m_inner->rect(); }
    QAccessible::Role role() const override { return m_inner->role(); }
    QAccessible::State state() const override { return m_inner->state(); }
    QColor foregroundColor() const override { return m_inner->foregroundColor(); }
    QColor backgroundColor() const override { return m_inner->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override { return m_inner->interface_cast(type); }
    void virtual_hook(int id, void* data) override { m_inner->virtual_hook(id, data); }

private:
    // Owned by Qt's cache of interfaces, which deletes it with the widget, as it does this one.
    QAccessibleInterface* m_inner;
    QPointer<QObject> m_object;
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
// program runs on does not check.)
QAccessibleInterface* isolateFreeTexts(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType() || beingWrapped().contains(object))
        return nullptr;
    beingWrapped().append(object);
    QAccessibleInterface* inner = QAccessible::queryAccessibleInterface(object);
    beingWrapped().removeOne(object);
    return inner ? new IsolateFreeTexts(inner) : nullptr;
}

} // namespace

namespace accessibility {

void install()
{
    QAccessible::installFactory(rowwidgetlistaccessible::factory);
    // Last, so it is asked first.
    QAccessible::installFactory(isolateFreeTexts);
}

} // namespace accessibility
