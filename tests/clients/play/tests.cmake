quorvix_add_core_test(play_key_tests
    clients/play/PlayServiceAccountTest.cpp
    clients/play/PlayJWTGeneratorTest.cpp
)
