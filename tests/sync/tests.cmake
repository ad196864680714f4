quorvix_add_core_test(sync_tests
    sync/PullMergeTest.cpp
    sync/SyncServiceRunsTest.cpp
    sync/SyncServiceTest.cpp
    sync/VersionChoiceTest.cpp
)
