list(APPEND QUORVIX_CORE_SOURCES
    sync/PushFailure.cpp
    sync/PushReport.cpp
    sync/PushService.cpp
)
