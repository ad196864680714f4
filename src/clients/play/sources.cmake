list(APPEND QUORVIX_CORE_SOURCES
    clients/play/PlayJWTError.cpp
    clients/play/PlayJWTGenerator.cpp
    clients/play/PlayServiceAccount.cpp
    clients/play/PlayServiceAccountError.cpp
)
