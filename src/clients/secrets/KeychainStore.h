#pragma once

#include "clients/secrets/KeychainError.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QString>

#include <optional>

// The user's API credentials in one small file, `paths::credentialsFile()`: a binary property list of
// entry name → bytes that only its owner may read or write. It encrypts nothing; the file's owner-only mode
// is the whole protection, so a file others may read or write is set back to owner-only when it is read, and
// one that belongs to another account is not used. A file that is not such a dictionary (checked without
// recursion before the parser sees it) reads as no credentials and its bytes are left as they are; the log
// says why, once per problem.
//
// Every call reads (and `set` rewrites) the file: nothing is cached, so a credential saved in the settings
// window is seen by the very next request. Calls block for the file work and may come from any thread; one
// lock per store makes a read-change-write of `set` a single step, so concurrent writers keep each other's
// entries.
class KeychainStore {
public:
    // The entries, in their fixed order. `entryName` is each one's name in the file.
    enum class Key { ascPrivateKey, ascKeyId, ascIssuerId, openRouterApiKey, playServiceAccountJSON };
    static QString entryName(Key key);

    // The process-wide store.
    static KeychainStore& shared();

    KeychainStore() = default;
    KeychainStore(const KeychainStore&) = delete;
    KeychainStore& operator=(const KeychainStore&) = delete;

    // Where the file is (or would be); empty when there is no application data folder at all.
    static QString filePath();

    // True when `readValue` gives bytes, zero bytes included.
    bool contains(Key key) const;
    // The stored bytes. Never fails: a missing or unreadable file, or a missing entry, gives nothing.
    std::optional<QByteArray> readValue(Key key) const;
    // `readValue` as UTF-8 text; bytes that are not valid UTF-8 give nothing.
    std::optional<QString> string(Key key) const;

    // Stores the text's UTF-8 bytes under the key, keeping every other entry. Throws KeychainError:
    // `encodingFailed` for text that has no UTF-8 form, `io` for any file problem, and for a write whose file
    // would not read back (larger than a read takes, naming the entry). A file that cannot be read is never
    // overwritten, and a failed write leaves the old file as it was.
    void set(const QString& value, Key key);

private:
    void complain(const QString& detail) const;

    mutable QMutex m_lock;
    mutable QString m_lastComplaint;
};
