list(APPEND QUORVIX_CORE_SOURCES
    platform/Log.cpp
    platform/Origins.cpp
    platform/Paths.cpp
    platform/text/Text.cpp
)
list(APPEND QUORVIX_CORE_SOURCES
    platform/http/Http.cpp
)
