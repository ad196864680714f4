list(APPEND QUORVIX_CORE_SOURCES
    sync/PlaySyncService.cpp
    sync/PullGate.cpp
    sync/PullMerge.cpp
    sync/SyncService.cpp
    sync/VersionChoice.cpp
)
