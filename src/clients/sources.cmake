list(APPEND QUORVIX_CORE_SOURCES
    clients/asc/ASCError.cpp
    clients/asc/ASCRequests.cpp
    clients/asc/ASCResourceReader.cpp
)
