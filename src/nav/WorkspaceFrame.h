#pragma once

#include "nav/FrameSheet.h"

#include <QObject>

struct PushPlan;

// What a workspace or a sheet may ask of the frame that shows it: one of the frame's sheets, the pre-push review
// and its confirmation, a pull of the app. Features reach the frame only through this, so none of them depends
// on the frame's widgets or services. Main thread only.
class WorkspaceFrame : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(WorkspaceFrame)
public:
    explicit WorkspaceFrame(QObject* parent = nullptr);
    ~WorkspaceFrame() override;

    // Asks for the sheet unless it is shown already.
    virtual void presentSheet(FrameSheet sheet) = 0;
    // Which sheets the window can open; controls that lead to another one are disabled.
    virtual bool isSheetAvailable(FrameSheet sheet) const = 0;
    // The one place the pre-push review is opened from; its confirmation calls confirmPrePushReview with the
    // texts it showed, and the push sends those and nothing else.
    virtual void openPrePushReview() = 0;
    virtual void confirmPrePushReview(const PushPlan& plan) = 0;
    // Pulls the app from its store.
    virtual void startRefresh() = 0;

signals:
    void availableSheetsChanged();
};
