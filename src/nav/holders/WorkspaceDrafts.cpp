/*
 * Keeps unsaved work per app in a map attached to the model context, so it outlives the views that
 * edit it. of() finds or creates the map and then the app's entry. Qt parentage ties each set of
 * drafts to the map and the map to the context.
 */
#include "nav/holders/WorkspaceDrafts.h"

#include "model/ModelContext.h"
#include "releases/WhatsNewDraft.h"

#include <QHash>

namespace {

// The drafts of one model context, one set per app; a child of the context, so none outlives the records.
class DraftsByApp : public QObject {
public:
    explicit DraftsByApp(ModelContext& context) : QObject(&context) { setObjectName(name()); }
    static QString name() { return QStringLiteral("workspaceDrafts"); }

    QHash<const AppRecord*, WorkspaceDrafts*> byApp;
};

DraftsByApp& draftsOf(ModelContext& context)
{
    // Found by object name only, so no other direct child of the context may use that name.
    auto* found = context.findChild<QObject*>(DraftsByApp::name(), Qt::FindDirectChildrenOnly);
    return found ? *static_cast<DraftsByApp*>(found) : *new DraftsByApp(context);
}

} // namespace

WorkspaceDrafts::WorkspaceDrafts(ModelContext& context, AppRecord& app, QObject* parent)
    : QObject(parent)
    , m_whatsNew(new WhatsNewDraft(app, context, this))
{
}

WorkspaceDrafts& WorkspaceDrafts::of(ModelContext& context, AppRecord& app)
{
    DraftsByApp& all = draftsOf(context);
    // A reference to the map's slot: an app asked for the first time gets a null pointer here,
    // which is filled below.
    WorkspaceDrafts*& drafts = all.byApp[&app];
    if (!drafts)
        drafts = new WorkspaceDrafts(context, app, &all);
    return *drafts;
}
