quorvix_add_core_test(asc_token_tests
    clients/asc/JWTGeneratorTest.cpp
)
