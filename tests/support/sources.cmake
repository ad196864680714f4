list(APPEND QUORVIX_TEST_SUPPORT_SOURCES
    support/FakeAppStoreConnect.cpp
    support/FakeGoogle.cpp
    support/FakeItunes.cpp
    support/StoreFixture.cpp
    support/TestKeys.cpp
    support/asc/AscApiDescription.cpp
    support/asc/AscRequestHandler.cpp
    support/asc/AscResourceStore.cpp
    support/asc/AscTokenVerifier.cpp
    support/google/GoogleAssertionCheck.cpp
)
