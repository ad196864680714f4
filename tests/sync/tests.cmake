quorvix_add_core_test(sync_tests
    sync/PlaySyncServiceTest.cpp
    sync/PullMergeTest.cpp
    sync/SyncServiceRunsTest.cpp
    sync/SyncServiceTest.cpp
    sync/VersionChoiceTest.cpp
)
