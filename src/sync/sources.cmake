list(APPEND QUORVIX_CORE_SOURCES
    sync/PullGate.cpp
    sync/PullMerge.cpp
    sync/SyncService.cpp
    sync/VersionChoice.cpp
)
