list(APPEND QUORVIX_CORE_SOURCES
    sync/ActivityLog.cpp
    sync/FailureText.cpp
    sync/PlaySyncService.cpp
    sync/PullGate.cpp
    sync/PullMerge.cpp
    sync/PushFailure.cpp
    sync/PushReport.cpp
    sync/PushService.cpp
    sync/SyncService.cpp
    sync/VersionChoice.cpp
)
