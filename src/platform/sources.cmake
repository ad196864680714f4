list(APPEND QUORVIX_CORE_SOURCES
    platform/Log.cpp
    platform/Origins.cpp
    platform/Paths.cpp
    platform/text/Text.cpp
)
list(APPEND QUORVIX_CORE_SOURCES
    platform/http/Http.cpp
)
list(APPEND QUORVIX_CORE_SOURCES
    platform/crypto/Base64.cpp
    platform/crypto/Jwt.cpp
    platform/crypto/PrivateKey.cpp
    platform/crypto/Sha256.cpp
    platform/files/DataDictionaryPlist.cpp
    platform/files/OwnerOnlyFile.cpp
)
