#include "app/sidebar/views/AppRowContextMenu.h"

#include "app/sidebar/AppRowMenu.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "platform/system/Desktop.h"
#include "ui/widgets/PlainToolTip.h"

#include <QPointer>

AppRowContextMenu::AppRowContextMenu(AppRecord& app, AppNavigationModel& nav, QWidget* parent)
    : QMenu(parent)
{
    setObjectName(QStringLiteral("appRowContextMenu"));
    setToolTipsVisible(true);
    // The four groups keep their dividers even when a group is empty (a Google Play app without a package
    // name has no store link and no refresh), so the menu reads the same for every app.
    setSeparatorsCollapsible(false);
    const QPointer<AppNavigationModel> navigation(&nav);
    AppRecord* record = &app;
    for (const approwmenu::Entry& entry : approwmenu::entries(app)) {
        if (entry.kind == approwmenu::Entry::Kind::separator) {
            addSeparator();
            continue;
        }
        QAction* action = addAction(entry.title);
        action->setToolTip(plainToolTip(entry.help));  // may hold the app's name
        action->setStatusTip(entry.help);
        switch (entry.kind) {
        case approwmenu::Entry::Kind::openWorkspace:
            connect(action, &QAction::triggered, this, [navigation, record, view = entry.workspace] {
                if (!navigation)
                    return;
                navigation->setSelectedAppId(record);
                navigation->setActiveView(view);
            });
            break;
        case approwmenu::Entry::Kind::copyText:
            connect(action, &QAction::triggered, this, [text = entry.text] { desktop::copyText(text); });
            break;
        case approwmenu::Entry::Kind::openWebPage:
            connect(action, &QAction::triggered, this, [url = entry.url] { desktop::openWebPage(url); });
            break;
        case approwmenu::Entry::Kind::refresh:
            connect(action, &QAction::triggered, this, &AppRowContextMenu::refreshRequested);
            break;
        case approwmenu::Entry::Kind::separator:
            break;
        }
    }
}
