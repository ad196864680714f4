list(APPEND QUORVIX_CORE_SOURCES
    keywords/engine/ITunesSearchProvider.cpp
    keywords/engine/ITunesSearchResponse.cpp
    keywords/engine/KeywordProviderError.cpp
    keywords/engine/StorefrontCountry.cpp
)
