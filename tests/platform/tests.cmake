quorvix_add_core_test(platform_tests
    platform/HttpTest.cpp
    platform/OriginsTest.cpp
    platform/TextTest.cpp
)
quorvix_add_core_test(platform_crypto_tests
    platform/CryptoTest.cpp
)
