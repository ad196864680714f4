quorvix_add_core_test(keywords_engine_tests
    keywords/engine/ITunesSearchProviderTest.cpp
    keywords/engine/StorefrontCountryTest.cpp
)
