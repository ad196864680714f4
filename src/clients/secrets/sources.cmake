list(APPEND QUORVIX_CORE_SOURCES
    clients/secrets/KeychainError.cpp
    clients/secrets/KeychainStore.cpp
)
