#pragma once

#include <QString>

namespace crypto {

// A key that cannot be read or a signature the library refused. `description` is a plain sentence that
// callers append to their own text; it never contains key material.
struct Error {
    QString description;
};

} // namespace crypto
