list(APPEND QUORVIX_CORE_SOURCES
    clients/play/PlayAPIError.cpp
    clients/play/PlayClient.cpp
    clients/play/PlayJWTError.cpp
    clients/play/PlayJWTGenerator.cpp
    clients/play/PlayServiceAccount.cpp
    clients/play/PlayServiceAccountError.cpp
    clients/play/PlayTokenService.cpp
    clients/play/PlayWire.cpp
)
