quorvix_add_core_test(app_core_tests
    app/AppViewTest.cpp
    app/NotificationsTest.cpp
    app/PublishedHolderTest.cpp
)
quorvix_add_ui_test(app_tests
    app/MenuTest.cpp
)
