quorvix_add_core_test(push_service_tests
    sync/PushServiceTest.cpp
    sync/PushServicePlayTest.cpp
    sync/PushReportTest.cpp
)
