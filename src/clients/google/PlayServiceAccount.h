#pragma once

#include "clients/google/PlayServiceAccountError.h"

#include <QString>
#include <QUrl>

#include <optional>

// A Google Cloud service-account key, read from the JSON key file the user pasted. Parsed afresh every
// time a token is needed; the text itself lives in the secret store.
struct PlayServiceAccount {
    QString clientEmail;                 // "client_email": the issuer of every token assertion
    QString privateKeyPEM;               // "private_key": RSA key, PKCS#8 (or PKCS#1) PEM
    QUrl tokenURI;                       // "token_uri" (https, or http to this machine), or the standard Google
                                         // endpoint when absent or null
    std::optional<QString> projectId;    // "project_id"; kept, not used

    // Reads the key file's text; every other key of the file is ignored. Checks shapes only: the private
    // key is looked at when a token is signed. Throws PlayServiceAccountError (`invalidJSON` for text with
    // no UTF-8 form, otherwise `decoding`).
    static PlayServiceAccount parse(const QString& text);

    bool operator==(const PlayServiceAccount&) const = default;
};

size_t qHash(const PlayServiceAccount& account, size_t seed = 0);
