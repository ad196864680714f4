list(APPEND QUORVIX_TEST_SUPPORT_SOURCES
    support/StoreFixture.cpp
)
