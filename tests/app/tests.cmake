quorvix_add_ui_test(app_tests
    app/MainWindowTest.cpp
)
