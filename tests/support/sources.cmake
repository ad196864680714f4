list(APPEND QUORVIX_TEST_SUPPORT_SOURCES
    support/FakeGoogle.cpp
    support/TestKeys.cpp
    support/google/GoogleAssertionCheck.cpp
)
