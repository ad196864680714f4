/*
 * Checks that clearLayout empties a layout, nested rows included, and destroys the widgets under
 * each of three disposal modes. The modes differ only in what holds before deferred deletions run,
 * so each case is inspected twice: right after the call and again once those deletions are
 * delivered.
 */
#include "ui/widgets/ClearLayout.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// A host whose column holds a widget, a stretch and a row with a widget of its own.
struct Filled {
    QWidget host;
    QVBoxLayout* column = new QVBoxLayout(&host);
    // A QPointer turns null when its widget is destroyed, which is how the test sees the deletion.
    QPointer<QWidget> top = new QWidget(&host);
    QPointer<QWidget> nested = new QWidget(&host);

    Filled()
    {
        column->addWidget(top);
        column->addStretch(1);
        auto* row = new QHBoxLayout;
        row->addWidget(nested);
        column->addLayout(row);
        // Showing the host shows its children too; without it they would count as hidden from the
        // start and the isHidden check would prove nothing.
        host.show();
    }
};

TEST(ClearLayoutTest, EmptiesTheLayoutAndItsNestedLayoutsAndDisposesOfEveryWidget)
{
    struct Case {
        const char* name;
        WidgetDisposal disposal;
        bool goneAtOnce;        // deleted before the event loop turns
        bool childrenAtOnce;    // still among the host's children until then
    };
    const Case cases[] = {
        {"now", WidgetDisposal::deleteNow, true, false},
        {"later", WidgetDisposal::hideAndDeleteLater, false, true},
        {"detached", WidgetDisposal::detachAndDeleteLater, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Filled f;
        clearLayout(f.column, c.disposal);
        EXPECT_EQ(f.column->count(), 0);
        EXPECT_EQ(f.top.isNull(), c.goneAtOnce);
        EXPECT_EQ(f.nested.isNull(), c.goneAtOnce);
        for (const QPointer<QWidget>& w : {f.top, f.nested}) {
            if (w) {
                EXPECT_TRUE(w->isHidden());
                EXPECT_EQ(w->parent() == &f.host, c.childrenAtOnce);
            }
        }
        // Delivers the pending deleteLater requests directly, as no event loop runs here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(f.top.isNull());
        EXPECT_TRUE(f.nested.isNull());
    }
}

} // namespace
