list(APPEND QUORVIX_CORE_SOURCES
    platform/ColorRole.cpp
    platform/Desktop.cpp
    platform/Log.cpp
    platform/Origins.cpp
    platform/Paths.cpp
    platform/Prefs.cpp
    platform/RelativeDate.cpp
    platform/SymbolTable.cpp
    platform/Symbols.cpp
    platform/TextStyle.cpp
    platform/UpdateFeed.cpp
    platform/UpdaterController.cpp
    platform/json/Json.cpp
    platform/text/Text.cpp
)
list(APPEND QUORVIX_CORE_SOURCES
    platform/http/Http.cpp
    platform/http/SharedNetwork.cpp
    platform/http/SharedUrlCache.cpp
)
list(APPEND QUORVIX_CORE_SOURCES
    platform/crypto/Base64.cpp
    platform/crypto/Jwt.cpp
    platform/crypto/PrivateKey.cpp
    platform/crypto/Sha256.cpp
    platform/files/DataDictionaryPlist.cpp
    platform/files/OwnerOnlyFile.cpp
)
