# Not a test: the loopback services on their own, for running the program by hand (see its source).
add_executable(fake_services support/fake_services_main.cpp)
target_link_libraries(fake_services PRIVATE quorvix_test_support)
quorvix_target_defaults(fake_services)
