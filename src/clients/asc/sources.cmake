list(APPEND QUORVIX_CORE_SOURCES
    clients/asc/ASCClient.cpp
    clients/asc/ASCError.cpp
    clients/asc/ASCRequests.cpp
    clients/asc/ASCResourceReader.cpp
    clients/asc/JWTError.cpp
    clients/asc/JWTGenerator.cpp
)
