#include "platform/crypto/Sha256.h"

#include <openssl/evp.h>

namespace crypto {

QByteArray sha256(const QByteArray& bytes)
{
    QByteArray digest(32, '\0');
    unsigned int length = 0;
    // One-shot digest of in-memory bytes with a built-in algorithm; it cannot fail short of memory exhaustion.
    EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(digest.data()), &length,
               EVP_sha256(), nullptr);
    digest.truncate(int(length));
    return digest;
}

} // namespace crypto
