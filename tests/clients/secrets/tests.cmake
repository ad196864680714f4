quorvix_add_core_test(secrets_tests
    clients/secrets/KeychainStoreTest.cpp
)
