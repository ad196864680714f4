#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// The in-process notifications by which menus, shortcuts and a few buttons ask whichever views are on
// screen to act. A name is "Quorvix." and a lower-camel action; names compare as exact strings.
namespace notify {

inline const QString credentialsDidUpdate = QStringLiteral("Quorvix.credentialsDidUpdate");
inline const QString openCommandPalette = QStringLiteral("Quorvix.openCommandPalette");
inline const QString openShortcutsSheet = QStringLiteral("Quorvix.openShortcutsSheet");
inline const QString switchWorkspace = QStringLiteral("Quorvix.switchWorkspace");  // object: an AppView
inline const QString pushToASC = QStringLiteral("Quorvix.pushToASC");
inline const QString openActivityLog = QStringLiteral("Quorvix.openActivityLog");
inline const QString focusNewKeywordField = QStringLiteral("Quorvix.focusNewKeywordField");
inline const QString focusNewKeywordFieldDirect = QStringLiteral("Quorvix.focusNewKeywordFieldDirect");
// The new-keyword field of a window took the focus that focusNewKeywordFieldDirect asked for.
inline const QString newKeywordFieldFocused = QStringLiteral("Quorvix.newKeywordFieldFocused");
inline const QString openGettingStarted = QStringLiteral("Quorvix.openGettingStarted");
inline const QString runAppTool = QStringLiteral("Quorvix.runAppTool");  // object: an AppToolsAction raw value
inline const QString focusSidebarFilter = QStringLiteral("Quorvix.focusSidebarFilter");
inline const QString editAppBrief = QStringLiteral("Quorvix.editAppBrief");
inline const QString openPlatformCapabilities = QStringLiteral("Quorvix.openPlatformCapabilities");
inline const QString openSettings = QStringLiteral("Quorvix.openSettings");  // see nav/OpenSettings.h

// The object of a notification when it is exactly of type T; none for another type or no object.
template <typename T>
std::optional<T> objectAs(const QVariant& object)
{
    if (object.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return object.value<T>();
}

// Whether a window command (see postWindowCommand) reaches the view in `window`: it was posted for that window,
// or for no window in particular while `window` is the active one.
bool reachesWindow(const QVariant& object, const QObject* window, bool windowIsActive);

} // namespace notify

// The one notification centre of the process. Posting is synchronous on the main thread: every observer has
// run when `post` returns. A notification nobody observes does nothing and is not kept.
class Notifications : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(Notifications)
public:
    explicit Notifications(QObject* parent = nullptr);

    static Notifications& center();

    void post(const QString& name, const QVariant& object = {});

    // Calls `handler(object)` for every post of `name` for as long as `context` lives; an observer that is
    // destroyed is never called again. Disconnect the returned connection to stop earlier.
    template <typename Handler>
    QMetaObject::Connection observe(const QString& name, QObject* context, Handler handler)
    {
        return connect(this, &Notifications::posted, context,
                       [name, handler = std::move(handler)](const QString& posted, const QVariant& object) {
                           if (posted == name)
                               handler(object);
                       });
    }

signals:
    void posted(const QString& name, const QVariant& object);
};

// What a menu item without an object posts.
void postMenuNotification(const QString& name);
// What a menu item posts that acts on the app its own window shows (push, activity log): the window goes along
// as the object, so the views of other windows leave it alone.
void postWindowCommand(const QString& name, QObject* window);
