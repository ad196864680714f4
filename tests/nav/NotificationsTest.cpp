/*
 * Covers the delivery of named notifications inside the process. A callback is registered under a
 * name together with a QObject whose lifetime bounds it, and a post runs the callbacks of exactly
 * that name before it returns, passing a QVariant that may be empty. Receivers read the payload
 * back by type, and window commands use it to name their window. Two tests build a center of their
 * own, while the menu test goes through the shared one.
 */
#include "nav/AppView.h"
#include "nav/Notifications.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One entry per callback run, in the order they ran, with the label of the observer and the
// payload it was given.
struct Received {
    QString observer;
    QVariant object;
};

TEST(NotificationsTest, NamesAreTheProgramsOwn)
{
    const QStringList names{notify::credentialsDidUpdate, notify::openCommandPalette,   notify::openShortcutsSheet,
                            notify::switchWorkspace,      notify::pushToASC,            notify::openActivityLog,
                            notify::focusNewKeywordField, notify::focusNewKeywordFieldDirect,
                            notify::openGettingStarted,   notify::runAppTool,           notify::focusSidebarFilter,
                            notify::editAppBrief,         notify::openPlatformCapabilities};
    // The lists are compared position by position, so a new name has to be added at the same place
    // in both.
    const QStringList expected{"Quorvix.credentialsDidUpdate", "Quorvix.openCommandPalette",
                               "Quorvix.openShortcutsSheet",   "Quorvix.switchWorkspace",
                               "Quorvix.pushToASC",            "Quorvix.openActivityLog",
                               "Quorvix.focusNewKeywordField", "Quorvix.focusNewKeywordFieldDirect",
                               "Quorvix.openGettingStarted",   "Quorvix.runAppTool",
                               "Quorvix.focusSidebarFilter",   "Quorvix.editAppBrief",
                               "Quorvix.openPlatformCapabilities"};
    EXPECT_EQ(names, expected);
}

TEST(NotificationsTest, EveryObserverOfTheNameGetsThePostWithItsObject)
{
    Notifications center;
    QList<Received> received;
    // The observers are declared after the center and are therefore destroyed before it.
    QObject rootView, sidebar, other;
    const auto observe = [&](QObject &observer, const QString &name, const QString &label) {
        // The label is copied into the callback because the helper's parameter is gone by the time
        // a post arrives.
        center.observe(name, &observer, [&received, label](const QVariant &object) {
            received.append({label, object});
        });
    };
    observe(rootView, notify::openCommandPalette, "root");
    observe(sidebar, notify::openCommandPalette, "sidebar");
    observe(other, notify::pushToASC, "other");
    observe(rootView, notify::switchWorkspace, "root");

    center.post(notify::openCommandPalette);
    ASSERT_EQ(received.size(), 2);  // synchronous: both have run when post returns
    EXPECT_EQ(received[0].observer, "root");
    EXPECT_EQ(received[1].observer, "sidebar");
    // A post without an object still delivers a QVariant, but an invalid one.
    EXPECT_FALSE(received[0].object.isValid());

    received.clear();
    center.post(notify::switchWorkspace, QVariant::fromValue(AppView::research));
    ASSERT_EQ(received.size(), 1);
    // The type asked for has to match the payload: an AppView comes back as research, while asking
    // for a QString gives nothing instead of a converted text.
    EXPECT_EQ(notify::objectAs<AppView>(received[0].object), AppView::research);
    EXPECT_FALSE(notify::objectAs<QString>(received[0].object));

    received.clear();
    // Posting a name that nobody observes is allowed and simply reaches no one.
    center.post(QStringLiteral("Quorvix.somethingElse"));
    center.post(QStringLiteral("quorvix.openCommandPalette"));  // names are exact strings
    EXPECT_TRUE(received.isEmpty());
}

TEST(NotificationsTest, ADestroyedObserverGetsNothing)
{
    Notifications center;
    // The callbacks add 1 and 10, so the total tells who ran: 10 means the survivor alone, 11
    // would mean both.
    int calls = 0;
    auto observer = std::make_unique<QObject>();
    QObject survivor;
    center.observe(notify::credentialsDidUpdate, observer.get(), [&calls](const QVariant&) { ++calls; });
    center.observe(notify::credentialsDidUpdate, &survivor, [&calls](const QVariant&) { calls += 10; });
    observer.reset();
    center.post(notify::credentialsDidUpdate);
    EXPECT_EQ(calls, 10);
}

TEST(NotificationsTest, MenuPostsGoToTheProcessCenterWithoutAnObject)
{
    QObject observer;
    QList<QVariant> objects;
    // The shared center outlives this test, so the registration must end with the local observer;
    // its callback writes to a list that is local as well.
    Notifications::center().observe(notify::openShortcutsSheet, &observer,
                                    [&objects](const QVariant& object) { objects.append(object); });
    postMenuNotification(notify::openShortcutsSheet);
    ASSERT_EQ(objects.size(), 1);
    EXPECT_FALSE(objects.first().isValid());
}

} // namespace

TEST(NotificationsTest, AWindowCommandReachesItsOwnWindowOnly)
{
    QObject first, second;
    // The variant holds a plain pointer and doesn't own the window, so the window has to outlive
    // it.
    const QVariant forFirst = QVariant::fromValue<QObject*>(&first);
    // object is what the post carried; window and active describe the window that asks whether the
    // command is meant for it.
    struct Case {
        QVariant object;
        const QObject* window;
        bool active;
        bool reaches;
    };
    const Case cases[] = {
        {forFirst, &first, false, true},     // its window, active or not
        {forFirst, &second, true, false},    // never another window, even the active one
        {{}, &second, true, true},           // no window named: the active one
        {{}, &first, false, false},
        {QVariant::fromValue(AppView::overview), &first, true, false},  // not a window
    };
    // An object of another type is not treated as a missing one. The last row asks for an active
    // window and still expects false, where an empty object would give true.
    for (const Case& c : cases)
        EXPECT_EQ(notify::reachesWindow(c.object, c.window, c.active), c.reaches);
}
