#pragma once

// The sheets the workspace frame presents for its app, one at a time per kind.
enum class FrameSheet {
    createVersion,
    addLocale,
    prePushReview,
    bulkURLs,
    activityLog,
    snapshots,
    compare,
    competitors,
    lint,
    platformCapabilities,
};
