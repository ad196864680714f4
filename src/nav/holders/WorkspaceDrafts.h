#pragma once

#include <QObject>
#include <QString>

#include <optional>

class AppRecord;
class ModelContext;
class WhatsNewDraft;

// What the user has begun in an app's workspaces and not yet saved or applied: the brief typed into its open
// editor, and the what's-new translator's notes, targets and received translations (which were paid for).
// The frame deletes a workspace whenever the user goes to another workspace or app; these live on, one set
// per app, for as long as the model context (the program's life), and a workspace built again shows them as
// they were left. Main thread only.
class WorkspaceDrafts : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(WorkspaceDrafts)
public:
    // The app's drafts, made on first asking.
    static WorkspaceDrafts& of(ModelContext& context, AppRecord& app);

    // The open brief editor's text while it differs from the stored brief; none otherwise.
    const std::optional<QString>& brief() const { return m_brief; }
    void setBrief(std::optional<QString> draft) { m_brief = std::move(draft); }

    WhatsNewDraft& whatsNew() const { return *m_whatsNew; }

private:
    WorkspaceDrafts(ModelContext& context, AppRecord& app, QObject* parent);

    std::optional<QString> m_brief;
    WhatsNewDraft* m_whatsNew;
};
