list(APPEND QUORVIX_CORE_SOURCES
    clients/asc/JWTError.cpp
    clients/asc/JWTGenerator.cpp
)
